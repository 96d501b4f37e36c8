#pragma once
// The application's system utilities: dialogs, the writable data path and the
// mouse cursor. Dialogs are modal and run on the main thread.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ofSystemUtils.h"

ofFileDialogResult ofxSystemSaveDialog(std::string defaultName, std::string message);
ofFileDialogResult ofxSystemLoadDialog(std::string windowTitle);

// True when "Yes" was pressed.
bool ofxShowYesNoDialog(std::string message, std::string text);

// Label and value rows with "OK" and "Cancel", opened on the row `index` with
// its text selected. On "OK" every referenced value takes its field's text;
// on "Cancel" nothing changes. refuse, when given, sees the typed texts of an
// "OK" in row order and may answer why they cannot be taken: the form shows
// that and stays open. Always returns true.
bool showMultiTextBox(std::string title, std::vector<std::pair<std::string, std::string&>> fields, int index,
                      const std::function<std::string(const std::vector<std::string>&)>& refuse = {});

// $XDG_CONFIG_HOME (default ~/.config) / the application id / name. Nothing is created.
std::string ofxToWritableDataPath(std::string name);
// The application id names the application's folder under the configuration
// folder. The application gives it once at start-up, before anything asks for
// a writable path. Until then the executable's file name stands in for it (and
// a warning says so), so a program that never gave one still keeps its files
// in a folder of its own.
void ofxSetApplicationId(const std::string& id);
std::string ofxGetApplicationId();

enum ofxCursorType { OFX_CURSOR_ARROW = 0, OFX_CURSOR_HAND = 1, OFX_CURSOR_CROSSHAIR = 2 };

// The GLFW standard cursor shape for a kind; any unknown kind is the arrow.
int ofxCursorShape(int type);
// Changes the current window's cursor at once.
void ofxSetCursor(int type);
