#include "qt/WidgetBridge.h"

#include "Forms.h"
#include "qt/QtConversions.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

#include <iostream>

namespace platform {

void guarded(const std::function<void()>& work) {
    auto report = [](const std::exception& error) {
        if (Application != nullptr)
            Application->HandleException(error);
        else
            std::cerr << error.what() << '\n';
    };
    try {
        work();
    } catch (const std::exception& error) {
        report(error);
    } catch (...) {
        // Anything else thrown must not reach Qt either, which cannot unwind through its loop.
        report(Exception("Unknown error"));
    }
}

namespace {
constexpr const char* controlProperty = "tq.control";

const QEvent::Type postedMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessage : public QEvent {
public:
    explicit PostedMessage(const TMessage& message) : QEvent(postedMessageType), Message(message) {}
    TMessage Message;
};

// Watches every control widget for the pointer's arrival and departure and for posted messages.
class MouseWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == postedMessageType) {
            if (TWinControl* control = controlOfWidget(static_cast<QWidget*>(watched));
                control && !control->IsDestroying()) {
                TMessage message = static_cast<PostedMessage*>(event)->Message;
                guarded([&] { control->Perform(message.Msg, message.WParam, message.LParam); });
            }
            return true;
        }
        switch (event->type()) {
        case QEvent::Enter:
            MouseTracker::update();
            break;
        case QEvent::Leave:
            MouseTracker::update();
            break;
        default:
            break;
        }
        return false;
    }
};

MouseWatcher* mouseWatcher() {
    static auto* watcher = new MouseWatcher;
    return watcher;
}

// How many paint events are being handled; Qt must not move widgets while it paints.
int paintDepth = 0;

// Cleared when their control is freed.
TComponentLink<TControl>& hoveredControl() {
    static TComponentLink<TControl> control;
    return control;
}
TComponentLink<TControl>& capturedControl() {
    static TComponentLink<TControl> control;
    return control;
}

intptr_t pointParam(int x, int y) {
    return static_cast<intptr_t>(static_cast<uint16_t>(x) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

// The graphic child under a point of a windowed control, or the control itself.
TControl* targetAt(TWinControl* control, QPoint local) {
    TControl* child = control->ControlAtPos({local.x(), local.y()});
    if (child != nullptr && dynamic_cast<TWinControl*>(child) == nullptr)
        return child;
    return control;
}

// The form whose window frame (caption or border) lies under a screen point, where the toolkit
// reports no widget: to the program the frame is part of its window, as a form's caption is on
// the desktop the program was written for. The form the pointer was over last is asked first.
TForm* formFramedAt(QPoint globalPosition) {
    auto framedHere = [&](TForm* form) {
        if (form == nullptr || form->IsDestroying() || !form->Visible())
            return false;
        const QWidget* window = form->Window();
        return window != nullptr && window->isVisible() && !window->isMinimized() &&
               window->frameGeometry().contains(globalPosition) &&
               !window->geometry().contains(globalPosition);
    };
    if (TControl* hovered = hoveredControl().Get())
        if (TForm* form = TApplication::ParentFormOf(hovered); framedHere(form))
            return form;
    if (Application != nullptr)
        for (int i = 0; i < Application->FormCount(); ++i)
            if (framedHere(Application->Forms(i)))
                return Application->Forms(i);
    return nullptr;
}

// While the pointer is on a window's frame the toolkit tells nothing of its moves, nor of its
// leaving the frame: the tracker looks at the pointer itself until it is over a widget again or
// has left the frame.
QTimer& frameWatch() {
    static QTimer* timer = [] {
        auto* watch = new QTimer(qApp);
        watch->setInterval(25);
        QObject::connect(watch, &QTimer::timeout, [] { MouseTracker::update(); });
        return watch;
    }();
    return *timer;
}

QPoint localPoint(TControl* target, TWinControl* window, QPoint windowPoint) {
    TPoint offset = target == window ? TPoint{0, 0} : target->OffsetInWindow();
    return {windowPoint.x() - offset.X, windowPoint.y() - offset.Y};
}
} // namespace

void postMessage(TWinControl* target, const TMessage& message) {
    QCoreApplication::postEvent(target->Widget(), new PostedMessage(message));
}

bool isPainting() {
    return paintDepth > 0;
}

void bindWidget(QWidget* widget, TWinControl* control) {
    widget->setProperty(controlProperty, QVariant::fromValue(static_cast<void*>(control)));
    widget->installEventFilter(mouseWatcher());
}

void unbindWidget(QWidget* widget) {
    widget->setProperty(controlProperty, QVariant());
    widget->removeEventFilter(mouseWatcher());
}

void disposeWidget(QWidget* widget) {
    unbindWidget(widget);
    // Work queued for the control through its widget (a move after a paint, posted messages) must
    // not run once the control is gone, although the widget itself lives on a little.
    QCoreApplication::removePostedEvents(widget);
    // Cutting every connection cuts Qt's own watch on the widget's end too, which drops its
    // accessible interface: that is done here instead, or the interface would outlive the widget.
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
    widget->disconnect();
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

TWinControl* controlOfWidget(const QWidget* widget) {
    QVariant value = widget->property(controlProperty);
    return value.isValid() ? static_cast<TWinControl*>(value.value<void*>()) : nullptr;
}

// --- MouseTracker ---

void MouseTracker::update() {
    TPoint cursor = GetCursorPos();
    update(QPoint(cursor.X, cursor.Y));
}

void MouseTracker::update(QPoint globalPosition) {
    guarded([&] {
        TControl* target = nullptr;
        bool onFrame = false;
        if (QWidget* widget = QApplication::widgetAt(globalPosition)) {
            if (TWinControl* control = TWinControl::FromWidget(widget); control && !control->IsDestroying())
                target = targetAt(control, control->Widget()->mapFromGlobal(globalPosition));
        } else if (TForm* form = formFramedAt(globalPosition)) {
            target = form;
            onFrame = true;
        }
        if (onFrame)
            frameWatch().start();
        else
            frameWatch().stop();
        if (target == hoveredControl().Get())
            return;
        TComponentLink<TControl> previous(hoveredControl().Get());
        hoveredControl().Reset(target);
        if (previous)
            previous->Perform(CM_MOUSELEAVE, 0, 0);
        // The leave's handlers may have freed the new control or moved the pointer on already.
        if (target != nullptr && target == hoveredControl().Get())
            target->Perform(CM_MOUSEENTER, 0, 0);
    });
}

void MouseTracker::scheduleUpdate() {
    static bool scheduled = false;
    if (scheduled || qApp == nullptr)
        return;
    scheduled = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            scheduled = false;
            update();
        },
        Qt::QueuedConnection);
}

TControl* MouseTracker::hovered() {
    return hoveredControl().Get();
}
TControl* MouseTracker::captured() {
    return capturedControl().Get();
}
void MouseTracker::setCaptured(TControl* control) {
    capturedControl().Reset(control);
}

// --- The focus widget of a graphic control ---

namespace {
class GraphicFocusWidget : public QWidget {
public:
    GraphicFocusWidget(TGraphicControl* control) : FControl(control) {
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    TGraphicControl* control() const { return FControl; }
    void detach() { FControl = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        repaintControl();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        repaintControl();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (FControl == nullptr || event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        if (!event->isAutoRepeat() && FControl->Enabled())
            guarded([this] { FControl->AccessiblePress(); });
    }

private:
    void repaintControl() {
        if (FControl != nullptr)
            guarded([this] { FControl->Invalidate(); });
    }
    TGraphicControl* FControl; // not owned: the control owns this widget
};
} // namespace

QWidget* createGraphicFocusWidget(TGraphicControl* control) {
    return new GraphicFocusWidget(control);
}

void detachGraphicFocusWidget(QWidget* widget) {
    static_cast<GraphicFocusWidget*>(widget)->detach();
}

TGraphicControl* graphicOfFocusWidget(const QObject* object) {
    auto* widget = dynamic_cast<const GraphicFocusWidget*>(object);
    return widget != nullptr ? widget->control() : nullptr;
}

// --- PaintedWidget ---

PaintedWidget::PaintedWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PaintedWidget::paintEvent(QPaintEvent* event) {
    TWinControl* control = controlOfWidget(this);
    if (control == nullptr || control->IsDestroying())
        return;
    QRect dirty = event->rect();
    ++paintDepth;
    guarded([&] {
        control->PaintToBuffer({dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1});
    });
    --paintDepth;
    QPainter painter(this);
    TBitmap* buffer = control->BackBuffer();
    bool buffered = buffer != nullptr && !buffer->Image().isNull();
    if (control->PaintsPlainFill()) {
        // What the buffer does not cover is the window's colour alone.
        QRegion plain(dirty);
        if (buffered)
            plain -= QRect(QPoint(0, 0), buffer->Image().deviceIndependentSize().toSize());
        QColor color = toQColor(control->Color());
        for (const QRect& rect : plain)
            painter.fillRect(rect, color);
    }
    if (buffered) {
        // The buffer's device pixels that the dirty area touches, at least partly; at pixel ratio 1
        // the dirty area itself. Qt places them back at their logical position.
        const QImage& image = buffer->Image();
        const qreal ratio = image.devicePixelRatio();
        const QRect deviceRect =
            QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio, dirty.height() * ratio)
                .toAlignedRect()
                .intersected(image.rect());
        if (!deviceRect.isEmpty())
            painter.drawImage(QPointF(deviceRect.x() / ratio, deviceRect.y() / ratio), image, deviceRect);
    }
}

void PaintedWidget::mousePressEvent(QMouseEvent* event) {
    press(event, false);
}

// A press captures the control under the pointer (a graphic child or this window's own control),
// so the release goes to it wherever the pointer is by then. The second press of a double click
// is a press too: each click of the pair counts.
void PaintedWidget::press(QMouseEvent* event, bool doubleClick) {
    TWinControl* control = controlOfWidget(this);
    if (control == nullptr || event->button() != Qt::LeftButton)
        return;
    guarded([&] {
        QPoint p = event->position().toPoint();
        TControl* target = targetAt(control, p);
        MouseTracker::setCaptured(target);
        QPoint local = localPoint(target, control, p);
        target->Perform(WM_LBUTTONDOWN, 0, pointParam(local.x(), local.y()));
        // The press may have freed the control; the capture forgets a freed control.
        if (doubleClick && MouseTracker::captured() == target)
            target->Perform(WM_LBUTTONDBLCLK, 0, pointParam(local.x(), local.y()));
    });
}

void PaintedWidget::mouseReleaseEvent(QMouseEvent* event) {
    TWinControl* control = controlOfWidget(this);
    if (control == nullptr || event->button() != Qt::LeftButton)
        return;
    guarded([&] {
        TControl* target = MouseTracker::captured();
        MouseTracker::setCaptured(nullptr);
        if (target == nullptr)
            return;
        // The capture may belong to a graphic child that has since moved to another window.
        TWinControl* window = dynamic_cast<TWinControl*>(target);
        if (window == nullptr)
            window = target->Parent();
        if (window == nullptr)
            return;
        QPoint windowPoint = window->Widget()->mapFromGlobal(event->globalPosition().toPoint());
        QPoint local = localPoint(target, window, windowPoint);
        target->Perform(WM_LBUTTONUP, 0, pointParam(local.x(), local.y()));
    });
}

void PaintedWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    press(event, true);
}

void PaintedWidget::mouseMoveEvent(QMouseEvent* event) {
    TWinControl* control = controlOfWidget(this);
    if (control == nullptr)
        return;
    MouseTracker::update();
    guarded([&] {
        QPoint p = event->position().toPoint();
        TControl* target =
            MouseTracker::captured() != nullptr ? MouseTracker::captured() : targetAt(control, p);
        if (target->Parent() == nullptr && target != control)
            return;
        QPoint local = localPoint(target, control, p);
        target->Perform(WM_MOUSEMOVE, 0, pointParam(local.x(), local.y()));
    });
}

} // namespace platform
