// Links between components that do not own each other, and controls freed by their own handlers:
// nothing reaches a freed object, and what points at one is cleared when it goes.
#include "support/TestSupport.h"

#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "platform/qt/WidgetBridge.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Records which components it was told of as freed.
class Listener : public TComponent {
public:
    using TComponent::TComponent;
    std::vector<TComponent*> Removed;

protected:
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == opRemove)
            Removed.push_back(component);
    }
};

TEST(FreeNotification, WhicheverOfTwoLinkedComponentsGoesFirstTellsTheOther) {
    auto* a = new Listener(nullptr);
    auto* b = new Listener(nullptr);
    a->FreeNotification(b);
    delete a;
    EXPECT_EQ(b->Removed, std::vector<TComponent*>{a});
    delete b;

    // The other way round the link is just as mutual: the survivor never hears of a freed one twice
    // nor tells a freed one anything.
    Listener watched(nullptr);
    auto* watcher = new Listener(nullptr);
    watched.FreeNotification(watcher);
    delete watcher;
    EXPECT_TRUE(watched.Removed.size() == 1 && watched.Removed[0] == watcher);
}

TEST(FreeNotification, TheOwnerHearsOfEachComponentItOwnsGoing) {
    Listener owner(nullptr);
    auto* owned = new TComponent(&owner);
    delete owned;
    EXPECT_EQ(owner.Removed, std::vector<TComponent*>{owned});
}

TEST(FreeNotification, ALinkBecomesEmptyWhenItsComponentIsFreed) {
    auto* target = new TComponent(nullptr);
    TComponentLink<TComponent> link(target);
    TComponentLink<TComponent> other(target);
    EXPECT_EQ(link.Get(), target);
    delete target;
    EXPECT_FALSE(link);
    EXPECT_FALSE(other);
    // A link that goes first is simply forgotten by its target.
    auto* second = new TComponent(nullptr);
    { TComponentLink<TComponent> shortLived(second); }
    delete second;
}

TEST(FreeNotification, ALinkSetAgainFollowsOnlyItsNewTargetAndCallsItsHolderBackWhenThatGoes) {
    auto* first = new TComponent(nullptr);
    auto* second = new TComponent(nullptr);
    std::vector<TComponent*> heard;
    TComponentLink<TComponent> link(first, [&](TComponent* going) {
        EXPECT_EQ(going->IsDestroying(), true);
        heard.push_back(going);
    });
    link = second;
    delete first; // no longer followed
    EXPECT_EQ(link.Get(), second);
    EXPECT_TRUE(heard.empty());
    delete second;
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_EQ(heard, std::vector<TComponent*>{second});
}

// A shown form with a panel holding a check box and another panel.
struct FormWithControls {
    FormWithControls() {
        form.SetBounds(0, 0, 300, 200);
        panel->SetParent(&form);
        panel->SetBounds(10, 10, 200, 150);
        box->SetParent(panel);
        box->SetBounds(10, 10, 100, 17);
        box->SetCaption("Box");
        inner->SetParent(panel);
        inner->SetBounds(10, 40, 100, 50);
        form.Show();
        EXPECT_TRUE(WaitFor([&] { return form.Window()->isVisible(); }));
    }
    TForm form{nullptr};
    TPanel* panel = new TPanel(&form);
    TCheckBox* box = new TCheckBox(&form);
    TPanel* inner = new TPanel(&form);
};

// Each handler frees its own control; the platform touches the control no more (the address
// sanitizer build turns any such touch into a failure) and the program goes on.
TEST(FreedByItsOwnHandler, NothingTouchesTheControlAfterwards) {
    {
        SCOPED_TRACE("OnMouseUp of a panel");
        FormWithControls f;
        int clicks = 0;
        f.inner->OnMouseUp = [&](TObject*, TMouseButton, int, int) {
            delete f.inner;
        };
        f.inner->OnClick = [&](TObject*) {
            ++clicks;
        };
        QTest::mouseClick(f.inner->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
        ProcessPendingEvents();
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(f.panel->ControlCount(), 1);
    }
    {
        SCOPED_TRACE("OnClick of a check box clicked by the user");
        FormWithControls f;
        f.box->OnClick = [&](TObject*) {
            delete f.box;
        };
        QTest::mouseClick(f.box->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
        ProcessPendingEvents();
        EXPECT_EQ(f.panel->ControlCount(), 1);
    }
    {
        SCOPED_TRACE("OnEnter of a panel that frees the control the focus comes from");
        FormWithControls f;
        f.box->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return f.form.FocusedControl() == f.box; }));
        int exits = 0;
        f.box->OnExit = [&](TObject*) {
            ++exits;
        };
        f.inner->OnEnter = [&](TObject*) {
            delete f.box;
        };
        f.inner->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return f.form.FocusedControl() == f.inner; }));
        EXPECT_EQ(exits, 1);
        f.panel->SetFocus();
        ProcessPendingEvents();
    }
    {
        SCOPED_TRACE("OnExit that frees the control the focus goes to");
        FormWithControls f;
        f.box->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return f.form.FocusedControl() == f.box; }));
        int enters = 0;
        f.inner->OnEnter = [&](TObject*) {
            ++enters;
        };
        f.box->OnExit = [&](TObject*) {
            delete f.inner;
        };
        f.inner->SetFocus();
        ProcessPendingEvents();
        EXPECT_EQ(enters, 0);
    }
}

TEST(FreedByItsOwnHandler, AMenuItemFreedByItsCommand) {
    TForm form(nullptr);
    TMainMenu menu(&form);
    auto* file = new TMenuItem(&form);
    file->SetCaption("&File");
    menu.Items()->Add(file);
    auto* item = new TMenuItem(&form);
    item->SetCaption("&Once");
    file->Add(item);
    form.SetMenu(&menu);
    item->OnClick = [&](TObject*) {
        delete item;
    };
    item->Action()->trigger();
    ProcessPendingEvents();
    EXPECT_EQ(file->Count(), 0);
}

TEST(FreedControls, TheFormForgetsItsFreedActiveAndFocusedControl) {
    FormWithControls f;
    f.form.SetActiveControl(f.box);
    ASSERT_TRUE(WaitFor([&] { return f.form.FocusedControl() == f.box; }));
    delete f.box;
    EXPECT_EQ(f.form.ActiveControl(), nullptr);
    EXPECT_EQ(f.form.FocusedControl(), nullptr);
    f.inner->SetFocus();
    ProcessPendingEvents();
}

TEST(FreedControls, TheMouseTrackerForgetsAFreedControl) {
    FakeDesktop desktop(1024, 768);
    FormWithControls f;
    desktop.Cursor = f.inner->ClientToScreen({5, 5});
    platform::MouseTracker::update();
    ASSERT_EQ(platform::MouseTracker::hovered(), f.inner);
    delete f.inner;
    EXPECT_EQ(platform::MouseTracker::hovered(), nullptr);
    desktop.Cursor = f.box->ClientToScreen({5, 5});
    platform::MouseTracker::update();
    EXPECT_EQ(platform::MouseTracker::hovered(), f.box);
}

// A control whose pointer notification fails: the error reaches the application's handler and the
// tracking goes on with the next control.
class FailingPanel : public TPanel {
public:
    using TPanel::TPanel;
    void WndProc(TMessage& message) override {
        if (message.Msg == CM_MOUSEENTER)
            throw Exception("entering failed");
        TPanel::WndProc(message);
    }
};

TEST(MouseTracking, AnErrorInANotificationIsReportedAndTrackingGoesOn) {
    FakeDesktop desktop(1024, 768);
    MessageBoxRecorder boxes;
    FormWithControls f;
    auto* failing = new FailingPanel(&f.form);
    failing->SetParent(&f.form);
    failing->SetBounds(220, 10, 60, 60);
    ProcessPendingEvents();
    desktop.Cursor = failing->ClientToScreen({5, 5});
    platform::MouseTracker::update();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "entering failed");
    desktop.Cursor = f.inner->ClientToScreen({5, 5});
    platform::MouseTracker::update();
    EXPECT_EQ(platform::MouseTracker::hovered(), f.inner);
}

// One line per activation event: "<form> WM_ACTIVATE|OnActivate|OnDeactivate".
class ActivationForm : public TForm {
public:
    ActivationForm(const std::string& name, std::vector<std::string>& log, bool keepsActivate)
        : TForm(nullptr), FLog(log), FKeepsActivate(keepsActivate) {
        SetCaption(name);
        OnActivate = [this](TObject* sender) {
            EXPECT_EQ(sender, this);
            FLog.push_back(Caption() + " OnActivate");
        };
        OnDeactivate = [this](TObject*) {
            FLog.push_back(Caption() + " OnDeactivate");
        };
    }
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_ACTIVATE) {
            FLog.push_back(Caption() + ((message.WParam & 0xFFFF) ? " activated" : " deactivated"));
            // Like the popups, this one handles its activation itself and does not pass it on.
            if (FKeepsActivate)
                return;
        }
        TForm::WndProc(message);
    }

private:
    std::vector<std::string>& FLog;
    bool FKeepsActivate;
};

// The old window's deactivation comes before the new one's activation, and OnActivate and
// OnDeactivate fire even for a form that keeps WM_ACTIVATE to itself.
TEST(Activation, TheOldWindowHearsItsDeactivationBeforeTheNewOneItsActivation) {
    std::vector<std::string> log;
    ActivationForm main("Main", log, false);
    ActivationForm popup("Popup", log, true);
    main.SetBounds(0, 0, 300, 200);
    popup.SetBounds(400, 0, 200, 150);
    main.Show();
    popup.Show();
    main.FocusControl(nullptr);
    ASSERT_TRUE(WaitFor([&] { return main.Active(); }));
    ProcessPendingEvents();
    log.clear();
    popup.FocusControl(nullptr);
    WaitFor([&] { return log.size() >= 4; });
    EXPECT_EQ(log, (std::vector<std::string>{"Main deactivated", "Main OnDeactivate", "Popup activated",
                                             "Popup OnActivate"}));
    log.clear();
    main.FocusControl(nullptr);
    WaitFor([&] { return log.size() >= 4; });
    EXPECT_EQ(log, (std::vector<std::string>{"Popup deactivated", "Popup OnDeactivate", "Main activated",
                                             "Main OnActivate"}));
}

TEST(Forms, OnShowFiresOnlyWhenTheFormBecomesVisible) {
    TForm form(nullptr);
    int shows = 0;
    form.OnShow = [&](TObject*) {
        ++shows;
    };
    form.Show();
    form.Show();
    form.SetVisible(true);
    EXPECT_EQ(shows, 1);
    form.Hide();
    form.Show();
    EXPECT_EQ(shows, 2);
}

// A control whose painting fails.
class FailingPaint : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override { throw Exception("painting failed"); }
};

TEST(Painting, AnErrorWhilePaintingIsReportedOnceThePaintIsOver) {
    std::vector<bool> paintingWhenReported;
    MessageBoxRecorder boxes;
    auto recorder = Services().MessageBox;
    Services().MessageBox = [&](const std::string& text, const std::string& caption, int flags) {
        paintingWhenReported.push_back(platform::isPainting());
        return recorder(text, caption, flags);
    };
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* failing = new FailingPaint(&form);
    failing->SetParent(&form);
    failing->SetBounds(0, 0, 50, 50);
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes.empty(); }));
    EXPECT_EQ(boxes.Boxes[0].Text, "painting failed");
    EXPECT_EQ(paintingWhenReported, std::vector<bool>(paintingWhenReported.size(), false));
    delete failing;
    ProcessPendingEvents();
    Services().MessageBox = recorder;
}

TEST(CheckedCast, ANullSenderIsAnInvalidTypecast) {
    EXPECT_THROW(CheckedCast<TCheckBox>(nullptr), EInvalidCast);
}

} // namespace

namespace {
// Counts the times a window leaves the screen.
class HideCounter : public QObject {
public:
    int Hides = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        Hides += event->type() == QEvent::Hide;
        return false;
    }
};

// A window hidden and shown again by one handler never leaves the screen (a window manager may
// forget its stay-on-top state if it did); one only hidden is gone once the handler is over.
TEST(Forms, AWindowHiddenAndShownAgainInOneHandlerStaysOnTheScreen) {
    TForm form(nullptr);
    form.SetFormStyle(fsStayOnTop);
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return form.Window()->isVisible(); }));
    HideCounter counter;
    form.Window()->installEventFilter(&counter);
    form.Hide();
    EXPECT_FALSE(form.Visible());
    form.Show();
    ProcessPendingEvents();
    EXPECT_EQ(counter.Hides, 0);
    EXPECT_TRUE(form.Window()->isVisible());
    form.Hide();
    ProcessPendingEvents();
    EXPECT_EQ(counter.Hides, 1);
    EXPECT_FALSE(form.Window()->isVisible());
    form.Window()->removeEventFilter(&counter);
}
} // namespace
