/*
 * Swaps the program's platform services for test doubles and waits on the Qt event loop.
 * MessageBoxRecorder and FakeDesktop each save the services they replace when constructed and put
 * them back when destroyed, so nested ones unwind in C++'s reverse destruction order.
 * FailOnUnexpectedMessageBoxes keeps the desktop's own message box aside for DesktopMessageBox
 * before installing its failing one, so DesktopMessageBox only reaches the real box after it has
 * run.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

namespace {
decltype(PlatformServices::MessageBox)& desktopMessageBoxService() {
    // Filled by FailOnUnexpectedMessageBoxes with the service it replaced.
    static decltype(PlatformServices::MessageBox) service;
    return service;
}
} // namespace

void FailOnUnexpectedMessageBoxes() {
    desktopMessageBoxService() = Services().MessageBox;
    Services().MessageBox = [](const std::string& text, const std::string& caption, int flags) {
        ADD_FAILURE() << "unexpected message box \"" << caption << "\": " << text;
        // The low four bits select the button set; the reply is the button that closes the box
        // without agreeing, so MB_YESNO gets IDNO and MB_OKCANCEL gets IDCANCEL.
        switch (flags & 0xF) {
        case MB_OKCANCEL:
        case MB_RETRYCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
        }
    };
}

int DesktopMessageBox(const std::string& text, const std::string& caption, int flags) {
    return desktopMessageBoxService()(text, caption, flags);
}

MessageBoxRecorder::MessageBoxRecorder(int answer) : Answer(answer), FPrevious(Services().MessageBox) {
    // Captures this, so the recorder must outlive every box shown while it is installed.
    Services().MessageBox = [this](const std::string& text, const std::string& caption, int flags) {
        Boxes.push_back({text, caption, flags});
        if (WhileOpen)
            WhileOpen();
        return Answer;
    };
}

MessageBoxRecorder::~MessageBoxRecorder() {
    Services().MessageBox = FPrevious;
}

FakeDesktop::FakeDesktop(int screenWidth, int screenHeight)
    : ScreenSize{screenWidth, screenHeight}, FPrevious(Services()) {
    // The lambdas read the members on each call, so a test can move Cursor or change ScreenSize
    // after construction.
    Services().CursorPos = [this] {
        return Cursor;
    };
    Services().ScreenSize = [this] {
        return ScreenSize;
    };
}

FakeDesktop::~FakeDesktop() {
    // Only the two replaced services are restored; any other service changed meanwhile stays as it
    // is.
    Services().CursorPos = FPrevious.CursorPos;
    Services().ScreenSize = FPrevious.ScreenSize;
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMilliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMilliseconds)
            return false;
        // Waits at most 10 ms for events, then sleeps 1 ms so the loop does not spin while nothing
        // is pending.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void ProcessPendingEvents() {
    // Five passes let events posted while earlier ones were handled run too.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TColor PaintedPixel(TWinControl& window, int x, int y) {
    TBitmap* buffer = window.BackBuffer();
    // Outside the client area, or with no back buffer yet, the answer is clNone.
    if (buffer == nullptr || x < 0 || y < 0 || x >= window.ClientWidth() || y >= window.ClientHeight())
        return clNone;
    // A plain-fill window paints what its buffer does not cover in its colour, straight on the screen.
    if (x >= buffer->Width() || y >= buffer->Height())
        return window.PaintsPlainFill() ? window.Color() : clNone;
    QRgb value = buffer->Image().pixel(x, y);
    return RGB(qRed(value), qGreen(value), qBlue(value));
}
