// What the platform asks of an X11 window manager that Qt does not offer: a window's frame before
// the window first appears, the task bar and an empty caption. Private to the platform; every call
// does nothing (or answers nothing) when the program is not on an X display.
#pragma once

#include <QMargins>
#include <Qt>

#include <optional>

class QWidget;

namespace platform::x11 {

// Whether the program runs on an X display (Qt's xcb platform).
bool onXDisplay();

// The frame the window manager puts around a window with the given flags, asked before any such
// window is shown (the desktop's frame extents request, made for a window that is never shown);
// none when there is no window manager that answers.
std::optional<QMargins> askFrameExtents(Qt::WindowFlags flags);

// The frame the window manager has put around the window, as it says on the window now; none
// when it says nothing.
std::optional<QMargins> frameExtents(QWidget* window);

// Keeps the window out of the task bar and pagers: for a window that belongs to another one of
// the program. Must be set before every show, since a window manager drops a window's states
// when it is withdrawn.
void skipTaskbar(QWidget* window);

// Whether the window manager has the window minimized (iconic), as it says on the window now.
// Qt does not always hear of it.
bool isMinimized(QWidget* window);

// Brings a minimized window back to the screen: a minimized window mapped again is shown normally.
void leaveMinimizedState(QWidget* window);

// Whether the user rolled the window up into its caption (shaded).
bool isShaded(QWidget* window);

// Whether the window manager has the window maximized, in either direction, or full screen, as it
// says on the window now. Qt hears of the state after the new size, and so later than this.
bool isMaximized(QWidget* window);

// Asks the window manager to unroll a window that the user rolled up into its caption (shaded),
// a state of the desktop's that Qt does not know of.
void leaveShadedState(QWidget* window);

// Asks the window manager to bring a maximized or full-screen window back to its normal size.
void leaveMaximizedState(QWidget* window);

// Qt names a window with an empty title after the program; this gives it the empty caption asked.
// Must follow every change of the title that Qt makes.
void clearTitle(QWidget* window);

} // namespace platform::x11
