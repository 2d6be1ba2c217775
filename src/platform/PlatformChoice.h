// The Qt platform the program asks for before Qt starts. Popups are placed at screen coordinates
// and the pointer is read in screen coordinates, neither of which a Wayland client may do, so on a
// Wayland session the program runs through XWayland unless the user chose a platform.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// Reads an environment variable: its value, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The value to give QT_QPA_PLATFORM, or nothing to leave the choice to Qt. The user has chosen a
// platform when QT_QPA_PLATFORM is not empty or the command line has "-platform NAME" (Qt reads
// both); argv is the command line as main() receives it.
std::optional<std::string> chooseQtPlatform(const EnvironmentLookup& environment, int argc,
                                            const char* const* argv);

// Makes the choice for this process; call it before QApplication is constructed.
void applyQtPlatformChoice(int argc, const char* const* argv);

// What the program says, in one line, when it has no X display to show its windows on, or nothing
// when it has one or the user chose a platform. display is the display named, or empty when
// DISPLAY names none.
std::string missingDisplayMessage(const std::string& programName, const std::string& display);

// The X display Qt opens: the one "-display NAME" names, else DISPLAY; empty when neither does.
std::string displayToOpen(const EnvironmentLookup& environment, int argc, const char* const* argv);

// Whether Qt would be left without an X display: no platform chosen by the user and no display
// named (a Wayland session without XWayland, a text console, a service).
bool lacksXDisplay(const EnvironmentLookup& environment, int argc, const char* const* argv);

} // namespace platform
