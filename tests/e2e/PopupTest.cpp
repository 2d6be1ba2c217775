// End-to-end tests of the "Input &Filters" circle's popup window: opened, held, pinned and closed
// by real pointer movement, clicks, keys and menu commands, and watched through the window
// manager's view of the program's windows and through screenshots.
#include "GuideTest.h"
#include "PopupLayout.h"

#include <QColor>
#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// The circle's ring as a screenshot shows it, sampled along its middle (0.875 of the half-axes).
struct RingLook {
    double MeanRed = 0;
    double MeanGreen = 0;
    double MeanBlue = 0;
    int NearWhite = 0; // samples with every channel at 225 or more
    std::string Describe() const {
        std::ostringstream text;
        text << "ring mean rgb(" << std::lround(MeanRed) << ", " << std::lround(MeanGreen) << ", "
             << std::lround(MeanBlue) << "), " << NearWhite << " near-white samples";
        return text.str();
    }
};

RingLook SampleRing(const QImage& screen, const QRect& circle) {
    RingLook look;
    const int samples = 24;
    const double halfWidth = circle.width() / 2.0;
    const double halfHeight = circle.height() / 2.0;
    for (int i = 0; i < samples; ++i) {
        double angle = 2 * 3.14159265358979 * i / samples;
        QPoint onRing(static_cast<int>(std::lround(halfWidth + 0.875 * halfWidth * std::cos(angle))),
                      static_cast<int>(std::lround(halfHeight + 0.875 * halfHeight * std::sin(angle))));
        QRgb pixel = screen.pixel(circle.topLeft() + onRing);
        look.MeanRed += qRed(pixel) / double(samples);
        look.MeanGreen += qGreen(pixel) / double(samples);
        look.MeanBlue += qBlue(pixel) / double(samples);
        if (qRed(pixel) >= 225 && qGreen(pixel) >= 225 && qBlue(pixel) >= 225)
            ++look.NearWhite;
    }
    return look;
}

TEST_F(PopupTest, PointingAtTheCircleOpensThePopupAndLeavingClosesIt) {
    EnterCircle();
    auto popup = WaitForPopup();
    ASSERT_TRUE(popup) << "pointing at the circle opened no window captioned Input Filters";
    EXPECT_EQ(desktop->Name(*VisiblePopup()), "Input Filters");
    // The filter panel (177 x 163) over a 58-pixel memo, the buttons and the status bar, at least
    // as wide as the smallest popup; beside the board, clear of the circle.
    EXPECT_GE(popup->Client.width(), 177);
    EXPECT_EQ(popup->Client.height(), 163 + 58 + 51);
    EXPECT_FALSE(popup->Outer().intersects(circle)) << Describe(popup->Outer());
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(popup->Outer())) << Describe(popup->Outer());
    // It belongs to the main window, which keeps it above itself.
    EXPECT_EQ(desktop->TransientFor(*VisiblePopup()), mainWindow) << "the popup does not stay on top";

    MoveTo(blank);
    EXPECT_TRUE(WaitForPopupHidden()) << "leaving the circle for the background left the popup open";
}

// Moving from the circle into the popup holds it open while the pointer stays in it, across its
// own controls and its caption; leaving it then closes it.
TEST_F(PopupTest, MovingIntoThePopupHoldsItUntilThePointerLeavesIt) {
    EnterCircle();
    auto popup = WaitForPopup();
    ASSERT_TRUE(popup) << "pointing at the circle opened no popup";
    const QRect client = popup->Client;
    const QImage opened = desktop->Screenshot();
    ASSERT_FALSE(LooksChecked(opened, client, 7)) << "Filter 7 starts checked";

    MoveTo(CheckBoxText(client, 0).center());
    const QPoint captionMiddle(popup->Outer().left() + 40, client.top() - popup->Frame.top() / 2);
    for (QPoint point :
         {CheckBoxText(client, 5).center(), JumperDrawing(client, 6).center(),
          JumperDrawing(client, 1).center(), Memo(client), PreviousButton(client), NextButton(client),
          DoneButton(client), captionMiddle, CheckBoxText(client, 7).center()})
        MoveTo(point);
    // The click reaches the check box only if the popup is still there; the program answers it
    // after every movement before it.
    ClickAt(CheckBoxText(client, 7).center());
    QImage screen;
    bool answered = WaitUntil(
        [&] {
            screen = desktop->Screenshot();
            return LooksChecked(screen, client, 7);
        },
        settleTimeout);
    EXPECT_TRUE(answered && VisiblePopup())
        << "the popup did not stay open while the pointer moved over it; see " << Save(screen, "popup-held");
    MoveTo(blank);
    EXPECT_TRUE(WaitForPopupHidden()) << "leaving the held popup left it open";
    EXPECT_EQ(SettingsEntryChecked(), false) << "the menu entry stayed checked after the popup closed";
}

TEST_F(PopupTest, ClickingTheCirclePinsThePopup) {
    EnterCircle();
    ASSERT_TRUE(WaitForPopup()) << "pointing at the circle opened no popup";
    ClickAt(circle.center());
    MoveTo(blank);
    EXPECT_EQ(SettingsEntryChecked(), true) << "the menu entry is not checked while the popup is pinned";
    EXPECT_TRUE(VisiblePopup()) << "the pinned popup closed when the pointer left the circle";
}

// Ways of leaving a popup that the pointer holds open or a click has pinned: each closes it, and
// Next and Previous, walking a menu of one entry, open the same popup again, pinned.
enum class Way { DoneButton, CloseBox, CheckedMenuEntry, NextButton, PreviousButton };

struct Leaving {
    const char* Name;
    Way By;
    bool PinFirst; // with a click on the circle; otherwise the pointer holds it from the circle
    bool ReopensPinned;
};

void PrintTo(const Leaving& leaving, std::ostream* stream) {
    *stream << leaving.Name;
}

class PopupLeavingTest : public PopupTest, public ::testing::WithParamInterface<Leaving> {
protected:
    void Leave(Way way, const WindowGeometry& popup) {
        switch (way) {
        case Way::DoneButton:
            return ClickAt(DoneButton(popup.Client));
        case Way::CloseBox:
            return ClickAt(VirtualDesktop::CloseBox(popup));
        case Way::CheckedMenuEntry:
            return ChooseSettingsEntry();
        case Way::NextButton:
            return ClickAt(NextButton(popup.Client));
        case Way::PreviousButton:
            return ClickAt(PreviousButton(popup.Client));
        }
    }
};

TEST_P(PopupLeavingTest, ClosesThePopup) {
    const Leaving& leaving = GetParam();
    EnterCircle();
    auto popup = WaitForPopup();
    ASSERT_TRUE(popup) << "pointing at the circle opened no popup";
    if (leaving.PinFirst)
        ClickAt(circle.center());
    else
        MoveTo(Memo(popup->Client));
    Leave(leaving.By, *popup);
    if (!leaving.ReopensPinned) {
        EXPECT_TRUE(WaitForPopupHidden()) << "the popup stayed open";
        EXPECT_EQ(SettingsEntryChecked(), false) << "the menu entry stayed checked";
        return;
    }
    // Held, the popup would close as the pointer leaves it; opened again pinned, it stays.
    MoveTo(blank);
    EXPECT_EQ(SettingsEntryChecked(), true) << "the menu entry is not checked";
    ASSERT_TRUE(VisiblePopup()) << "the popup did not open again pinned";
    auto reopened = desktop->Geometry(*VisiblePopup());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Client, popup->Client) << "the popup opened again elsewhere";
}

INSTANTIATE_TEST_SUITE_P(EachWay, PopupLeavingTest,
                         ::testing::Values(Leaving{"Done", Way::DoneButton, false, false},
                                           Leaving{"CloseBox", Way::CloseBox, true, false},
                                           Leaving{"CheckedMenuEntry", Way::CheckedMenuEntry, true, false},
                                           Leaving{"Next", Way::NextButton, false, true},
                                           Leaving{"Previous", Way::PreviousButton, false, true}),
                         [](const ::testing::TestParamInfo<Leaving>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(PopupTest, ChoosingTheMenuEntryOpensThePopupPinnedAndChoosingItAgainClosesIt) {
    ChooseSettingsEntry();
    ASSERT_TRUE(WaitForPopup()) << "choosing Settings > Input Filters opened no popup";
    MoveTo(blank);
    EXPECT_EQ(SettingsEntryChecked(), true) << "the menu entry is not checked";
    EXPECT_TRUE(VisiblePopup()) << "the popup opened from the menu is not pinned";

    ChooseSettingsEntry();
    EXPECT_TRUE(WaitForPopupHidden()) << "choosing the checked entry left the popup open";
}

// The user moves and enlarges the popup and checks Filter 3; after Done, pointing at the circle
// brings back the same window, where and as large as it was, with Filter 3 checked and FJ3 closed.
TEST_F(PopupTest, OpensAgainWhereAndAsTheUserLeftIt) {
    EnterCircle();
    auto first = WaitForPopup();
    ASSERT_TRUE(first) << "pointing at the circle opened no popup";
    ClickAt(circle.center()); // pinned, so that it stays while the window manager moves it
    const QImage before = desktop->Screenshot();
    const QImage openJumper = before.copy(JumperDrawing(first->Client, 3));

    WindowId window = *VisiblePopup();
    desktop->Run({"xdotool", "windowsize", std::to_string(window), "240", "320"});
    desktop->Run({"xdotool", "windowmove", std::to_string(window), "700", "60"});
    std::optional<WindowGeometry> moved;
    ASSERT_TRUE(WaitUntil(
        [&] {
            moved = desktop->Geometry(window);
            return moved && moved->Client.size() == QSize(240, 320) && moved->Outer().left() == 700;
        },
        settleTimeout))
        << "the window manager did not move and resize the popup";

    ClickAt(CheckBoxText(moved->Client, 3).center());
    QImage screen;
    ASSERT_TRUE(WaitUntil(
        [&] {
            screen = desktop->Screenshot();
            return LooksChecked(screen, moved->Client, 3);
        },
        settleTimeout))
        << "clicking Filter 3 did not check it; see " << Save(screen, "popup-check");
    const QImage closedJumper = screen.copy(JumperDrawing(moved->Client, 3));
    ASSERT_GT(DifferentPixels(closedJumper, openJumper), 50) << "FJ3 looks the same open and closed";

    ClickAt(DoneButton(moved->Client));
    ASSERT_TRUE(WaitForPopupHidden()) << "Done left the popup open";
    MoveTo(blank);
    EnterCircle();
    auto reopened = WaitForPopup();
    ASSERT_TRUE(reopened) << "pointing at the circle again opened no popup";
    EXPECT_EQ(reopened->Client, moved->Client) << Describe(reopened->Client);
    bool restored = WaitUntil(
        [&] {
            screen = desktop->Screenshot();
            return LooksChecked(screen, reopened->Client, 3) &&
                   DifferentPixels(screen.copy(JumperDrawing(reopened->Client, 3)), closedJumper) < 10;
        },
        settleTimeout);
    EXPECT_TRUE(restored) << "Filter 3 or FJ3 lost its state; see " << Save(screen, "popup-reopened");
    EXPECT_FALSE(LooksChecked(screen, reopened->Client, 2));
    // Opened again unpinned: leaving the circle closes it.
    MoveTo(blank);
    EXPECT_TRUE(WaitForPopupHidden()) << "the popup opened again pinned";
}

// Inside the popup a filter's check box and jumper drawing mirror each other, whichever the user
// changes and whether with the mouse or the space bar. Each step starts where the last ended.
enum class Input { ClickCheckBox, ClickJumper, SpaceOnCheckBox };

struct FilterStep {
    const char* Name;
    Input Using;
    bool Checked; // and so the jumper closed
};

TEST_F(PopupTest, CheckBoxesAndJumperDrawingsMirrorEachOther) {
    const int filter = 3;
    ChooseSettingsEntry(); // opens it pinned, so that the pointer may come and go
    auto popup = WaitForPopup();
    ASSERT_TRUE(popup) << "choosing Settings > Input Filters opened no popup";
    const QRect client = popup->Client;
    QImage screen = desktop->Screenshot();
    const QImage openJumper = screen.copy(JumperDrawing(client, filter));
    // FJ4's drawing, without the rows it shares with FJ3's.
    auto otherJumper = [&](const QImage& image) {
        return image.copy(JumperDrawing(client, filter + 1).adjusted(0, 0, 0, -2));
    };
    const QImage otherBefore = otherJumper(screen);

    const FilterStep steps[] = {
        {"click the check box", Input::ClickCheckBox, true},
        {"click the jumper drawing", Input::ClickJumper, false},
        {"click the jumper drawing again", Input::ClickJumper, true},
        {"press space on the check box", Input::SpaceOnCheckBox, false},
        {"press space again", Input::SpaceOnCheckBox, true},
        {"click the check box again", Input::ClickCheckBox, false},
    };
    for (const FilterStep& step : steps) {
        SCOPED_TRACE(step.Name);
        switch (step.Using) {
        case Input::ClickCheckBox:
            ClickAt(CheckBoxText(client, filter).center());
            break;
        case Input::ClickJumper:
            ClickAt(JumperDrawing(client, filter).center());
            break;
        case Input::SpaceOnCheckBox:
            // The check box keeps the focus from the first click; a jumper drawing takes none.
            desktop->PressKeys("space");
            break;
        }
        bool mirrored = WaitUntil(
            [&] {
                screen = desktop->Screenshot();
                bool closed = DifferentPixels(screen.copy(JumperDrawing(client, filter)), openJumper) > 50;
                return LooksChecked(screen, client, filter) == step.Checked && closed == step.Checked;
            },
            settleTimeout);
        EXPECT_TRUE(mirrored) << "expected Filter 3 " << (step.Checked ? "checked" : "unchecked")
                              << " and FJ3 " << (step.Checked ? "closed" : "open") << "; see "
                              << Save(screen, "popup-mirror");
        EXPECT_EQ(DifferentPixels(otherJumper(screen), otherBefore), 0) << "FJ4 changed too";
        if (!mirrored)
            return;
    }
}

// The ring over the photo is idle while the popup is closed, bright (with a white core) while the
// popup is open and active, lit when another window is active, and idle again once it closes.
enum class RingState { Idle, Lit, Bright };

const char* Name(RingState state) {
    switch (state) {
    case RingState::Idle:
        return "idle";
    case RingState::Lit:
        return "lit";
    case RingState::Bright:
        break;
    }
    return "bright";
}

TEST_F(PopupTest, TheRingLightsUpWhileThePopupIsOpen) {
    QImage screen = desktop->Screenshot();
    const RingLook idle = SampleRing(screen, circle);
    // The lit and bright looks lay the ring over the photo more strongly than the idle look.
    auto looksLike = [&](const RingLook& look, RingState state) {
        double lift = (look.MeanRed + look.MeanGreen) - (idle.MeanRed + idle.MeanGreen);
        switch (state) {
        case RingState::Idle:
            return std::abs(lift) < 12 && look.NearWhite == idle.NearWhite;
        case RingState::Lit:
            return lift > 30 && look.NearWhite == 0;
        case RingState::Bright:
            break;
        }
        return look.NearWhite >= 6;
    };
    ASSERT_EQ(idle.NearWhite, 0) << "the idle ring has a white core: " << idle.Describe();

    std::optional<WindowGeometry> popup;
    struct Step {
        const char* Name;
        std::function<void()> Act;
        RingState Expected;
    };
    const Step steps[] = {
        {"point at the circle",
         [&] {
             EnterCircle();
             popup = WaitForPopup();
         },
         RingState::Bright},
        {"pin it and activate the main window",
         [&] {
             ClickAt(circle.center());
             ClickAt(blank);
         },
         RingState::Lit},
        {"activate the popup by clicking into it", [&] { ClickAt(Memo(popup->Client)); }, RingState::Bright},
        {"close it with Done", [&] { ClickAt(DoneButton(popup->Client)); }, RingState::Idle},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Act();
        ASSERT_TRUE(popup) << "pointing at the circle opened no popup";
        RingLook look;
        bool shown = WaitUntil(
            [&] {
                screen = desktop->Screenshot();
                look = SampleRing(screen, circle);
                return looksLike(look, step.Expected);
            },
            settleTimeout);
        EXPECT_TRUE(shown) << "expected the " << Name(step.Expected) << " look; " << look.Describe()
                           << " (idle: " << idle.Describe() << "); see " << Save(screen, "popup-ring");
    }
}

} // namespace
