// The utility window: a hidden, never-shown message receiver with its own window procedure, as a
// non-visual component keeps for its timers. SetTimer / KillTimer arm and stop window timers on
// it; each tick reaches the procedure as WM_TIMER with WParam = the timer's identifier.
#pragma once

#include "Types.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class UtilityReceiver;
}

using TWndMethod = std::function<void(TMessage& Message)>;

class TUtilityWindow {
public:
    explicit TUtilityWindow(TWndMethod procedure);
    // Kills the window's timers; a tick already queued never reaches the procedure.
    ~TUtilityWindow();
    TUtilityWindow(const TUtilityWindow&) = delete;
    TUtilityWindow& operator=(const TUtilityWindow&) = delete;

    // Calls the window procedure at once and returns the message's result.
    intptr_t Perform(uint32_t msg, intptr_t wParam, intptr_t lParam);

    // Platform use.
    platform::UtilityReceiver* Receiver() const { return FReceiver; }

private:
    platform::UtilityReceiver* FReceiver; // owned; deleted later when freed while it delivers a tick
};

using HWND = TUtilityWindow*;

// Creates a utility window with the given procedure; DeallocateHWnd frees it.
HWND AllocateHWnd(TWndMethod procedure);
void DeallocateHWnd(HWND window);

// Arms timer id on the window with the period in milliseconds (at least 10); arming an id that
// runs already restarts its period. Returns nonzero on success, 0 when no timer can be created.
uintptr_t SetTimer(HWND window, uintptr_t id, unsigned milliseconds);
// Stops timer id of the window; false when it was not armed.
bool KillTimer(HWND window, uintptr_t id);
// What a window procedure does with a message it does not handle.
void DefWindowProc(HWND window, TMessage& message);

namespace platform {
// The timer-creation service: asked before each timer is armed; returning false refuses it, as
// the system does when it has no timers left. Unset, every timer the event loop can run is armed.
std::function<bool()>& TimerCreationService();
} // namespace platform
