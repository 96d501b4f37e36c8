#pragma once
// Desktop services around the main window: the file manager, default
// applications and the window's size.
#include <functional>
#include <string>

class ofAppGLFWWindow;

namespace ofxDeskhost {

// Shows the file selected in the file manager (its D-Bus interface); without
// one, opens the enclosing folder.
void showFile(std::string path);
// Opens the document in its default application.
void openFile(std::string path);
// Opens an http or https address in the default browser; anything else is refused.
void openUrl(std::string url);

// Hands a URI to the default application: GIO, then xdg-open with an argument
// vector (never a shell). Replaceable so tests see what would be opened; an
// empty function restores the default. Returns whether the launch started.
using UriOpener = std::function<bool(const std::string& uri)>;
void setUriOpener(UriOpener opener);
bool openUri(const std::string& uri);

// The file: URI of a path (made absolute against the current folder).
std::string fileUri(const std::string& path);
// Whether openUrl accepts the address.
bool isWebAddress(const std::string& url);

// The window takes the primary monitor's work area.
void maximizeWindow(ofAppGLFWWindow& window);
// The user cannot make the window smaller than width x height, or than the
// primary work area when that is smaller; a smaller window grows to it.
void setMinimumWindowSize(ofAppGLFWWindow& window, int width, int height);

}  // namespace ofxDeskhost
