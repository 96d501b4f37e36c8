/*
 * Tests of the desktop integration: where writable settings live under XDG_CONFIG_HOME, which
 * addresses openUrl passes on, how a path becomes a file URI, and how showFile either asks a file
 * manager over D-Bus or opens the enclosing folder. OpenedUris replaces the library's URI opener
 * with a recorder for its lifetime, so a test sees only the URIs its own calls produced.
 * FakeFileManager runs a private dbus-daemon and serves ShowItems on its own thread's main loop,
 * and the last test points DBUS_SESSION_BUS_ADDRESS at it before calling showFile. The setenv
 * calls are never undone, so later tests in the same process inherit them.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "TestWindow.h"
#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofxDeskhost.h"
#include "ofxSystemUtils.h"

using testing_support::TempDir;

namespace {

// Records what would be handed to the default application.
struct OpenedUris {
    OpenedUris() {
        // Every URI is appended in call order, and the opener reports success for each.
        ofxDeskhost::setUriOpener([this](const std::string& uri) {
            uris.push_back(uri);
            return true;
        });
    }
    // Restores an empty opener so a later recorder or test starts from nothing.
    ~OpenedUris() { ofxDeskhost::setUriOpener({}); }
    std::vector<std::string> uris;
};

}  // namespace

// The first expectation only checks the composed path; the second shows that computing it makes no
// folder.
TEST(WritableDataPath, LivesUnderTheConfigHomeAndCreatesNothing) {
    ofxSetApplicationId("com.example.deskhost-test");
    TempDir dir;
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    std::string path = ofxToWritableDataPath("settings.txt");
    EXPECT_EQ(path, dir.path() + "/com.example.deskhost-test/settings.txt");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/com.example.deskhost-test"));

    // A relative or empty XDG_CONFIG_HOME is not valid: ~/.config is used.
    setenv("HOME", dir.path().c_str(), 1);
    // HOME points at the temporary folder, so the ~/.config fallback lands inside it and the
    // expected path can be written out in full.
    for (const char* value : {"relative/config", ""}) {
        setenv("XDG_CONFIG_HOME", value, 1);
        EXPECT_EQ(ofxToWritableDataPath("settings.txt"),
                  dir.path() + "/.config/com.example.deskhost-test/settings.txt");
    }
}

TEST(WritableDataPath, WithoutAnApplicationIdKeepsToAFolderNamedForTheExecutable) {
    ofxSetApplicationId("");
    testing_support::LogCapture log;
    TempDir dir;
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    // Two different files are asked for, so the single warning shows it is logged once and not
    // once per call.
    const std::string exe = ofFilePath::getFileName(ofFilePath::getCurrentExePath());
    EXPECT_EQ(ofxToWritableDataPath("settings.txt"), dir.path() + "/" + exe + "/settings.txt");
    EXPECT_EQ(ofxToWritableDataPath("other.txt"), dir.path() + "/" + exe + "/other.txt");
    const auto warnings = log.messages(OF_LOG_WARNING);
    ASSERT_EQ(warnings.size(), 1u) << "the stand-in is announced once";
    EXPECT_NE(warnings[0].find(exe), std::string::npos);
}

TEST(OpenUrl, OpensOnlyWebAddresses) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://www.example.com/velmar", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"https:", false},
        {"https:///path-only", false},
        {"--help", false},
        {"", false},
    };
    for (const auto& [url, opens] : cases) {
        // A fresh recorder for each case, so uris holds only what this one openUrl call produced.
        OpenedUris opened;
        ofxDeskhost::openUrl(url);
        if (opens) {
            EXPECT_EQ(opened.uris, std::vector<std::string>{url}) << url;
        } else {
            EXPECT_TRUE(opened.uris.empty()) << url;
        }
    }
}

TEST(OpenFile, HandsTheFilesUriToTheDefaultApplication) {
    TempDir dir;
    // The space and '#' must come out as %20 and %23; an unescaped '#' would begin a URI fragment
    // and cut the file name short.
    std::string pdf = dir.file("Brand Principles #1.pdf");
    OpenedUris opened;
    ofxDeskhost::openFile(pdf);
    ASSERT_EQ(opened.uris.size(), 1u);
    EXPECT_EQ(opened.uris[0], "file://" + dir.path() + "/Brand%20Principles%20%231.pdf");
}

TEST(ShowFile, WithoutAFileManagerOpensTheEnclosingFolder) {
    TempDir dir;
    // The bus address names a socket that does not exist, so no file manager can answer and
    // showFile has to fall back to the URI opener.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.file("no-bus")).c_str(), 1);
    std::filesystem::create_directory(dir.file("renders"));
    OpenedUris opened;
    ofxDeskhost::showFile(dir.file("renders/clip_h264_out.mp4"));
    ASSERT_EQ(opened.uris.size(), 1u);
    EXPECT_EQ(opened.uris[0], "file://" + dir.path() + "/renders");
}

namespace {

// A private session bus with a file manager that records ShowItems calls.
class FakeFileManager {
public:
    // Spawns dbus-daemon, reads the bus address it prints on the pipe, then starts serve() and
    // waits up to 10 seconds for it to report readiness. If the spawn fails or no address arrives,
    // no thread starts and ok() stays false.
    FakeFileManager() {
        gchar* argv[] = {const_cast<gchar*>("dbus-daemon"), const_cast<gchar*>("--session"),
                         const_cast<gchar*>("--nofork"), const_cast<gchar*>("--print-address=1"), nullptr};
        int out = -1;
        GError* error = nullptr;
        if (!g_spawn_async_with_pipes(nullptr, argv, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                                      nullptr, nullptr, &daemon, nullptr, &out, nullptr, &error)) {
            g_clear_error(&error);
            return;
        }
        std::string line;
        char c;
        while (read(out, &c, 1) == 1 && c != '\n') line += c;
        close(out);
        address = line;
        if (address.empty()) return;
        thread = std::thread([this] { serve(); });
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return ready; });
    }

    // The loop runs on the serve thread, so quitting is posted to that thread's context instead of
    // called directly; only then can the thread be joined.
    ~FakeFileManager() {
        if (loop) {
            GMainContext* ctx = context;
            g_main_context_invoke(ctx, [](gpointer l) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(l));
                return G_SOURCE_REMOVE;
            }, loop);
        }
        if (thread.joinable()) thread.join();
        if (daemon) {
            // The child was spawned with G_SPAWN_DO_NOT_REAP_CHILD, so this code must reap it with
            // waitpid after the SIGTERM.
            kill(daemon, SIGTERM);
            waitpid(daemon, nullptr, 0);
            g_spawn_close_pid(daemon);
        }
    }

    bool ok() const { return ready; }
    // Returns a copy taken under the mutex, because the serve thread appends to uris while
    // handling calls.
    std::vector<std::string> shown() {
        std::lock_guard<std::mutex> lock(mutex);
        return uris;
    }

    std::string address;

private:
    // Builds a private main context and makes it thread-default before connecting, so the
    // connection and its registered object dispatch on this thread's loop. The object is
    // registered first and the well-known name requested second; readiness depends on the name
    // request getting a reply.
    void serve() {
        context = g_main_context_new();
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.freedesktop.FileManager1'>"
            "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
            "</interface></node>",
            nullptr);
        // Any method call gets an empty reply; only ShowItems is read. Its URI array is copied
        // into uris under the mutex before the reply is sent.
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
               GDBusMethodInvocation* invocation, gpointer data) {
                auto* self = static_cast<FakeFileManager*>(data);
                if (g_strcmp0(method, "ShowItems") == 0) {
                    GVariantIter* items = nullptr;
                    const gchar* startup = nullptr;
                    g_variant_get(params, "(as&s)", &items, &startup);
                    const gchar* uri = nullptr;
                    std::lock_guard<std::mutex> lock(self->mutex);
                    while (g_variant_iter_loop(items, "&s", &uri)) self->uris.emplace_back(uri);
                    g_variant_iter_free(items);
                }
                g_dbus_method_invocation_return_value(invocation, nullptr);
            },
            nullptr, nullptr, {}};
        // Registration is tried only if both the connection and the parsed interface exist; a
        // returned id of zero means it failed.
        bool registered = bus && info &&
                          g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", info->interfaces[0],
                                                            &vtable, this, nullptr, nullptr) > 0;
        GVariant* reply = registered ? g_dbus_connection_call_sync(
                                           bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 4u),
                                           nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error)
                                     : nullptr;
        g_clear_error(&error);
        loop = g_main_loop_new(context, FALSE);
        {
            std::lock_guard<std::mutex> lock(mutex);
            ready = reply != nullptr;
        }
        changed.notify_all();
        // The loop runs only when the name request succeeded; otherwise serve() goes straight to
        // teardown and ok() reports false.
        if (reply) {
            g_variant_unref(reply);
            g_main_loop_run(loop);
        }
        if (info) g_dbus_node_info_unref(info);
        if (bus) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_loop_unref(loop);
        loop = nullptr;
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    GPid daemon = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::vector<std::string> uris;
};

}  // namespace

// OpenedUris is installed as well, so an empty recorder proves the folder fallback was not taken
// once D-Bus answered.
TEST(ShowFile, AsksTheFileManagerOverDBusToSelectTheFile) {
    FakeFileManager manager;
    ASSERT_TRUE(manager.ok()) << "could not start a private session bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", manager.address.c_str(), 1);
    TempDir dir;
    OpenedUris opened;
    ofxDeskhost::showFile(dir.file("my clip.mov"));
    EXPECT_EQ(manager.shown(), std::vector<std::string>{"file://" + dir.path() + "/my%20clip.mov"});
    EXPECT_TRUE(opened.uris.empty());  // no fallback needed
}
