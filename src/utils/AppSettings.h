#pragma once
// The application's one settings store on "settings.txt" in the writable data folder.
#include <string>

#include "ofxIniSettings.h"

struct stat;

// Creates the file (and its folder) when missing, then loads it into the shared store.
void initAppSettings();
ofxIniSettings& appSettings();

// initAppSettings on a given path, looking at it through statPath (tests
// stand in for a file system that fails). Only a path with no file and no
// link at it is created; any other failure to look leaves the path alone.
using SettingsStat = int (*)(const char* path, struct stat* info);
void initAppSettingsAt(const std::string& path, SettingsStat statPath);
