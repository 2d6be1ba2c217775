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

// Keeps the window out of the task bar and pagers: for a window that belongs to another one of
// the program. Must be set before every show, since a window manager drops a window's states
// when it is withdrawn.
void skipTaskbar(QWidget* window);

// Whether the user rolled the window up into its caption (shaded).
bool isShaded(QWidget* window);

// Asks the window manager to unroll a window that the user rolled up into its caption (shaded),
// a state of the desktop's that Qt does not know of.
void leaveShadedState(QWidget* window);

// Qt names a window with an empty title after the program; this gives it the empty caption asked.
// Must follow every change of the title that Qt makes.
void clearTitle(QWidget* window);

} // namespace platform::x11
