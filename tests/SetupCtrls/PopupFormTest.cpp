// The popup of the product's "Input &Filters" circle, driven in-process the way a user drives it:
// the pointer moves (a fake cursor that the platform's mouse tracking follows, as it follows Qt's
// pointer events), clicks land on the real widgets and menu entries are chosen.
#include "ProductWindowTest.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/TwoJumper.h"
#include "platform/ComCtrls.h"
#include "platform/qt/WidgetBridge.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ProductPopup : public ProductWindowTest {
public:
    void SetUp() override {
        ProductWindowTest::SetUp();
        if (form)
            circle = form->BaseHighlight;
    }
    void TestBody() override {}

    TPopupForm* popup() const { return circle->Popup(); }
    TMenuItem* entry() const { return dynamic_cast<TMenuItem*>(form->FindComponent("InputFilters1")); }
    template <class T> T* PopupControl(const char* name) const {
        return dynamic_cast<T*>(popup()->FindComponent(name));
    }
    template <class T> T* FormControl(const std::string& name) const {
        return dynamic_cast<T*>(form->FindComponent(name));
    }

    // Moves the pointer to a screen point.
    void PointAt(TPoint point) {
        desktop.Cursor = point;
        platform::MouseTracker::update();
        ProcessPendingEvents();
    }
    void EnterCircle() { PointAt(circle->ClientToScreen({circle->Width() / 2, circle->Height() / 2})); }
    void LeaveToOutside() { PointAt({2, 2}); }
    // Onto the popup's memo, below the panel.
    void LeaveIntoPopup() {
        TControl* memo = PopupControl<TControl>("StatusMemo");
        PointAt(memo->ClientToScreen({10, 10}));
    }
    void MoveToAnotherControlOfThePopup() {
        PointAt(FormControl<TControl>("FilterCheck3")->ClientToScreen({5, 5}));
    }
    void ClickCircle() {
        TPoint p = circle->OffsetInWindow();
        QTest::mouseClick(form->BoardImage1->Widget(), Qt::LeftButton, {},
                          QPoint(p.X + circle->Width() / 2, p.Y + circle->Height() / 2));
        ProcessPendingEvents();
    }
    // The pointer goes to the button, then clicks it.
    void ClickButton(const char* name) {
        auto* button = PopupControl<TWinControl>(name);
        PointAt(button->ClientToScreen({button->Width() / 2, button->Height() / 2}));
        QTest::mouseClick(button->Widget(), Qt::LeftButton);
        ProcessPendingEvents();
    }
    void ChooseMenuEntry() {
        entry()->Action()->trigger();
        ProcessPendingEvents();
    }
    void CloseBox() {
        popup()->Window()->close();
        ProcessPendingEvents();
    }
    void StartTour() {
        form->BoardImage1->Perform(WM_STARTTOUR, 0, 0);
        ProcessPendingEvents();
    }

    // The circle's ring as the board shows it, at a point of the ring's middle line where the
    // three ready looks differ.
    static constexpr TPoint RingPoint{16, 4};
    TColor RingOnBoard() {
        form->BoardImage1->Repaint();
        return PaintedPixel(*form->BoardImage1, circle->Left() + RingPoint.X, circle->Top() + RingPoint.Y);
    }
    static TColor LookPixel(const TBitmap& look) {
        const uint8_t* pixel = look.ScanLine(RingPoint.Y) + 4 * RingPoint.X;
        return RGB(pixel[2], pixel[1], pixel[0]);
    }

    FakeDesktop desktop{1024, 768};
    TBoardHighlight* circle = nullptr;
};

enum class State { Closed, Transient, Held, Pinned };

struct Step {
    const char* Action;
    std::function<void(ProductPopup&)> Act;
    State Expected;
};

struct StateCase {
    const char* Name;
    std::vector<Step> Steps;
};
void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.Name;
}

const Step Enter{"the pointer enters the circle", &ProductPopup::EnterCircle, State::Transient};
Step EnterGives(State state) {
    return {"the pointer enters the circle", &ProductPopup::EnterCircle, state};
}
Step LeaveGives(State state) {
    return {"the pointer leaves to a point outside", &ProductPopup::LeaveToOutside, state};
}
const Step IntoPopup{"the pointer moves from the circle into the popup", &ProductPopup::LeaveIntoPopup,
                     State::Held};
Step ClickCircleGives(State state) {
    return {"a click on the circle", &ProductPopup::ClickCircle, state};
}
Step Button(const char* name, State state) {
    return {name, [name](ProductPopup& t) { t.ClickButton(name); }, state};
}
Step MenuEntryGives(State state) {
    return {"Settings > Input Filters", &ProductPopup::ChooseMenuEntry, state};
}

class ProductPopupStates : public ProductPopup, public ::testing::WithParamInterface<StateCase> {};

// The popup's states: closed, open and transient, held open while the pointer is in it, pinned.
TEST_P(ProductPopupStates, FollowWhatTheUserDoes) {
    for (const Step& step : GetParam().Steps) {
        SCOPED_TRACE(step.Action);
        step.Act(*this);
        State expected = step.Expected;
        TPopupForm* p = popup();
        bool open = p != nullptr && p->Visible();
        bool pinned = expected == State::Held || expected == State::Pinned;
        EXPECT_EQ(open, expected != State::Closed) << "popup shown";
        EXPECT_EQ(circle->Hovered(), expected != State::Closed) << "circle hovered";
        if (expected != State::Closed) {
            EXPECT_EQ(circle->Pinned(), pinned) << "pinned";
        }
        EXPECT_EQ(p != nullptr && p->CloseOnLeave(), expected == State::Held) << "closes on leave";
        EXPECT_EQ(entry()->Checked(), pinned) << "menu entry checked";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, ProductPopupStates,
    ::testing::Values(
        StateCase{"LeavingToOutsideCloses", {Enter, LeaveGives(State::Closed)}},
        StateCase{"MovingIntoThePopupHoldsItUntilThePointerLeavesIt",
                  {Enter,
                   IntoPopup,
                   {"the pointer moves to a check box of the popup",
                    &ProductPopup::MoveToAnotherControlOfThePopup, State::Held},
                   LeaveGives(State::Closed)}},
        StateCase{"AClickPinsUntilDone",
                  {Enter, ClickCircleGives(State::Pinned), LeaveGives(State::Pinned),
                   EnterGives(State::Pinned), LeaveGives(State::Pinned),
                   Button("DoneButton", State::Closed)}},
        StateCase{"TheCloseBoxHidesAPinnedPopup",
                  {Enter,
                   ClickCircleGives(State::Pinned),
                   LeaveGives(State::Pinned),
                   {"the close box", &ProductPopup::CloseBox, State::Closed}}},
        StateCase{"TheMenuEntryOpensPinnedAndClosesWhenChecked",
                  {MenuEntryGives(State::Pinned), LeaveGives(State::Pinned), MenuEntryGives(State::Closed)}},
        StateCase{"NextAndPreviousWithOneEntryReopenThePopupPinned",
                  {Enter, Button("NextButton", State::Pinned), LeaveGives(State::Pinned),
                   Button("PreviousButton", State::Pinned), Button("DoneButton", State::Closed)}},
        StateCase{"TheTourPinsAHeldPopupWhichStillClosesOnLeave",
                  {Enter,
                   IntoPopup,
                   {"the tour starts", &ProductPopup::StartTour, State::Held},
                   LeaveGives(State::Closed)}},
        StateCase{"TheTourOpensTheFirstCirclePinned",
                  {{"the tour starts", &ProductPopup::StartTour, State::Pinned},
                   {"the tour starts again", &ProductPopup::StartTour, State::Pinned},
                   Button("DoneButton", State::Closed)}},
        StateCase{"AClosedPopupOpensTransientAgain",
                  {Enter, ClickCircleGives(State::Pinned), Button("DoneButton", State::Closed), Enter,
                   LeaveGives(State::Closed)}}),
    [](const auto& info) { return info.param.Name; });

TEST_F(ProductPopup, HoldsThePanelTextAndButtonsLaidOutBelowIt) {
    EnterCircle();
    ASSERT_NE(popup(), nullptr);
    TPopupForm& p = *popup();
    EXPECT_EQ(p.Caption(), "Input Filters");
    EXPECT_EQ(p.Tag, 1);
    EXPECT_EQ(p.BorderStyle(), bsSizeToolWin);
    EXPECT_EQ(p.FormStyle(), fsStayOnTop);
    const int cw = p.ClientWidth(), ch = p.ClientHeight();
    EXPECT_GE(cw, 177);
    EXPECT_EQ(ch, 163 + 58 + 51);
    EXPECT_GE(p.Width(), 194);
    EXPECT_EQ(p.Constraints().MinWidth, p.Width());
    EXPECT_EQ(p.Constraints().MinHeight, p.Height());

    TRadioPanel* panel = form->FilterPanel;
    EXPECT_EQ(panel->Parent(), &p);
    EXPECT_EQ(panel->BoundsRect(), Bounds(0, 0, 177, 163));
    EXPECT_TRUE(panel->Visible());
    EXPECT_TRUE(panel->Placed());
    EXPECT_EQ(panel->Anchors(), panel->FinalAnchors());

    struct Placement {
        const char* Name;
        TRect Bounds;
        TAnchors Anchors;
    };
    const Placement placements[] = {
        {"PopupStatus", Bounds(0, ch - 19, cw, 19), akLeft | akRight | akBottom},
        {"PreviousButton", Bounds(6, ch - 44, 58, 25), akLeft | akBottom},
        {"NextButton", Bounds((cw - 58) / 2, ch - 44, 58, 25), akBottom},
        {"DoneButton", Bounds(cw - 64, ch - 44, 58, 25), akRight | akBottom},
        {"StatusMemo", Bounds(6, ch - 44 - 6 - 58, cw - 12, 58), akLeft | akTop | akRight | akBottom},
    };
    for (const Placement& placement : placements) {
        SCOPED_TRACE(placement.Name);
        auto* control = PopupControl<TControl>(placement.Name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->BoundsRect(), placement.Bounds);
        EXPECT_EQ(control->Anchors(), placement.Anchors);
    }
    EXPECT_EQ(PopupControl<TButton>("PreviousButton")->Caption(), "Previous");
    EXPECT_EQ(PopupControl<TButton>("NextButton")->Caption(), "Next");
    EXPECT_EQ(PopupControl<TButton>("DoneButton")->Caption(), "Done");
    auto* memo = PopupControl<TMemo>("StatusMemo");
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_EQ(memo->ScrollBars(), ssVertical);
    EXPECT_EQ(memo->Lines(), panel->Lines());
    ASSERT_EQ(memo->Lines().size(), 3u);
    EXPECT_EQ(p.PopupStatus->PanelCount(), 1);
    EXPECT_EQ(p.PopupStatus->Panels(0).Bevel, pbNone);
}

// Where the panel stood beside the board in the definition, moved as far as the board moved when
// it centred itself on the window.
TEST_F(ProductPopup, OpensWhereThePanelWasDesignedBesideTheBoard) {
    TBoardImage* board = form->BoardImage1;
    ASSERT_EQ(board->DesignLeft, 158);
    ASSERT_EQ(board->DesignTop, 18);
    EnterCircle();
    EXPECT_EQ(popup()->Left(), board->Left() + (472 - 158));
    EXPECT_EQ(popup()->Top(), board->Top() + (118 - 18));
}

TEST_F(ProductPopup, StaysOnASmallScreen) {
    desktop.ScreenSize = {600, 400};
    EnterCircle();
    EXPECT_EQ(popup()->Left(), 600 - popup()->Width());
    EXPECT_EQ(popup()->Top(), 400 - popup()->Height());
}

// The popup is higher than it is wide; one that overhangs the bottom of the screen by less than the
// difference is still moved up, the bottom being held against the screen's height.
TEST_F(ProductPopup, StaysOnAScreenItOverhangsByLessThanItsHeightLessItsWidth) {
    const int designedTop = form->BoardImage1->Top() + (118 - 18);
    // The popup is 194 wide and 272 high in its client area, more with a frame.
    desktop.ScreenSize = {1024, designedTop + 194 + (272 - 194) / 2};
    EnterCircle();
    ASSERT_LE(designedTop + popup()->Width(), desktop.ScreenSize.Height) << "the case needs a smaller overhang";
    EXPECT_EQ(popup()->Top(), desktop.ScreenSize.Height - popup()->Height());
}

TEST_F(ProductPopup, ComesBackAsTheUserLeftIt) {
    EnterCircle();
    ClickCircle();
    TPopupForm* first = popup();
    first->SetBounds(first->Left() + 30, first->Top() + 20, first->Width() + 40, first->Height() + 50);
    TRect left = first->BoundsRect();
    QTest::mouseClick(FormControl<TWinControl>("FilterCheck3")->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
    ProcessPendingEvents();
    ASSERT_TRUE(FormControl<TCheckBox>("FilterCheck3")->Checked());
    ClickButton("DoneButton");
    ASSERT_FALSE(first->Visible());

    LeaveToOutside();
    EnterCircle();
    EXPECT_EQ(popup(), first);
    EXPECT_TRUE(first->Visible());
    EXPECT_FALSE(circle->Pinned());
    EXPECT_EQ(first->BoundsRect(), left);
    EXPECT_TRUE(FormControl<TCheckBox>("FilterCheck3")->Checked());
    EXPECT_TRUE(FormControl<TTwoJumper>("FJ3")->Closed());
    // The memo and buttons followed the larger window.
    EXPECT_EQ(PopupControl<TControl>("DoneButton")->Left(), first->ClientWidth() - 64);
}

// The filter panel works inside the popup as it did on the main window: focus entering it fills
// the filter tables, and boxes and jumper drawings mirror each other both ways.
TEST_F(ProductPopup, FiltersMirrorTheirJumpersInsideThePopup) {
    EnterCircle();
    ASSERT_TRUE(WaitFor([] { return FilterChecks[7] != nullptr; })) << "focus never entered the panel";
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(FormControl<TTwoJumper>("FJ" + std::to_string(i))->Tag, i);

    auto* box3 = FormControl<TCheckBox>("FilterCheck3");
    QTest::mouseClick(box3->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(FormControl<TTwoJumper>("FJ3")->Closed());

    auto* fj5 = FormControl<TTwoJumper>("FJ5");
    QTest::mouseClick(form->FilterPanel->Widget(), Qt::LeftButton, {},
                      QPoint(fj5->Left() + fj5->Width() / 2, fj5->Top() + fj5->Height() / 2));
    EXPECT_TRUE(FormControl<TCheckBox>("FilterCheck5")->Checked());
    EXPECT_TRUE(box3->Checked());

    auto* box6 = FormControl<TCheckBox>("FilterCheck6");
    box6->SetFocus();
    QTest::keyClick(box6->Widget(), Qt::Key_Space);
    EXPECT_TRUE(FormControl<TTwoJumper>("FJ6")->Closed());
    EXPECT_TRUE(FormControl<TTwoJumper>("FJ3")->Closed());
}

// Opened first from the menu, where the pin gives the popup the focus again at once, the popup
// still puts the focus into the panel, which fills the filter tables the mirroring relies on.
TEST_F(ProductPopup, OpenedFromTheMenuTheFiltersStillMirror) {
    ChooseMenuEntry();
    ASSERT_TRUE(WaitFor([] { return FilterChecks[5] != nullptr; })) << "focus never entered the panel";
    QTest::mouseClick(FormControl<TWinControl>("FilterCheck5")->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(FormControl<TTwoJumper>("FJ5")->Closed());
}

// Idle before, lit while open, bright while the popup is the active window, lit again when another
// window is, idle after closing: each time exactly the ready look's pixels.
TEST_F(ProductPopup, TheRingShowsTheLookOfThePopupsState) {
    ASSERT_NE(LookPixel(circle->IdleBitmap()), LookPixel(circle->LitBitmap()));
    ASSERT_NE(LookPixel(circle->LitBitmap()), LookPixel(circle->BrightBitmap()));
    EXPECT_EQ(RingOnBoard(), LookPixel(circle->IdleBitmap()));
    EnterCircle();
    ASSERT_TRUE(WaitFor([&] { return popup()->Active(); }));
    EXPECT_EQ(RingOnBoard(), LookPixel(circle->BrightBitmap()));
    form->FocusControl(nullptr);
    ASSERT_TRUE(WaitFor([&] { return form->Active(); }));
    EXPECT_FALSE(circle->PopupActive());
    EXPECT_EQ(RingOnBoard(), LookPixel(circle->LitBitmap()));
    LeaveToOutside();
    EXPECT_EQ(RingOnBoard(), LookPixel(circle->IdleBitmap()));
}

// A handler that throws inside the popup reaches the application's exception handler, and the
// popup goes on working.
TEST_F(ProductPopup, AnErrorInAHandlerLeavesThePopupUsable) {
    MessageBoxRecorder boxes;
    EnterCircle();
    auto* box = FormControl<TCheckBox>("FilterCheck2");
    TNotifyEvent original = box->OnClick;
    box->OnClick = [](TObject*) {
        throw Exception("the handler failed");
    };
    QTest::mouseClick(box->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "the handler failed");
    box->OnClick = original;
    QTest::mouseClick(box->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(FormControl<TTwoJumper>("FJ2")->Closed(), box->Checked());
    ClickButton("DoneButton");
    EXPECT_FALSE(popup()->Visible());
}

// Freed with what owns them, whatever state their popups are in: every control exactly once.
TEST_F(ProductPopup, FreeingTheCircleFreesItsOpenPopup) {
    EnterCircle();
    ClickCircle();
    TComponentLink<TPopupForm> freed(popup());
    TComponentLink<TRadioPanel> panel(form->FilterPanel);
    delete circle;
    EXPECT_FALSE(freed);
    // The panel lived in the popup and went with it.
    EXPECT_FALSE(panel);
    EXPECT_EQ(form->BoardImage1->First(), nullptr);
    LeaveToOutside();
    ProcessPendingEvents();
}

TEST_F(ProductPopup, FreeingTheMainWindowWithItsPopupOpen) {
    struct Case {
        const char* Name;
        std::function<void(ProductPopup&)> Leave;
    };
    const Case cases[] = {
        {"transient",
         [](ProductPopup&) {
         }},
        {"held",
         [](ProductPopup& t) {
             t.LeaveIntoPopup();
         }},
        {"pinned",
         [](ProductPopup& t) {
             t.ClickCircle();
         }},
        {"hidden",
         [](ProductPopup& t) {
             t.ClickButton("DoneButton");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!form) {
            SetUp();
        }
        EnterCircle();
        c.Leave(*this);
        TComponentLink<TPopupForm> freed(popup());
        form.reset();
        EXPECT_FALSE(freed);
        ProcessPendingEvents();
        platform::MouseTracker::update();
    }
}

} // namespace
