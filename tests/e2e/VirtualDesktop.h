// A private X display for the end-to-end tests: Xvfb with a 1024 x 768 screen and a real window
// manager (openbox, or xfwm4 when TQ5210_WINDOW_MANAGER says so), plus the X tools that drive and
// inspect it (xdotool, wmctrl, xwininfo, xprop, import).
#pragma once

#include "ChildProcess.h"

#include <QImage>
#include <QMargins>
#include <QRect>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using WindowId = unsigned long;

struct WindowGeometry {
    QRect Client;   // the window's own area on the screen
    QMargins Frame; // what the window manager adds around it
    QRect Outer() const { return Client.marginsAdded(Frame); }
};

// The window manager the tests run under: TQ5210_WINDOW_MANAGER ("openbox" or "xfwm4"), openbox
// when it is not set.
std::string WindowManagerName();

class VirtualDesktop {
public:
    static constexpr int ScreenWidth = 1024;
    static constexpr int ScreenHeight = 768;

    // Starts the X server and the window manager; throws std::runtime_error when either fails.
    VirtualDesktop();
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    const std::string& Display() const { return FDisplay; }
    // Options that make a child a client of this display.
    ChildOptions ClientOptions(const std::string& logPath = {}) const;
    CommandResult Run(const std::vector<std::string>& arguments) const;

    // Visible windows of the given process whose name matches the regular expression; with an empty
    // pattern, all of them, those without a name too.
    std::vector<WindowId> FindWindows(pid_t process, const std::string& namePattern = ".*") const;
    std::optional<WindowGeometry> Geometry(WindowId window) const;
    std::string Name(WindowId window) const;
    // The atoms of the window's _NET_WM_STATE, such as "_NET_WM_STATE_MAXIMIZED_VERT".
    std::vector<std::string> States(WindowId window) const;
    // What the window manager lets the user do with the window, such as "_NET_WM_ACTION_MINIMIZE".
    std::vector<std::string> AllowedActions(WindowId window) const;
    // The window the window belongs to (WM_TRANSIENT_FOR), if any.
    std::optional<WindowId> TransientFor(WindowId window) const;
    std::optional<WindowId> ActiveWindow() const;
    // The managed windows from the bottom of the stack to the top, as the window manager keeps them.
    std::vector<WindowId> Stacking() const;
    // Whether the window is on the screen (mapped), rather than minimized, shaded or withdrawn.
    bool Viewable(WindowId window) const;
    QRect WorkArea() const;
    QImage Screenshot() const;

    void MoveMouse(int x, int y) const;
    // Moves the pointer from where it is to the point the way a hand does, a few pixels a step,
    // so that it passes over every window and frame on the way.
    void GlideMouse(int x, int y) const;
    QPoint MouseLocation() const;
    void Click(int x, int y) const;
    void PressKeys(const std::string& keys) const;
    // What a task bar or a frame's buttons ask of the window manager for a window.
    void Minimize(WindowId window) const;
    void Maximize(WindowId window) const;
    void Shade(WindowId window) const;
    // What a task bar does when its entry is clicked: brings the window back and makes it active.
    void Activate(WindowId window) const;
    // What a frame's close box asks: that the program close the window.
    void Close(WindowId window) const;
    // Where the close box of a window's frame is: both window managers draw it at the right end of
    // the caption, its middle about nine pixels in from the frame's right border.
    static QPoint CloseBox(const WindowGeometry& window);

private:
    std::vector<std::string> AtomNames(WindowId window, const std::string& property) const;
    void RunChecked(const std::vector<std::string>& arguments) const;
    std::string FDisplay;
    std::string FHome; // the window manager's home folder, removed with the desktop
    std::unique_ptr<ChildProcess> FServer;
    std::unique_ptr<ChildProcess> FWindowManager;
};

// Starts the program on the desktop and stops its whole process group when it goes.
class ProgramOnDesktop {
public:
    // environment: "NAME=value" entries set for the program on top of the desktop's own.
    ProgramOnDesktop(const VirtualDesktop& desktop, const std::string& path,
                     const std::vector<std::string>& environment = {});
    // command: the program's path followed by its arguments.
    ProgramOnDesktop(const VirtualDesktop& desktop, const std::vector<std::string>& command,
                     const std::vector<std::string>& environment);
    ~ProgramOnDesktop();

    ChildProcess& Process() { return *FProcess; }
    // What the program wrote to its output and error streams so far.
    std::string Log() const;
    void Stop();

private:
    std::string FLogPath;
    std::unique_ptr<ChildProcess> FProcess;
};

// Waits until the program shows a window captioned "Setup"; false when it ends first or none comes.
bool ShowsMainWindow(const VirtualDesktop& desktop, ProgramOnDesktop& program,
                     std::chrono::milliseconds timeout);
