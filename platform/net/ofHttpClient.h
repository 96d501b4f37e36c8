#pragma once
// One blocking HTTP(S) GET through libcurl. Certificates and host names are
// verified against the system's CA bundle; plain http and https only.
#include <atomic>
#include <string>

#include "ofHttpResponse.h"

struct ofHttpClientLimits {
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 60;
    size_t maxBodyBytes = 64u * 1024u * 1024u;
};

// Fetches the request's URL; cancel (checked while transferring) aborts it.
ofHttpResponse ofHttpGet(const ofHttpRequest& request, const std::atomic<bool>* cancel = nullptr,
                         const ofHttpClientLimits& limits = ofHttpClientLimits());
