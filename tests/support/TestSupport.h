// Helpers shared by the tests: answering message boxes without a modal window, replacing the
// cursor and screen services, and waiting on conditions instead of sleeping.
#pragma once

#include "platform/Forms.h"

#include <functional>
#include <string>
#include <vector>

// Records every message box shown while it lives and answers each with a fixed reply; a test that
// expects boxes makes one.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = IDOK);
    ~MessageBoxRecorder();
    struct Box {
        std::string Text;
        std::string Caption;
        int Flags;
    };
    std::vector<Box> Boxes;
    int Answer;
    // Runs while a box is open, before it is answered, as the box's own message loop would let
    // timers and posted messages run; unset, the box is answered at once.
    std::function<void()> WhileOpen;

private:
    decltype(PlatformServices::MessageBox) FPrevious;
};

// In tests, the message-box service outside a MessageBoxRecorder: a box no test expected fails the
// running test at once with the box's caption and text, and is answered at once as if closed (OK,
// Cancel or No), so that nothing waits for a click that never comes. Installed by the tests' main.
void FailOnUnexpectedMessageBoxes();

// The real desktop message box, modal, for the tests of the box itself.
int DesktopMessageBox(const std::string& text, const std::string& caption, int flags);

// Replaces the screen size and cursor position for as long as it lives.
class FakeDesktop {
public:
    FakeDesktop(int screenWidth, int screenHeight);
    ~FakeDesktop();
    TPoint Cursor{0, 0};
    TSize ScreenSize;

private:
    PlatformServices FPrevious;
};

// Processes events until condition holds or the timeout passes; returns whether it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

// Lets the event loop run until no more events are pending (paints, posted messages).
void ProcessPendingEvents();

// A pixel of a window as it was last painted: from its back buffer, or its colour where a plain-fill
// window has no buffer ($00BBGGRR; clNone before the first paint).
TColor PaintedPixel(TWinControl& window, int x, int y);
