// Output side: the container and its encoders, or a folder of numbered image
// files; timing of what is written; draining and closing.
#include "VideoTranscoder.h"

#include "SwsColorSpace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "StageTimer.h"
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

namespace {
// The module name a log channel sees; the console shows each line as it stands.
const char* const logModule = "VideoTranscoder";
}  // namespace

namespace msg = transcoder_messages;

namespace {

// Used only when the chosen bitrate is zero or negative for a codec other than H.264.
constexpr int64_t kDefaultBitrate = 20971520;
// Block size in floats for encoders that take any number of samples; a stereo stream gets 131072 /
// 2 = 65536 frames per block.
constexpr int kAudioBufferFloats = 131072;
// emitSilence hands out at most this many frames at a time, so 10000 frames go as 4096, 4096 and
// 1808.
constexpr int kSilenceChunkFrames = 4096;
// Set only on the AAC encoder; the float PCM encoder gets no bit rate.
constexpr int kAacBitrate = 320000;
// Picture buffers between drawing and encoding: one being read back, one
// being encoded, one waiting.
constexpr int kPictureBuffers = 3;
// Encoders may hold the last picture they were given (QuickTime Animation
// compares with it), so pictures are rotated instead of copied when shared.
constexpr int kEncodePictures = 3;

// A format with no descriptor counts as not RGB, so it gets the YUV colour space and range
// settings.
bool isRgbFormat(AVPixelFormat format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_RGB);
}

// A null list means the encoder accepts any rate; the list ends with a zero entry.
bool supportsRate(const AVCodec* codec, int rate) {
    if (!codec->supported_samplerates) return true;
    for (const int* r = codec->supported_samplerates; *r; ++r)
        if (*r == rate) return true;
    return false;
}

// A null list means any layout; the list ends at an entry with zero channels, and only an exact
// match counts.
bool supportsLayout(const AVCodec* codec, const AVChannelLayout& layout) {
    if (!codec->ch_layouts) return true;
    for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l)
        if (av_channel_layout_compare(l, &layout) == 0) return true;
    return false;
}

// Strips trailing slashes but keeps a lone "/": "out//" becomes "out".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

// The worker runs the two callbacks on the encoding thread: pictures go to writeVideoFrame and
// sound to addAudio without a flush. pictureDurations is cleared first because writeVideoFrame
// refills it.
void VideoTranscoder::startWorker() {
    pictureDurations.clear();
    worker.start(
        kPictureBuffers,
        [this](const ofPixels& picture, int64_t pts, int64_t duration) {
            return writeVideoFrame(picture, pts, duration);
        },
        [this](const float* samples, int64_t count) { return addAudio(samples, count, false); });
}

bool VideoTranscoder::stopWorker() {
    // Returning true when nothing runs lets finishOutput and closeOutput both call this in turn.
    if (!worker.isRunning()) return true;
    const bool ok = worker.stop();
    // The writers reported their failures; this names one that said nothing.
    if (!ok && getError().empty()) reportFailure(msg::kCouldNotEncode);
    return ok;
}

bool VideoTranscoder::openImageFolder(const std::string& folder) {
    // The stripped path is what ofFilePath::getBaseName reads, and that base name prefixes each
    // image file written by saveImageFrame.
    imageFolder = ofToDataPath(withoutTrailingSlash(folder), true);
    baseName = ofFilePath::getBaseName(imageFolder);
    if (!ofDirectory::createDirectory(imageFolder, false, false))
        return reportFailure(msg::kNoImageFolder + imageFolder);
    return true;
}

// Steps run in a fixed order: output context, video and then audio stream with opened encoders,
// the file, the header, and the shared packet. Streams must exist before avformat_write_header,
// and any failure reports and returns false.
bool VideoTranscoder::openOutputFile(const std::string& path, AVCodecID videoCodec, AVPixelFormat pixelFormat,
                                     AVCodecID audioCodec) {
    const std::string resolved = ofToDataPath(path, true);
    // The render kind decides the container whatever the name's extension says.
    const AVOutputFormat* format = nullptr;
    if (videoCodec == AV_CODEC_ID_H264) format = av_guess_format("mp4", nullptr, nullptr);
    else if (videoCodec == AV_CODEC_ID_QTRLE) format = av_guess_format("mov", nullptr, nullptr);
    else format = av_guess_format(nullptr, resolved.c_str(), nullptr);
    // A guess from the file name can fail on an unknown extension; MPEG is then tried.
    if (!format) {
        ofLogPlain(OF_LOG_NOTICE, logModule) << msg::kMpegFallback;
        format = av_guess_format("mpeg", nullptr, nullptr);
    }
    if (!format) return reportFailure(msg::kNoOutputFormat);

    // The "file:" prefix and a whitelist of only the file protocol make the path always open as a
    // local file.
    const std::string url = "file:" + resolved;
    AVFormatContext* made = nullptr;
    const int allocated = avformat_alloc_output_context2(&made, format, nullptr, url.c_str());
    // The context is owned from here, so it is released even when allocation reported an error.
    output.reset(made);
    if (allocated < 0 || !output) return reportFailure(msg::kMemoryError);

    ofLogPlain(OF_LOG_NOTICE, logModule) << msg::kAddingVideo;
    if (!addVideoStream(videoCodec, pixelFormat)) return false;
    if (audioCodec != AV_CODEC_ID_NONE) {
        ofLogPlain(OF_LOG_NOTICE, logModule) << msg::kAddingAudio;
        if (!addAudioStream(audioCodec)) return false;
    }
    av_dump_format(output.get(), 0, resolved.c_str(), 1);

    // Formats flagged AVFMT_NOFILE do their own I/O and get no avio context.
    if (!(format->flags & AVFMT_NOFILE)) {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int opened = avio_open2(&output->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
        // Takes ownership of whatever options avio_open2 left unused, so they are freed.
        ofxFlimDictionaryPtr unusedOptions(options);
        if (opened < 0) {
            ofLogPlain(OF_LOG_ERROR, logModule) << msg::kCouldNotOpenOutput << resolved << "'";
            ofLogPlain(OF_LOG_ERROR, logModule) << msg::kCouldntOpenFile;
            return reportFailure(msg::kCouldNotOpenOutput + resolved + msg::kCouldNotOpenForWriting +
                                 ofxFlimUtils::errorString(opened) + ")");
        }
    }
    const int written = avformat_write_header(output.get(), nullptr);
    if (written < 0)
        return reportFailure(msg::kCouldNotWriteHeader + resolved + "' (" + ofxFlimUtils::errorString(written) + ")");
    // finishOutput writes a trailer only once this is set.
    headerWritten = true;
    // One packet serves both encoders in writePackets.
    outPacket.reset(av_packet_alloc());
    if (!outPacket) return reportFailure(msg::kMemoryError);
    return true;
}

bool VideoTranscoder::addVideoStream(AVCodecID codecId, AVPixelFormat pixelFormat) {
    const AVCodec* codec = avcodec_find_encoder(codecId);
    if (!codec) return reportFailure(msg::kNoEncoder + std::string(avcodec_get_name(codecId)) + "'");
    outVideoStream = avformat_new_stream(output.get(), nullptr);
    if (!outVideoStream) return reportFailure(msg::kNoStream);
    // The stream's id is its index within the container.
    outVideoStream->id = int(output->nb_streams) - 1;
    videoEncoder.reset(avcodec_alloc_context3(codec));
    if (!videoEncoder) return reportFailure(msg::kNoStream);

    const bool h264 = codecId == AV_CODEC_ID_H264;
    // 4:2:0 cannot hold an odd size: the picture grows by its last column or row.
    const int encodedWidth = h264 ? (width + 1) & ~1 : width;
    // For example 1919 x 1079 becomes 1920 x 1080 for H.264, while other codecs keep the size as
    // it is.
    const int encodedHeight = h264 ? (height + 1) & ~1 : height;
    // writeFrame computes each picture's pts in this same time base, so pts pass to the encoder
    // unchanged.
    const AVRational timeBase = inputVideoTimeBase();
    ofLogPlain(OF_LOG_NOTICE, logModule) << msg::kTimeBase << timeBase.num << "/" << timeBase.den;

    AVCodecContext* enc = videoEncoder.get();
    enc->codec_id = codecId;
    enc->codec_type = AVMEDIA_TYPE_VIDEO;
    enc->width = encodedWidth;
    enc->height = encodedHeight;
    enc->pix_fmt = pixelFormat;
    enc->time_base = timeBase;
    enc->framerate = frameRate();
    outVideoStream->time_base = timeBase;
    // RGB formats carry no YUV matrix or range.
    if (!isRgbFormat(pixelFormat)) {
        enc->colorspace = colorSpace;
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
        // Zero or a negative bitrate falls back to kDefaultBitrate.
        enc->bit_rate = bitrate > 0 ? bitrate : kDefaultBitrate;
        enc->gop_size = 0;
        enc->qcompress = 0;
        enc->qblur = 0;
        enc->qmin = enc->qmax = 0;
        if (codecId == AV_CODEC_ID_MPEG2VIDEO) enc->max_b_frames = 2;
        if (codecId == AV_CODEC_ID_MPEG1VIDEO) enc->mb_decision = 2;
    }
    // Containers flagged AVFMT_GLOBALHEADER need the codec's setup data in the header rather than
    // in the stream.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    int result = avcodec_open2(enc, codec, nullptr);
    if (result < 0) return reportFailure(msg::kCouldNotOpenCodec + ofxFlimUtils::errorString(result) + ")");
    // Copied only after opening, so the stream parameters include what the opened encoder filled
    // in.
    result = avcodec_parameters_from_context(outVideoStream->codecpar, enc);
    if (result < 0) return reportFailure(msg::kCouldNotOpenCodec + ofxFlimUtils::errorString(result) + ")");

    // writablePicture picks among these, so a picture the encoder still holds is never
    // overwritten.
    for (int i = 0; i < kEncodePictures; ++i) {
        encodePictures.push_back(PictureScaler::allocatePicture(encodedWidth, encodedHeight, pixelFormat));
        if (!encodePictures.back()) return reportFailure(msg::kNoPicture);
    }

    // The drawing thread hands over the renderer's BGRA rows (see readBackRows).
    const AVPixelFormat readBackFormat = AV_PIX_FMT_BGRA;
    if (!outputScaler.setup(encodedWidth, encodedHeight, readBackFormat, pixelFormat))
        return reportFailure(msg::kNoPictureConverter);
    // Sets the scaler's target matrix to the one for colorSpace, matching what the encoder was
    // told.
    if (!isRgbFormat(pixelFormat))
        outputScaler.setColorspace(sws_getCoefficients(SWS_CS_DEFAULT), 1, swsCoefficientsFor(colorSpace), 0);
    // A separate BGRA buffer at the encoded size exists only when H.264 enlarged the picture;
    // scaleReadBack fills it.
    if (encodedWidth != width || encodedHeight != height) {
        padded = PictureScaler::allocatePicture(encodedWidth, encodedHeight, readBackFormat);
        if (!padded) return reportFailure(msg::kNoPicture);
    }
    return true;
}

bool VideoTranscoder::addAudioStream(AVCodecID codecId) {
    const AVCodec* codec = avcodec_find_encoder(codecId);
    if (!codec) return reportFailure(msg::kNoEncoder + std::string(avcodec_get_name(codecId)) + "'");
    // Only AAC (planar float) and float PCM (interleaved) are set up below; other encoders are
    // refused.
    if (codecId != AV_CODEC_ID_AAC && codecId != AV_CODEC_ID_PCM_F32LE)
        return reportFailure(msg::kUnsupportedAudioCodec + std::to_string(int(codecId)));
    outAudioStream = avformat_new_stream(output.get(), nullptr);
    if (!outAudioStream) return reportFailure(msg::kNoStream);
    outAudioStream->id = int(output->nb_streams) - 1;
    // With no sound in the footage, the track starts at 48000 Hz stereo and is filled with
    // silence.
    int rate = 48000;
    AVChannelLayout layout{};
    if (audioDecoder) {
        rate = audioDecoder->sample_rate;
        // A layout with a channel count but no known order is replaced by the default layout for
        // that count.
        if (audioDecoder->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC && audioDecoder->ch_layout.nb_channels > 0)
            av_channel_layout_copy(&layout, &audioDecoder->ch_layout);
        else
            av_channel_layout_default(&layout, audioDecoder->ch_layout.nb_channels);
    }
    // An empty or refused layout becomes stereo; a refused rate likewise becomes 48000.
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
    AVCodecContext* enc = nullptr;
    // Tries each candidate with a fresh context until one opens; a candidate equal to the one
    // before it is skipped.
    for (int i = 0; i < 3 && result < 0; ++i) {
        if (i > 0 && av_channel_layout_compare(&candidates[i], &candidates[i - 1]) == 0) continue;
        audioEncoder.reset(avcodec_alloc_context3(codec));
        // A failed allocation leaves audioEncoder empty, which is reported after the loop.
        if (!audioEncoder) break;
        enc = audioEncoder.get();
        enc->codec_type = AVMEDIA_TYPE_AUDIO;
        enc->sample_rate = rate;
        av_channel_layout_copy(&enc->ch_layout, &candidates[i]);
        // A time base of one sample lets encodeAudioFrame use the running sample count as the pts.
        enc->time_base = {1, rate};
        if (codecId == AV_CODEC_ID_PCM_F32LE) {
            enc->sample_fmt = AV_SAMPLE_FMT_FLT;
        } else {
            enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
            enc->bit_rate = kAacBitrate;
        }
        if (output->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        result = avcodec_open2(enc, codec, nullptr);
        // After the loop this is true when the second candidate, the default layout for the
        // channel count, was the last one tried.
        soundByChannelOrder = i == 1;
    }
    for (AVChannelLayout& candidate : candidates) av_channel_layout_uninit(&candidate);
    if (!audioEncoder) return reportFailure(msg::kNoStream);
    if (result < 0) return reportFailure(msg::kCouldNotOpenCodec + ofxFlimUtils::errorString(result) + ")");
    outAudioStream->time_base = {1, rate};
    result = avcodec_parameters_from_context(outAudioStream->codecpar, enc);
    if (result < 0) return reportFailure(msg::kCouldNotOpenCodec + ofxFlimUtils::errorString(result) + ")");

    outSampleRate = enc->sample_rate;
    outChannels = enc->ch_layout.nb_channels;
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_copy(&outLayout, &enc->ch_layout);
    const bool fixedFrames = enc->frame_size > 0 && !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    // AAC with frame_size 1024 in stereo buffers 1024 frames of 2048 floats; float PCM uses
    // kAudioBufferFloats / outChannels frames.
    const int frames = fixedFrames ? enc->frame_size : kAudioBufferFloats / outChannels;
    // The buffer holds interleaved samples, channel after channel within each frame.
    audioFrameBuffer.assign(size_t(frames) * size_t(outChannels), 0.0f);
    audioFill = 0;
    audioFrame.reset(av_frame_alloc());
    if (!audioFrame) return reportFailure(msg::kMemoryError);
    return true;
}

bool VideoTranscoder::writeFrame(double time, double duration) {
    if (imageSequence) {
        // Image sequences are saved at once; the container path defers the picture.
        if (!saveImageFrame(pixels)) return false;
    } else {
        // Both streams count from one origin: the window start or the footage's start.
        const double tick = av_q2d(inputVideoTimeBase());
        // For example time 2.5, origin 0.5 and a 1/25 tick give pts 50.
        int64_t pts = std::llround((time - origin) / tick);
        // Rounding can repeat or reverse a pts; each picture is then put one tick past the last,
        // as the encoder requires rising pts.
        if (lastVideoPts != std::numeric_limits<int64_t>::min() && pts <= lastVideoPts) pts = lastVideoPts + 1;
        lastVideoPts = pts;
        frameCount += 1;
        // Read back later (see readBackPendingPicture), once the renderer has had time to finish it.
        pendingPicturePts = pts;
        // A picture shorter than a tick still lasts one tick.
        pendingPictureDuration = std::max<int64_t>(1, std::llround(duration / tick));
        hasPendingPicture = true;
    }
    // Footage without sound gets the silence that belongs to this picture, up
    // to its end, so the sound track spans the pictures' time.
    if (!audioDecoder && outAudioStream) {
        // For example time 1.0, duration 0.04, origin 0 and 48000 Hz give 49920 samples due by
        // this picture's end.
        const int64_t due = std::llround((time + duration - origin) * outSampleRate);
        // frameCount - 1 is the number of the picture just counted.
        if (due > totalSamples && !emitSilence(due - totalSamples, time, frameCount - 1)) return false;
    }
    return true;
}

AVFrame* VideoTranscoder::writablePicture() {
    // A picture no longer referenced by the encoder can be reused as it is.
    for (const ofxFlimFramePtr& picture : encodePictures)
        if (av_frame_is_writable(picture.get())) return picture.get();
    AVFrame* picture = encodePictures.front().get();
    // When every picture is still held, av_frame_make_writable gives the first one a new buffer of
    // its own.
    return av_frame_make_writable(picture) < 0 ? nullptr : picture;
}

// On the encoding thread while a render runs; pts is in the input video's time base.
bool VideoTranscoder::writeVideoFrame(const ofPixels& picture, int64_t pts, int64_t duration) {
    AVFrame* encodePicture = writablePicture();
    if (!encodePicture) return reportFailure(msg::kNoPicture);
    {
        SharedStageTimer converting(outputTimes.conversion);
        // The renderer hands over either packed Y, U and V planes, packed RGB rows, or BGRA rows
        // that need the scaler.
        if (yuvReadBack) {
            copyPlanes(picture, encodePicture);
        } else if (rgbReadBack) {
            copyRgbRows(picture, encodePicture);
        } else if (!scaleReadBack(picture, encodePicture)) {
            return reportFailure(msg::kNoPictureConversion);
        }
    }

    // The encoder's time base is the input video's.
    encodePicture->pts = pts;
    // Keyed by pts so writePackets can give each packet its picture's duration.
    pictureDurations[pts] = duration;
    const int sent =
        timed(outputTimes.encoding, [&] { return avcodec_send_frame(videoEncoder.get(), encodePicture); });
    if (sent < 0) return reportFailure(msg::kEncodingVideo + ofxFlimUtils::errorString(sent));
    // Writes whatever packets the encoder already has ready, possibly none.
    return writePackets(videoEncoder.get(), outVideoStream);
}

// BGRA rows padded for the scaler (see readBackRows), bottom row first, into
// the encoder's picture: read from the last row up, through a negative stride.
bool VideoTranscoder::scaleReadBack(const ofPixels& picture, AVFrame* encodePicture) {
    constexpr int channels = 4;
    const ptrdiff_t rowBytes = ptrdiff_t(picture.getWidth()) * channels;
    // Starts at the last row of the image; the negative stride then walks upward, so the output is
    // top row first.
    const uint8_t* source = picture.getData() + (height - 1) * rowBytes;
    int stride = -int(rowBytes);
    if (padded) {
        const int paddedWidth = videoEncoder->width, paddedHeight = videoEncoder->height;
        for (int y = 0; y < paddedHeight; ++y) {
            // Rows past the image repeat its last row, and the inner loop repeats its last pixel
            // across the added columns: a 1919-wide picture copies pixel 1918 into column 1919.
            const uint8_t* from = source + ptrdiff_t(std::min(y, height - 1)) * stride;
            uint8_t* to = padded->data[0] + ptrdiff_t(y) * padded->linesize[0];
            std::memcpy(to, from, size_t(width) * channels);
            for (int x = width; x < paddedWidth; ++x)
                std::memcpy(to + x * channels, from + (width - 1) * channels, size_t(channels));
        }
        source = padded->data[0];
        // The padded copy is already top row first, so its stride is positive.
        stride = padded->linesize[0];
    }
    const uint8_t* sourcePlanes[4] = {source, nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {stride, 0, 0, 0};
    return outputScaler.scale(sourcePlanes, sourceStrides, encodePicture->data, encodePicture->linesize);
}

// RGB rows end to end, bottom row first, into the encoder's picture.
void VideoTranscoder::copyRgbRows(const ofPixels& rows, AVFrame* encodePicture) const {
    // Rows are packed 3 bytes per pixel with no padding; source row height - 1 - y becomes row y.
    const size_t rowBytes = size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::memcpy(encodePicture->data[0] + ptrdiff_t(y) * encodePicture->linesize[0],
                    rows.getData() + size_t(height - 1 - y) * rowBytes, rowBytes);
    }
}

// The renderer's Y, U and V planes, end to end with rows exactly as wide as
// each plane (see YuvPlaneConverter), into the encoder's picture.
void VideoTranscoder::copyPlanes(const ofPixels& planes, AVFrame* encodePicture) const {
    const uint8_t* source = planes.getData();
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma planes are half as wide and half as high as luma, which assumes even dimensions.
        const int rowBytes = plane == 0 ? width : width / 2;
        const int rows = plane == 0 ? height : height / 2;
        for (int y = 0; y < rows; ++y) {
            std::memcpy(encodePicture->data[plane] + ptrdiff_t(y) * encodePicture->linesize[plane], source,
                        size_t(rowBytes));
            source += rowBytes;
        }
    }
}

bool VideoTranscoder::saveImageFrame(const ofPixels& picture) {
    // For example baseName "shot", frameCount 7 and extension "png" give folder/shot_00007.png.
    const std::string path =
        imageFolder + "/" + baseName + "_" + ofToString(frameCount, 5, '0') + "." + imageExtension;
    // Counted before saving, so a failed save still uses up its number.
    frameCount += 1;
    // A picture not written whole (a full disk) ends the render, naming why.
    std::string whyNot;
    const bool saved =
        timed(stageTimes.muxing, [&] { return ofSaveImage(picture, path, OF_IMAGE_QUALITY_BEST, whyNot); });
    if (!saved) return reportFailure(msg::kNoImageSaved + path + " (" + whyNot + ")");
    return true;
}

bool VideoTranscoder::writePackets(AVCodecContext* encoder, AVStream* stream) {
    const bool video = encoder == videoEncoder.get();
    // Takes every packet the encoder has ready; EAGAIN means it needs more input, EOF that a drain
    // is complete.
    while (true) {
        const int received =
            timed(outputTimes.encoding, [&] { return avcodec_receive_packet(encoder, outPacket.get()); });
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0)
            return reportFailure((video ? msg::kEncodingVideo : msg::kEncodingAudio) +
                                 ofxFlimUtils::errorString(received));
        if (video) {
            // Each picture keeps the duration it had in the footage.
            const auto known = pictureDurations.find(outPacket->pts);
            // A missing entry leaves the duration the encoder set.
            if (known != pictureDurations.end()) outPacket->duration = known->second;
            // Drops this pts and every earlier one, so entries for pictures already written do not
            // pile up.
            pictureDurations.erase(pictureDurations.begin(), pictureDurations.upper_bound(outPacket->pts));
            // For example 25/1 fps with a 1/25000 time base gives a duration of 1000.
            if (outPacket->duration == 0 && encoder->framerate.num > 0)
                outPacket->duration = av_rescale_q(1, av_inv_q(encoder->framerate), encoder->time_base);
        }
        // The muxer may have chosen a different stream time base when writing the header.
        av_packet_rescale_ts(outPacket.get(), encoder->time_base, stream->time_base);
        outPacket->stream_index = stream->index;
        const int written =
            timed(outputTimes.muxing, [&] { return av_interleaved_write_frame(output.get(), outPacket.get()); });
        if (written < 0)
            return reportFailure((video ? msg::kWritingVideo : msg::kWritingAudio) +
                                 ofxFlimUtils::errorString(written));
    }
}

bool VideoTranscoder::emitSilence(int64_t frames, double time, int frameNumber) {
    while (frames > 0) {
        const int chunk = int(std::min<int64_t>(frames, kSilenceChunkFrames));
        // The buffer is refilled with zeros each time because emitAudio's callback may write into
        // it.
        silence.assign(size_t(chunk) * size_t(outChannels), 0.0f);
        if (!emitAudio(silence.data(), chunk, time, frameNumber)) return false;
        // Moves the clock forward so each chunk reports its own start time.
        time += double(chunk) / outSampleRate;
        frames -= chunk;
    }
    return true;
}

bool VideoTranscoder::emitAudio(float* samples, int frames, double time, int frameNumber) {
    Clock clock;
    clock.frame = frameNumber;
    clock.samples = totalSamples;
    clock.time = time;
    // The callback sees the sample count before this block and may change the samples in place
    // before they are counted and encoded.
    if (audioCallback) audioCallback(clock, samples, frames, outChannels, *this);
    totalSamples += frames;
    const int64_t count = int64_t(frames) * outChannels;
    // While the worker runs, sound is queued behind the pictures already handed to it; otherwise
    // it is encoded here on the calling thread.
    return worker.isRunning() ? worker.pushSound(samples, count) : addAudio(samples, count, false);
}

bool VideoTranscoder::addAudio(const float* samples, int64_t count, bool flush) {
    // Without an audio encoder, sound is dropped and counts as success.
    if (!audioEncoder) return true;
    const int64_t capacity = int64_t(audioFrameBuffer.size());
    int64_t offset = 0;
    while (offset < count) {
        // For example capacity 2048, fill 1500 and 1000 new floats: 548 fill the buffer and 1024
        // frames are encoded, then 452 floats wait.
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
    const bool fixedFrames = audioEncoder->frame_size > 0 &&
                             !(audioEncoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    // A flush with a count of zero, as finishOutput sends, only encodes what is left, so AAC's
    // last frame may be short.
    if ((flush || !fixedFrames) && audioFill > 0) {
        if (!encodeAudioFrame(int(audioFill / outChannels))) return false;
        audioFill = 0;
    }
    return true;
}

bool VideoTranscoder::encodeAudioFrame(int frames) {
    // Releases the previous frame's buffer, which the encoder may still reference, before a new
    // one is allocated.
    av_frame_unref(audioFrame.get());
    audioFrame->nb_samples = frames;
    audioFrame->format = audioEncoder->sample_fmt;
    audioFrame->sample_rate = audioEncoder->sample_rate;
    if (av_channel_layout_copy(&audioFrame->ch_layout, &audioEncoder->ch_layout) < 0 ||
        av_frame_get_buffer(audioFrame.get(), 0) < 0)
        return reportFailure(msg::kNoAudioFrame);
    {
        SharedStageTimer converting(outputTimes.conversion);
        const float* source = audioFrameBuffer.data();
        if (audioEncoder->sample_fmt == AV_SAMPLE_FMT_FLTP) {
            // AAC takes planar float, so interleaved samples are split into one plane per channel.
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
    const int sent =
        timed(outputTimes.encoding, [&] { return avcodec_send_frame(audioEncoder.get(), audioFrame.get()); });
    if (sent < 0) return reportFailure(msg::kEncodingAudio + ofxFlimUtils::errorString(sent));
    return writePackets(audioEncoder.get(), outAudioStream);
}

int64_t VideoTranscoder::audioLimit() const {
    // A negative startTime means no window, so no sound limit.
    if (startTime < 0) return std::numeric_limits<int64_t>::max();
    // The sound of a window ends where its last picture ends.
    const double fps = getFrameRate();
    double end = endTime + 1.0 / fps;
    if (firstWindowFrameTime >= 0) {
        // For example fps 25, firstWindowFrameTime 1.0 and endTime 2.0: frames is 25 and end is
        // 1.0 + 26/25 = 2.04 s; the 1e-6 keeps a product just below a whole number from losing a
        // frame.
        const double frames = std::floor((endTime - firstWindowFrameTime) * fps + 1e-6);
        end = firstWindowFrameTime + (frames + 1) / fps;
    }
    // Counted in output samples from the shared origin, like totalSamples.
    return std::llround((end - origin) * outSampleRate);
}

bool VideoTranscoder::finishOutput(bool complete) {
    bool ok = true;
    if (!imageSequence && output && headerWritten) {
        // A deferred picture is still read back and queued before the worker stops.
        if (!readBackPendingPicture()) ok = false;
        // Only footage with sound needs this; silent footage already got silence per picture in
        // writeFrame.
        if (complete && outAudioStream && audioDecoder && lastFrameEnd >= 0) {
            // Sound that ends before the pictures is followed by silence.
            const int64_t pictureEnd = std::llround((lastFrameEnd - origin) * outSampleRate);
            if (pictureEnd > totalSamples) ok = emitSilence(pictureEnd - totalSamples, lastFrameTime, frameCount - 1);
        }
        // Everything handed to the encoding thread is written before the end.
        if (!stopWorker()) ok = false;
        // Drain both encoders before the trailer: nothing is lost at the end.
        if (audioEncoder) {
            if (!addAudio(nullptr, 0, true)) ok = false;
            // A null frame puts the encoder into draining, so writePackets then receives its
            // delayed packets until EOF.
            avcodec_send_frame(audioEncoder.get(), nullptr);
            if (!writePackets(audioEncoder.get(), outAudioStream)) ok = false;
        }
        if (videoEncoder) {
            avcodec_send_frame(videoEncoder.get(), nullptr);
            if (!writePackets(videoEncoder.get(), outVideoStream)) ok = false;
        }
        const int trailer = timed(outputTimes.muxing, [&] { return av_write_trailer(output.get()); });
        // A failed trailer turns the result into false through reportFailure.
        if (trailer < 0) ok = reportFailure(msg::kCouldNotFinish + ofxFlimUtils::errorString(trailer) + ")");
    }
    closeOutput();
    // A render that ran to its end shows a full bar, however its streams ended.
    if (complete && ok && loaded) progress = 1;
    loaded = false;
    return ok;
}

void VideoTranscoder::closeOutput() {
    // The encoding thread is stopped before the encoders and buffers it uses are freed.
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
    // Restores the marker writeFrame reads as no picture written yet.
    lastVideoPts = std::numeric_limits<int64_t>::min();
}
