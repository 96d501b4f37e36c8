/*
 * Opens files, folders and web addresses in desktop applications. Every launch goes through
 * openUri, which uses the replaceable opener when one is set and otherwise tries GIO, then
 * xdg-open. showFile first asks a file manager on the session bus to select the item, and falls
 * back to opening its folder. Paths become file: URIs through fileUri, and openUrl passes on only
 * what isWebAddress accepts.
 */
#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "ofLog.h"
#include "ofxDeskhost.h"

namespace ofxDeskhost {

namespace {

// A function-local static, so it exists before any opener is set and stays empty until then.
UriOpener& customOpener() {
    static UriOpener opener;
    return opener;
}

bool launchWithGio(const std::string& uri) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return true;
    ofLogNotice("ofxDeskhost") << "no default application through GIO for " << uri << ": "
                               << (error ? error->message : "unknown error");
    g_clear_error(&error);
    return false;
}

bool launchWithXdgOpen(const std::string& uri) {
    std::string program = "xdg-open";
    // An argument vector with a path search and no shell: the URI reaches xdg-open as one
    // argument, whatever characters it holds.
    gchar* argv[] = {program.data(), const_cast<gchar*>(uri.c_str()), nullptr};
    GError* error = nullptr;
    auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    if (g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, nullptr, &error)) return true;
    ofLogWarning("ofxDeskhost") << "cannot open " << uri << ": " << (error ? error->message : "unknown error");
    g_clear_error(&error);
    return false;
}

bool askFileManager(const std::string& uri) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&items, "s", uri.c_str());
    // Calls ShowItems with a one-element string array holding the URI and an empty second string,
    // and waits at most 3000 ms. Any error or timeout counts as no file manager.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        ofLogNotice("ofxDeskhost") << "no file manager on the session bus: " << (error ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

}  // namespace

void setUriOpener(UriOpener opener) { customOpener() = std::move(opener); }

bool openUri(const std::string& uri) {
    if (customOpener()) return customOpener()(uri);
    return launchWithGio(uri) || launchWithXdgOpen(uri);
}

std::string fileUri(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // When the path cannot be made absolute, it is turned into a URI as given.
    GFile* file = g_file_new_for_path((ec ? std::filesystem::path(path) : absolute).c_str());
    gchar* uri = g_file_get_uri(file);
    std::string result = uri ? uri : "";
    g_free(uri);
    g_object_unref(file);
    return result;
}

bool isWebAddress(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    // A host must follow the scheme.
    size_t hostStart = url.find("//") + 2;
    return web && url.size() > hostStart && url[hostStart] != '/';
}

void showFile(std::string path) {
    if (path.empty()) return;
    if (askFileManager(fileUri(path))) return;
    // The fallback opens the folder that holds the item.
    std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    openUri(fileUri(folder.string()));
}

void openFile(std::string path) {
    if (path.empty()) return;
    openUri(fileUri(path));
}

void openUrl(std::string url) {
    if (!isWebAddress(url)) {
        ofLogWarning("ofxDeskhost") << "not opening '" << url << "': only http and https addresses are opened";
        return;
    }
    openUri(url);
}

}  // namespace ofxDeskhost
