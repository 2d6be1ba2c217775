// Shared by both memory probes: watches every paint in the application and calls back once the
// windows it waits for have been painted at their final size and the event queue has then run
// empty with no paint in between.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class IdleAfterPaint : public QObject {
public:
    // ready: whether every awaited window has been painted as it should be; idle: called once.
    IdleAfterPaint(std::function<bool()> ready, std::function<void()> idle)
        : FReady(std::move(ready)), FIdle(std::move(idle)) {
        qApp->installEventFilter(this);
    }

    // A maximized top-level window that fills the screen's available area, frame included.
    static bool FillsTheScreen(const QWidget& window) {
        return window.isVisible() && window.isMaximized() && window.screen() != nullptr &&
               window.frameGeometry().size() == window.screen()->availableGeometry().size();
    }

    // Whether a visible top-level window with this caption has been painted at its present size.
    bool PaintedAsItIs(const QString& caption) const {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == caption &&
                FPaintedSizes.value(window) == window->size())
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            ++FPaints;
            QWidget* window = static_cast<QWidget*>(object)->window();
            FPaintedSizes.insert(window, window->size());
            if (FIdle)
                QTimer::singleShot(0, this, [this, paints = FPaints] { CheckIdle(paints); });
        }
        return false;
    }

private:
    // A zero timer fires once the queue is empty; a paint since it was set means not idle yet.
    void CheckIdle(int paintsWhenSet) {
        if (!FIdle || paintsWhenSet != FPaints || !FReady())
            return;
        std::exchange(FIdle, nullptr)();
    }

    std::function<bool()> FReady;
    std::function<void()> FIdle;
    int FPaints = 0;
    QHash<const QWidget*, QSize> FPaintedSizes;
};
