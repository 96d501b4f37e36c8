#pragma once
// Plays a video file with its sound. A decoder thread keeps a ring of decoded
// pictures and a queue of resampled sound blocks; the audio thread pulls the
// sound with audioOut, which also drives the clock; the main thread calls
// update once per frame to show the picture nearest the clock.
//
// The clock is one of three: the sound's timestamps (a sound track and audio
// output set up), output sample frames counted by audioOut (no sound track,
// audio output set up), or the application's frame time (no audio output).
// Once a sound track has ended before the pictures, the clock runs on as the
// silent one up to the footage's duration.
//
// Thread contract:
// - Locks: frameMutex guards the picture ring, audioMutex the sound queue and
//   the output format. A seek decodes holding the ring lock and takes the
//   audio lock only briefly inside it; nothing takes them in the other order.
//   Steps run under a lock the caller holds are named _vlocked (ring lock) or
//   _alocked (audio lock).
// - The clock is one snapshot (PlaybackClock): its position and its time are
//   published together by whichever thread runs it (audioOut, update for the
//   frame clock, a seek) and read together by every other. update moves the
//   frame clock on only over the reading it started from, so a seek that
//   lands in between keeps its target.
// - Where playback stands between seeks, the end of the file and a loop's
//   rewind is one value (PlaybackState), moved on by each thread through the
//   same table of transitions.
// - The sound callback never waits on decoding: it holds the audio lock only
//   while it copies samples, and delivers nothing while a seek decodes. It
//   never frees memory either: blocks it has played go to a spent list that
//   the decoder thread refills and reuses, and a seek or unload frees.
// - The sound decoder and the resampler belong to the decoder thread alone,
//   which decodes and resamples into a block in its hand without the audio
//   lock, taking the lock only to pick up the output format and a spent
//   block and to hand the filled block over. So nobody holds the audio lock
//   for longer than a splice or a few values: setupAudioOut (main thread)
//   changes the format under it and, when the rate or channels change, empties
//   the queue and asks for a seek to where the sound has reached, so the
//   sound is made again in the new format; a block the decoder was filling
//   in the old format is not handed over. A seek restarts the sound under it
//   after its decoding and file seeks are done; unload ends the thread first
//   (or lets go of it, below).
// - update never waits for a seek: while one decodes, the picture shown stays.
//   Nor does unload (or load) wait for one: every loop of the decoder thread
//   that reads or decodes looks at stopDecoder and the target after each
//   packet, and gives the seek up; and every read of the file asks the same
//   (interrupt_reading), so one FFmpeg call that reads far (a seek through a
//   file without an index) ends at its next buffer too.
// - unload does not wait for the reading of the footage's end either: it
//   asks it to stop and lets it go (FootageEndReading).
// - Nor does unload (load, the destructor) wait for a decoder thread that sits
//   in a read the disk does not answer, where no interrupt reaches. Every read
//   of the file on the thread goes through watched_read, which marks it in
//   the thread's record (DecoderRun, shared by the thread and the player).
//   unload waits kDecoderEndWait for the thread to end and joins it; past
//   that it lets go of the thread only while it sits in such a read (the
//   record's step InRead -> LetGo), hands the record what the read is inside
//   of (the input, the packet, the ring lock a seek holds), takes a fresh
//   ring lock and detaches. When the read returns, the thread sees LetGo,
//   unwinds to its end touching nothing of the player (the seek's end steps
//   see decoder_let_go) and frees the record with the input. The input's
//   interrupt asks the player only while the record's step shows the thread
//   in the read (Asking), so it never looks at a player that was let go of.
// - Paused, a new position whose picture the ring holds (a step to the next
//   or the previous picture) is shown without a seek, and one a short way
//   past the newest picture is decoded on to from where the decoder stands;
//   the sound queue then starts at the new position. A step (stepPicture)
//   goes to the ring's next or previous picture by the pictures' own times,
//   decodes on to the next one, or seeks to the picture on show first when
//   the one before it is not held; the decoder thread makes it, so the main
//   thread never waits. A step back before the
//   queued sound leaves the seek that reads the sound again owed, and so
//   does the seek setupAudioOut asks for (the sound decoded ahead was made
//   in the old format, counted in the old rate's frames): the sound
//   callback delivers nothing until playing resumes and that seek is done.
//
// With nothing to decode the decoder thread sleeps until the main thread
// wakes it (each update, a seek, play, unload) or a few milliseconds pass,
// which is how it notices the sound callback draining the queue; it never
// polls at a high rate while the footage is paused or fully decoded ahead.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FootageEndReading.h"
#include "FootageRefusal.h"
#include "FootageTimeline.h"
#include "KeyPictureSearch.h"
#include "PictureScaler.h"
#include "PlaybackClock.h"
#include "PlaybackStage.h"
#include "ofPixels.h"
#include "ofTexture.h"
#include "ofxFlimHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

class ofxFlimPicturePool;
struct RingState;

// One picture of the ring, in the decoder's pixel format. The ring keeps the
// decoded picture itself by reference (no copy); data and linesize point into it.
struct ofxFlimVideoData {
    ofxFlimFramePtr picture;
    uint8_t* data[4] = {nullptr, nullptr, nullptr, nullptr};
    int linesize[4] = {0, 0, 0, 0};
    int64_t pts = -1;    // -1 while empty
    double time = -1;    // seconds of footage time (from the first picture), -1 while empty
};

// One block of decoded sound, interleaved float at the output format.
struct ofxFlimAudioData {
    int64_t samplePosition = 0;  // first frame's position in output sample frames
    int64_t pts = 0;             // in the sound stream's time base, from the first picture
    double time = 0;             // pts in seconds
    int readIndex = 0;           // floats already consumed
    int count = 0;               // floats held
    std::vector<float> samples;  // at most maxBlockFloats
};

class ofxFlimVideoPlayer {
public:
    struct AudioClock {
        int frames = 0;              // frames written (or advanced on the silent clock)
        int64_t samplePosition = 0;  // the clock in output sample frames
        double time = 0;             // the same in seconds
    };

    static constexpr int maxBlockFloats = 192000;
    // Largest picture side accepted whatever the GL limit.
    static constexpr int maxPictureSide = 8192;
    // A seek decodes forward from the key picture before the target, flat
    // out, to the target itself; a picture this far or farther before the
    // target ends the search. Far longer than the key picture intervals of
    // common encoders (250 pictures: 10 s at 25 fps, 20 s at 12.5 fps), so
    // only footage whose timestamps never come near the target meets it; a
    // newer target ends a long search sooner.
    static constexpr double seekSearchLimit = 60.0;

    ofxFlimVideoPlayer();
    ~ofxFlimVideoPlayer();
    ofxFlimVideoPlayer(const ofxFlimVideoPlayer&) = delete;
    ofxFlimVideoPlayer& operator=(const ofxFlimVideoPlayer&) = delete;

    // Take the output format from the file's sound track and count audio as set up.
    bool forceNativeAudioFormat = false;

    // Test seams: without the thread, a test drives the decoder with
    // run_decoder_pass(); the frame clock reads frameTime (ofGetLastFrameTime).
    bool startDecoderThread = true;
    std::function<double()> frameTime;
    // Called on the decoder thread after each packet a seek's search, or a
    // paused decode on to a new position, decodes, and each one a seek reads
    // to count pictures (a test stands in for slow footage here).
    std::function<void()> onSeekDecode;
    // Called on the decoder thread for each sound frame decoded, once it has
    // taken the output format and before it resamples, without the audio
    // lock (a test stands in for heavy sound, or a format change, here).
    std::function<void()> onSoundDecode;
    // Called on the freeing thread for each sound block freed.
    std::function<void()> onAudioBlockFreed;
    // Called on the decoder thread each time the decoders are flushed, as
    // every seek does.
    std::function<void()> onDecodersFlushed;
    // Called on the thread that reads the footage's end after the load,
    // before it reads (a test holds the reading back here).
    std::function<void()> onEndReading;

    bool load(std::string path, bool unusedFlag = true);
    void unload();
    // Why the last load refused its file (None after a load that took it,
    // or when the refusal has no reason of its own).
    FootageRefusal getRefusal() const { return refusal; }

    bool setupAudioOut(int channels, int sampleRate);
    // The output rate audioOut writes at.
    int getOutSampleRate() const { return outSampleRate; }
    // Never waits on decoding: while a seek decodes, and from a start until
    // the first picture is decoded, it delivers nothing (frames 0, out
    // untouched), as when the queue runs dry.
    AudioClock audioOut(float* out, int frames, int channels);

    void update();

    ofTexture& getTexture() { return texture; }
    // The picture as shown: with square pixels (see SampleAspect.h), so
    // anamorphic 720 x 576 is 1024 x 576, and turned upright as the file's
    // display matrix asks, so a portrait phone clip is taller than wide.
    float getWidth() const { return static_cast<float>(shownWidth); }
    float getHeight() const { return static_cast<float>(shownHeight); }
    // The clockwise quarter turn applied to the stored pictures (0, 90, 180, 270).
    int getDisplayRotation() const { return displayRotation; }
    double getFps() const;

    void play();
    void stop();
    void setPaused(bool paused);
    void setLoop(bool looping);
    void setVolume(float gain);

    // Lands on the picture at ms (the nearest, the earlier on a tie),
    // counted in microseconds whatever the clock's unit.
    void setPositionMS(int64_t ms);
    // Pauses and shows the next (direction > 0) or the previous picture of
    // the footage, from the picture the last position landed on (else the
    // one on show), by the pictures' own times. Steps asked for in a row are
    // made in turn; a new position drops those not made yet.
    void stepPicture(int direction);
    int64_t getPositionMS() const;
    float getPosition() const;
    int getCurrentFrame() const;
    int64_t getDurationMs() const { return durationMs; }
    // Where the footage's pictures lie in the file; positions and the
    // duration count from its first picture. Where the load could only guess
    // the end (a raw stream larger than it reads), the end is read to the
    // file's end on a thread of its own once the first picture shows, and
    // update() takes it (the duration with it) when it is known.
    const FootageTimeline& getTimeline() const { return timeline; }
    // The timeline's end is a guess that a reading still under way, or
    // about to start, will replace.
    bool isEndBeingRead() const { return loaded && endReadAfterLoad(probe) && !endReadTaken; }
    // Where the last picture starts, in ms: the latest position a step
    // forward reaches.
    int64_t getLastPictureMs() const;

    bool isLoaded() const { return loaded; }
    bool getIsPlaying() const { return playing; }
    bool hasAudioTrack() const { return audioStreamIndex >= 0; }
    AVCodecID getVideoCodec() const;
    std::string getFile() const { return filePath; }
    std::string getInfo() const;

    // One pass of the decoder loop; true when it did work (the thread sleeps
    // 1 ms otherwise).
    bool run_decoder_pass();

    // The clock (position in its unit and seconds, taken together), its
    // seconds, and the time of the picture in the texture (-1 for none).
    PlaybackClock::Reading getClock() const { return clock.read(); }
    // The longest audioOut has waited for the audio lock, in seconds.
    double getLongestAudioLockWait() const { return longestAudioLockWait; }
    double getClockTime() const { return clock.read().time; }
    double getShownTime() const { return shownTime; }
    int getRingSize() const;
    // Decoder threads of every player that have not ended yet, let-go ones
    // included (a test waits for one let go in a read to end).
    static int decoderThreadsRunning();

private:
    // Unloads, keeps the reason and returns false: every refusal of load.
    bool refuse(FootageRefusal reason);
    enum class ClockKind { Audio, Silent, Frame };
    ClockKind clockKind() const;
    // The silent clock runs: no sound track, or the sound track has ended
    // before the pictures.
    bool silentClockRuns() const;

    void run_decoder();
    void wake_decoder();
    // Starts the reading of the footage's end and takes its result.
    void follow_end_reading();
    void update_loaded();
    void seek_vlocked(int64_t target);
    // A new position while paused: shown from the ring or decoded on to when
    // it lies there or just ahead; false when only a seek reaches it.
    bool reach_without_seek(int64_t target);
    // The ring's picture times as the plans of a position and a step read them.
    RingState ring_state_vlocked(bool decoderGoesOn) const;
    // Shows the ring's picture whose time is picture; target is the
    // position it serves (-1 for a step, which stands at the picture's own
    // time), cleared once served.
    void show_from_ring_vlocked(int64_t target, double picture);
    // One step of those asked for (stepsRequested), paused.
    void step_vlocked();
    void seek_for_step_vlocked(double seconds);
    // Publishes the clock at a position reached and keeps the time of the
    // picture landed on for the next step (picture -1: none decoded yet).
    void publish_landing(double seconds, double picture);
    void decode_on_vlocked(int64_t target);
    bool start_sound_at_alocked(double seconds);
    void restart_sound_alocked(double from);
    bool decode_next_frame();
    bool decode_audio_packet();
    // Take every picture the video decoder has ready into the ring, locking
    // the ring for each picture unless the caller holds it, and stopping early
    // once stopWhen says so.
    struct Receive {
        bool ringLocked = false;
        bool* pictureQueued = nullptr;
        const std::function<bool()>* stopWhen = nullptr;
    };
    bool receive_video_frames(const Receive& how);
    // At the end of the file: tell the decoder once that no packet follows,
    // then take the pictures it still holds.
    bool drain_video_decoder(const Receive& how);
    bool take_video_frame();
    // Decodes on to the picture at t (within half a picture), putting each
    // picture into the ring; reached is the last one's time and firstPicture
    // (when given) the first one's, or -1 when a key picture awaited after a
    // seek shows up only past t. Stops early when the seek is given up.
    bool decode_until(double t, double& reached, int64_t target, double* firstPicture = nullptr);
    // An unload, or a newer target than target, ends the seek or decoding under way.
    bool seek_abandoned(int64_t target) const;
    // Asked by every read of the file (its input's interrupt, with the
    // thread's record): an unload, or a newer target than the seek under
    // way, ends a read at its next buffer, such as a seek that reads through
    // a file without an index.
    static int interrupt_reading(void* run);
    bool reading_given_up() const;
    // Every read of the file on the decoder thread goes through these: one
    // that comes back after unload let go of its thread ends the thread.
    template <class Read>
    int watched_read(Read read);
    int read_packet();
    int seek_input(int64_t timestamp, int flags);
    // Whether this thread was let go of in a read and is unwinding to its end.
    static bool decoder_let_go();
    // Joins the decoder thread, or lets go of it when a read holds it.
    void end_decoder_thread();
    // Notes the key pictures among the video packets sent to the decoder.
    void note_video_packet();
    bool queue_decoded_video_frame_vlocked();
    // Counts a picture read from bytePosition towards the counting anchor,
    // and once the anchor itself comes, moves the pictures counted since
    // the seek to their places.
    void place_counted_picture_vlocked(int64_t bytePosition);
    bool queue_decoded_audio_frame();
    // Takes up an output format set since the resampler was made: the
    // resampler is made again and the position of the sound decoded next
    // is counted in the format's rate.
    void follow_output_format(uint32_t format, int rate);
    AudioClock silent_clock_alocked(float* out, int frames, int channels, double seconds, AudioClock result);
    // Moves the playback stage on; the clock's end without loop stops playing.
    void apply_stage(PlaybackEvent event);
    // A decoding pass that holds the ring as a seek does, marked as one for
    // its length; a thread let go at an unload no longer touches the player.
    struct SeekPass {
        ofxFlimVideoPlayer& player;
        explicit SeekPass(ofxFlimVideoPlayer& p) : player(p) { player.apply_stage(PlaybackEvent::SeekStarted); }
        ~SeekPass() {
            if (!decoder_let_go()) player.apply_stage(PlaybackEvent::SeekEnded);
        }
        SeekPass(const SeekPass&) = delete;
        SeekPass& operator=(const SeekPass&) = delete;
    };
    void copy_to_pixels(ofPixels& out, const AVFrame* picture);
    int nearest_slot_vlocked(double t) const;
    void invalidate_ring_vlocked();
    void clear_audio_queue_alocked();
    void flush_decoders();
    // Moves the file's read position to the key picture at or before the
    // footage time seconds (never before the file's start).
    bool seek_file(double seconds);
    // One attempt of a seek's search for its key picture.
    bool seek_file_to(const KeySearchStart& start);
    // The file's seeks bisect timestamps and land on any packet (MPEG-TS, -PS).
    bool seeks_land_anywhere() const;
    // The same for footage whose pictures carry no timestamps: the key
    // picture is found by counting the pictures from the start.
    bool seek_counted(double seconds);
    // Whether the footage's pictures are timed by counting (decided on the
    // decoder thread from the first video packet of a raw stream).
    bool pictures_counted();
    // Whether the video packet read may go to the decoder: after a seek that
    // may land anywhere, none before a key picture.
    bool key_picture_reached();
    bool ensure_frame();

    // A position asked for (seekTarget) is kept in microseconds of footage time.
    static double seconds_of_target(int64_t target);
    static int64_t target_of_seconds(double seconds);
    // Two picture times this close are the same picture.
    static constexpr double stepTolerance = 1e-4;
    int64_t clock_from_seconds(double seconds, ClockKind kind) const;
    int64_t originIn(AVRational timeBase) const;

    // --- Immutable after load (set by load, cleared by unload while no other thread runs).
    ofxFlimInputPtr formatContext;
    ofxFlimCodecContextPtr videoCodecContext;
    ofxFlimCodecContextPtr audioCodecContext;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    int width = 0, height = 0;  // as stored and decoded
    int squareWidth = 0;        // the stored picture's width in square pixels (its sample aspect)
    // Turned upright as shown (the texture's size); sides swapped for 90 and 270.
    int displayRotation = 0;
    int shownWidth = 0, shownHeight = 0;
    AVPixelFormat ringFormat = AV_PIX_FMT_NONE;
    AVCodecID videoCodecId = AV_CODEC_ID_NONE;
    std::string infoText;
    double fps = 1;
    int64_t startTime = 0;  // the first picture's file time in AV_TIME_BASE units
    ofxFlimPicturePool* picturePool = nullptr;  // the memory the ring's pictures are decoded into
    std::string filePath;
    std::string fileName;
    FootageRefusal refusal = FootageRefusal::None;
    std::thread decoderThread;
    // What the decoder thread and its input share with the player: the
    // thread holds it to its end; unload lets go of a thread held in a read
    // by handing it what the read is inside of.
    struct DecoderRun {
        enum Step : int { Running, InRead, Asking, LetGo };
        // The thread moves it Running <-> InRead around each read of the file,
        // and InRead <-> Asking around the interrupt's look at the player;
        // unload moves it InRead -> LetGo, after which the thread touches
        // nothing but this record.
        std::atomic<int> step{Running};
        ofxFlimVideoPlayer* player = nullptr;  // read only before LetGo
        std::mutex endMutex;
        std::condition_variable endCondition;
        bool ended = false;  // guarded by endMutex
        // Handed over at LetGo, freed by the thread's end.
        std::shared_ptr<std::mutex> ringMutex;
        ofxFlimPacketPtr packet;
        ofxFlimInputPtr input;
    };
    std::shared_ptr<DecoderRun> decoderRun;  // from the input's opening to unload
    bool waitForVideo = true;  // nothing in the program changes it

    // --- Guarded by frameMutex (the ring lock): the picture ring.
    // A fresh one replaces it when unload lets go of a thread in a read,
    // which may hold the old one until the read returns.
    std::shared_ptr<std::mutex> frameMutex = std::make_shared<std::mutex>();
    std::vector<std::unique_ptr<ofxFlimVideoData>> ring;
    int ringWrite = 0;

    // --- Guarded by audioMutex (the audio lock): the sound queue and the
    // output format. Every holder only splices blocks or swaps a few values:
    // the sound callback never waits longer than that. A seek takes it
    // inside the ring lock.
    // Blocks move between the queue, the spent list and the decoder's hand
    // by splicing, so the sound callback neither allocates nor frees.
    std::mutex audioMutex;
    std::list<std::unique_ptr<ofxFlimAudioData>> audioQueue;
    std::list<std::unique_ptr<ofxFlimAudioData>> spentAudioBlocks;
    AVChannelLayout outChannelLayout = AV_CHANNEL_LAYOUT_STEREO;
    AVRational audioTimeBase{1, 1};
    // Counts the changes of the output format; a block made in an older one
    // is not handed over.
    uint32_t outFormat = 0;

    // --- Guarded by wakeMutex: a request that the idle decoder thread look again.
    std::mutex wakeMutex;
    std::condition_variable wakeCondition;
    bool wakeRequested = false;

    // --- Decoder thread only.
    ofxFlimPacketPtr packet;
    ofxFlimFramePtr frame;
    // The sound decoder (audioCodecContext), the resampler and the block
    // being filled: decoded, resampled and filled without the audio lock.
    ofxFlimResamplerPtr resampler;
    AVChannelLayout resamplerLayout{};  // the output format it was made for
    int resamplerRate = 0;
    uint32_t resamplerFormat = 0;
    std::list<std::unique_ptr<ofxFlimAudioData>> blockInHand;  // at most one
    int64_t nextSamplePosition = 0;
    // After a seek, sound before this time (s) is dropped so the first block
    // starts at the target; -1 once a block has been queued.
    double soundStartAfterSeek = -1;
    bool videoDraining = false;
    // Footage whose pictures carry no timestamps (a raw H.264 stream) is
    // timed by counting its pictures from the start, as the render counts
    // them: the number of the picture the decoder puts out next (-1 where a
    // seek left it unknown), and the key pictures counted so far (picture
    // number -> byte position), without a gap from the start up to
    // picturesCounted.
    enum class PictureTimes { Unknown, Stamped, Counted };
    PictureTimes pictureTimes = PictureTimes::Unknown;
    int64_t nextPictureNumber = 0;
    std::map<int64_t, int64_t> keyPictureBytes;
    int64_t picturesCounted = 0;
    bool countedToEnd = false;
    bool keyPictureAwaited = false;
    // After a counted seek, the key picture whose place among the shown
    // pictures is still to be found: its packet, its number in decoding
    // order, and the pictures shown so far that were read after it.
    struct CountingAnchor {
        int64_t bytePosition = -1;
        int64_t decodingNumber = 0;
        int64_t leadingSeen = 0;
    };
    CountingAnchor countingAnchor;
    // Key pictures of stamped footage met so far, and the one the decoder
    // last started a run of pictures from since the last flush (-1: none).
    KnownKeyPictures knownKeys;
    double keyDecodedFrom = -1;
    // The picture a step seeked to so the pictures before it would be in
    // the ring (-1: none); a second such seek for it steps a frame back.
    double stepSeekBase = -1;

    // --- Main thread only: the footage's timeline and the reading of its end
    // after the load (no other thread reads the timeline).
    FootageProbe probe;
    FootageTimeline timeline;
    FootagePictureStream endStream;
    FootageEndReading endReading;
    std::chrono::steady_clock::time_point loadedAt;
    bool endReadTaken = false;

    // --- Main thread only: the shown picture and its conversion.
    ofTexture texture;
    ofxFlimFramePtr pictureToShow;  // a reference held while converting
    PictureScaler scaler;
    std::vector<uint8_t> scaled;  // the scaler's output, aligned and padded as FFmpeg asks
    int scaledStride = 0;
    ofPixels pixels;

    // --- Atomics shared by the threads.
    std::atomic<int64_t> durationMs{0};
    std::atomic<float> volume{1};
    std::atomic<bool> loaded{false};
    std::atomic<bool> stopDecoder{false};
    std::atomic<bool> playing{false};
    std::atomic<bool> loop{false};
    std::atomic<int> videoStreamIndex{-1};
    std::atomic<int> audioStreamIndex{-1};
    std::atomic<int> outSampleRate{44100};
    std::atomic<int> outChannels{2};
    std::atomic<bool> audioSetUp{false};
    // The pending seek's target in microseconds of footage time; -1 for
    // none. Cleared by the decoder thread only when no newer target arrived
    // meanwhile.
    std::atomic<int64_t> seekTarget{-1};
    // Steps asked for and not made yet (forward positive); main thread adds,
    // decoder thread takes.
    std::atomic<int> stepsRequested{0};
    // While paused: the time of the picture the last position or step
    // landed on, which the next step goes from (-1 while playing).
    std::atomic<double> landedTime{-1};
    // The target of the seek the decoder thread is carrying out; -1 for none.
    std::atomic<int64_t> seekUnderWay{-1};
    std::atomic<int64_t> shownPts{-1};
    std::atomic<double> shownTime{-1};
    std::atomic<int> queuedFrames{0};
    std::atomic<double> lastDecodedTime{-1};
    // The time of the file's last picture once the decoder has put it out
    // at the end of the file; -1 until then.
    std::atomic<double> lastPictureTime{-1};
    std::atomic<double> videoLag{0};
    std::atomic<bool> skipRequest{false};
    std::atomic<bool> wantFrames{false};
    // Written by the sound callback only.
    std::atomic<double> longestAudioLockWait{0};

    // --- Shared by the threads, each one value read and written whole.
    PlaybackClock clock;
    PlaybackState stage;
};
