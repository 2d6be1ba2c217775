#include "UtilityWindow.h"

#include "qt/WidgetBridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <map>

namespace platform {

std::function<bool()>& TimerCreationService() {
    static std::function<bool()> service;
    return service;
}

namespace {
// A tick travels as a posted event of its own: the application's idle detection counts it as
// activity, which it does not for Qt's timer events.
const QEvent::Type timerMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TimerMessage : public QEvent {
public:
    TimerMessage(uintptr_t id, uint64_t arming) : QEvent(timerMessageEvent), Id(id), Arming(arming) {}
    uintptr_t Id;
    uint64_t Arming;
};
} // namespace

class UtilityReceiver : public QObject {
public:
    explicit UtilityReceiver(TWndMethod procedure) : FProcedure(std::move(procedure)) {}

    bool armTimer(uintptr_t id, unsigned milliseconds) {
        if (const auto& service = TimerCreationService(); service && !service())
            return false;
        int interval = static_cast<int>(std::clamp<unsigned>(milliseconds, 10, INT_MAX));
        int qtTimer = startTimer(interval);
        if (qtTimer == 0)
            return false;
        stopTimer(id);
        FTimers[id] = {qtTimer, ++FArmings, false};
        return true;
    }

    bool stopTimer(uintptr_t id) {
        auto timer = FTimers.find(id);
        if (timer == FTimers.end())
            return false;
        QObject::killTimer(timer->second.QtTimer);
        FTimers.erase(timer);
        return true;
    }

    void stopAllTimers() {
        for (auto& [id, timer] : FTimers)
            QObject::killTimer(timer.QtTimer);
        FTimers.clear();
    }

    void call(TMessage& message) {
        if (FProcedure)
            FProcedure(message);
    }

    // The window was freed: nothing more reaches its procedure.
    void detach() {
        stopAllTimers();
        FDetached = true;
    }
    bool delivering() const { return FDelivering > 0; }

protected:
    void timerEvent(QTimerEvent* event) override {
        for (auto& [id, timer] : FTimers) {
            // As with the system's timers, a timer has at most one tick waiting.
            if (timer.QtTimer == event->timerId() && !timer.TickQueued) {
                timer.TickQueued = true;
                QCoreApplication::postEvent(this, new TimerMessage(id, timer.Arming));
            }
        }
    }

    void customEvent(QEvent* event) override {
        if (event->type() != timerMessageEvent)
            return;
        auto* tick = static_cast<TimerMessage*>(event);
        auto timer = FTimers.find(tick->Id);
        // A tick of a timer killed or re-armed since it was queued is dropped.
        if (FDetached || timer == FTimers.end() || timer->second.Arming != tick->Arming)
            return;
        timer->second.TickQueued = false;
        TMessage message{WM_TIMER, static_cast<intptr_t>(tick->Id), 0, 0};
        ++FDelivering;
        guarded([&] { call(message); });
        --FDelivering;
    }

private:
    struct Timer {
        int QtTimer;
        uint64_t Arming;
        bool TickQueued;
    };
    TWndMethod FProcedure;
    std::map<uintptr_t, Timer> FTimers;
    uint64_t FArmings = 0;
    int FDelivering = 0;
    bool FDetached = false;
};

} // namespace platform

TUtilityWindow::TUtilityWindow(TWndMethod procedure)
    : FReceiver(new platform::UtilityReceiver(std::move(procedure))) {}

TUtilityWindow::~TUtilityWindow() {
    FReceiver->detach();
    // Freed from inside its own procedure: the receiver is still on the stack of that call.
    if (FReceiver->delivering())
        FReceiver->deleteLater();
    else
        delete FReceiver;
}

intptr_t TUtilityWindow::Perform(uint32_t msg, intptr_t wParam, intptr_t lParam) {
    TMessage message{msg, wParam, lParam, 0};
    FReceiver->call(message);
    return message.Result;
}

HWND AllocateHWnd(TWndMethod procedure) {
    return new TUtilityWindow(std::move(procedure));
}

void DeallocateHWnd(HWND window) {
    delete window;
}

uintptr_t SetTimer(HWND window, uintptr_t id, unsigned milliseconds) {
    if (window == nullptr)
        return 0;
    return window->Receiver()->armTimer(id, milliseconds) ? 1 : 0;
}

bool KillTimer(HWND window, uintptr_t id) {
    return window != nullptr && window->Receiver()->stopTimer(id);
}

void DefWindowProc(HWND, TMessage& message) {
    message.Result = 0;
}
