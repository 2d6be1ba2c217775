// The circles' menus, linked circles, Previous and Next and the tour, on a board made for them
// (tests/SetupCtrls/boards/TourBoard.board) read through the program's own reader.
#include "template.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "platform/Reader.h"
#include "platform/qt/WidgetBridge.h"
#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class TourBoard : public ::testing::Test {
protected:
    void SetUp() override { Open({}); }
    // Reads the board; prepare runs before the window is first shown and painted.
    void Open(const std::function<void(TMainForm&)>& prepare) {
        form = std::make_unique<TMainForm>(nullptr, DefinitionReader::ReadTextFile(TOUR_BOARD_PATH),
                                           TOUR_BOARD_PATH);
        if (prepare)
            prepare(*form);
        form->Show();
        ASSERT_TRUE(WaitFor([&] { return Circle("TrimCircle")->Initialized(); }));
    }
    void TearDown() override {
        form.reset();
        ProcessPendingEvents();
    }

    TBoardHighlight* Circle(const std::string& name) const {
        return dynamic_cast<TBoardHighlight*>(form->FindComponent(name));
    }
    TMenuItem* Item(const std::string& name) const {
        return dynamic_cast<TMenuItem*>(form->FindComponent(name));
    }
    TBoardImage* Board() const { return dynamic_cast<TBoardImage*>(form->FindComponent("BoardImage1")); }
    // The popup that shows a circle's group, whichever linked circle made it.
    TPopupForm* PopupShowing(const std::string& caption) const {
        for (int i = 0; i < Application->FormCount(); ++i)
            if (auto* popup = dynamic_cast<TPopupForm*>(Application->Forms(i));
                popup != nullptr && popup->Caption() == caption)
                return popup;
        return nullptr;
    }
    bool Open(const std::string& caption) const {
        TPopupForm* popup = PopupShowing(caption);
        return popup != nullptr && popup->Visible();
    }

    void PointAt(TPoint point) {
        desktop.Cursor = point;
        platform::MouseTracker::update();
        ProcessPendingEvents();
    }
    void Enter(const std::string& circle) {
        TBoardHighlight* c = Circle(circle);
        PointAt(c->ClientToScreen({c->Width() / 2, c->Height() / 2}));
    }
    void LeaveToOutside() { PointAt({805, 5}); }
    void Choose(const std::string& item) {
        Item(item)->Action()->trigger();
        ProcessPendingEvents();
    }
    // A click of the mouse on a circle, through the board's window.
    void ClickOn(const std::string& name) {
        TBoardHighlight* c = Circle(name);
        PointAt(c->ClientToScreen({c->Width() / 2, c->Height() / 2}));
        TPoint p = c->OffsetInWindow();
        QTest::mouseClick(Board()->Widget(), Qt::LeftButton, {}, QPoint(p.X + c->Width() / 2, p.Y + c->Height() / 2));
        ProcessPendingEvents();
    }
    void Press(const std::string& caption, const char* button) {
        auto* control = dynamic_cast<TWinControl*>(PopupShowing(caption)->FindComponent(button));
        QTest::mouseClick(control->Widget(), Qt::LeftButton);
        ProcessPendingEvents();
    }

    FakeDesktop desktop{1024, 768};
    std::unique_ptr<TMainForm> form;
};

struct MenuEntry {
    std::string Name;
    std::string Caption;
};

struct TypeMenu {
    std::string Name;
    std::string Caption;
    std::vector<MenuEntry> Entries;
};

// The type menus stand before Help in the order Settings, Calibration, Options although the
// circles painted Options first; names take the smallest free number (Settings1 and Clock1 were
// taken by the board's own components); linked circles share one entry; the untitled circle has none.
TEST_F(TourBoard, EveryCircleIsListedInItsTypesMenu) {
    const std::vector<TypeMenu> expected = {
        {"File1", "&File", {{"Settings1", "&Save settings"}}},
        {"Settings2", "&Settings", {{"Range1", "&Range"}, {"Watchdog1", "&Watchdog"}, {"Clock4", "&Clock"}}},
        {"Calibration1", "&Calibration", {{"Gain1", "&Gain"}, {"Offset1", "&Offset"}, {"Trim1", "&Trim"}}},
        {"Options1", "&Options", {{"BoardInfo1", "Board &Info"}}},
        {"Help1", "&Help", {}},
    };
    TMenuItem* bar = form->MainMenu1->Items();
    ASSERT_EQ(bar->Count(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].Caption);
        TMenuItem* menu = bar->Items(static_cast<int>(i));
        EXPECT_EQ(menu->Name(), expected[i].Name);
        EXPECT_EQ(menu->Caption(), expected[i].Caption);
        ASSERT_EQ(menu->Count(), static_cast<int>(expected[i].Entries.size()));
        for (size_t j = 0; j < expected[i].Entries.size(); ++j) {
            EXPECT_EQ(menu->Items(static_cast<int>(j))->Name(), expected[i].Entries[j].Name);
            EXPECT_EQ(menu->Items(static_cast<int>(j))->Caption(), expected[i].Entries[j].Caption);
            EXPECT_EQ(menu->Items(static_cast<int>(j))->Owner(), form.get());
        }
    }
}

TEST_F(TourBoard, LinkedCirclesShareOnePopupAndOneEntry) {
    Enter("RangeA");
    TPopupForm* popup = PopupShowing("Range");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Owner(), Circle("RangeA"));
    EXPECT_TRUE(Circle("RangeB")->Hovered());
    EXPECT_EQ(Circle("RangeB")->Popup(), nullptr);
    LeaveToOutside();
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(Circle("RangeA")->Hovered());
    EXPECT_FALSE(Circle("RangeB")->Hovered());

    // Entering the other circle brings back the same window; leaving it closes the window as
    // leaving its owner would.
    Enter("RangeB");
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(PopupShowing("Range"), popup);
    LeaveToOutside();
    EXPECT_FALSE(popup->Visible());

    // The one entry opens and pins the group's popup and closes it again.
    Choose("Range1");
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(Item("Range1")->Checked());
    EXPECT_TRUE(Circle("RangeA")->Pinned());
    Choose("Range1");
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(Item("Range1")->Checked());
}

// The twin that did not make the popup pins it as well as its maker: the one entry is checked.
TEST_F(TourBoard, ClickingTheTwinThatDidNotMakeThePopupPinsItAndChecksTheEntry) {
    Enter("RangeA");
    TPopupForm* popup = PopupShowing("Range");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Owner(), Circle("RangeA"));
    ClickOn("RangeB");
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(Circle("RangeA")->Pinned());
    EXPECT_TRUE(Item("Range1")->Checked());
    LeaveToOutside();
    EXPECT_TRUE(popup->Visible()) << "the pinned popup closed as the pointer left";
}

// The circle that made the group's popup is freed while the popup is open: the twin is not left lit,
// the entry is not left checked, and the entry and the twin go on with a popup of the twin's own.
TEST_F(TourBoard, TheGroupCarriesOnWhenTheCircleThatMadeItsPopupIsFreed) {
    Choose("Range1");
    ASSERT_TRUE(Open("Range"));
    ASSERT_EQ(PopupShowing("Range")->Owner(), Circle("RangeA"));
    delete Circle("RangeA");
    ProcessPendingEvents();
    EXPECT_EQ(PopupShowing("Range"), nullptr);
    EXPECT_FALSE(Circle("RangeB")->Hovered());
    EXPECT_FALSE(Item("Range1")->Checked());

    Choose("Range1");
    ASSERT_TRUE(Open("Range")) << "the entry opened no popup for the remaining twin";
    EXPECT_EQ(PopupShowing("Range")->Owner(), Circle("RangeB"));
    EXPECT_TRUE(Item("Range1")->Checked());
    Choose("Range1");
    EXPECT_FALSE(Open("Range"));
}

// An entry whose circle is freed with no twin left does nothing when chosen, and says so by being
// greyed out; under the address sanitizer a command that reached the freed circle fails here.
TEST_F(TourBoard, TheEntryOfAFreedCircleWithoutATwinDoesNothing) {
    delete Circle("GainCircle");
    ProcessPendingEvents();
    ASSERT_NE(Item("Gain1"), nullptr);
    EXPECT_FALSE(Item("Gain1")->Enabled());
    int forms = Application->FormCount();
    Choose("Gain1");
    // Reached all the same (as a host calling the entry's command would), it reaches nothing freed.
    if (TNotifyEvent command = Item("Gain1")->OnClick)
        command(Item("Gain1"));
    EXPECT_EQ(Application->FormCount(), forms);
}

struct WalkCase {
    const char* Name;
    const char* StartEntry;
    const char* StartCaption;
    const char* Button;
    const char* EndCaption; // nullptr: no popup opens at the target
};
// A failing case is shown by its name.
void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.Name;
}

class TourBoardWalk : public TourBoard, public ::testing::WithParamInterface<WalkCase> {};

// Previous and Next close the current popup and open the neighbour's pinned, cyclically, within the
// menu of the circle's type.
TEST_P(TourBoardWalk, StepsThroughTheMenuCyclically) {
    const WalkCase& c = GetParam();
    Choose(c.StartEntry);
    ASSERT_TRUE(Open(c.StartCaption));
    Press(c.StartCaption, c.Button);
    EXPECT_FALSE(Open(c.StartCaption));
    if (c.EndCaption == nullptr)
        return;
    EXPECT_TRUE(Open(c.EndCaption));
    TPopupForm* end = PopupShowing(c.EndCaption);
    EXPECT_TRUE(end->Highlight()->Pinned());
    EXPECT_FALSE(end->CloseOnLeave());
    LeaveToOutside();
    EXPECT_TRUE(Open(c.EndCaption));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TourBoardWalk,
    ::testing::Values(
        WalkCase{"NextFromTheLastGoesToTheFirst", "Trim1", "Trim", "NextButton", "Gain"},
        WalkCase{"PreviousFromTheFirstGoesToTheLast", "Gain1", "Gain", "PreviousButton", "Trim"},
        WalkCase{"NextGoesDown", "Gain1", "Gain", "NextButton", "Offset"},
        WalkCase{"PreviousGoesUp", "Trim1", "Trim", "PreviousButton", "Offset"},
        WalkCase{"NextFromSettingsWrapsWithinSettings", "Clock4", "Clock", "NextButton", "Range"},
        WalkCase{"ACircleWithoutPopupOpensNothing", "Range1", "Range", "NextButton", nullptr}),
    [](const auto& info) { return info.param.Name; });

TEST_F(TourBoard, TheTourStartsAtTheFirstCircleAndOnlyRefocusesWhenPinned) {
    Board()->Perform(WM_STARTTOUR, 0, 0);
    ProcessPendingEvents();
    TPopupForm* popup = PopupShowing("Range");
    ASSERT_NE(popup, nullptr);
    // The first circle is RangeB; the group's popup is its own as it was entered first.
    EXPECT_EQ(popup->Owner(), Circle("RangeB"));
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(Circle("RangeB")->Pinned());
    EXPECT_TRUE(Item("Range1")->Checked());
    // The tour enters the first circle as the pointer would: its twin lights up with it.
    EXPECT_TRUE(Circle("RangeA")->Hovered());

    form->FocusControl(nullptr);
    ASSERT_TRUE(WaitFor([&] { return form->Active(); }));
    Board()->Perform(WM_STARTTOUR, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return popup->Active(); }));
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(Item("Range1")->Checked());
    int forms = Application->FormCount();
    Board()->Perform(WM_STARTTOUR, 0, 0);
    EXPECT_EQ(Application->FormCount(), forms);
}

TEST_F(TourBoard, TheTourWithoutAFirstCircleDoesNothing) {
    Board()->SetFirst(nullptr);
    int forms = Application->FormCount();
    EXPECT_EQ(Board()->Perform(WM_STARTTOUR, 0, 0), 0);
    EXPECT_EQ(Application->FormCount(), forms);
}

// A freed First or Menu is let go of: the tour and the menus do nothing rather than reach it.
TEST_F(TourBoard, FreedFirstCircleAndMenuAreLetGo) {
    delete Circle("RangeB");
    EXPECT_EQ(Board()->First(), nullptr);
    Board()->Perform(WM_STARTTOUR, 0, 0);
    delete form->MainMenu1;
    form->MainMenu1 = nullptr;
    EXPECT_EQ(Board()->Menu(), nullptr);
    EXPECT_EQ(Circle("GainCircle")->BoardMenu(), nullptr);
    Enter("GainCircle");
    ASSERT_TRUE(Open("Gain"));
    Press("Gain", "NextButton");
    EXPECT_TRUE(Open("Gain"));
}

TEST_F(TourBoard, ACircleWithoutAPanelGetsASmallPopupBelowTheBoardFocusedOnDone) {
    Enter("InfoCircle");
    TPopupForm* popup = Circle("InfoCircle")->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Caption(), "Board Info");
    EXPECT_EQ(popup->Tag, 0);
    // The smallest popup's width; the memo, the button row, a tool window's frame and the status bar
    // make up its height. The frame the desktop puts around it grows both alike (2 pixels a side
    // here).
    const int frameGrowth = popup->Width() - 194;
    EXPECT_GE(frameGrowth, 0);
    EXPECT_EQ(popup->Height() - frameGrowth, 58 + 6 + 25 + 33 + 19);
    EXPECT_EQ(popup->Left(), Board()->Left());
    EXPECT_EQ(popup->Top(), Board()->Top() + Board()->Height() + 38);
    auto* memo = dynamic_cast<TMemo*>(popup->FindComponent("StatusMemo"));
    EXPECT_EQ(memo->Height(), 58);
    EXPECT_TRUE(memo->Lines().empty());
    auto* done = dynamic_cast<TWinControl*>(popup->FindComponent("DoneButton"));
    EXPECT_TRUE(WaitFor([&] { return done->Focused(); }));
}

TEST_F(TourBoard, APopupIsKeptOnTheScreenEachAxisOnce) {
    Enter("OffsetCircle");
    TPopupForm* far = Circle("OffsetCircle")->Popup();
    EXPECT_EQ(far->Left(), 1024 - far->Width());
    EXPECT_EQ(far->Top(), 768 - far->Height());
    LeaveToOutside();
    Enter("TrimCircle");
    TPopupForm* before = Circle("TrimCircle")->Popup();
    EXPECT_EQ(before->Left(), 0);
    EXPECT_EQ(before->Top(), 0);
}

TEST_F(TourBoard, ACircleWithoutPopupStaysLitOnceEntered) {
    TBoardHighlight* watchdog = Circle("WatchdogCircle");
    Enter("WatchdogCircle");
    EXPECT_TRUE(watchdog->Hovered());
    EXPECT_EQ(watchdog->Popup(), nullptr);
    LeaveToOutside();
    EXPECT_TRUE(watchdog->Hovered());
    EXPECT_EQ(PaintedPixel(*Board(), watchdog->Left() + 20, watchdog->Top() + 2), [&] {
        const uint8_t* p = watchdog->LitBitmap().ScanLine(2) + 4 * 20;
        return RGB(p[2], p[1], p[0]);
    }());
}

TEST_F(TourBoard, AnUntitledCirclesPreviousAndNextDoNothing) {
    Enter("UntitledCircle");
    TPopupForm* popup = Circle("UntitledCircle")->Popup();
    ASSERT_NE(popup, nullptr);
    Press("", "NextButton");
    EXPECT_TRUE(popup->Visible());
    Press("", "PreviousButton");
    EXPECT_TRUE(popup->Visible());
    Press("", "DoneButton");
    EXPECT_FALSE(popup->Visible());
}

TEST(TourBoardWithoutMenu, MakesNoMenusAndLeavesPreviousAndNextInert) {
    FakeDesktop desktop(1024, 768);
    TMainForm form(nullptr, DefinitionReader::ReadTextFile(TOUR_BOARD_PATH), TOUR_BOARD_PATH);
    auto* board = dynamic_cast<TBoardImage*>(form.FindComponent("BoardImage1"));
    board->SetMenu(nullptr);
    form.Show();
    auto* gain = dynamic_cast<TBoardHighlight*>(form.FindComponent("GainCircle"));
    ASSERT_TRUE(WaitFor([&] { return gain->Initialized(); }));
    EXPECT_EQ(form.MainMenu1->Items()->Count(), 2);
    gain->Perform(CM_MOUSEENTER, 0, 0);
    TPopupForm* popup = gain->Popup();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(dynamic_cast<TWinControl*>(popup->FindComponent("NextButton"))->Widget(),
                      Qt::LeftButton);
    EXPECT_TRUE(popup->Visible());
    QTest::mouseClick(dynamic_cast<TWinControl*>(popup->FindComponent("DoneButton"))->Widget(),
                      Qt::LeftButton);
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(gain->Hovered());
}

} // namespace
