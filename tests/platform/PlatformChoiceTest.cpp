/*
 * Checks three decisions made before Qt starts, each taken from an environment lookup and the
 * command line alone. chooseQtPlatform returns no value to leave the platform to Qt, or
 * "xcb;wayland" when a Wayland session also offers an X display. displayToOpen and lacksXDisplay
 * name the X display and say whether none is available, and missingDisplayMessage words the
 * refusal. Both parameterised suites build argv and a lookup from a table row in the same way, so
 * each row fully describes one start of the program.
 */
#include "platform/PlatformChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One start of the program: the variables set, the arguments given, and the platform string
// expected, where an empty optional means Qt is left to choose.
struct PlatformCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> arguments; // after the program's name
    std::optional<std::string> expected;
};

// Lets googletest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const PlatformCase& row, std::ostream* out) {
    *out << row.name;
}

const std::optional<std::string> leftToQt;
const std::optional<std::string> throughXWayland = "xcb;wayland";

// The rows pin down the rule. A Wayland session is seen from XDG_SESSION_TYPE equal to exactly
// "wayland", or from WAYLAND_DISPLAY being set at all, even empty. XWayland is asked for only if
// DISPLAY is non-empty. A non-empty QT_QPA_PLATFORM, or -platform or --platform followed by a
// name, counts as the user's choice. So "Wayland" in capitals leaves the choice to Qt, while
// -platformtheme gtk3 does not stop the XWayland request.
const PlatformCase platformCases[] = {
    {"X11Session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, {}, leftToQt},
    {"NoSessionTypeOnlyADisplay", {{"DISPLAY", ":0"}}, {}, leftToQt},
    {"WaylandSessionWithXWayland",
     {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
     {},
     throughXWayland},
    {"WaylandSessionTypeAlone", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, {}, throughXWayland},
    {"WaylandDisplayAlone", {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":1"}}, {}, throughXWayland},
    {"WaylandDisplaySetButEmpty", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":1"}}, {}, throughXWayland},
    {"SessionTypeComparedExactly", {{"XDG_SESSION_TYPE", "Wayland"}, {"DISPLAY", ":0"}}, {}, leftToQt},
    {"WaylandWithoutXDisplay",
     {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}},
     {},
     leftToQt},
    {"WaylandWithEmptyXDisplay",
     {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}},
     {},
     leftToQt},
    {"UserChoseByEnvironment",
     {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
     {},
     leftToQt},
    {"EmptyPlatformVariableIsNoChoice",
     {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}},
     {},
     throughXWayland},
    {"UserChoseOnTheCommandLine",
     {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
     {"-platform", "wayland"},
     leftToQt},
    {"UserChoseWithTwoDashes",
     {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
     {"--platform", "wayland"},
     leftToQt},
    {"PlatformOptionAfterOthers",
     {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
     {"-style", "fusion", "-platform", "offscreen"},
     leftToQt},
    // Qt ignores a trailing "-platform" with no name after it.
    {"PlatformOptionWithoutName",
     {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
     {"-platform"},
     throughXWayland},
    {"PlatformThemeIsNoChoice",
     {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
     {"-platformtheme", "gtk3"},
     throughXWayland},
};

class QtPlatformChoice : public testing::TestWithParam<PlatformCase> {};

TEST_P(QtPlatformChoice, FollowsTheSessionUnlessTheUserChose) {
    const PlatformCase& row = GetParam();
    // argv[0] is the program's name; the row's arguments follow, as pointers into the row's
    // strings, which outlive the call.
    std::vector<const char*> argv{"tq5210-settings"};
    for (const std::string& argument : row.arguments)
        argv.push_back(argument.c_str());
    // A null entry ends argv as it ends main's; argc counts only the entries before it, so
    // {"-platform", "wayland"} gives argc 3.
    argv.push_back(nullptr);
    // An unset variable yields nullptr and a set but empty one yields "", so rows such as
    // WaylandDisplaySetButEmpty can tell the two apart.
    auto lookup = [&](const char* name) -> const char* {
        auto found = row.environment.find(name);
        return found == row.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(platform::chooseQtPlatform(lookup, static_cast<int>(argv.size()) - 1, argv.data()),
              row.expected);
}

// Each row's name becomes the test's name, so the names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Platform, QtPlatformChoice, testing::ValuesIn(platformCases),
                         [](const testing::TestParamInfo<PlatformCase>& info) { return info.param.name; });

} // namespace

namespace {

// Without an X display and without a platform of the user's choice the program has nothing to
// show its windows on and says so instead of starting Qt.
struct DisplayCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> arguments; // after the program's name
    std::string display;                // the display Qt would open
    bool lacking;
};

void PrintTo(const DisplayCase& row, std::ostream* out) {
    *out << row.name;
}

// A display named after -display or --display wins over DISPLAY, and a trailing -display with
// nothing after it names none. With no display, only a platform the user chose, in QT_QPA_PLATFORM
// or after -platform, keeps the display from counting as lacking, even though displayToOpen still
// returns "".
const DisplayCase displayCases[] = {
    {"DisplaySet", {{"DISPLAY", ":0"}}, {}, ":0", false},
    {"NoDisplay", {}, {}, "", true},
    {"EmptyDisplay", {{"DISPLAY", ""}}, {}, "", true},
    {"WaylandWithoutXWayland", {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}, "", true},
    {"DisplayOnTheCommandLine", {}, {"-display", ":3"}, ":3", false},
    {"DisplayWithTwoDashesWinsOverTheEnvironment", {{"DISPLAY", ":0"}}, {"--display", ":4"}, ":4", false},
    {"DisplayOptionWithoutName", {}, {"-display"}, "", true},
    {"PlatformChosenByEnvironment", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, "", false},
    {"PlatformChosenOnTheCommandLine", {}, {"-platform", "wayland"}, "", false},
};

class DisplayPresence : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayPresence, IsTheDisplayNamedUnlessTheUserChoseAPlatform) {
    const DisplayCase& row = GetParam();
    std::vector<const char*> argv{"tq5210-settings"};
    for (const std::string& argument : row.arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    auto lookup = [&](const char* name) -> const char* {
        auto found = row.environment.find(name);
        return found == row.environment.end() ? nullptr : found->second.c_str();
    };
    int argc = static_cast<int>(argv.size()) - 1;
    EXPECT_EQ(platform::displayToOpen(lookup, argc, argv.data()), row.display);
    EXPECT_EQ(platform::lacksXDisplay(lookup, argc, argv.data()), row.lacking);
}

INSTANTIATE_TEST_SUITE_P(Platform, DisplayPresence, testing::ValuesIn(displayCases),
                         [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

// For an empty display name and for ":7", the message is a single line beginning with the
// program's name and ": ". It mentions an X display and XWayland, and contains the display name
// only when one was given.
TEST(MissingDisplayMessage, IsOneLineNamingTheDisplayAndWhatTheGuideNeeds) {
    for (const std::string& display : {std::string(), std::string(":7")}) {
        std::string message = platform::missingDisplayMessage("tq5210-settings", display);
        SCOPED_TRACE(message);
        EXPECT_EQ(message.find('\n'), std::string::npos);
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(message.rfind("tq5210-settings: ", 0), 0u);
        EXPECT_NE(message.find("X display"), std::string::npos);
        EXPECT_NE(message.find("XWayland"), std::string::npos);
        EXPECT_EQ(message.find(":7") != std::string::npos, !display.empty());
    }
}

} // namespace
