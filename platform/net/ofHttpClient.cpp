/*
 * Performs one GET with a new curl handle per call. A Transfer record, shared by the write and
 * progress callbacks, gathers the body under a byte limit and watches the cancel flag. The result
 * code is then turned into a status or an error text. Global curl setup runs once per process,
 * before the first handle.
 */
#include "ofHttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace {
struct Transfer {
    std::string* body;
    size_t maxBytes;
    bool tooLarge = false;
    const std::atomic<bool>* cancel;
};

// curl delivers size * count bytes per call. For example, with a 100-byte limit, 60 held and 50
// arriving make 110, so nothing is appended.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->body->size() + bytes > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl fail the transfer
    }
    t->body->append(data, bytes);
    return bytes;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // Non-zero aborts the transfer with CURLE_ABORTED_BY_CALLBACK; a null flag never cancels.
    return t->cancel && t->cancel->load() ? 1 : 0;
}

void initCurlOnce() {
    static std::once_flag once;
    // curl_global_init is not thread-safe, so concurrent first calls must not both run it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

ofHttpResponse ofHttpGet(const ofHttpRequest& request, const std::atomic<bool>* cancel,
                         const ofHttpClientLimits& limits) {
    initCurlOnce();
    ofHttpResponse response;
    response.request = request;
    response.status = -1;

    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "cannot create an HTTP transfer";
        return response;
    }
    std::string body;
    Transfer transfer{&body, limits.maxBodyBytes, false, cancel};
    char errorText[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: we run on a worker thread
    // An empty string accepts every encoding curl supports and passes decoded bytes to writeBody,
    // so the limit counts decoded size.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Without this, curl never calls progress and a cancel would go unseen.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode result = curl_easy_perform(curl);
    // CURLE_OK covers any HTTP status, so a 404 arrives here with its body.
    if (result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = int(status);
        response.data.set(body);
    } else {
        response.status = -1;
        // Tested first, because a refused write fails the transfer with a generic write error that
        // would hide the reason.
        if (transfer.tooLarge) {
            response.error = "response larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
        } else if (result == CURLE_ABORTED_BY_CALLBACK) {
            response.error = "request cancelled";
        } else {
            response.error = curl_easy_strerror(result);
            if (errorText[0]) response.error += std::string(": ") + errorText;
        }
    }
    curl_easy_cleanup(curl);
    return response;
}
