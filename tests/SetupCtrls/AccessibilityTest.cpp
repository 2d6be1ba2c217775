// What assistive technology finds on the board and in a popup, and that its actions work as the
// pointer and the menu do; the keyboard's way through a popup.
#include "ProductWindowTest.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/TwoJumper.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Accessible : public ProductWindowTest {
protected:
    // The child of a control's accessible interface with the given name, or nullptr.
    static QAccessibleInterface* ChildNamed(TWinControl* control, const QString& name) {
        QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(control->Widget());
        for (int i = 0; parent != nullptr && i < parent->childCount(); ++i)
            if (QAccessibleInterface* child = parent->child(i);
                child != nullptr && child->text(QAccessible::Name) == name)
                return child;
        return nullptr;
    }
    static void Press(QAccessibleInterface* item) {
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ProcessPendingEvents();
    }

    FakeDesktop desktop{1024, 768};
};

TEST_F(Accessible, ACircleIsAButtonThatOpensAndPinsItsPopup) {
    QAccessibleInterface* circle = ChildNamed(form->BoardImage1, "Input Filters");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->role(), QAccessible::Button);
    EXPECT_EQ(circle->text(QAccessible::Description).toStdString(), form->FilterPanel->Lines().front());
    EXPECT_EQ(circle->parent()->indexOfChild(circle) >= 0, true);
    TPoint origin = form->BaseHighlight->ClientToScreen({0, 0});
    EXPECT_EQ(circle->rect(), QRect(origin.X, origin.Y, 33, 73));
    ASSERT_TRUE(circle->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    Press(circle);
    TPopupForm* popup = form->BaseHighlight->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(form->BaseHighlight->Pinned());
    EXPECT_TRUE(dynamic_cast<TMenuItem*>(form->FindComponent("InputFilters1"))->Checked());
    // Pressing again, like choosing the entry of an unchecked popup, keeps it open and pinned.
    Press(circle);
    EXPECT_TRUE(popup->Visible());
}

TEST_F(Accessible, AJumperDrawingIsACheckBoxNamedAfterItsRow) {
    Press(ChildNamed(form->BoardImage1, "Input Filters"));
    ASSERT_TRUE(WaitFor([] { return FilterChecks[3] != nullptr; })) << "focus never entered the panel";
    QAccessibleInterface* jumper = ChildNamed(form->FilterPanel, "Filter 3 jumper");
    ASSERT_NE(jumper, nullptr);
    EXPECT_EQ(jumper->role(), QAccessible::CheckBox);
    EXPECT_TRUE(jumper->state().checkable);
    EXPECT_FALSE(jumper->state().checked);
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(ChildNamed(form->FilterPanel, QString("Filter %1 jumper").arg(i)), nullptr) << i;

    Press(jumper);
    EXPECT_TRUE(form->FJ3->Closed());
    EXPECT_TRUE(form->FilterCheck3->Checked());
    EXPECT_TRUE(jumper->state().checked);
}

// Assistive technology's Toggle changes a box without clicking it; the box's jumper follows all
// the same, its OnClick running once per change.
TEST_F(Accessible, TogglingABoxThroughItsActionMovesItsJumper) {
    Press(ChildNamed(form->BoardImage1, "Input Filters"));
    ASSERT_TRUE(WaitFor([] { return FilterChecks[3] != nullptr; })) << "focus never entered the panel";
    int clicks = 0;
    TNotifyEvent handler = form->FilterCheck3->OnClick;
    form->FilterCheck3->OnClick = [&](TObject* sender) {
        ++clicks;
        handler(sender);
    };
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(form->FilterCheck3->Widget());
    ASSERT_TRUE(box->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    for (bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "checking" : "clearing");
        box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        ProcessPendingEvents();
        EXPECT_EQ(form->FilterCheck3->Checked(), checked);
        EXPECT_EQ(form->FJ3->Closed(), checked);
    }
    EXPECT_EQ(clicks, 2);
}

TEST_F(Accessible, AFreedCircleLeavesNoInterfaceBehind) {
    QAccessibleInterface* circle = ChildNamed(form->BoardImage1, "Input Filters");
    ASSERT_NE(circle, nullptr);
    QAccessible::Id id = QAccessible::uniqueId(circle);
    delete form->BaseHighlight;
    form->BaseHighlight = nullptr;
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(ChildNamed(form->BoardImage1, "Input Filters"), nullptr);
}

// Tab goes from the panel's last check box through its jumper drawing, the text and the three
// buttons; Esc is Done.
TEST_F(Accessible, TheKeyboardGoesThroughThePopupAndEscClosesIt) {
    form->BaseHighlight->Perform(CM_MOUSEENTER, 0, 0);
    TPopupForm* popup = form->BaseHighlight->Popup();
    ASSERT_TRUE(WaitFor([&] { return popup->Active(); }));
    form->FilterCheck7->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return form->FilterCheck7->Focused(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(WaitFor([&] { return form->FJ7->Focused(); })) << "FJ7";
    for (const char* name : {"StatusMemo", "PreviousButton", "NextButton", "DoneButton"}) {
        SCOPED_TRACE(name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* control = dynamic_cast<TWinControl*>(popup->FindComponent(name));
        EXPECT_TRUE(WaitFor([&] { return control->Focused(); }));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !popup->Visible(); }));
    EXPECT_FALSE(form->BaseHighlight->Hovered());
}

// A jumper drawing freed while it holds the focus takes its focus widget and its accessible
// interface along; Tab from its row's box goes on to the next row.
TEST_F(Accessible, AJumperFreedWithTheFocusLeavesNothingBehind) {
    form->BaseHighlight->Perform(CM_MOUSEENTER, 0, 0);
    TPopupForm* popup = form->BaseHighlight->Popup();
    ASSERT_TRUE(WaitFor([&] { return popup->Active(); }));
    form->FJ3->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return form->FJ3->Focused(); }));
    QAccessibleInterface* jumper = QAccessible::queryAccessibleInterface(form->FJ3->FocusWidget());
    ASSERT_NE(jumper, nullptr);
    EXPECT_EQ(jumper->text(QAccessible::Name), "Filter 3 jumper");
    EXPECT_TRUE(jumper->state().focused);
    QAccessible::Id id = QAccessible::uniqueId(jumper);
    QPointer<QWidget> focusWidget = form->FJ3->FocusWidget();

    delete form->FJ3;
    form->FJ3 = nullptr;
    // The interface goes at once, though the widget waits for the event loop to be deleted.
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return focusWidget.isNull();
    })) << "the focus widget was not deleted";
    EXPECT_EQ(ChildNamed(form->FilterPanel, "Filter 3 jumper"), nullptr);
    form->FilterCheck3->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return form->FilterCheck3->Focused(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(WaitFor([&] { return form->FilterCheck4->Focused(); }));
}

} // namespace
