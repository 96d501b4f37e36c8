/*
 * Turns drawn pictures and decoded sound into an encoded file or a folder of numbered images.
 * openFile picks the container, opens the video encoder and, when asked, a sound encoder, then
 * writes the header; startWorker then runs an encoding thread that the drawing thread feeds
 * through placePicture, writePendingPicture and writeSound. Pictures are timed in the footage's
 * video time base from a shared origin, and sound by its count of samples. finish stops the
 * thread, drains both encoders, writes the trailer and closes the file; abandon drops everything
 * and removes a begun file. Each failure goes to the shared TranscoderFailures.
 */
#include "TranscoderOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "StageTimer.h"
#include "SwsColorSpace.h"
#include "TranscoderFailures.h"
#include "TranscoderMessages.h"
#include "ofFileUtils.h"
#include "ofImage.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "ofxFlimUtils.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace messages = transcoder::messages;

namespace {

constexpr const char* logModule = messages::logModule;

// The video bit rate for encoders other than H.264 when the chosen bit rate is not above zero.
constexpr int64_t kDefaultBitrate = 20971520;
// Floats in the sound staging buffer for an encoder without a fixed frame size; divided by the
// channel count it gives frames, so stereo holds 65536 frames.
constexpr int kAudioBufferFloats = 131072;
// Set only on the AAC path of open_audio; raw float PCM gets no bit rate.
constexpr int kAacBitrate = 320000;
// Picture buffers between drawing and encoding: one being read back, one
// being encoded, one waiting.
constexpr int kPictureBuffers = 3;
// Encoders may hold the last picture they were given (QuickTime Animation
// compares with it), so pictures are rotated instead of copied when shared.
constexpr int kEncodePictures = 3;

// An unknown format has no descriptor and counts as not RGB, so it gets the colour space, range
// and scaler coefficients of a YUV format.
bool isRgbFormat(AVPixelFormat format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_RGB);
}

// A null list means the encoder names no rates and takes any; a listed one ends at a zero entry.
bool supportsRate(const AVCodec* codec, int rate) {
    if (!codec->supported_samplerates) return true;
    for (const int* r = codec->supported_samplerates; *r; ++r)
        if (*r == rate) return true;
    return false;
}

// The list ends at an entry with no channels; a compare result of 0 means the layouts match.
bool supportsLayout(const AVCodec* codec, const AVChannelLayout& layout) {
    if (!codec->ch_layouts) return true;
    for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l)
        if (av_channel_layout_compare(l, &layout) == 0) return true;
    return false;
}

// Keeps a lone "/", so "renders/shot//" becomes "renders/shot" and getBaseName then yields "shot"
// rather than an empty name.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The stage counters hold nanoseconds; a relaxed load is enough for a total read after the fact.
double seconds(const std::atomic<int64_t>& ns) { return double(ns.load(std::memory_order_relaxed)) * 1e-9; }

}  // namespace

TranscoderOutput::TranscoderOutput(TranscoderFailures& failures) : failures(failures) {}

// close leaves outLayout alone, so it is released here.
TranscoderOutput::~TranscoderOutput() {
    close();
    av_channel_layout_uninit(&outLayout);
}

// Call before openFile: add_video_stream reads bitrate, and the stereo 48 kHz defaults are what
// soundFormat reports until add_audio_stream replaces them with the encoder's.
void TranscoderOutput::startRender(int64_t bits, bool images) {
    times.conversion = times.encoding = times.muxing = 0;
    outSampleRate = 48000;
    outChannels = 2;
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_default(&outLayout, 2);
    bitrate = bits;
    imageSequence = images;
}

double TranscoderOutput::conversionSeconds() const { return seconds(times.conversion); }
double TranscoderOutput::encodingSeconds() const { return seconds(times.encoding); }
double TranscoderOutput::muxingSeconds() const { return seconds(times.muxing); }

// The layout points into this object, so it stays valid only until the next startRender or
// add_audio_stream.
SoundFormat TranscoderOutput::soundFormat() const {
    SoundFormat format;
    format.present = outAudioStream != nullptr;
    format.rate = outSampleRate;
    format.channels = outChannels;
    format.layout = &outLayout;
    format.byChannelOrder = soundByChannelOrder;
    return format;
}

// Image sequences and a missing encoder always take BGRA; RGB needs an unpadded picture, since
// copyRgbRows copies width by height and cannot grow an odd size.
ReadBackLayout TranscoderOutput::preferredReadBack() const {
    if (imageSequence || !videoEncoder) return ReadBackLayout::Bgra;
    if (videoEncoder->pix_fmt == AV_PIX_FMT_YUV420P) return ReadBackLayout::Yuv420;
    // Reading RGB back costs the renderer no more than BGRA and spares the
    // encoding thread a conversion.
    if (videoEncoder->pix_fmt == AV_PIX_FMT_RGB24 && !padded) return ReadBackLayout::Rgb;
    return ReadBackLayout::Bgra;
}

// Image sequences save each picture on the calling thread through saveImageFrame, so no worker
// starts; the two callbacks run on the encoding thread.
bool TranscoderOutput::startWorker(ReadBackLayout layout) {
    readBackLayout = layout;
    if (imageSequence) return true;
    pictureDurations.clear();
    std::string failure;
    if (worker.start(
            kPictureBuffers,
            [this](const ofPixels& picture, int64_t pts, int64_t duration) {
                return write_video_frame(picture, pts, duration);
            },
            [this](const float* samples, int64_t count) { return addAudio(samples, count, false); }, failure))
        return true;
    // report returns false, which the caller gets as the result.
    return failures.report(messages::kNoEncodeThread + failure);
}

// Returns true when no worker runs, as after an image sequence or a second call from close.
bool TranscoderOutput::stopWorker() {
    if (!worker.isRunning()) return true;
    const bool ok = worker.stop();
    // The writers reported their failures; this names one that said nothing.
    if (!ok && !failures.any()) failures.report(messages::kCouldNotEncode);
    return ok;
}

// Pictures are named after the folder's last part, so folder "renders/shot/" and frame 42 with
// extension "png" give "renders/shot/shot_00042.png".
bool TranscoderOutput::openImageFolder(const std::string& folder, const std::string& extension) {
    imageExtension = extension;
    imageFolder = ofToDataPath(withoutTrailingSlash(folder), true);
    baseName = ofFilePath::getBaseName(imageFolder);
    if (!ofDirectory::createDirectory(imageFolder, false, false))
        return failures.report(messages::kNoImageFolder + imageFolder);
    return true;
}

// The order matters: the container first, then the streams with their encoders opened, then the
// file and the header, which needs every stream in place; the packet comes last.
bool TranscoderOutput::openFile(const std::string& path, AVCodecID videoCodec, AVPixelFormat pixelFormat,
                                AVCodecID audioCodec, const SourceInfo& source) {
    width = source.width;
    height = source.height;
    timeBase = source.videoTimeBase;
    origin = source.origin;
    const std::string resolved = ofToDataPath(path, true);
    outputPath = resolved;
    // The render kind decides the container whatever the name's extension says.
    const AVOutputFormat* format = nullptr;
    // H.264 always goes in MP4 and QuickTime Animation in MOV; other codecs follow the file name's
    // extension, and MPEG when that gives nothing.
    if (videoCodec == AV_CODEC_ID_H264) format = av_guess_format("mp4", nullptr, nullptr);
    else if (videoCodec == AV_CODEC_ID_QTRLE) format = av_guess_format("mov", nullptr, nullptr);
    else format = av_guess_format(nullptr, resolved.c_str(), nullptr);
    if (!format) {
        ofLogPlain(OF_LOG_NOTICE, logModule) << messages::kMpegFallback;
        format = av_guess_format("mpeg", nullptr, nullptr);
    }
    if (!format) return failures.report(messages::kNoOutputFormat);

    // The "file:" prefix and the protocol whitelist keep a path holding a colon from being taken
    // as another protocol.
    const std::string url = "file:" + resolved;
    AVFormatContext* made = nullptr;
    const int allocated = avformat_alloc_output_context2(&made, format, nullptr, url.c_str());
    // Owned at once, so the deleter frees the context on any later early return.
    output.reset(made);
    if (allocated < 0 || !output) return failures.report(messages::kMemoryError);

    ofLogPlain(OF_LOG_NOTICE, logModule) << messages::kAddingVideo;
    if (!add_video_stream(videoCodec, pixelFormat, source)) return false;
    if (audioCodec != AV_CODEC_ID_NONE) {
        ofLogPlain(OF_LOG_NOTICE, logModule) << messages::kAddingAudio;
        if (!add_audio_stream(audioCodec, source)) return false;
    }
    av_dump_format(output.get(), 0, resolved.c_str(), 1);

    if (!(format->flags & AVFMT_NOFILE)) {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int opened = avio_open2(&output->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
        // Frees whatever options avio_open2 left unused.
        ofxFlimDictionaryPtr unusedOptions(options);
        if (opened < 0) {
            ofLogPlain(OF_LOG_ERROR, logModule) << messages::kCouldNotOpenOutput << resolved << "'";
            ofLogPlain(OF_LOG_ERROR, logModule) << messages::kCouldntOpenFile;
            return failures.report(messages::kCouldNotOpenOutput + resolved + messages::kCouldNotOpenForWriting +
                                   ofxFlimUtils::errorString(opened) + ")");
        }
    }
    const int written = avformat_write_header(output.get(), nullptr);
    if (written < 0)
        return failures.report(messages::kCouldNotWriteHeader + resolved + "' (" + ofxFlimUtils::errorString(written) +
                               ")");
    // The header is out, so the file now holds a started stream.
    headerWritten = true;
    outPacket.reset(av_packet_alloc());
    if (!outPacket) return failures.report(messages::kMemoryError);
    return true;
}

bool TranscoderOutput::add_video_stream(AVCodecID codecId, AVPixelFormat pixelFormat, const SourceInfo& source) {
    const AVCodec* codec = avcodec_find_encoder(codecId);
    if (!codec) return failures.report(messages::kNoEncoder + std::string(avcodec_get_name(codecId)) + "'");
    outVideoStream = avformat_new_stream(output.get(), nullptr);
    if (!outVideoStream) return failures.report(messages::kNoStream);
    // The new stream's id is its index among the output's streams.
    outVideoStream->id = int(output->nb_streams) - 1;
    videoEncoder.reset(avcodec_alloc_context3(codec));
    if (!videoEncoder) return failures.report(messages::kNoStream);

    const bool h264 = codecId == AV_CODEC_ID_H264;
    ofLogPlain(OF_LOG_NOTICE, logModule) << messages::kTimeBase << timeBase.num << "/" << timeBase.den;

    AVCodecContext* enc = videoEncoder.get();
    enc->codec_id = codecId;
    enc->codec_type = AVMEDIA_TYPE_VIDEO;
    // 4:2:0 cannot hold an odd size: the picture grows by its last column or row.
    enc->width = h264 ? (width + 1) & ~1 : width;
    enc->height = h264 ? (height + 1) & ~1 : height;
    enc->pix_fmt = pixelFormat;
    enc->time_base = timeBase;
    enc->framerate = source.frameRate;
    outVideoStream->time_base = timeBase;
    // Colour space and limited range are set only for YUV formats; RGB encoders keep their
    // defaults.
    if (!isRgbFormat(pixelFormat)) {
        enc->colorspace = source.colorSpace;
        enc->color_range = AVCOL_RANGE_MPEG;
    }
    if (h264) {
        // An average bit rate of 9.5 times the chosen Mbit/s, every frame an I frame.
        enc->bit_rate = int64_t(double(bitrate) * 9.5);
        enc->gop_size = 1;
        // Options an encoder lacks are ignored.
        av_opt_set_int(enc, "max_nal_size", 131072, AV_OPT_SEARCH_CHILDREN);
        av_opt_set(enc, "profile", "baseline", AV_OPT_SEARCH_CHILDREN);
        av_opt_set(enc, "level", "5.1", AV_OPT_SEARCH_CHILDREN);
        av_opt_set(enc, "preset", "slow", AV_OPT_SEARCH_CHILDREN);
    } else {
        // Other codecs are intra only (gop 0) with their quantiser settings zeroed; MPEG-2 may use
        // two B frames and MPEG-1 gets mb_decision 2.
        enc->bit_rate = bitrate > 0 ? bitrate : kDefaultBitrate;
        enc->gop_size = 0;
        enc->qcompress = 0;
        enc->qblur = 0;
        enc->qmin = enc->qmax = 0;
        if (codecId == AV_CODEC_ID_MPEG2VIDEO) enc->max_b_frames = 2;
        if (codecId == AV_CODEC_ID_MPEG1VIDEO) enc->mb_decision = 2;
    }
    // Containers that want codec headers up front make the encoder keep them out of each packet.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return open_video(codec, pixelFormat);
}

// Three encoder pictures are kept at the encoded size so one held by the encoder is not
// overwritten; the scaler runs at that same size on both sides, since a padded copy brings the
// read-back up to it first.
bool TranscoderOutput::open_video(const AVCodec* codec, AVPixelFormat pixelFormat) {
    AVCodecContext* enc = videoEncoder.get();
    int result = avcodec_open2(enc, codec, nullptr);
    if (result < 0) return failures.report(messages::kCouldNotOpenCodec + ofxFlimUtils::errorString(result) + ")");
    result = avcodec_parameters_from_context(outVideoStream->codecpar, enc);
    if (result < 0) return failures.report(messages::kCouldNotOpenCodec + ofxFlimUtils::errorString(result) + ")");

    const int encodedWidth = enc->width, encodedHeight = enc->height;
    for (int i = 0; i < kEncodePictures; ++i) {
        encodePictures.push_back(PictureScaler::allocatePicture(encodedWidth, encodedHeight, pixelFormat));
        if (!encodePictures.back()) return failures.report(messages::kNoPicture);
    }

    // The drawing thread hands over the renderer's BGRA rows (see FrameCapture::readBack).
    const AVPixelFormat readBackFormat = AV_PIX_FMT_BGRA;
    if (!outputScaler.setup(encodedWidth, encodedHeight, readBackFormat, pixelFormat))
        return failures.report(messages::kNoPictureConverter);
    if (!isRgbFormat(pixelFormat))
        outputScaler.setColorspace(sws_getCoefficients(SWS_CS_DEFAULT), 1, swsCoefficientsFor(enc->colorspace), 0);
    // The padded copy exists only when the encoded size grew, which is also what preferredReadBack
    // checks to rule out RGB.
    if (encodedWidth != width || encodedHeight != height) {
        padded = PictureScaler::allocatePicture(encodedWidth, encodedHeight, readBackFormat);
        if (!padded) return failures.report(messages::kNoPicture);
    }
    return true;
}

// Only AAC and float PCM are taken. The footage's rate and layout are kept when the encoder
// accepts them, otherwise 48 kHz and stereo; the encoder that opens then sets the format every
// sound block is resampled to.
bool TranscoderOutput::add_audio_stream(AVCodecID codecId, const SourceInfo& source) {
    const AVCodec* codec = avcodec_find_encoder(codecId);
    if (!codec) return failures.report(messages::kNoEncoder + std::string(avcodec_get_name(codecId)) + "'");
    if (codecId != AV_CODEC_ID_AAC && codecId != AV_CODEC_ID_PCM_F32LE)
        return failures.report(messages::kUnsupportedAudioCodec + std::to_string(int(codecId)));
    outAudioStream = avformat_new_stream(output.get(), nullptr);
    if (!outAudioStream) return failures.report(messages::kNoStream);
    outAudioStream->id = int(output->nb_streams) - 1;
    int rate = 48000;
    AVChannelLayout layout{};
    if (source.hasSound && source.soundLayout) {
        rate = source.soundRate;
        // A layout with no channel order keeps its channel count with the default layout for it.
        if (source.soundLayout->order != AV_CHANNEL_ORDER_UNSPEC && source.soundLayout->nb_channels > 0)
            av_channel_layout_copy(&layout, source.soundLayout);
        else
            av_channel_layout_default(&layout, source.soundLayout->nb_channels);
    }
    if (layout.nb_channels <= 0 || !supportsLayout(codec, layout)) {
        av_channel_layout_uninit(&layout);
        av_channel_layout_default(&layout, 2);
    }
    if (rate <= 0 || !supportsRate(codec, rate)) rate = 48000;

    // An encoder that refuses the footage's layout gets the usual layout of as
    // many channels, each channel keeping its place, and failing that stereo.
    AVChannelLayout candidates[3] = {};
    av_channel_layout_copy(&candidates[0], &layout);
    av_channel_layout_default(&candidates[1], layout.nb_channels);
    av_channel_layout_default(&candidates[2], 2);
    av_channel_layout_uninit(&layout);
    int result = AVERROR(EINVAL);
    for (int i = 0; i < 3 && result < 0; ++i) {
        if (i > 0 && av_channel_layout_compare(&candidates[i], &candidates[i - 1]) == 0) continue;
        result = open_audio(codec, codecId, rate, candidates[i]);
        // A null encoder means the context could not be allocated, so no further try is made.
        if (!audioEncoder) break;
        soundByChannelOrder = i == 1;
    }
    for (AVChannelLayout& candidate : candidates) av_channel_layout_uninit(&candidate);
    if (!audioEncoder) return failures.report(messages::kNoStream);
    if (result < 0) return failures.report(messages::kCouldNotOpenCodec + ofxFlimUtils::errorString(result) + ")");
    AVCodecContext* enc = audioEncoder.get();
    // A 1/rate time base makes the sample count in encodeAudioFrame the packet time.
    outAudioStream->time_base = {1, rate};
    result = avcodec_parameters_from_context(outAudioStream->codecpar, enc);
    if (result < 0) return failures.report(messages::kCouldNotOpenCodec + ofxFlimUtils::errorString(result) + ")");

    // Taken from the opened encoder, not the candidate, so soundFormat reports what is really
    // encoded.
    outSampleRate = enc->sample_rate;
    outChannels = enc->ch_layout.nb_channels;
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_copy(&outLayout, &enc->ch_layout);
    // The buffer holds one encoder frame when the size is fixed: a frame of 1024 sample frames in
    // stereo gives 2048 floats.
    const bool fixedFrames = enc->frame_size > 0 && !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    const int frames = fixedFrames ? enc->frame_size : kAudioBufferFloats / outChannels;
    audioFrameBuffer.assign(size_t(frames) * size_t(outChannels), 0.0f);
    audioFill = 0;
    audioFrame.reset(av_frame_alloc());
    if (!audioFrame) return failures.report(messages::kMemoryError);
    return true;
}

// One try at the sound encoder with this layout; the encoder is null when it could not be made.
int TranscoderOutput::open_audio(const AVCodec* codec, AVCodecID codecId, int rate, const AVChannelLayout& layout) {
    // Each try allocates a fresh context, freeing the one of the try before.
    audioEncoder.reset(avcodec_alloc_context3(codec));
    if (!audioEncoder) return AVERROR(ENOMEM);
    AVCodecContext* enc = audioEncoder.get();
    enc->codec_type = AVMEDIA_TYPE_AUDIO;
    enc->sample_rate = rate;
    av_channel_layout_copy(&enc->ch_layout, &layout);
    enc->time_base = {1, rate};
    // Raw PCM takes interleaved float as it comes; AAC takes planar float, which encodeAudioFrame
    // splits the channels into.
    if (codecId == AV_CODEC_ID_PCM_F32LE) {
        enc->sample_fmt = AV_SAMPLE_FMT_FLT;
    } else {
        enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
        enc->bit_rate = kAacBitrate;
    }
    if (output->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return avcodec_open2(enc, codec, nullptr);
}

// The frame number is zero-padded to five digits; saving counts as muxing time.
bool TranscoderOutput::saveImageFrame(const ofPixels& picture, int frameNumber) {
    const std::string path =
        imageFolder + "/" + baseName + "_" + ofToString(frameNumber, 5, '0') + "." + imageExtension;
    // A picture not written whole (a full disk) ends the render, naming why.
    std::string whyNot;
    const bool saved =
        timed(times.muxing, [&] { return ofSaveImage(picture, path, OF_IMAGE_QUALITY_BEST, whyNot); });
    if (!saved) return failures.report(messages::kNoImageSaved + path + " (" + whyNot + ")");
    return true;
}

// Call before writePendingPicture. With a 1/25 tick and origin 10, time 10.08 gives pts 2; a next
// picture also rounding to 2 is moved to 3, so pts always rise, and a duration under half a tick
// still counts one tick.
void TranscoderOutput::placePicture(double time, double duration) {
    // Both streams count from one origin: the window start or the footage's start.
    const double tick = av_q2d(timeBase);
    int64_t pts = std::llround((time - origin) / tick);
    // The lowest int64 value marks that no picture has been placed yet.
    if (lastVideoPts != std::numeric_limits<int64_t>::min() && pts <= lastVideoPts) pts = lastVideoPts + 1;
    lastVideoPts = pts;
    pendingPicturePts = pts;
    pendingPictureDuration = std::max<int64_t>(1, std::llround(duration / tick));
    hasPendingPicture = true;
}

// Only one picture waits at a time; the flag is cleared first so a failed read back is never tried
// again.
bool TranscoderOutput::writePendingPicture(const std::function<bool(ofPixels& target)>& readBack) {
    if (!hasPendingPicture) return true;
    hasPendingPicture = false;
    // Read straight into a buffer the encoding thread takes over.
    ofPixels* target = worker.takePictureBuffer();
    if (!target) return false;
    if (!readBack(*target)) {
        // The buffer goes back to the worker so its pool keeps all its buffers.
        worker.returnPictureBuffer(target);
        return failures.report(messages::kNoReadBack);
    }
    return worker.pushPicture(target, pendingPicturePts, pendingPictureDuration);
}

// Frames from the origin at the output rate: origin 10, time 10.5 and 48000 Hz give 24000.
int64_t TranscoderOutput::samplePosition(double time) const { return std::llround((time - origin) * outSampleRate); }

// One buffer is reused, so the pointer holds only until the next call.
float* TranscoderOutput::silentBlock(int frames) {
    silence.assign(size_t(frames) * size_t(outChannels), 0.0f);
    return silence.data();
}

// count is interleaved floats, not frames. With no worker running the sound is encoded on the
// calling thread.
bool TranscoderOutput::writeSound(const float* samples, int64_t count) {
    return worker.isRunning() ? worker.pushSound(samples, count) : addAudio(samples, count, false);
}

// A picture is writable once the encoder holds no reference to it; when all three are held, the
// first is made writable, which gives it a fresh copy of its data.
AVFrame* TranscoderOutput::writablePicture() {
    for (const ofxFlimFramePtr& picture : encodePictures)
        if (av_frame_is_writable(picture.get())) return picture.get();
    AVFrame* picture = encodePictures.front().get();
    return av_frame_make_writable(picture) < 0 ? nullptr : picture;
}

// On the encoding thread while a render runs; pts is in the input video's time base.
bool TranscoderOutput::write_video_frame(const ofPixels& picture, int64_t pts, int64_t duration) {
    AVFrame* encodePicture = writablePicture();
    if (!encodePicture) return failures.report(messages::kNoPicture);
    {
        SharedStageTimer converting(times.conversion);
        if (readBackLayout == ReadBackLayout::Yuv420) {
            copyPlanes(picture, encodePicture);
        } else if (readBackLayout == ReadBackLayout::Rgb) {
            copyRgbRows(picture, encodePicture);
        } else if (!scaleReadBack(picture, encodePicture)) {
            return failures.report(messages::kNoPictureConversion);
        }
    }

    // The encoder's time base is the input video's.
    encodePicture->pts = pts;
    pictureDurations[pts] = duration;
    const int sent = timed(times.encoding, [&] { return avcodec_send_frame(videoEncoder.get(), encodePicture); });
    if (sent < 0) return failures.report(messages::kEncodingVideo + ofxFlimUtils::errorString(sent));
    return writePackets(videoEncoder.get(), outVideoStream);
}

// BGRA rows padded for the scaler (see FrameCapture::readBack), bottom row
// first, into the encoder's picture: read from the last row up, through a
// negative stride.
bool TranscoderOutput::scaleReadBack(const ofPixels& picture, AVFrame* encodePicture) {
    // The read-back's rows start at the bottom, so the source begins at the last row in memory and
    // a negative stride walks up to the top.
    constexpr int channels = 4;
    const ptrdiff_t rowBytes = ptrdiff_t(picture.getWidth()) * channels;
    const uint8_t* source = picture.getData() + (height - 1) * rowBytes;
    int stride = -int(rowBytes);
    if (padded) {
        const int paddedWidth = videoEncoder->width, paddedHeight = videoEncoder->height;
        // Rows past the picture repeat its bottom row, and columns past it repeat each row's last
        // pixel, so 1921 x 1081 becomes 1922 x 1082 with its edges copied.
        for (int y = 0; y < paddedHeight; ++y) {
            const uint8_t* from = source + ptrdiff_t(std::min(y, height - 1)) * stride;
            uint8_t* to = padded->data[0] + ptrdiff_t(y) * padded->linesize[0];
            std::memcpy(to, from, size_t(width) * channels);
            for (int x = width; x < paddedWidth; ++x)
                std::memcpy(to + x * channels, from + (width - 1) * channels, size_t(channels));
        }
        source = padded->data[0];
        stride = padded->linesize[0];
    }
    const uint8_t* sourcePlanes[4] = {source, nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {stride, 0, 0, 0};
    return outputScaler.scale(sourcePlanes, sourceStrides, encodePicture->data, encodePicture->linesize);
}

// RGB rows end to end, bottom row first, into the encoder's picture.
void TranscoderOutput::copyRgbRows(const ofPixels& rows, AVFrame* encodePicture) const {
    // Row y of the encoder's picture comes from row height - 1 - y of the read-back, turning
    // bottom first into top first.
    const size_t rowBytes = size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::memcpy(encodePicture->data[0] + ptrdiff_t(y) * encodePicture->linesize[0],
                    rows.getData() + size_t(height - 1 - y) * rowBytes, rowBytes);
    }
}

// The renderer's Y, U and V planes, end to end with rows exactly as wide as
// each plane (see YuvPlaneConverter), into the encoder's picture.
void TranscoderOutput::copyPlanes(const ofPixels& planes, AVFrame* encodePicture) const {
    // The chroma planes are half width and half height: 1920 x 1080 gives a 1920 x 1080 Y plane,
    // then 960 x 540 U and V planes.
    const uint8_t* source = planes.getData();
    for (int plane = 0; plane < 3; ++plane) {
        const int rowBytes = plane == 0 ? width : width / 2;
        const int rows = plane == 0 ? height : height / 2;
        for (int y = 0; y < rows; ++y) {
            std::memcpy(encodePicture->data[plane] + ptrdiff_t(y) * encodePicture->linesize[plane], source,
                        size_t(rowBytes));
            source += rowBytes;
        }
    }
}

// Takes packets until the encoder wants more input (EAGAIN) or is drained (EOF), both counted as
// success, and writes each to the muxer.
bool TranscoderOutput::writePackets(AVCodecContext* encoder, AVStream* stream) {
    const bool video = encoder == videoEncoder.get();
    while (true) {
        const int received = timed(times.encoding, [&] { return avcodec_receive_packet(encoder, outPacket.get()); });
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0)
            return failures.report((video ? messages::kEncodingVideo : messages::kEncodingAudio) +
                                   ofxFlimUtils::errorString(received));
        if (video) {
            // Each picture keeps the duration it had in the footage.
            const auto known = pictureDurations.find(outPacket->pts);
            if (known != pictureDurations.end()) outPacket->duration = known->second;
            // Entries up to this pts are dropped so the map holds only pictures still inside the
            // encoder.
            pictureDurations.erase(pictureDurations.begin(), pictureDurations.upper_bound(outPacket->pts));
            // With no known duration a packet lasts one frame interval: framerate 25/1 in a
            // 1/12800 time base gives 512.
            if (outPacket->duration == 0 && encoder->framerate.num > 0)
                outPacket->duration = av_rescale_q(1, av_inv_q(encoder->framerate), encoder->time_base);
        }
        // The muxer may change a stream's time base when it writes the header, so each packet is
        // rescaled from the encoder's to the stream's.
        av_packet_rescale_ts(outPacket.get(), encoder->time_base, stream->time_base);
        outPacket->stream_index = stream->index;
        const int written =
            timed(times.muxing, [&] { return av_interleaved_write_frame(output.get(), outPacket.get()); });
        if (written < 0)
            return failures.report((video ? messages::kWritingVideo : messages::kWritingAudio) +
                                   ofxFlimUtils::errorString(written));
    }
}

// count is interleaved floats. A full buffer is encoded at once: capacity 2048 with 1500 filled
// and 1000 arriving fills 548, encodes, and keeps 452.
bool TranscoderOutput::addAudio(const float* samples, int64_t count, bool flush) {
    if (!audioEncoder) return true;
    const int64_t capacity = int64_t(audioFrameBuffer.size());
    int64_t offset = 0;
    while (offset < count) {
        const int64_t n = std::min(capacity - audioFill, count - offset);
        std::memcpy(audioFrameBuffer.data() + audioFill, samples + offset, size_t(n) * sizeof(float));
        audioFill += n;
        offset += n;
        if (audioFill == capacity) {
            if (!encodeAudioFrame(int(audioFill / outChannels))) return false;
            audioFill = 0;
        }
    }
    // A fixed-size encoder waits for a full frame; raw PCM takes each block as it is.
    const bool fixedFrames =
        audioEncoder->frame_size > 0 && !(audioEncoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    // A flush sends the last partial frame even to a fixed-size encoder.
    if ((flush || !fixedFrames) && audioFill > 0) {
        if (!encodeAudioFrame(int(audioFill / outChannels))) return false;
        audioFill = 0;
    }
    return true;
}

// The frame drops its last buffer and gets a new one for each block, shaped by the encoder's
// format, rate and layout.
bool TranscoderOutput::encodeAudioFrame(int frames) {
    av_frame_unref(audioFrame.get());
    audioFrame->nb_samples = frames;
    audioFrame->format = audioEncoder->sample_fmt;
    audioFrame->sample_rate = audioEncoder->sample_rate;
    if (av_channel_layout_copy(&audioFrame->ch_layout, &audioEncoder->ch_layout) < 0 ||
        av_frame_get_buffer(audioFrame.get(), 0) < 0)
        return failures.report(messages::kNoAudioFrame);
    {
        SharedStageTimer converting(times.conversion);
        const float* source = audioFrameBuffer.data();
        // Planar output splits the interleaved floats, one channel to a plane.
        if (audioEncoder->sample_fmt == AV_SAMPLE_FMT_FLTP) {
            for (int c = 0; c < outChannels; ++c) {
                float* plane = reinterpret_cast<float*>(audioFrame->extended_data[c]);
                for (int i = 0; i < frames; ++i) plane[i] = source[size_t(i) * size_t(outChannels) + size_t(c)];
            }
        } else {
            std::memcpy(audioFrame->data[0], source, size_t(frames) * size_t(outChannels) * sizeof(float));
        }
    }
    // Timestamps come from the sample count; the encoder's delay is the muxer's business.
    audioFrame->pts = samplesEncoded;
    samplesEncoded += frames;
    const int sent = timed(times.encoding, [&] { return avcodec_send_frame(audioEncoder.get(), audioFrame.get()); });
    if (sent < 0) return failures.report(messages::kEncodingAudio + ofxFlimUtils::errorString(sent));
    return writePackets(audioEncoder.get(), outAudioStream);
}

// Keeps going after a failure so the trailer and the close are still tried; ok reports whether
// each step worked.
bool TranscoderOutput::finish() {
    if (!isWritingFile()) return true;
    bool ok = true;
    // Everything handed to the encoding thread is written before the end.
    if (!stopWorker()) ok = false;
    // Drain both encoders before the trailer: nothing is lost at the end.
    if (audioEncoder) {
        if (!addAudio(nullptr, 0, true)) ok = false;
        // A null frame puts the encoder into draining; writePackets then takes packets until EOF.
        avcodec_send_frame(audioEncoder.get(), nullptr);
        if (!writePackets(audioEncoder.get(), outAudioStream)) ok = false;
    }
    if (videoEncoder) {
        avcodec_send_frame(videoEncoder.get(), nullptr);
        if (!writePackets(videoEncoder.get(), outVideoStream)) ok = false;
    }
    const int trailer = timed(times.muxing, [&] { return av_write_trailer(output.get()); });
    // report returns false, so ok becomes false.
    if (trailer < 0) ok = failures.report(messages::kCouldNotFinish + ofxFlimUtils::errorString(trailer) + ")");
    // Some failures show only when the file is closed (a quota, a network
    // file system): the render is finished once the close worked too.
    if (output->pb && !(output->oformat->flags & AVFMT_NOFILE)) {
        const int closed = timed(times.muxing, [&] { return avio_closep(&output->pb); });
        if (closed < 0)
            ok = failures.report(messages::kCouldNotClose + outputPath + "' (" + ofxFlimUtils::errorString(closed) +
                                 ")");
    }
    return ok;
}

void TranscoderOutput::abandon() {
    // Read before close, which frees the output; only a file this output opened is removed, and an
    // error removing it is ignored.
    const bool begunFile = output && output->pb && !(output->oformat->flags & AVFMT_NOFILE);
    close();
    if (!begunFile) return;
    std::error_code ignored;
    std::filesystem::remove(outputPath, ignored);
}

// The worker stops first, so the encoding thread no longer uses the encoders freed after it; the
// output's deleter closes a file still open. The sound rate, channels and outLayout are kept.
void TranscoderOutput::close() {
    stopWorker();
    hasPendingPicture = false;
    output.reset();
    outVideoStream = outAudioStream = nullptr;
    videoEncoder.reset();
    audioEncoder.reset();
    encodePictures.clear();
    audioFrame.reset();
    outPacket.reset();
    outputScaler.clear();
    padded.reset();
    pictureDurations.clear();
    soundByChannelOrder = false;
    audioFrameBuffer.clear();
    audioFill = 0;
    samplesEncoded = 0;
    headerWritten = false;
    // Back to the sentinel, so the next render's first picture keeps its own pts.
    lastVideoPts = std::numeric_limits<int64_t>::min();
    readBackLayout = ReadBackLayout::Bgra;
}
