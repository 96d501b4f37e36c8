#pragma once
// Why a file was not taken as footage, in the media layer's terms; the
// program words each reason for the user.
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

enum class FootageRefusal {
    None,
    NotAFile,          // a folder, a named pipe, a device: nothing to read twice or seek in
    CannotOpen,        // missing, or not readable by this user
    NotFootage,        // no format FFmpeg knows
    Incomplete,        // an MP4 or MOV whose index was never written (a recording cut off)
    NoPictures,        // no video stream (sound only)
    StillCoverPicture, // the only picture is a cover picture (an MP3's album art)
    PicturesUnreadable,// no decoder for its pictures, or a size no texture holds
    NoDuration,        // no picture time could be found
    TimesStepBack,     // the picture times step back part way (recordings joined end to end)
    NoDecoderThread,   // the file is fine, but no thread could be started to decode it (the process limit)
};

// Whether path names a regular file (after symlinks). Only a regular file
// may be opened more than once: a second reader of a pipe takes bytes the
// first never sees.
bool isRegularFile(const std::string& path);

// The refusal for a path before it is opened: not a file (a path that is
// not there is left to the opening, which reports it).
FootageRefusal refusalBeforeOpening(const std::string& path);

// The refusal for a regular file FFmpeg could not open (error: its code):
// a file that starts as an MP4 or MOV but has no readable index is
// incomplete; anything else is no footage.
FootageRefusal refusalOfUnopenedFile(const std::string& path, int error);

// The refusal for the video stream chosen from an opened input (-1: none).
FootageRefusal refusalOfVideoStream(const AVFormatContext* input, int videoIndex);
