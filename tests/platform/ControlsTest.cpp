/*
 * Tests the control layer's layout and mouse handling: anchors, alignment, size constraints,
 * auto-size, order among siblings and hit-testing, freeing controls, a form's back buffer, and how
 * clicks and enter/leave notifications reach graphic controls, which have no widget of their own.
 * The Recording classes log CM_MOUSEENTER and CM_MOUSELEAVE into one shared NotificationLog before
 * passing every message on to their base class. Because the log is shared, one list shows the
 * order across graphic control, panel and form. PanelWithChild and MouseFixture build the layouts
 * most tests start from.
 */
#include "support/TestSupport.h"

#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "platform/qt/WidgetBridge.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// One line per mouse notification a control receives: "<name> enter|leave <WParam>".
using NotificationLog = std::vector<std::string>;

void logNotification(NotificationLog* log, const TControl& control, const TMessage& message) {
    // Skips the call when no log is given and ignores every message except the two mouse
    // notifications.
    if (log == nullptr || (message.Msg != CM_MOUSEENTER && message.Msg != CM_MOUSELEAVE))
        return;
    log->push_back(control.Name() + (message.Msg == CM_MOUSEENTER ? " enter " : " leave ") +
                   std::to_string(message.WParam));
}

class RecordingPanel : public TPanel {
public:
    RecordingPanel(TComponent* owner, NotificationLog* log) : TPanel(owner), FLog(log) {}
    void WndProc(TMessage& message) override {
        logNotification(FLog, *this, message);
        TPanel::WndProc(message);
    }

private:
    NotificationLog* FLog;
};

class RecordingForm : public TForm {
public:
    RecordingForm(TComponent* owner, NotificationLog* log) : TForm(owner), FLog(log) {}
    void WndProc(TMessage& message) override {
        logNotification(FLog, *this, message);
        TForm::WndProc(message);
    }

private:
    NotificationLog* FLog;
};

class RecordingGraphic : public TGraphicControl {
public:
    RecordingGraphic(TComponent* owner, NotificationLog* log) : TGraphicControl(owner), FLog(log) {}
    void WndProc(TMessage& message) override {
        logNotification(FLog, *this, message);
        TGraphicControl::WndProc(message);
    }
    int Paints = 0;

protected:
    void Paint() override { ++Paints; }

private:
    NotificationLog* FLog;
};

// A parent panel of a known client size with one child placed in it.
struct PanelWithChild {
    PanelWithChild() {
        parent.SetBounds(0, 0, 200, 100);
        child->SetParent(&parent);
        child->SetBounds(50, 40, 20, 10);
    }
    // parent is declared before child, so it is constructed first and child's initializer can name
    // it as owner.
    TPanel parent{nullptr};
    TGraphicControl* child = new TGraphicControl(&parent);
};

TEST(Controls, AnchorsKeepTheirDistancesWhenTheParentIsResized) {
    struct Case {
        const char* anchors;
        TAnchors value;
        TRect afterGrowing; // parent 200 x 100 becomes 300 x 160
    };
    // Worked values for a 200 x 100 parent growing to 300 x 160, with the child at 50,40, 20 x 10.
    // Right keeps the 130 gap: 300-130-20=150. Bottom keeps the 50 gap: 160-50-10=100. All four
    // keep both gaps: width 300-50-130=120, height 160-40-50=70. None keeps the centre's share: x
    // centre 60/200 gives 0.3×300=90, so left is 80; y centre 45/100 gives 0.45×160=72, so top is
    // 67.
    const Case cases[] = {
        {"left, top", akLeft | akTop, Bounds(50, 40, 20, 10)},
        {"right, top", akRight | akTop, Bounds(150, 40, 20, 10)},
        {"left, bottom", akLeft | akBottom, Bounds(50, 100, 20, 10)},
        {"right, bottom", akRight | akBottom, Bounds(150, 100, 20, 10)},
        {"all four", akLeft | akTop | akRight | akBottom, Bounds(50, 40, 120, 70)},
        // No edge anchored on an axis: the centre stays at the same proportion of the parent.
        {"none", 0, Bounds(80, 67, 20, 10)},
        {"top only", akTop, Bounds(80, 40, 20, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchors);
        PanelWithChild fixture;
        fixture.child->SetAnchors(c.value);
        fixture.parent.SetBounds(0, 0, 300, 160);
        EXPECT_EQ(fixture.child->BoundsRect(), c.afterGrowing);
        // Back to the original size: back to the original place, without drift.
        fixture.parent.SetBounds(0, 0, 260, 130);
        fixture.parent.SetBounds(0, 0, 200, 100);
        EXPECT_EQ(fixture.child->BoundsRect(), Bounds(50, 40, 20, 10));
    }
}

TEST(Controls, AMovedControlAnchorsFromItsNewPlace) {
    PanelWithChild fixture;
    fixture.child->SetAnchors(akRight | akBottom);
    // Moving re-measures the gaps: right 200-30=170 and bottom 100-20=80. With the parent at 220 x
    // 130, left becomes 220-170-20=30 and top becomes 130-80-10=40.
    fixture.child->SetBounds(10, 10, 20, 10);
    fixture.parent.SetBounds(0, 0, 220, 130);
    EXPECT_EQ(fixture.child->BoundsRect(), Bounds(30, 40, 20, 10));
}

TEST(Controls, TopAndClientAlignmentShareTheClientArea) {
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto* client = new TPanel(&parent);
    client->SetParent(&parent);
    client->SetAlign(alClient);
    auto* top = new TPanel(&parent);
    top->SetParent(&parent);
    top->SetHeight(20);
    top->SetAlign(alTop);
    // The top panel, made after the client one, still takes the top edge, and the client fills the
    // remaining 100-20=80.
    EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 200, 20));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 20, 200, 80));

    parent.SetBounds(0, 0, 300, 150);
    EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 20));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 20, 300, 130));

    top->SetHeight(50);
    EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 50));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 50, 300, 100));

    top->Hide();
    // A hidden aligned control gives its space back to the client.
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 300, 150));
    top->Show();
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 50, 300, 100));

    // An aligned control takes its place as soon as it is put into a parent.
    auto* second = new TPanel(&parent);
    second->SetHeight(10);
    second->SetAlign(alTop);
    second->SetParent(&parent);
    // The new top-aligned panel goes below the existing one, at 50, and the client shrinks to
    // 150-60=90.
    EXPECT_EQ(second->BoundsRect(), Bounds(0, 50, 300, 10));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 60, 300, 90));
    delete second;
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 50, 300, 100));
}

TEST(Controls, ConstraintsLimitTheSize) {
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 800, 800);
    auto* control = new TGraphicControl(&parent);
    control->SetParent(&parent);
    control->SetConstraints({50, 40, 400, 400});
    // The four values act as minimum width, minimum height, maximum width and maximum height.
    // Sizes above the maximum are cut down to it, and sizes below the minimum, negative ones too,
    // are raised to it.
    const std::pair<TRect, TRect> cases[] = {
        {Bounds(1, 2, 600, 495), Bounds(1, 2, 400, 400)},
        {Bounds(1, 2, 10, 10), Bounds(1, 2, 50, 40)},
        {Bounds(1, 2, -5, -5), Bounds(1, 2, 50, 40)},
        {Bounds(1, 2, 300, 200), Bounds(1, 2, 300, 200)},
    };
    for (const auto& [asked, expected] : cases) {
        control->SetBounds(asked.Left, asked.Top, asked.Width(), asked.Height());
        EXPECT_EQ(control->BoundsRect(), expected);
    }
    control->SetConstraints({0, 0, 100, 0});
    // New constraints apply to the current size at once. Only the width is capped here: the
    // minimums of 0 and the height bound of 0 leave the 200 height as it was.
    EXPECT_EQ(control->BoundsRect(), Bounds(1, 2, 100, 200));
}

// A control whose content wants a fixed size.
class SizedByContent : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // Always asks for 60 x 30, whatever size the control has.
    bool CanAutoSize(int& newWidth, int& newHeight) override {
        newWidth = 60;
        newHeight = 30;
        return true;
    }
};

// Auto-size takes effect only once the control has a parent and has finished loading; Loaded is
// what applies it.
TEST(Controls, AutoSizeFollowsTheContentOnceTheControlStandsInAParentAndIsLoaded) {
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto* control = new SizedByContent(&parent);
    control->SetBounds(5, 6, 10, 10);
    control->SetAutoSize(true);
    EXPECT_EQ(control->BoundsRect(), Bounds(5, 6, 10, 10)); // no parent yet
    control->SetParent(&parent);
    control->SetLoading(true);
    control->SetBounds(5, 6, 11, 11);
    EXPECT_EQ(control->BoundsRect(), Bounds(5, 6, 11, 11)); // still loading
    control->SetLoading(false);
    control->Loaded();
    EXPECT_EQ(control->BoundsRect(), Bounds(5, 6, 60, 30));
    control->SetBounds(7, 8, 100, 100);
    // While auto-size is on, the asked size is replaced by the content's 60 x 30, but the asked
    // position is kept.
    EXPECT_EQ(control->BoundsRect(), Bounds(7, 8, 60, 30));
    control->SetAutoSize(false);
    control->SetBounds(7, 8, 100, 100);
    EXPECT_EQ(control->BoundsRect(), Bounds(7, 8, 100, 100));
}

TEST(Controls, BringToFrontMovesAControlToTheEndOfItsParentsList) {
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 100, 100);
    auto* a = new TGraphicControl(&parent);
    auto* b = new TGraphicControl(&parent);
    auto* c = new TPanel(&parent);
    for (TControl* control : std::initializer_list<TControl*>{a, b, c}) {
        control->SetParent(&parent);
        control->SetBounds(10, 10, 30, 30);
    }
    // a, b and c overlap; c is hit although b lies at the same point, because c is windowed.
    EXPECT_EQ(parent.ControlAtPos({20, 20}), c); // windowed children lie above graphic ones
    c->SetVisible(false);
    EXPECT_EQ(parent.ControlAtPos({20, 20}), b);
    a->BringToFront();
    EXPECT_EQ(parent.IndexOfControl(a), 2);
    EXPECT_EQ(parent.IndexOfControl(b), 0);
    // BringToFront moves a from index 0 to the end, so b and c shift down: b at 0, c at 1, a at 2.
    EXPECT_EQ(parent.IndexOfControl(c), 1);
    EXPECT_EQ(parent.ControlAtPos({20, 20}), a);
    a->BringToFront(); // already in front: nothing changes
    EXPECT_EQ(parent.IndexOfControl(a), 2);

    c->SetVisible(true);
    auto* d = new TPanel(&parent);
    d->SetParent(&parent);
    d->SetBounds(10, 10, 30, 30);
    c->BringToFront();
    EXPECT_EQ(parent.Controls(parent.ControlCount() - 1), c);
    // Bringing c to the end also raises its widget above d's, so Qt's own hit test at (20, 20)
    // finds c.
    EXPECT_EQ(parent.Widget()->childAt(20, 20), c->Widget());
}

TEST(Controls, AParentDestroysItsChildControlsBeforeItsWindow) {
    TComponent owner(nullptr);
    auto* outer = new TPanel(&owner);
    outer->SetBounds(0, 0, 200, 200);
    auto* inner = new TPanel(&owner);
    inner->SetParent(outer);
    auto* deepest = new TGraphicControl(&owner);
    deepest->SetParent(inner);
    auto* box = new TCheckBox(&owner);
    box->SetParent(inner);
    auto* sibling = new TGraphicControl(&owner);
    sibling->SetParent(outer);
    ASSERT_EQ(owner.ComponentCount(), 5);
    // The child controls are owned by owner, not by outer, yet deleting outer frees all four
    // nested ones with it.
    delete outer;
    // Every child control went with its parent, and left its owner's list.
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Controls, AFreedChildLeavesItsParent) {
    TPanel parent(nullptr);
    // Created with no owner, so only its parent's list refers to it until it is deleted.
    auto* child = new TGraphicControl(nullptr);
    child->SetParent(&parent);
    auto* other = new TPanel(nullptr);
    other->SetParent(&parent);
    ASSERT_EQ(parent.ControlCount(), 2);
    delete child;
    EXPECT_EQ(parent.ControlCount(), 1);
    EXPECT_EQ(parent.Controls(0), other);
    delete other;
    EXPECT_EQ(parent.ControlCount(), 0);
    EXPECT_EQ(parent.ControlAtPos({1, 1}), nullptr);
}

// Paints red over its whole area.
class RedBlock : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override {
        Canvas().Brush.Color = clRed;
        Canvas().FillRect(ClientRect());
    }
};

TEST(Controls, AFreedGraphicControlDisappearsFromItsParentsWindow) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 150);
    form.SetColor(clWhite);
    auto* block = new RedBlock(&form);
    block->SetParent(&form);
    block->SetBounds(10, 10, 30, 30);
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return PaintedPixel(form, 20, 20) == clRed; }));
    delete block;
    EXPECT_TRUE(WaitFor([&] { return PaintedPixel(form, 20, 20) == clWhite; }));
}

// A form's own painting is its colour: only the corner up to its graphic children is buffered,
// and the rest is filled straight on the screen.
TEST(Controls, AFormBuffersOnlyAsFarAsItsGraphicChildren) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.SetColor(clWhite);
    auto* block = new RedBlock(&form);
    block->SetParent(&form);
    block->SetBounds(10, 20, 30, 40);
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return PaintedPixel(form, 20, 30) == clRed; }));
    // The buffer is 40 x 60, that is the block's right edge (10+30) by its bottom edge (20+40),
    // not the 300 x 200 form.
    EXPECT_EQ(form.BackBuffer()->Width(), 40);
    EXPECT_EQ(form.BackBuffer()->Height(), 60);

    QImage screen = form.Widget()->grab().toImage();
    int right = form.ClientWidth() - 1, bottom = form.ClientHeight() - 1;
    // The points checked lie inside the block, above and to the left of it, just to its right,
    // just below it, and at the client's far corner.
    for (auto [x, y, color] : {std::tuple{20, 30, Qt::red}, {5, 5, Qt::white}, {45, 30, Qt::white},
                               {20, 65, Qt::white}, {right, bottom, Qt::white}})
        EXPECT_EQ(screen.pixelColor(x, y), QColor(color)) << x << "," << y;

    block->SetVisible(false);
    // With no visible graphic child left, the buffer image becomes null, yet the form is still
    // painted white.
    ASSERT_TRUE(WaitFor([&] { return form.BackBuffer()->Image().isNull(); }));
    EXPECT_EQ(form.Widget()->grab().toImage().pixelColor(20, 30), QColor(Qt::white));
}

// A shown form with a panel and, on the panel, a graphic control at (10, 20), 30 x 20.
struct MouseFixture {
    // In the panel's widget the graphic spans 10..40 by 20..40, so (15, 25) hits it and (100, 80)
    // hits only the panel.
    MouseFixture() {
        form.SetName("Form");
        form.SetBounds(0, 0, 300, 200);
        panel->SetName("Panel");
        panel->SetParent(&form);
        panel->SetBounds(20, 20, 150, 100);
        graphic->SetName("Graphic");
        graphic->SetParent(panel);
        graphic->SetBounds(10, 20, 30, 20);
        graphic->OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, graphic);
            ++clicks;
        };
        panel->OnClick = [this](TObject*) {
            ++panelClicks;
        };
        form.Show();
        // Waiting for the graphic's first paint means the form is on screen before any test moves
        // or clicks.
        EXPECT_TRUE(WaitFor([&] { return form.Window()->isVisible() && graphic->Paints > 0; }));
    }
    NotificationLog log;
    RecordingForm form{nullptr, &log};
    RecordingPanel* panel = new RecordingPanel(&form, &log);
    // Owned by the form but parented to the panel, so the panel's widget receives the mouse events
    // meant for it.
    RecordingGraphic* graphic = new RecordingGraphic(&form, &log);
    int clicks = 0;
    int panelClicks = 0;
};

TEST(Mouse, AClickOnAGraphicControlThroughItsParentsWindowFiresItsOnClickOnce) {
    MouseFixture fixture;
    QTest::mouseClick(fixture.panel->Widget(), Qt::LeftButton, {}, QPoint(15, 25));
    EXPECT_EQ(fixture.clicks, 1);
    EXPECT_EQ(fixture.panelClicks, 0);
    QTest::mouseClick(fixture.panel->Widget(), Qt::LeftButton, {}, QPoint(100, 80));
    EXPECT_EQ(fixture.clicks, 1);
    EXPECT_EQ(fixture.panelClicks, 1);
}

TEST(Mouse, AButtonReleasedOutsideTheControlIsNoClick) {
    MouseFixture fixture;
    QTest::mousePress(fixture.panel->Widget(), Qt::LeftButton, {}, QPoint(15, 25));
    // The press is on the graphic and the release on the panel, so neither control counts a click.
    QTest::mouseRelease(fixture.panel->Widget(), Qt::LeftButton, {}, QPoint(100, 80));
    EXPECT_EQ(fixture.clicks, 0);
    EXPECT_EQ(fixture.panelClicks, 0);
}

TEST(Mouse, AClickOnAHiddenOrDisabledGraphicControlGoesToItsParent) {
    MouseFixture fixture;
    fixture.graphic->SetEnabled(false);
    QTest::mouseClick(fixture.panel->Widget(), Qt::LeftButton, {}, QPoint(15, 25));
    fixture.graphic->SetEnabled(true);
    fixture.graphic->Hide();
    QTest::mouseClick(fixture.panel->Widget(), Qt::LeftButton, {}, QPoint(15, 25));
    EXPECT_EQ(fixture.clicks, 0);
    // Both clicks, the first on the disabled graphic and the second on the hidden one, go to the
    // panel, making two panel clicks and none for the graphic.
    EXPECT_EQ(fixture.panelClicks, 2);
}

TEST(Mouse, EnterAndLeaveNotificationsAreForwardedUpToTheFormWithWParamZero) {
    MouseFixture fixture;
    fixture.log.clear();
    fixture.graphic->Perform(CM_MOUSEENTER, 0, 0);
    fixture.graphic->Perform(CM_MOUSELEAVE, 1, 0);
    // The WParam of 1 appears only on the graphic's own leave; the panel and the form receive the
    // forwarded copies with 0.
    EXPECT_EQ(fixture.log, (NotificationLog{"Graphic enter 0", "Panel enter 0", "Form enter 0",
                                            "Graphic leave 1", "Panel leave 0", "Form leave 0"}));
}

TEST(Mouse, MovingThePointerSendsLeaveToTheOldControlBeforeEnterToTheNewOne) {
    MouseFixture fixture;
    QTest::mouseMove(fixture.panel->Widget(), QPoint(100, 80));
    // The first move, into the panel alone, sets a known starting point before the log is cleared.
    ASSERT_TRUE(WaitFor([&] { return platform::MouseTracker::hovered() == fixture.panel; }));
    fixture.log.clear();
    QTest::mouseMove(fixture.panel->Widget(), QPoint(15, 25));
    ASSERT_TRUE(WaitFor([&] { return platform::MouseTracker::hovered() == fixture.graphic; }));
    QTest::mouseMove(fixture.panel->Widget(), QPoint(100, 80));
    ASSERT_TRUE(WaitFor([&] { return platform::MouseTracker::hovered() == fixture.panel; }));
    // Each move first sends leave up the old chain and then enter up the new one. The panel and
    // form therefore get a leave and an enter on every move between the graphic and the panel.
    EXPECT_EQ(fixture.log,
              (NotificationLog{"Panel leave 0", "Form leave 0", "Graphic enter 0", "Panel enter 0",
                               "Form enter 0", "Graphic leave 0", "Panel leave 0", "Form leave 0",
                               "Panel enter 0", "Form enter 0"}));
}

} // namespace
