#include "platform/PlatformChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct PlatformCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> arguments; // after the program's name
    std::optional<std::string> expected;
};

void PrintTo(const PlatformCase& row, std::ostream* out) {
    *out << row.name;
}

const std::optional<std::string> leftToQt;
const std::optional<std::string> throughXWayland = "xcb;wayland";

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
    std::vector<const char*> argv{"tq5210-settings"};
    for (const std::string& argument : row.arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    auto lookup = [&](const char* name) -> const char* {
        auto found = row.environment.find(name);
        return found == row.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(platform::chooseQtPlatform(lookup, static_cast<int>(argv.size()) - 1, argv.data()),
              row.expected);
}

INSTANTIATE_TEST_SUITE_P(Platform, QtPlatformChoice, testing::ValuesIn(platformCases),
                         [](const testing::TestParamInfo<PlatformCase>& info) { return info.param.name; });

} // namespace
