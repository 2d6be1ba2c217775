// Message boxes on the desktop: owned by the main window, modal to all of the program, and above
// its stay-on-top windows.
#include "support/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Looks at the box on screen from inside its modal loop, then answers it.
struct ShownBox {
    QWidget* Parent = nullptr;
    Qt::WindowModality Modality = Qt::NonModal;
    bool StaysOnTop = false;
};

ShownBox showDesktopBox(int flags) {
    ShownBox shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        shown = {box->parentWidget(), box->windowModality(),
                 box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
        box->defaultButton()->click();
    });
    DesktopMessageBox("text", "caption", flags);
    return shown;
}

// Every box stays on top, whatever its flags ask: a box that waits for an answer must never be
// hidden by the program's own stay-on-top windows.
TEST(DesktopMessageBox, BelongsToTheMainWindowIsModalToAllAndAlwaysTopmost) {
    TForm main(nullptr);
    TForm* previous = Application->MainForm();
    Application->SetMainForm(&main);
    main.Show();
    ShownBox plain = showDesktopBox(MB_OK | MB_ICONERROR);
    ShownBox topmost = showDesktopBox(MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST);
    Application->SetMainForm(previous);

    for (const ShownBox& shown : {plain, topmost}) {
        EXPECT_EQ(shown.Parent, main.Window());
        EXPECT_EQ(shown.Modality, Qt::ApplicationModal);
    }
    EXPECT_TRUE(plain.StaysOnTop);
    EXPECT_TRUE(topmost.StaysOnTop);
}

} // namespace
