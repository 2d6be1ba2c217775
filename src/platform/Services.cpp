/*
 * Provides the desktop versions of the platform services with Qt: a message box driven by MB_
 * flags that returns ID codes, the cursor position, and the primary screen's size. Services()
 * builds them once in a function-local static and returns a reference, so each function can be
 * replaced in place. TScreen and GetCursorPos read through it rather than asking Qt directly.
 */
#include "Services.h"

#include "Application.h"
#include "Form.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <vector>

TScreen* Screen = nullptr;

int TScreen::Width() const {
    // Reads through Services(), so a replaced ScreenSize also changes what Screen reports.
    return Services().ScreenSize().Width;
}
int TScreen::Height() const {
    return Services().ScreenSize().Height;
}

namespace {
// The window a message box belongs to: the application's main window, once it exists.
QWidget* messageBoxOwner() {
    // Before a main form exists, the box has no owner window.
    if (Application == nullptr || Application->MainForm() == nullptr)
        return nullptr;
    return Application->MainForm()->Window();
}

// The box belongs to the main window and is modal to every window of the program. It always stays
// on top, raised and active as it appears: the program's stay-on-top windows (the help window,
// popups) would otherwise hide a box that holds the keyboard while it waits for an answer.
int desktopMessageBox(const std::string& text, const std::string& caption, int flags) {
    // QPointer becomes null if that window is destroyed while the box waits.
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QMessageBox box(messageBoxOwner());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    // The 0xF0 bits choose the icon, and any other value shows none.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Queued, so it runs only once exec() has started its loop and the box is showing.
    QMetaObject::invokeMethod(
        &box,
        [&box] {
            box.raise();
            box.activateWindow();
        },
        Qt::QueuedConnection);
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Choice> choices;
    // The low four bits choose the buttons, and unknown values give a lone OK.
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const Choice& choice : choices)
        box.addButton(choice.button);
    // MB_DEFBUTTON2 picks the second button only when there is one, so MB_OKCANCEL | MB_DEFBUTTON2
    // makes Cancel the default.
    size_t defaultIndex = (flags & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(choices[defaultIndex].button);
    auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    // Gives the focus back to the window that had it, if that window still exists and is shown.
    if (previouslyActive != nullptr && previouslyActive->isVisible())
        previouslyActive->activateWindow();
    for (const Choice& choice : choices) {
        if (choice.button == pressed)
            return choice.answer;
    }
    // A result that matches no button counts as Cancel when two buttons were offered, and as OK
    // otherwise.
    return choices.size() > 1 ? IDCANCEL : IDOK;
}
} // namespace

PlatformServices& Services() {
    static PlatformServices services{desktopMessageBox,
                                     [] {
                                         QPoint p = QCursor::pos();
                                         return TPoint{p.x(), p.y()};
                                     },
                                     [] {
                                         QScreen* screen = QGuiApplication::primaryScreen();
                                         // Without a primary screen, 1024 by 768 is reported.
                                         QSize size = screen != nullptr ? screen->size() : QSize(1024, 768);
                                         return TSize{size.width(), size.height()};
                                     }};
    return services;
}

TPoint GetCursorPos() {
    return Services().CursorPos();
}
