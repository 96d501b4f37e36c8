/*
 * Turns a footage refusal into the text users see. The text is a fixed heading, a blank line, then
 * the reason's sentence. A reason the table lacks gives the heading alone.
 */
#include "LoadRefusalMessage.h"

namespace {
// Users see these texts unchanged.
const char* const kCouldNotLoadFile = "Could not load the file";

struct ReasonText {
    FootageRefusal reason;
    const char* text;
};
// Each reason is meant to appear once; the lookup takes the first entry that matches.
const ReasonText kReasons[] = {
    {FootageRefusal::NotAFile,
     "It is not a file but a folder, a pipe or a device. Save the footage as a file and load that."},
    {FootageRefusal::CannotOpen, "The file is missing or may not be read."},
    {FootageRefusal::NotFootage, "The file is not a video file the program knows."},
    {FootageRefusal::Incomplete,
     "The file is incomplete: its index was never written, as when a recording is cut off."},
    {FootageRefusal::NoPictures, "The file has no pictures, only sound or other data."},
    {FootageRefusal::StillCoverPicture, "The file's only picture is a still cover picture, not a video."},
    {FootageRefusal::PicturesUnreadable, "The file's pictures are of a kind or size the program cannot show."},
    {FootageRefusal::NoDuration, "No picture times could be read from the file."},
    {FootageRefusal::TimesStepBack,
     "The file's picture times start again part way, as when recordings are joined end to end, so its pictures "
     "have no one order in time. Load each recording on its own, or join them with a video editor first."},
    {FootageRefusal::NoDecoderThread,
     "The program could not start a thread to play it: this user runs as many processes as the system allows. "
     "Close other programs, then load the file again."},
};
}  // namespace

std::string loadRefusalMessage(FootageRefusal reason) {
    for (const ReasonText& entry : kReasons)
        if (entry.reason == reason) return std::string(kCouldNotLoadFile) + "\n\n" + entry.text;
    return kCouldNotLoadFile;
}
