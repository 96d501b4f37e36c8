#pragma once
// The application's one settings store on "settings.txt" in the writable data folder.
#include "ofxIniSettings.h"

// Creates the file (and its folder) when missing, then loads it into the shared store.
void initAppSettings();
ofxIniSettings& appSettings();
