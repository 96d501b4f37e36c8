#pragma once
// An HTTP request and the answer the loader hands back.
#include <string>

#include "ofFileUtils.h"

class ofHttpRequest {
public:
    ofHttpRequest() = default;
    ofHttpRequest(std::string requestUrl, std::string requestName, int requestId)
        : url(std::move(requestUrl)), name(std::move(requestName)), id(requestId) {}

    std::string url;
    std::string name;
    int id = 0;
};

class ofHttpResponse {
public:
    ofHttpRequest request;
    ofBuffer data;       // the body as received
    int status = 0;      // the HTTP status; 0 or less when no answer came
    std::string error;   // why no answer came; empty when one did
};
