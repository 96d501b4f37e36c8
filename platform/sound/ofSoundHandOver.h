#pragma once
// Which of a stream's two outputs, its device or the null output standing in
// for it, feeds the listener, so that a move between them leaves no gap in
// the blocks (everything clocked by them, the footage's pictures, keeps
// time): the device that comes back is started while the null output still
// plays, and takes the listener over with a block of its own that comes at
// its pace; only then is the null output closed.
//
// The listener is never called by two threads at once: an output's block
// enters it only while the other's is not inside, and only when that output
// feeds; a block that may not enter is left silent. Lock-free and
// wait-free: neither audio thread ever waits on the other. The switches
// (feed, handToDevice) come from the thread that starts and closes the
// outputs; enter and leave from the audio threads.
#include <atomic>

class ofSoundHandOver {
public:
    enum class Output { NONE, DEVICE, STAND_IN };

    // From now on `output` alone feeds the listener (NONE: nobody).
    void feed(Output output);
    // The stand-in feeds until a block of the device that may take over enters.
    void handToDevice();
    Output feeding() const { return Output(feeder.load(std::memory_order_acquire)); }

    // A block of `output` may call the listener: true, and the caller calls
    // leave() after it; false: the block stays silent. A device's block with
    // `takesOver` set takes the listener over once handToDevice was called.
    bool enter(Output output, bool takesOver = false);
    void leave();

private:
    // Set while an audio thread is inside the listener; its release orders
    // one output's listener calls before the next output's.
    std::atomic<bool> inside{false};
    std::atomic<int> feeder{int(Output::NONE)};
    std::atomic<bool> deviceMayTakeOver{false};
};
