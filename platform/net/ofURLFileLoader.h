#pragma once
// Asynchronous URL loading. Requests are fetched one after another on one
// loader thread; each response (also a failure, with status 0 or less and an
// error text) is sent through ofURLResponseEvent on the main thread, during
// the update phase, before the application's own update.
#include <string>

#include "ofEvent.h"
#include "ofHttpResponse.h"

// Queues a GET of url; returns the request's id. Starts the loader when needed.
int ofLoadURLAsync(const std::string& url, const std::string& name = "");

ofEvent<ofHttpResponse>& ofURLResponseEvent();

// Cancels what is queued or in flight, drops undelivered responses and joins
// the loader thread. A later ofLoadURLAsync starts it again.
void ofStopURLLoader();
