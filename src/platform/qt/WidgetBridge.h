// The platform's private link between Qt widgets and controls: the widget classes that forward
// Qt's events to their control, the guard that keeps exceptions from crossing into Qt, and the
// mouse tracking that turns Qt's enter/leave/move events into CM_MOUSEENTER / CM_MOUSELEAVE.
#pragma once

#include "platform/Controls.h"

#include <QPoint>
#include <QWidget>

class QEvent;
class TForm;

namespace platform {

// Runs work; an exception is handed to the application's exception handler and stops there.
// During a paint the report waits until the paint is over.
void guarded(const std::function<void()>& work);

// The widget of a custom-painted control: paints the control's back buffer, routes the mouse.
class PaintedWidget : public QWidget {
public:
    explicit PaintedWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void press(QMouseEvent* event, bool doubleClick);
};

// The widget that holds the keyboard focus for a graphic control that is a tab stop: it lies over
// the control in its parent's window, paints nothing, lets the pointer through to the window below,
// has the control repainted when the focus comes or goes, and turns Space into the control's one
// action. The control owns it and disposes of it with disposeWidget after detaching it.
QWidget* createGraphicFocusWidget(TGraphicControl* control);
void detachGraphicFocusWidget(QWidget* widget);
// The graphic control a widget holds the focus for, or nullptr.
TGraphicControl* graphicOfFocusWidget(const QObject* object);

// The form whose top-level window this is, or nullptr.
TForm* formOfWindow(const QWidget* window);

// Queues a message for a control's window procedure through the Qt event queue.
void postMessage(TWinControl* target, const TMessage& message);

// Whether a paint event is being handled right now.
bool isPainting();

// Ties a widget to its control so events can find the control again.
void bindWidget(QWidget* widget, TWinControl* control);
void unbindWidget(QWidget* widget);
// Unbinds a freed control's widget, hides it and deletes it once control is back in the event
// loop, since the control may be freed by a handler running inside that widget's own event.
void disposeWidget(QWidget* widget);
TWinControl* controlOfWidget(const QWidget* widget);

// Mouse tracking across all controls of the program.
class MouseTracker {
public:
    // Recomputes the control under the given screen point and sends leave, then enter, on change.
    static void update(QPoint globalPosition);
    // The same at the pointer's position as the cursor service reports it.
    static void update();
    // Updates once the current event has been handled: a control that moves or appears under a
    // pointer that stays still is entered (and the one it covers left), as when the pointer moves.
    static void scheduleUpdate();
    // Both forget a control when it is freed.
    static TControl* hovered();
    static TControl* captured();
    static void setCaptured(TControl* control);
};

} // namespace platform
