// The program started as a Wayland desktop starts it, with no platform chosen: it must come up
// through XWayland, here the test's X display. Without any X display to reach it says so in one
// line and ends with status 1.
#include "VirtualDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// No X display named (a Wayland session without XWayland, a console), or one that cannot be
// reached: one plain line on standard error and exit status 1, not an abort inside the toolkit.
struct NoDisplayCase {
    const char* Name;
    std::vector<std::string> Environment;
    const char* Said; // what the line names
};

void PrintTo(const NoDisplayCase& row, std::ostream* out) {
    *out << row.Name;
}

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, SaysSoInOneLineAndEndsWithStatusOne) {
    const NoDisplayCase& row = GetParam();
    ChildOptions options;
    options.Environment = row.Environment;
    options.Environment.push_back("QT_QPA_PLATFORM=");
    CommandResult result = RunCommand({PROGRAM_PATH}, options, startTimeout);
    EXPECT_EQ(result.ExitStatus, 1) << result.Errors;
    // Qt may say where its runtime folder goes first; the program's own line follows.
    std::string line = result.Errors.substr(result.Errors.rfind("tq5210-settings: ") == std::string::npos
                                                ? 0
                                                : result.Errors.rfind("tq5210-settings: "));
    EXPECT_EQ(line.rfind("tq5210-settings: ", 0), 0u) << result.Errors;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << result.Errors;
    EXPECT_NE(line.find(row.Said), std::string::npos) << result.Errors;
    EXPECT_NE(line.find("XWayland"), std::string::npos) << result.Errors;
    EXPECT_EQ(result.Errors.find("qt.qpa"), std::string::npos) << result.Errors;
}

INSTANTIATE_TEST_SUITE_P(
    EachSession, NoDisplay,
    ::testing::Values(NoDisplayCase{"DisplayNotSet", {"DISPLAY="}, "DISPLAY is not set"},
                      NoDisplayCase{"WaylandWithoutXWayland",
                                    {"DISPLAY=", "XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=tq5210-test-none"},
                                    "DISPLAY is not set"},
                      NoDisplayCase{"DisplayNotReachable", {"DISPLAY=:64999"}, "cannot reach the X display :64999"}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) { return std::string(info.param.Name); });

} // namespace
