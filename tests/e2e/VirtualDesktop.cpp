/*
 * Runs a private X desktop for end-to-end tests. The constructor starts Xvfb, reads back the
 * display number it chose through a pipe, then starts openbox or xfwm4 with a throwaway home
 * folder and waits until it manages the root window. Every later query or input runs an external X
 * tool (xdotool, xwininfo, xprop, wmctrl, import) with DISPLAY set by ClientOptions, and parses
 * that tool's text output. ProgramOnDesktop starts the program under test on the same display with
 * its own log file, and the destructors stop the window manager before the server.
 */
#include "VirtualDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// Reads the display number that Xvfb writes to its display descriptor once it accepts clients.
std::string ReadDisplayNumber(int descriptor, std::chrono::milliseconds timeout) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // Xvfb may deliver the number in pieces, so reading goes on until the terminating newline has
    // arrived.
    while (text.find('\n') == std::string::npos) {
        // Recomputed on every pass, so retries after signals or short reads never stretch the
        // total wait past the timeout.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error("Xvfb did not report its display in time");
        pollfd watched{descriptor, POLLIN, 0};
        int ready = poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // A poll that timed out, or failed for any reason, goes back to the deadline check, which
        // throws once time is up.
        if (ready <= 0)
            continue;
        char buffer[32];
        ssize_t got = read(descriptor, buffer, sizeof buffer);
        // End of file means the write end is closed. The parent closed its own copy before
        // calling, so only Xvfb exiting can cause this.
        if (got <= 0)
            throw std::runtime_error("Xvfb ended before reporting its display");
        text.append(buffer, static_cast<size_t>(got));
    }
    // For example "99\n" gives "99"; anything after the newline is dropped.
    return text.substr(0, text.find('\n'));
}

std::string TemporaryPath(const std::string& stem) {
    // Atomic, so concurrent callers in one process get distinct numbers; the pid keeps separate
    // test processes apart, giving for example /tmp/tq5210-e2e-1234-0.log.
    static std::atomic<int> counter = 0;
    return "/tmp/" + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".log";
}

// The value after "label:" on the line of xwininfo's report that starts with it.
std::optional<int> ReportedNumber(const std::string& report, const std::string& label) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        // xwininfo indents its lines, so the label is matched after the leading spaces; for
        // example "  Width: 640" with label "Width:" gives 640.
        auto start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, label.size(), label) == 0)
            return std::stoi(line.substr(start + label.size()));
    }
    return std::nullopt;
}

// The numbers after "=" in xprop's report of one CARDINAL property.
std::vector<long> PropertyNumbers(const std::string& report) {
    std::vector<long> numbers;
    // A report with no "=", such as xprop's "not found" for an unset property, yields an empty
    // vector.
    auto equals = report.find('=');
    if (equals == std::string::npos)
        return numbers;
    std::istringstream values(report.substr(equals + 1));
    std::string value;
    // std::stol skips the space after each comma, so "= 1, 1, 24, 4" gives {1, 1, 24, 4}.
    while (std::getline(values, value, ','))
        numbers.push_back(std::stol(value));
    return numbers;
}

// The window ids xprop lists after "#" in a report of one WINDOW property, in order.
std::vector<WindowId> PropertyWindows(const std::string& report) {
    std::vector<WindowId> windows;
    auto hash = report.find('#');
    if (hash == std::string::npos)
        return windows;
    std::istringstream values(report.substr(hash + 1));
    std::string value;
    // Base 16 with std::stoul accepts the "0x" prefix, so "0x1e00003" parses as the id 31457283.
    while (std::getline(values, value, ','))
        windows.push_back(std::stoul(value, nullptr, 16));
    return windows;
}

std::string HexId(WindowId window) {
    std::ostringstream text;
    // wmctrl -i takes the id in this form, for example 30408707 becomes "0x1d00003".
    text << "0x" << std::hex << window;
    return text.str();
}

// The command that starts the window manager on the display. xfwm4 keeps its settings in the
// desktop's settings service, which it reaches through a session bus of its own here.
std::vector<std::string> WindowManagerCommand(const std::string& name) {
    if (name == "openbox")
        return {"openbox", "--sm-disable"};
    if (name == "xfwm4")
        return {"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"};
    // Any name other than the two above stops the desktop from being built.
    throw std::runtime_error("TQ5210_WINDOW_MANAGER names an unknown window manager: " + name +
                             " (openbox or xfwm4)");
}

} // namespace

std::string WindowManagerName() {
    const char* name = std::getenv("TQ5210_WINDOW_MANAGER");
    // An unset or empty variable both choose openbox.
    return name != nullptr && *name != '\0' ? name : "openbox";
}

VirtualDesktop::VirtualDesktop() {
    int display[2];
    // O_CLOEXEC keeps both ends out of the children; only the write end reaches Xvfb, mapped there
    // to descriptor 3.
    if (pipe2(display, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    ChildOptions serverOptions;
    // Descriptor 3 matches the "-displayfd 3" argument, so Xvfb writes its display number into
    // this pipe.
    serverOptions.Descriptors.push_back({3, display[1]});
    try {
        FServer = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                     std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24",
                                     "-nolisten", "tcp", "-noreset"},
            serverOptions);
        // The parent's copy of the write end must be closed here, or the read end would never see
        // end of file if Xvfb died.
        close(display[1]);
        FDisplay = ":" + ReadDisplayNumber(display[0], 60s);
    } catch (...) {
        close(display[0]);
        throw;
    }
    close(display[0]);

    // The window manager's settings and caches go to a folder of this desktop's own.
    char home[] = "/tmp/tq5210-e2e-home-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so home holds the created folder's real name
    // afterwards.
    if (mkdtemp(home) == nullptr)
        throw std::runtime_error(std::string("cannot make a home folder: ") + std::strerror(errno));
    FHome = home;
    // Built from ClientOptions so the window manager connects to this Xvfb and not to any display
    // inherited from the parent.
    ChildOptions managerOptions = ClientOptions();
    managerOptions.Environment.push_back("HOME=" + FHome);
    managerOptions.Environment.push_back("XDG_CONFIG_HOME=" + FHome + "/config");
    managerOptions.Environment.push_back("XDG_CACHE_HOME=" + FHome + "/cache");
    FWindowManager =
        std::make_unique<ChildProcess>(WindowManagerCommand(WindowManagerName()), managerOptions);
    bool managed = WaitUntil(
        [this] {
            // An EWMH window manager sets _NET_SUPPORTING_WM_CHECK on the root window; xprop's
            // report names a window id only once it exists.
            return Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).Output.find("window id") !=
                   std::string::npos;
        },
        60s);
    if (!managed)
        throw std::runtime_error(WindowManagerName() + " did not start managing display " + FDisplay);
    // Out of the way, so that the pointer rests over nothing that reacts to it.
    MoveMouse(ScreenWidth - 1, ScreenHeight - 1);
}

VirtualDesktop::~VirtualDesktop() {
    // The manager is stopped first, while its display still exists; the server follows.
    if (FWindowManager)
        FWindowManager->Stop();
    if (FServer)
        FServer->Stop();
    if (!FHome.empty()) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(FHome, ignored);
    }
}

ChildOptions VirtualDesktop::ClientOptions(const std::string& logPath) const {
    ChildOptions options;
    // The list holds only these two entries; callers such as ProgramOnDesktop add or replace
    // entries afterwards.
    options.Environment = {"DISPLAY=" + FDisplay, "QT_QPA_PLATFORM=xcb"};
    options.LogPath = logPath;
    return options;
}

CommandResult VirtualDesktop::Run(const std::vector<std::string>& arguments) const {
    return RunCommand(arguments, ClientOptions());
}

void VirtualDesktop::RunChecked(const std::vector<std::string>& arguments) const {
    CommandResult result = Run(arguments);
    // The message carries the tool's standard error text, so failures name their cause.
    if (result.ExitStatus != 0)
        throw std::runtime_error(CommandLine(arguments) + " failed: " + result.Errors);
}

std::vector<WindowId> VirtualDesktop::FindWindows(pid_t process, const std::string& namePattern) const {
    // Only mapped windows of the given process are listed, including ones that are not top-level,
    // because of --all.
    std::vector<std::string> command{"xdotool",       "search", "--all",
                                     "--onlyvisible", "--pid",  std::to_string(process)};
    // The pattern is an xdotool name regex; an empty pattern lists every visible window of the
    // process.
    if (!namePattern.empty())
        command.insert(command.end(), {"--name", namePattern});
    CommandResult result = Run(command);
    std::vector<WindowId> windows;
    std::istringstream lines(result.Output);
    std::string line;
    // xdotool prints one decimal id per line; blank lines are skipped.
    while (std::getline(lines, line))
        if (!line.empty())
            windows.push_back(std::stoul(line));
    return windows;
}

std::optional<WindowGeometry> VirtualDesktop::Geometry(WindowId window) const {
    CommandResult report = Run({"xwininfo", "-id", std::to_string(window)});
    auto left = ReportedNumber(report.Output, "Absolute upper-left X:");
    auto top = ReportedNumber(report.Output, "Absolute upper-left Y:");
    auto width = ReportedNumber(report.Output, "Width:");
    auto height = ReportedNumber(report.Output, "Height:");
    // Any missing field or a failed xwininfo, for example for a window already destroyed, yields
    // no geometry at all.
    if (report.ExitStatus != 0 || !left || !top || !width || !height)
        return std::nullopt;
    WindowGeometry geometry;
    geometry.Client = QRect(*left, *top, *width, *height);
    // Left, right, top, bottom, as the window manager announces them.
    auto extents =
        PropertyNumbers(Run({"xprop", "-id", std::to_string(window), "_NET_FRAME_EXTENTS"}).Output);
    // _NET_FRAME_EXTENTS arrives as left, right, top, bottom, while QMargins takes left, top,
    // right, bottom, hence the indices 0, 2, 1, 3: {1, 1, 24, 4} becomes QMargins(1, 24, 1, 4).
    if (extents.size() == 4)
        geometry.Frame = QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                                  static_cast<int>(extents[1]), static_cast<int>(extents[3]));
    return geometry;
}

std::string VirtualDesktop::Name(WindowId window) const {
    std::string name = Run({"xdotool", "getwindowname", std::to_string(window)}).Output;
    // Only the one newline xdotool appends is removed.
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

std::vector<std::string> VirtualDesktop::States(WindowId window) const {
    return AtomNames(window, "_NET_WM_STATE");
}

std::vector<std::string> VirtualDesktop::AllowedActions(WindowId window) const {
    return AtomNames(window, "_NET_WM_ALLOWED_ACTIONS");
}

// Returns the first window listed in WM_TRANSIENT_FOR, or nothing when the property is absent.
std::optional<WindowId> VirtualDesktop::TransientFor(WindowId window) const {
    auto windows = PropertyWindows(Run({"xprop", "-id", std::to_string(window), "WM_TRANSIENT_FOR"}).Output);
    if (windows.empty())
        return std::nullopt;
    return windows.front();
}

std::vector<std::string> VirtualDesktop::AtomNames(WindowId window, const std::string& property) const {
    std::string report = Run({"xprop", "-id", std::to_string(window), property}).Output;
    std::vector<std::string> states;
    auto equals = report.find('=');
    if (equals == std::string::npos)
        return states;
    std::istringstream values(report.substr(equals + 1));
    std::string value;
    while (std::getline(values, value, ',')) {
        // Entries are trimmed of spaces and newlines; an entry holding only those, as after a bare
        // "=", is dropped, so a property set with no atoms gives an empty list.
        auto first = value.find_first_not_of(" \n");
        auto last = value.find_last_not_of(" \n");
        if (first != std::string::npos)
            states.push_back(value.substr(first, last - first + 1));
    }
    return states;
}

std::optional<WindowId> VirtualDesktop::ActiveWindow() const {
    CommandResult result = Run({"xdotool", "getactivewindow"});
    // xdotool fails when no window is active, which is reported as no window.
    if (result.ExitStatus != 0 || result.Output.empty())
        return std::nullopt;
    // std::stoul stops at the trailing newline.
    return std::stoul(result.Output);
}

std::vector<WindowId> VirtualDesktop::Stacking() const {
    // The ids appear in the order xprop lists _NET_CLIENT_LIST_STACKING.
    return PropertyWindows(Run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}).Output);
}

bool VirtualDesktop::Viewable(WindowId window) const {
    // xwininfo reports "Map State: IsViewable" only for mapped windows whose ancestors are mapped
    // too; a window that cannot be queried counts as not viewable.
    return Run({"xwininfo", "-id", std::to_string(window)}).Output.find("IsViewable") != std::string::npos;
}

QRect VirtualDesktop::WorkArea() const {
    // The first four numbers describe the first desktop: x, y, width, height.
    auto numbers = PropertyNumbers(Run({"xprop", "-root", "_NET_WORKAREA"}).Output);
    if (numbers.size() < 4)
        return QRect(0, 0, ScreenWidth, ScreenHeight);
    return QRect(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), static_cast<int>(numbers[2]),
                 static_cast<int>(numbers[3]));
}

QImage VirtualDesktop::Screenshot() const {
    // ImageMagick's import writes the root window as PNG to standard output, which is decoded from
    // memory.
    CommandResult result = Run({"import", "-window", "root", "png:-"});
    QImage image;
    if (result.ExitStatus != 0 || !image.loadFromData(reinterpret_cast<const uchar*>(result.Output.data()),
                                                      static_cast<int>(result.Output.size()), "PNG"))
        throw std::runtime_error("cannot take a screenshot: " + result.Errors);
    // Converted so callers always read pixels in one known format.
    return image.convertToFormat(QImage::Format_RGB32);
}

void VirtualDesktop::MoveMouse(int x, int y) const {
    RunChecked({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
}

QPoint VirtualDesktop::MouseLocation() const {
    // "X=12\nY=34\nSCREEN=0\nWINDOW=..."
    std::string report = Run({"xdotool", "getmouselocation", "--shell"}).Output;
    auto number = [&](const std::string& name) {
        auto at = report.find(name + "=");
        // A missing field reads as 0.
        return at == std::string::npos ? 0 : std::stoi(report.substr(at + name.size() + 1));
    };
    return QPoint(number("X"), number("Y"));
}

void VirtualDesktop::GlideMouse(int x, int y) const {
    // Three pixels every 8 ms, about 375 pixels a second: slow enough that every window and frame
    // on the way sees the pointer pass.
    constexpr int pixelsPerStep = 3;
    QPoint from = MouseLocation();
    // The larger of the two axis distances sets the pace, so the pointer moves at most three
    // pixels per step on either axis.
    int distance = std::max(std::abs(x - from.x()), std::abs(y - from.y()));
    // Rounded up, and at least one step. From (0,0) to (10,4): distance 10 and 4 steps, passing
    // (2,1), (5,2), (7,3) and (10,4).
    int steps = std::max(1, (distance + pixelsPerStep - 1) / pixelsPerStep);
    std::vector<std::string> command{"xdotool"};
    for (int step = 1; step <= steps; ++step) {
        command.insert(command.end(),
                       {"mousemove", std::to_string(from.x() + (x - from.x()) * step / steps),
                        std::to_string(from.y() + (y - from.y()) * step / steps), "sleep", "0.008"});
    }
    // All moves and sleeps are chained in a single xdotool run, so the glide does not start one
    // process per step.
    RunChecked(command);
}

void VirtualDesktop::Minimize(WindowId window) const {
    RunChecked({"xdotool", "windowminimize", std::to_string(window)});
}

void VirtualDesktop::Maximize(WindowId window) const {
    RunChecked({"wmctrl", "-i", "-r", HexId(window), "-b", "add,maximized_vert,maximized_horz"});
}

void VirtualDesktop::Shade(WindowId window) const {
    RunChecked({"wmctrl", "-i", "-r", HexId(window), "-b", "add,shaded"});
}

void VirtualDesktop::Activate(WindowId window) const {
    RunChecked({"wmctrl", "-i", "-a", HexId(window)});
}

void VirtualDesktop::Close(WindowId window) const {
    RunChecked({"wmctrl", "-i", "-c", HexId(window)});
}

QPoint VirtualDesktop::CloseBox(const WindowGeometry& window) {
    // The x lies 9 pixels left of the outer right edge less the right frame width; the y is
    // halfway up the top frame, for example client top 100 with a top frame of 24 gives 88.
    return QPoint(window.Outer().right() - window.Frame.right() - 9,
                  window.Client.top() - window.Frame.top() / 2);
}

void VirtualDesktop::Click(int x, int y) const {
    // Moving and clicking in one command leaves no gap in which the pointer could be elsewhere.
    RunChecked({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

void VirtualDesktop::PressKeys(const std::string& keys) const {
    // With --clearmodifiers, xdotool releases any modifiers held at the time, so chords such as
    // "alt+h" are sent exactly as named.
    RunChecked({"xdotool", "key", "--clearmodifiers", keys});
}

ProgramOnDesktop::ProgramOnDesktop(const VirtualDesktop& desktop, const std::string& path,
                                   const std::vector<std::string>& environment)
    : ProgramOnDesktop(desktop, std::vector<std::string>{path}, environment) {}

ProgramOnDesktop::ProgramOnDesktop(const VirtualDesktop& desktop, const std::vector<std::string>& command,
                                   const std::vector<std::string>& environment)
    : FLogPath(TemporaryPath("tq5210-e2e")) {
    ChildOptions options = desktop.ClientOptions(FLogPath);
    for (const std::string& entry : environment) {
        // Each "NAME=value" entry replaces any existing entry for NAME; for example
        // "QT_QPA_PLATFORM=offscreen" replaces the xcb entry instead of adding a second one.
        std::string prefix = entry.substr(0, entry.find('=') + 1);
        std::erase_if(options.Environment, [&](const std::string& own) { return own.starts_with(prefix); });
        options.Environment.push_back(entry);
    }
    FProcess = std::make_unique<ChildProcess>(command, options);
}

ProgramOnDesktop::~ProgramOnDesktop() {
    // The program is stopped before its log file is removed.
    Stop();
    unlink(FLogPath.c_str());
}

std::string ProgramOnDesktop::Log() const {
    std::ifstream file(FLogPath);
    std::ostringstream text;
    // A file that cannot be opened gives an empty text.
    text << file.rdbuf();
    return text.str();
}

void ProgramOnDesktop::Stop() {
    FProcess->Stop();
}

bool ShowsMainWindow(const VirtualDesktop& desktop, ProgramOnDesktop& program,
                     std::chrono::milliseconds timeout) {
    pid_t id = program.Process().Id();
    bool shown = WaitUntil(
        [&] { return !program.Process().Running() || !desktop.FindWindows(id, "^Setup$").empty(); }, timeout);
    // True only if the window appeared and the program is still running afterwards, so a program
    // that showed the window and then quit counts as failing.
    return shown && program.Process().Running();
}
