// Cost of one 512-frame block from the audio-file player: it runs on the
// real-time audio thread for the render-done sound.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ofxFlimAudioPlayer.h"

extern char** environ;

namespace {

// A looping-friendly stereo WAV at the given rate, made once with ffmpeg.
std::string soundFile(int rate) {
    static std::string folder;
    if (folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmar-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return "";
        folder = pattern;
        std::atexit([] { std::filesystem::remove_all(folder); });
    }
    const std::string path = folder + "/tone" + std::to_string(rate) + ".wav";
    if (std::filesystem::exists(path)) return path;
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "sine=frequency=440:sample_rate=" + std::to_string(rate) + ":duration=2",
                                     "-ac", "2", "-c:a", "pcm_s16le", path};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "";
    }
    return path;
}

void BM_AudioPlayerBlock(benchmark::State& state) {
    const int fileRate = int(state.range(0));
    auto player = std::make_unique<ofxFlimAudioPlayer>();
    player->setupAudioOut(2, 48000);
    player->setLoop(true);
    if (!player->load(soundFile(fileRate))) {
        state.SkipWithError("no sound file");
        return;
    }
    std::vector<float> block(512 * 2);
    for (auto _ : state) benchmark::DoNotOptimize(player->audioOut(block.data(), 512, 2));
    state.SetItemsProcessed(state.iterations() * 512);
}
// 48000: format conversion only; 44100: resampled to the stream's rate.
BENCHMARK(BM_AudioPlayerBlock)->Arg(48000)->Arg(44100);

}  // namespace
