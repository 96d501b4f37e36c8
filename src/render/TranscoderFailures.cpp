/*
 * Logs every failure at once and keeps only the first, behind a mutex, so the drawing and encoding
 * threads can report while the owner reads.
 */
#include "TranscoderFailures.h"

#include "TranscoderMessages.h"
#include "ofLog.h"

bool TranscoderFailures::report(const std::string& message) {
    ofLogPlain(OF_LOG_ERROR, transcoder::messages::logModule) << message;
    // The lock comes after the log line, so each message is logged even when it is not the one
    // kept.
    std::lock_guard<std::mutex> lock(mutex);
    if (firstMessage.empty()) firstMessage = message;
    return false;
}

std::string TranscoderFailures::first() const {
    std::lock_guard<std::mutex> lock(mutex);
    return firstMessage;
}

bool TranscoderFailures::any() const {
    std::lock_guard<std::mutex> lock(mutex);
    return !firstMessage.empty();
}

void TranscoderFailures::clear() {
    std::lock_guard<std::mutex> lock(mutex);
    firstMessage.clear();
}
