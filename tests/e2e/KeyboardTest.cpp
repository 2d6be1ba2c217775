// End-to-end test of the guide worked with the keyboard alone: the pointer is parked in a corner of
// the screen before the program starts and never moves, and every step is a key press. What each
// key did is read from the window manager's view of the program's windows and from screenshots.
#include "GuideTest.h"
#include "PopupLayout.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A corner of the screen, on the main window's empty background once it is maximized.
const QPoint parkedPointer(VirtualDesktop::ScreenWidth - 1, VirtualDesktop::ScreenHeight - 1);

// A filter's row in the open popup as the screen shows it: the box's mark, its text (where the
// focus mark of the box is drawn) and the jumper drawing.
struct FilterLook {
    bool Checked = false;
    bool JumperClosed = false;
    QImage Text;
    QImage Jumper;
};

class KeyboardWalk : public PopupTest {
protected:
    void PrepareDesktop() override { desktop->MoveMouse(parkedPointer.x(), parkedPointer.y()); }

    // The jumper drawing inside its one-pixel edge, where the focus mark is drawn, and clear of
    // the rows it shares with its neighbours.
    static QRect JumperInside(const QRect& client, int filter) {
        return JumperDrawing(client, filter).adjusted(1, 2, -1, -2);
    }

    // Takes the open jumper drawings while every filter is clear, to tell a closed one by.
    void LearnOpenJumpers(const QImage& screen, const QRect& client) {
        for (int filter = 0; filter < 8; ++filter)
            openJumpers[filter] = screen.copy(JumperInside(client, filter));
    }

    FilterLook Look(const QImage& screen, const QRect& client, int filter) const {
        FilterLook look;
        look.Checked = LooksChecked(screen, client, filter);
        look.JumperClosed =
            DifferentPixels(screen.copy(JumperInside(client, filter)), openJumpers[filter]) > 40;
        look.Text = screen.copy(CheckBoxText(client, filter));
        look.Jumper = screen.copy(JumperDrawing(client, filter));
        return look;
    }

    // Waits until filter's box and jumper drawing both show the state; returns the row's look.
    FilterLook WaitForFilter(const QRect& client, int filter, bool checked, const std::string& after) {
        QImage screen;
        FilterLook look;
        bool shown = WaitUntil(
            [&] {
                screen = desktop->Screenshot();
                look = Look(screen, client, filter);
                return look.Checked == checked && look.JumperClosed == checked;
            },
            settleTimeout);
        EXPECT_TRUE(shown) << "after " << after << ", Filter " << filter << " should be "
                           << (checked ? "checked with its jumper closed" : "clear with its jumper open")
                           << "; see " << Save(screen, "keyboard-filter");
        return look;
    }

    // Waits for the popup to come and become active; returns its area on the screen.
    std::optional<QRect> WaitForActivePopup() {
        auto geometry = WaitForPopup();
        if (!geometry)
            return std::nullopt;
        if (auto window = VisiblePopup(); !window || !WaitUntilActive(*window))
            return std::nullopt;
        return geometry->Client;
    }

    void Press(const std::string& keys, int times = 1) {
        for (int i = 0; i < times; ++i)
            desktop->PressKeys(keys);
    }

    std::array<QImage, 8> openJumpers;
};

TEST_F(KeyboardWalk, WorksTheWholeGuideWithoutThePointer) {
    // The help window was closed with Alt+F4; the main window has the keyboard again.
    ASSERT_TRUE(WaitUntilActive(mainWindow)) << "the main window did not become active again";

    // Settings > Input Filters opens the popup pinned, the focus on Filter 0.
    Press("alt+s");
    Press("f");
    auto client = WaitForActivePopup();
    ASSERT_TRUE(client) << "Alt+S, F opened no active popup";
    LearnOpenJumpers(desktop->Screenshot(), *client);
    Press("space");
    FilterLook boxFocused = WaitForFilter(*client, 0, true, "Space in the new popup");
    if (HasFailure())
        return;
    // Tab goes to the row's jumper drawing, which shows the focus mark that leaves the box.
    Press("Tab");
    QImage screen;
    ASSERT_TRUE(WaitUntil(
        [&] {
            screen = desktop->Screenshot();
            FilterLook look = Look(screen, *client, 0);
            return DifferentPixels(look.Text, boxFocused.Text) > 0 &&
                   DifferentPixels(look.Jumper, boxFocused.Jumper) > 10;
        },
        settleTimeout))
        << "Tab from Filter 0 did not move the focus mark to its jumper drawing; see "
        << Save(screen, "keyboard-jumper-focus");
    Press("space");
    WaitForFilter(*client, 0, false, "Space on FJ0");
    // The next Tab goes on to the next row's box.
    Press("Tab");
    Press("space");
    WaitForFilter(*client, 1, true, "Tab, Space");
    Press("Tab");
    Press("space");
    WaitForFilter(*client, 1, false, "Tab, Space on FJ1");
    if (HasFailure())
        return;

    // Back past the first box to the buttons at the end of the window: Done, Next, Previous.
    // Next and Previous close the popup and open the board's one circle's popup again, the focus
    // on Filter 0 once more, so that Space checks it.
    const struct {
        const char* Button;
        int ShiftTabs; // from FJ1
        bool Checked;
    } steps[] = {{"Next", 5, true}, {"Previous", 6, false}};
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(steps[step].Button);
        // After the first step the focus is on Filter 0, two stops further back.
        Press("shift+Tab", steps[step].ShiftTabs - (step == 0 ? 0 : 3));
        Press("Return");
        client = WaitForActivePopup();
        ASSERT_TRUE(client) << "the popup did not come back";
        Press("space");
        WaitForFilter(*client, 0, steps[step].Checked, std::string(steps[step].Button) + ", Space");
    }
    // Done, the last control, closes the popup.
    Press("shift+Tab");
    Press("Return");
    ASSERT_TRUE(WaitForPopupHidden()) << "Done left the popup on the screen";
    ASSERT_TRUE(WaitUntilActive(mainWindow)) << "the main window did not become active after Done";

    // Help > Technical Support, closed with Esc.
    Press("alt+h");
    Press("t");
    auto support = WaitForWindow(supportWindowName);
    ASSERT_TRUE(support) << "Alt+H, T opened no support window";
    ASSERT_TRUE(WaitUntilActive(*support)) << "the support window did not become active";
    Press("Escape");
    ASSERT_TRUE(WaitUntil([&] { return desktop->FindWindows(ProgramId(), supportWindowName).empty(); },
                          settleTimeout))
        << "Esc left the support window on the screen";
    ASSERT_TRUE(WaitUntilActive(mainWindow)) << "the main window did not become active again";

    // Help > How to use this program, then its Start button (Enter): the tour opens the first
    // circle's popup pinned, the focus on Filter 0; Esc is Done.
    Press("alt+h");
    Press("o");
    auto help = WaitForWindow(helpWindowName);
    ASSERT_TRUE(help) << "Alt+H, O opened no help window";
    ASSERT_TRUE(WaitUntilActive(*help)) << "the help window did not become active";
    Press("Return");
    client = WaitForActivePopup();
    ASSERT_TRUE(client) << "Start opened no active popup";
    Press("space");
    WaitForFilter(*client, 0, true, "Start, Space");
    Press("Escape");
    ASSERT_TRUE(WaitForPopupHidden()) << "Esc left the popup on the screen";

    // File > Exit ends the program.
    ASSERT_TRUE(WaitUntilActive(mainWindow)) << "the main window did not become active after Esc";
    Press("alt+f");
    Press("e");
    auto status = program->Process().WaitForExit(settleTimeout);
    ASSERT_TRUE(status) << "Alt+F, E left the program running";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(desktop->MouseLocation(), parkedPointer) << "the pointer moved";
}

} // namespace
