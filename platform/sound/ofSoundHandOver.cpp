/*
 * Arbitrates two audio threads through three atomics. One marks that a thread is inside the
 * listener, one names the output allowed in, and one arms a one-time switch to the device.
 */
#include "ofSoundHandOver.h"

void ofSoundHandOver::feed(Output output) {
    // Disarming first makes the choice final: a device block arriving later cannot switch the
    // feeder back.
    deviceMayTakeOver.store(false, std::memory_order_release);
    feeder.store(int(output), std::memory_order_release);
}

void ofSoundHandOver::handToDevice() { deviceMayTakeOver.store(true, std::memory_order_release); }

bool ofSoundHandOver::enter(Output output, bool takesOver) {
    // The exchange tests and claims the listener at once, so a second thread gets false
    // immediately instead of waiting.
    if (inside.exchange(true, std::memory_order_acquire)) return false;
    int current = feeder.load(std::memory_order_acquire);
    // The compare-exchange succeeds only if feeder still holds the value read, so a concurrent
    // feed() is not overwritten by the takeover.
    if (current != int(output) && output == Output::DEVICE && takesOver &&
        deviceMayTakeOver.load(std::memory_order_acquire) &&
        feeder.compare_exchange_strong(current, int(Output::DEVICE), std::memory_order_acq_rel)) {
        deviceMayTakeOver.store(false, std::memory_order_release);
        current = int(Output::DEVICE);
    }
    if (current == int(output)) return true;
    inside.store(false, std::memory_order_release);
    return false;
}

void ofSoundHandOver::leave() { inside.store(false, std::memory_order_release); }
