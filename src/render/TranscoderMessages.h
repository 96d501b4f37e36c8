#pragma once
// The transcoder's log lines and failure texts. Callers and users see these
// texts unchanged (people and scripts read the log, the application shows
// the failures): change none of their words. A text that ends in a space or
// an opening bracket is followed by the detail named in its comment.
namespace transcoder::messages {

// The module name a log channel sees; the console shows each line as it stands.
constexpr const char* logModule = "VideoTranscoder";

// Input
constexpr const char* kDone = "ok, done";
constexpr const char* kCouldNotOpenFile = "Could not open file ";            // path, " (", reason, ")"
constexpr const char* kCouldNotFindFileInfo = "Could not find file info in ";  // path, " (", reason, ")"
constexpr const char* kNoVideoStream = "Could not find a video stream";
constexpr const char* kNoVideoStreamIn = "Could not find a video stream in ";  // path
constexpr const char* kNoRawVideoBuffer = "Could not allocate raw video buffer";
constexpr const char* kNoRawVideoBufferFor = "Could not allocate raw video buffer for a picture of ";  // "w x h"
constexpr const char* kNoDecodingBuffers = "Could not allocate the decoding buffers";
constexpr const char* kNoFrameBuffer = "Could not allocate the frame buffer";
constexpr const char* kNoPictureConverter = "Could not create the picture converter";
constexpr const char* kNoPictureConversion = "Could not convert the picture";
constexpr const char* kNoReadBack = "Could not read the rendered frame back";
constexpr const char* kNoResampler = "Could not allocate resampler context";
constexpr const char* kDecodingVideo = "Error decoding video frame (";  // reason, ")"
constexpr const char* kDecodingAudio = "Error decoding audio frame (";  // reason, ")"
constexpr const char* kConvertingAudio = "Error converting audio frame (";  // reason, ")"
constexpr const char* kCouldNotReadFootage = "Could not read the footage ";  // path, " (", reason, ")"
// The footage's pictures and sound ended before the part of it the render
// was asked for: seconds from the footage's start, two decimals.
constexpr const char* kFootageEndedAt = "The footage ended at ";  // seconds
constexpr const char* kFootageEndedOf = " s of the ";              // seconds
constexpr const char* kFootageEndedAsked = " s asked: the file may have been cut short or gone while it was read";
constexpr const char* kNoPictureFrom = "The footage has no picture from ";  // seconds
constexpr const char* kNoPictureTo = " s to ";                               // seconds
constexpr const char* kNoPictureEnd = " s of the part asked for";
// The size check's report; the three %-fields are the old and new sizes and formats.
constexpr const char* kSizeChangedHead =
    "Error: Width, height and pixel format have to be constant in a rawvideo file, but the width, height or pixel "
    "format of the input video changed:";
constexpr const char* kSizeChangedOld = "old: ";  // "width = %d, height = %d, format = %s"
constexpr const char* kSizeChangedNew = "new: ";  // the same for the new picture

// Output
constexpr const char* kMpegFallback = "Could not deduce output format from file extension: using MPEG container.";
constexpr const char* kNoOutputFormat = "Could not find suitable output format";
constexpr const char* kMemoryError = "Memory error";
constexpr const char* kAddingVideo = "adding video stream";
constexpr const char* kAddingAudio = "adding audio stream";
constexpr const char* kCouldNotOpenOutput = "Could not open '";  // path, "'"
constexpr const char* kCouldntOpenFile = "couldn't open file";
constexpr const char* kCouldNotOpenForWriting = "' for writing (";  // after kCouldNotOpenOutput and the path; reason, ")"
constexpr const char* kCouldNotWriteHeader = "Could not write the header of '";  // path, "' (", reason, ")"
constexpr const char* kNoEncoder = "Could not find encoder for '";                // codec name, "'"
constexpr const char* kNoStream = "Could not alloc stream";
constexpr const char* kTimeBase = "Setting time base to ";  // "num/den"
constexpr const char* kCouldNotOpenCodec = "could not open codec (";  // reason, ")"
constexpr const char* kNoPicture = "Could not allocate picture";
constexpr const char* kUnsupportedAudioCodec = "unsupported audio codec: ";  // codec id
constexpr const char* kNoImageFolder = "Could not create the image folder ";  // path
constexpr const char* kNoImageSaved = "Could not save the image ";          // path, " (", reason, ")"
constexpr const char* kEncodingVideo = "Error encoding video frame: ";      // reason
constexpr const char* kEncodingAudio = "Error encoding audio frame: ";      // reason
constexpr const char* kWritingVideo = "Error while writing video frame: ";  // reason
constexpr const char* kWritingAudio = "Error while writing audio frame: ";  // reason
constexpr const char* kNoAudioFrame = "Could not allocate audio frame";
constexpr const char* kCouldNotFinish = "Could not finish the output file (";  // reason, ")"
constexpr const char* kCouldNotClose = "Could not close '";  // path, "' (", reason, ")"
constexpr const char* kCouldNotEncode = "Could not encode the render";
constexpr const char* kNoEncodeThread = "Could not encode the render: ";  // why its thread did not start

}  // namespace transcoder::messages
