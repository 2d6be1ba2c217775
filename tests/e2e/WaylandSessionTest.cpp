// The program started as a Wayland desktop starts it, with no platform chosen: it must come up
// through XWayland, here the test's X display.
#include "VirtualDesktop.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace std::chrono_literals;

// Generous, since the program runs much slower under the address sanitizer; each wait ends as
// soon as its condition holds.
constexpr std::chrono::milliseconds startTimeout = 180s;

TEST(WaylandSession, TheGuideAsksForXWaylandFirstWhenNoPlatformIsChosen) {
    VirtualDesktop desktop;
    // No compositor listens on this socket, so only the X display can show the window. Qt's plugin
    // log names the platforms in the order they are tried; without our choice a Wayland session
    // asks for "wayland;xcb".
    ProgramOnDesktop program(desktop, PROGRAM_PATH,
                             {"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=tq5210-test-no-compositor",
                              "QT_QPA_PLATFORM=", "QT_LOGGING_RULES=qt.qpa.plugin.debug=true"});
    EXPECT_TRUE(ShowsMainWindow(desktop, program, startTimeout))
        << "no window captioned Setup appeared; the program said:\n"
        << program.Log();
    program.Stop();
    EXPECT_NE(program.Log().find("pluginNamesWithArguments \"xcb;wayland\""), std::string::npos)
        << program.Log();
}

} // namespace
