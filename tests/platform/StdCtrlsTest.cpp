// The standard controls: labels painted by their parent, panels, check boxes and memos.
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// --- Labels ---

TEST(Label, AutoSizeFollowsTheTextAndAnAlignedLabelOnlyItsHeight) {
    TForm form(nullptr);
    form.SetClientWidth(400);
    TLabel label(&form);
    label.SetParent(&form);
    label.SetCaption("Short");
    // With auto-size on from the start, the width follows the caption, so a longer caption must
    // widen it.
    int shortWidth = label.Width();
    label.SetCaption("A much longer caption than that");
    EXPECT_GT(label.Width(), shortWidth);
    int oneLine = label.Height();
    TFont big = label.Font();
    big.SetSize(18);
    label.SetFont(big);
    // A larger font must also raise the auto-sized height.
    EXPECT_GT(label.Height(), oneLine);

    label.SetAlign(alTop);
    // alTop puts the label at the parent's top and stretches it to the 400-pixel client width,
    // leaving only the height to auto-size.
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
        // Auto-size is turned off so the fixed 400 by 30 bounds, not the caption, decide where the
        // alignment places the text.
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
        // Pixels are read from the form's back buffer, so the test waits until the form has one.
        ASSERT_TRUE(WaitFor([&] { return form.BackBuffer() != nullptr; }));
        int inkInside = 0, inkOutside = 0, background = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 400; ++x) {
                TColor pixel = PaintedPixel(form, x, y);
                bool ink = pixel != clWhite;
                // Each tenth of the 400-pixel width is 40 pixels, so the centred case allows ink
                // from x 80 to x 319.
                bool inside = x >= c.InkFrom * 40 && x < c.InkTo * 40;
                inkInside += ink && inside;
                inkOutside += ink && !inside;
                // Any non-white pixel counts as ink, antialiased edges included.
                background += pixel == clWhite;
            }
        // More than 20 ink pixels show the caption was drawn; none outside the band shows the
        // alignment held.
        EXPECT_GT(inkInside, 20);
        EXPECT_EQ(inkOutside, 0);
        EXPECT_GT(background, 400 * 30 / 2) << "the parent's white, not the button face";
    }
}

// --- Panels ---

TEST(Panel, DrawsItsCaptionCentred) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    TPanel panel(&form);
    panel.SetParent(&form);
    panel.SetBounds(10, 10, 200, 60);
    // With no outer bevel, no border pixels darken the edges and widen the measured box.
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clWhite);
    TFont font = panel.Font();
    font.Color = clBlack;
    font.Height = -20;
    panel.SetFont(font);
    panel.SetCaption("MMMM");
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return panel.BackBuffer() != nullptr; }));
    // Lets queued events run before the pixels are read.
    ProcessPendingEvents();

    // The box around the caption's dark pixels sits in the middle of the panel.
    int left = 200, right = -1, top = 60, bottom = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (GetRValue(PaintedPixel(panel, x, y)) < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "no caption drawn";
    // The panel is 200 by 60, so a centred caption's box has its middle near x 100 and y 30,
    // within 3 and 4 pixels.
    EXPECT_NEAR((left + right) / 2.0, 100, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 30, 4);
    form.Hide();
}

// --- Check boxes ---

TEST(CheckBox, ANewCheckedStateFiresOnClickOnceWhetherSetOrClicked) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    box->SetBounds(10, 10, 120, 20);
    box->SetCaption("Filter 3");
    std::vector<bool> clicks; // the state each OnClick saw
    box->OnClick = [&](TObject* sender) {
        // Reading Checked() inside the handler shows the new state is already set when OnClick
        // fires.
        clicks.push_back(CheckedCast<TCheckBox>(sender)->Checked());
    };
    form.Show();
    // The mouse and key input below need the form on screen.
    ASSERT_TRUE(WaitFor([&] { return form.Window()->isVisible(); }));

    box->SetChecked(true);
    box->SetChecked(true); // the same value again: nothing
    EXPECT_EQ(clicks, std::vector<bool>{true});
    EXPECT_TRUE(static_cast<QCheckBox*>(box->Widget())->isChecked());
    // A click at 8,10, near the left of the 120 by 20 widget, toggles the state back and fires
    // OnClick with false.
    QTest::mouseClick(box->Widget(), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
    EXPECT_FALSE(box->Checked());
    box->SetFocus();
    // Space toggles only a focused check box, so focus is set first.
    QTest::keyClick(box->Widget(), Qt::Key_Space);
    EXPECT_EQ(clicks, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(box->Checked());
    box->SetChecked(false);
    EXPECT_EQ(clicks, (std::vector<bool>{true, false, true, false}));
}

// --- Memos ---

TEST(Memo, SplitsItsTextAtEveryKindOfLineEnd) {
    TMemo memo(nullptr);
    memo.SetText("one\r\ntwo\nthree\rfour\r\n");
    // CR LF, LF and a lone CR each end a line; the trailing CR LF leaves an empty last line.
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"one", "two", "three", "four", ""}));
    // Text joins the lines with LF alone, so the empty last line shows as a trailing LF.
    EXPECT_EQ(memo.Text(), "one\ntwo\nthree\nfour\n");
    EXPECT_EQ(memo.ShownText(), memo.Text());
}

// Lines beyond ten thousand characters are shown cut, with an ellipsis; the memo keeps them whole.
TEST(Memo, ShowsALineOfMoreThanTenThousandCharactersCutWithAnEllipsis) {
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string euro = "\xE2\x82\xAC";     // one character of three bytes
    const std::string plug = "\xF0\x9F\x94\x8C"; // one character outside the Basic Multilingual Plane
    struct LineCase {
        const char* Name;
        std::string Line;
        std::string Shown;
    };
    auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // The limit counts UTF-16 units: a three-byte euro is one unit, so 10000 of them fit; a plug
    // is two, so after the leading x, 4999 plugs make 9999 units and a 5000th would reach 10001.
    const LineCase cases[] = {
        {"ten thousand characters", std::string(10000, 'x'), std::string(10000, 'x')},
        {"one more", std::string(10001, 'x'), std::string(10000, 'x') + ellipsis},
        {"a million", std::string(1000000, 'x'), std::string(10000, 'x') + ellipsis},
        {"characters of three bytes", repeated(euro, 10001), repeated(euro, 10000) + ellipsis},
        // Each counts twice towards the limit and is never cut in half.
        {"characters beyond the plane", "x" + repeated(plug, 6000), "x" + repeated(plug, 4999) + ellipsis},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemo memo(nullptr);
        memo.SetLines({"before", c.Line, "after"});
        EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"before", c.Line, "after"}));
        // Only the long line is cut in ShownText; Lines() returns it whole and its neighbours stay
        // untouched.
        EXPECT_EQ(memo.ShownText(), "before\n" + c.Shown + "\nafter");
    }
}

} // namespace
