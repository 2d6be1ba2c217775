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

} // namespace platform
