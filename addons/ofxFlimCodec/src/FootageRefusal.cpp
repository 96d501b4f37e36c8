#include "FootageRefusal.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "FootageTimeline.h"

namespace {

// As many bytes as FFmpeg's own format probe looks at first.
constexpr size_t kProbeBytes = 2048;

}  // namespace

bool isRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

FootageRefusal refusalBeforeOpening(const std::string& path) {
    struct stat status;
    // A path that is not there is left to the opening, which says so.
    if (stat(path.c_str(), &status) != 0) return FootageRefusal::None;
    return S_ISREG(status.st_mode) ? FootageRefusal::None : FootageRefusal::NotAFile;
}

FootageRefusal refusalOfUnopenedFile(const std::string& path, int error) {
    if (error == AVERROR(EACCES) || error == AVERROR(ENOENT) || error == AVERROR(EPERM))
        return FootageRefusal::CannotOpen;
    // Called for regular files only: reading the first bytes takes nothing
    // from another reader.
    std::vector<unsigned char> bytes(kProbeBytes + AVPROBE_PADDING_SIZE, 0);
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(bytes.data()), kProbeBytes);
    AVProbeData data{};
    data.filename = "";
    data.buf = bytes.data();
    data.buf_size = static_cast<int>(file.gcount());
    if (data.buf_size <= 0) return FootageRefusal::NotFootage;
    const AVInputFormat* format = av_probe_input_format(&data, 1);
    // The file's boxes say MP4 or MOV, yet FFmpeg found no index (moov) in it.
    if (format && formatListHas(format->name ? format->name : "", "mov")) return FootageRefusal::Incomplete;
    return FootageRefusal::NotFootage;
}

FootageRefusal refusalOfVideoStream(const AVFormatContext* input, int videoIndex) {
    if (videoIndex < 0 || videoIndex >= static_cast<int>(input->nb_streams)) return FootageRefusal::NoPictures;
    if (input->streams[videoIndex]->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return FootageRefusal::StillCoverPicture;
    return FootageRefusal::None;
}
