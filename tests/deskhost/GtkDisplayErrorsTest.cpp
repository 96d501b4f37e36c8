// Once the dialogs have started GTK, an X error about a window that is gone
// is still logged and lived with, on the window's connection and on GTK's
// own: GDK's handlers, which end the process on an error they did not
// expect, do not stay in place of the program's.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "GoneWindow.h"
#include "GtkDialogBackend.h"
#include "LogCapture.h"
#include "TestWindow.h"

TEST(GtkDisplayErrors, AfterGtkStartedAnErrorOnEitherConnectionIsLoggedAndTheProgramGoesOn) {
    testing_support::LogCapture log;
    testing_support::TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    ASSERT_TRUE(ofxDeskhost::GtkDialogBackend::available()) << "GTK could not open the display";

    testing_support::sendToAGoneWindow(glfwGetX11Display());
    EXPECT_EQ(log.count("BadWindow (invalid Window parameter) in request X_SendEvent (25)"), 1) << log.text();

    Display* gtkDisplay = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    ASSERT_NE(gtkDisplay, glfwGetX11Display());
    testing_support::sendToAGoneWindow(gtkDisplay);
    // The same kind: not logged again, and the program is still here.
    EXPECT_EQ(log.count("BadWindow"), 1) << log.text();
    window.step(1);
}
