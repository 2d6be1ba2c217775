#include "PlatformChoice.h"

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

bool isSetAndNotEmpty(const char* value) {
    return value != nullptr && *value != '\0';
}

// Qt takes "-NAME VALUE" and "--NAME VALUE", the value always as the next argument.
const char* commandLineOption(int argc, const char* const* argv, std::string_view name) {
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--"))
            argument.remove_prefix(1);
        if (argument.size() == name.size() + 1 && argument.front() == '-' && argument.substr(1) == name)
            return argv[i + 1];
    }
    return nullptr;
}

bool commandLineNamesPlatform(int argc, const char* const* argv) {
    return commandLineOption(argc, argv, "platform") != nullptr;
}

} // namespace

namespace {
bool userChosePlatform(const EnvironmentLookup& environment, int argc, const char* const* argv) {
    return isSetAndNotEmpty(environment("QT_QPA_PLATFORM")) || commandLineNamesPlatform(argc, argv);
}
} // namespace

std::optional<std::string> chooseQtPlatform(const EnvironmentLookup& environment, int argc,
                                            const char* const* argv) {
    if (userChosePlatform(environment, argc, argv))
        return std::nullopt;
    const char* sessionType = environment("XDG_SESSION_TYPE");
    bool waylandSession = (sessionType != nullptr && std::string_view(sessionType) == "wayland") ||
                          environment("WAYLAND_DISPLAY") != nullptr;
    // Without an X display there is no XWayland to reach, and xcb would only fail and complain.
    if (!waylandSession || !isSetAndNotEmpty(environment("DISPLAY")))
        return std::nullopt;
    // Qt tries the platforms in order and passes over one whose plugin is missing or cannot
    // connect, so the session's own platform still starts the program when xcb cannot.
    return "xcb;wayland";
}

std::string displayToOpen(const EnvironmentLookup& environment, int argc, const char* const* argv) {
    if (const char* named = commandLineOption(argc, argv, "display"))
        return named;
    const char* display = environment("DISPLAY");
    return display != nullptr ? display : "";
}

bool lacksXDisplay(const EnvironmentLookup& environment, int argc, const char* const* argv) {
    return !userChosePlatform(environment, argc, argv) && displayToOpen(environment, argc, argv).empty();
}

std::string missingDisplayMessage(const std::string& programName, const std::string& display) {
    std::string problem = display.empty() ? "there is no X display to show the guide on (DISPLAY is not set)"
                                          : "cannot reach the X display " + display;
    return programName + ": " + problem +
           ". The guide needs an X display (on a Wayland desktop, XWayland): start it from the "
           "desktop's own session, or set DISPLAY to a running X server.";
}

void applyQtPlatformChoice(int argc, const char* const* argv) {
    std::optional<std::string> platform =
        chooseQtPlatform([](const char* name) { return std::getenv(name); }, argc, argv);
    if (platform)
        setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
}

} // namespace platform
