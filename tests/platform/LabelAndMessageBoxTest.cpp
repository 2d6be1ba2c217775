// Labels painted by their parent, and message boxes on the desktop: owned by the main window,
// modal to all of the program, above stay-on-top windows when the flags ask for it.
#include "platform/StdCtrls.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Label, AutoSizeFollowsTheTextAndAnAlignedLabelOnlyItsHeight) {
    TForm form(nullptr);
    form.SetClientWidth(400);
    TLabel label(&form);
    label.SetParent(&form);
    label.SetCaption("Short");
    int shortWidth = label.Width();
    label.SetCaption("A much longer caption than that");
    EXPECT_GT(label.Width(), shortWidth);
    int oneLine = label.Height();
    TFont big = label.Font();
    big.SetSize(18);
    label.SetFont(big);
    EXPECT_GT(label.Height(), oneLine);

    label.SetAlign(alTop);
    EXPECT_EQ(label.BoundsRect(), Bounds(0, 0, 400, label.Height()));
    label.SetCaption("x");
    EXPECT_EQ(label.Width(), 400) << "the alignment keeps the width";
}

TEST(Label, PaintsItsCaptionAlignedOverItsParentsColourUnlessTransparent) {
    struct Case {
        TAlignment Alignment;
        bool Transparent;
        int InkFrom, InkTo; // where the text may lie, in tenths of the width
    };
    const Case cases[] = {
        {taLeftJustify, false, 0, 5}, {taCenter, false, 2, 8}, {taRightJustify, true, 5, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Alignment);
        TForm form(nullptr);
        form.SetColor(clWhite);
        form.SetClientWidth(400);
        form.SetClientHeight(60);
        TLabel label(&form);
        label.SetParent(&form);
        label.SetAutoSize(false);
        label.SetBounds(0, 0, 400, 30);
        label.SetCaption("Label");
        TFont font = label.Font();
        font.Color = clBlack;
        label.SetFont(font);
        label.SetAlignment(c.Alignment);
        label.SetTransparent(c.Transparent);
        form.Show();
        form.Repaint();
        ASSERT_TRUE(WaitFor([&] { return form.BackBuffer() != nullptr; }));
        int inkInside = 0, inkOutside = 0, background = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 400; ++x) {
                TColor pixel = PaintedPixel(form, x, y);
                bool ink = pixel != clWhite;
                bool inside = x >= c.InkFrom * 40 && x < c.InkTo * 40;
                inkInside += ink && inside;
                inkOutside += ink && !inside;
                background += pixel == clWhite;
            }
        EXPECT_GT(inkInside, 20);
        EXPECT_EQ(inkOutside, 0);
        EXPECT_GT(background, 400 * 30 / 2) << "the parent's white, not the button face";
    }
}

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
