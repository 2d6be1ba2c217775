/*
 * Tests how the application object delivers posted messages, runs its OnIdle handler and reports
 * errors thrown from program code, all through the one shared Application. Receiver stands in for
 * program code: it records one private message and throws on two others. MessageBoxRecorder
 * captures the error boxes the application shows. Most tests begin with settle() and clear OnIdle
 * again before they end, because a handler or message left behind by one test would run during the
 * next. Results that arrive through the event loop are awaited with WaitFor, while
 * spinWithoutEvents shows that nothing more happens when nothing is posted.
 */
#include "support/TestSupport.h"

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Three message numbers above WM_USER, used only by Receiver. The first is recorded. The second
// throws an Exception. The third throws a plain int, which matches no exception type.
constexpr uint32_t WM_RECORD = WM_USER + 1;
constexpr uint32_t WM_FAIL = WM_USER + 2;
constexpr uint32_t WM_FAIL_STRANGELY = WM_USER + 3;

// A windowed control that records the posted messages it receives and fails on request.
class Receiver : public TCustomControl {
public:
    // The log is optional and not owned: when one is given, it must outlive the receiver, and
    // every WM_RECORD appends "message" to it.
    explicit Receiver(TComponent* owner, std::vector<std::string>* log = nullptr)
        : TCustomControl(owner), FLog(log) {}
    // Counts WM_RECORD deliveries whether or not a log is attached; tests wait on it to learn that
    // a posted message has arrived.
    int Received = 0;
    // The PostedMessage case overwrites this text, so that the box shows the test's own message.
    std::string FailureText = "The posted message failed";
    // Handles only the three test messages and passes everything else to the base class, so the
    // control's ordinary messages still work.
    void WndProc(TMessage& message) override {
        switch (message.Msg) {
        case WM_RECORD:
            ++Received;
            if (FLog != nullptr)
                FLog->push_back("message");
            break;
        case WM_FAIL:
            throw Exception(FailureText);
        case WM_FAIL_STRANGELY:
            // An int is not a std::exception; AnErrorOfNoKnownKindIsReportedToo expects it to be
            // reported as "Unknown error".
            throw 42;
        default:
            TCustomControl::WndProc(message);
        }
    }

private:
    std::vector<std::string>* FLog;
};

// Lets everything pending run with no idle handler, so a test starts from a quiet queue.
void settle() {
    // OnIdle is cleared before draining, so that a handler left by an earlier test cannot run
    // while the queue empties.
    Application->OnIdle = nullptr;
    ProcessPendingEvents();
}

// Runs the event loop for many passes; an armed idle timer would fire on each of them.
void spinWithoutEvents() {
    // Two hundred passes give a re-armed idle handler many chances to fire, so a call count that
    // stays unchanged afterwards shows it was not re-armed.
    for (int i = 0; i < 200; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Messages and idle calls share one log, so its order shows that the handler ran only after the
// posted message was handled. The handler also checks that done arrives already set to true.
TEST(ApplicationIdle, RunsOnceTheQueueIsEmptyAndNotAgainWhileNothingHappens) {
    settle();
    std::vector<std::string> log;
    Receiver receiver(nullptr, &log);
    int calls = 0;
    Application->OnIdle = [&](TObject* sender, bool& done) {
        EXPECT_EQ(sender, Application);
        EXPECT_TRUE(done);
        ++calls;
        log.push_back("idle");
    };
    Application->PostMessage(&receiver, WM_RECORD, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return calls >= 1; }));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "message");
    EXPECT_EQ(log[1], "idle");

    // Nothing is posted after the first idle call, so the count must stay the same across the
    // spin.
    int callsSoFar = calls;
    spinWithoutEvents();
    EXPECT_EQ(calls, callsSoFar);

    // Something happening makes the application idle again afterwards.
    Application->PostMessage(&receiver, WM_RECORD, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return calls > callsSoFar; }));
    // The newest entry is the second idle call, and the one before it must be the message that
    // made the application idle again.
    EXPECT_EQ(log[log.size() - 2], "message");
    Application->OnIdle = nullptr;
}

TEST(ApplicationIdle, AHandlerThatIsNotDoneIsCalledAgainWithoutWaitingForEvents) {
    settle();
    Receiver receiver(nullptr);
    int calls = 0;
    Application->OnIdle = [&](TObject*, bool& done) {
        // With done left false, the handler is called again straight away. Calls one to three set
        // done false, and the fourth sets it true, so the spin with no events that follows must
        // add no fifth call.
        done = ++calls >= 4;
    };
    Application->PostMessage(&receiver, WM_RECORD, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return calls >= 4; }));
    spinWithoutEvents();
    EXPECT_EQ(calls, 4);
    Application->OnIdle = nullptr;
}

TEST(ApplicationIdle, AHandlerThatRemovesItselfRunsExactlyOnceHoweverOftenTheApplicationGoesIdle) {
    settle();
    Receiver receiver(nullptr);
    int calls = 0;
    std::string first = "the handler's own captured state", second = "survives its removal";
    std::string seen;
    // first and second are copied into the lambda, and the lambda's own assignment of nullptr to
    // OnIdle drops it while it is still running. seen proves the copies are still readable after
    // that point.
    Application->OnIdle = [&calls, &seen, first, second](TObject*, bool&) {
        Application->OnIdle = nullptr;
        // The handler goes on after removing itself, as the setup supporter's does.
        ++calls;
        seen = first + " " + second;
    };
    // Five rounds of activity, each awaited and followed by a spin, make the application idle five
    // times, yet the handler must run only once.
    for (int i = 0; i < 5; ++i) {
        Application->PostMessage(&receiver, WM_RECORD, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return receiver.Received == i + 1; }));
        spinWithoutEvents();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "the handler's own captured state survives its removal");
    EXPECT_FALSE(Application->OnIdle);
}

// A windowed control that notes each time it paints.
class PaintRecorder : public TCustomControl {
public:
    PaintRecorder(TComponent* owner, std::vector<std::string>& log) : TCustomControl(owner), FLog(log) {}

protected:
    void Paint() override { FLog.push_back("paint"); }

private:
    std::vector<std::string>& FLog;
};

TEST(ApplicationIdle, TheFirstIdleAfterTheMainWindowIsShownComesAfterItsFirstPaint) {
    settle();
    TForm* previousMainForm = Application->MainForm();
    std::vector<std::string> log;
    {
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 200);
        // Owned by the form, so it is freed with the form when the block ends.
        auto* recorder = new PaintRecorder(&form, log);
        recorder->SetParent(&form);
        recorder->SetBounds(10, 10, 50, 50);
        // Made the main form so that this idle call is the first one after the main window is
        // shown.
        Application->SetMainForm(&form);
        Application->OnIdle = [&log](TObject*, bool&) {
            Application->OnIdle = nullptr;
            log.push_back("idle");
        };
        form.Show();
        // The handler removes itself, so exactly one "idle" ever appears. A "paint" at the front
        // of the log shows the first paint came before it.
        ASSERT_TRUE(WaitFor([&] { return std::count(log.begin(), log.end(), "idle") == 1; }));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "paint");
    }
    Application->SetMainForm(previousMainForm);
    settle();
}

// Each way program code is reached from the event loop, with a handler that fails once.
struct FailingEntry {
    const char* what;
    // Sets up a control whose handler throws `message`, and returns the action that reaches it.
    std::function<std::function<void()>(TForm& form, const std::string& message)> arrange;
};

void PrintTo(const FailingEntry& entry, std::ostream* out) {
    *out << entry.what;
}

class ErrorsInHandlers : public testing::TestWithParam<FailingEntry> {};

TEST_P(ErrorsInHandlers, ReachTheApplicationsExceptionHandlerAndTheProgramGoesOn) {
    settle();
    MessageBoxRecorder boxes;
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 150);
    // Arranged before Show, so the failing control is on the form when it first appears, and
    // clicks and paints reach it only once the window is visible.
    std::function<void()> act = GetParam().arrange(form, "Something went wrong here");
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return form.Window()->isVisible(); }));
    act();
    ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes.empty(); }));
    // Handling whatever is still pending before counting lets a second box, from an error reported
    // twice, be noticed.
    ProcessPendingEvents();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Something went wrong here");
    EXPECT_EQ(boxes.Boxes[0].Caption, Application->Title);
    // The box carries the exception's text, the application's title as its caption, and an OK
    // button with an error icon.
    EXPECT_EQ(boxes.Boxes[0].Flags, MB_OK | MB_ICONERROR);

    // The event loop still delivers the next message.
    auto* receiver = new Receiver(&form);
    receiver->SetParent(&form);
    Application->PostMessage(receiver, WM_RECORD, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return receiver->Received == 1; }));
    Application->OnIdle = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Application, ErrorsInHandlers,
    testing::Values(FailingEntry{"ClickOnAWindowedControl",
                                 [](TForm& form, const std::string& message) -> std::function<void()> {
                                     auto* panel = new TPanel(&form);
                                     panel->SetParent(&form);
                                     panel->SetBounds(10, 10, 50, 40);
                                     panel->OnClick = [message](TObject*) {
                                         throw Exception(message);
                                     };
                                     return [panel] {
                                         // A windowed control has its own widget, so the click
                                         // goes straight to it, inside the panel at (5, 5).
                                         QTest::mouseClick(panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
                                     };
                                 }},
                    FailingEntry{"ClickOnAGraphicControl",
                                 [](TForm& form, const std::string& message) -> std::function<void()> {
                                     auto* control = new TGraphicControl(&form);
                                     control->SetParent(&form);
                                     control->SetBounds(20, 30, 10, 10);
                                     control->OnClick = [message](TObject*) {
                                         throw Exception(message);
                                     };
                                     // A graphic control has no widget of its own, so the click
                                     // goes to the form's widget at (25, 35), which lies inside
                                     // the control's 20..30 by 30..40 area.
                                     return [&form] {
                                         QTest::mouseClick(form.Widget(), Qt::LeftButton, {}, QPoint(25, 35));
                                     };
                                 }},
                    FailingEntry{"ClickOnACheckBox",
                                 [](TForm& form, const std::string& message) -> std::function<void()> {
                                     auto* box = new TCheckBox(&form);
                                     box->SetParent(&form);
                                     box->SetBounds(10, 10, 100, 20);
                                     box->OnClick = [message](TObject*) {
                                         throw Exception(message);
                                     };
                                     return [box] {
                                         QTest::mouseClick(box->Widget(), Qt::LeftButton, {}, QPoint(8, 10));
                                     };
                                 }},
                    FailingEntry{"ChoosingAMenuItem",
                                 [](TForm& form, const std::string& message) -> std::function<void()> {
                                     auto* item = new TMenuItem(&form);
                                     item->SetCaption("&Fail");
                                     item->OnClick = [message](TObject*) {
                                         throw Exception(message);
                                     };
                                     return [item] {
                                         // The item is in no menu, so choosing it is imitated by
                                         // triggering its action directly.
                                         item->Action()->trigger();
                                     };
                                 }},
                    FailingEntry{"IdleHandler",
                                 [](TForm&, const std::string& message) -> std::function<void()> {
                                     return [message] {
                                         Application->OnIdle = [message](TObject*, bool&) {
                                             // The handler removes itself before throwing, so it
                                             // cannot fail again on later idle passes. The posted
                                             // QEvent::User is the activity after which the
                                             // application goes idle and calls it.
                                             Application->OnIdle = nullptr;
                                             throw Exception(message);
                                         };
                                         QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
                                     };
                                 }},
                    FailingEntry{"PostedMessage",
                                 [](TForm& form, const std::string& message) -> std::function<void()> {
                                     auto* receiver = new Receiver(&form);
                                     receiver->SetParent(&form);
                                     receiver->FailureText = message;
                                     return [receiver] {
                                         Application->PostMessage(receiver, WM_FAIL, 0, 0);
                                     };
                                 }},
                    FailingEntry{"Painting",
                                 [](TForm& form, const std::string& message) -> std::function<void()> {
                                     class FailingPainter : public TGraphicControl {
                                     public:
                                         FailingPainter(TComponent* owner, std::string message)
                                             : TGraphicControl(owner), FMessage(std::move(message)) {}
                                         // Armed is set only by the action, so the paints made
                                         // when the form is first shown succeed. Paint disarms
                                         // before it throws, so only one repaint fails and exactly
                                         // one box appears.
                                         bool Armed = false;

                                     protected:
                                         void Paint() override {
                                             if (Armed) {
                                                 Armed = false;
                                                 throw Exception(FMessage);
                                             }
                                         }

                                     private:
                                         std::string FMessage;
                                     };
                                     auto* painter = new FailingPainter(&form, message);
                                     painter->SetParent(&form);
                                     painter->SetBounds(0, 0, 20, 20);
                                     return [painter] {
                                         painter->Armed = true;
                                         painter->Repaint();
                                     };
                                 }}),
    [](const testing::TestParamInfo<FailingEntry>& info) { return std::string(info.param.what); });

// A thrown int is still reported, and the next posted message still arrives.
TEST(Application, AnErrorOfNoKnownKindIsReportedToo) {
    settle();
    MessageBoxRecorder boxes;
    Receiver receiver(nullptr);
    Application->PostMessage(&receiver, WM_FAIL_STRANGELY, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes.empty(); }));
    EXPECT_EQ(boxes.Boxes[0].Text, "Unknown error");
    Application->PostMessage(&receiver, WM_RECORD, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return receiver.Received == 1; }));
}

// The standard library's errors name only its own functions; the report says what they mean.
TEST(Application, TheStandardLibrarysErrorsAreReportedInWords) {
    // Each case ends in a std::exception, which is handed straight to HandleException without the
    // event loop. reserve past max_size throws std::length_error, and at(1) on an empty vector
    // throws std::out_of_range. An Exception keeps its own text.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { throw std::bad_alloc(); }, "not enough memory"},
        {[] { std::string().reserve(std::string().max_size() + 1); }, "too large to be held in memory"},
        {[] { (void)std::vector<int>().at(1); }, "a number or position out of range"},
        {[] { throw Exception("Not enough timers available"); }, "Not enough timers available"},
    };
    for (const auto& [fail, text] : cases) {
        SCOPED_TRACE(text);
        // A new recorder for each case, so each case's box count starts at zero.
        MessageBoxRecorder boxes;
        try {
            fail();
        } catch (const std::exception& error) {
            Application->HandleException(error);
        }
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, text);
    }
}

// The control is deleted before the event loop runs. WM_FAIL would show a box if it were
// delivered, so an empty recorder shows the message was dropped.
TEST(Application, AMessagePostedToAControlThatIsFreedFirstIsDropped) {
    settle();
    auto* receiver = new Receiver(nullptr);
    Application->PostMessage(receiver, WM_FAIL, 0, 0);
    delete receiver;
    MessageBoxRecorder boxes;
    ProcessPendingEvents();
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(Application, ClosingAFormWhoseOnCloseRefusesDoesNotEndTheProgram) {
    TForm form(nullptr);
    TForm* previous = Application->MainForm();
    Application->SetMainForm(&form);
    int asked = 0;
    // caNone refuses the close. The checks right after Close show that OnClose ran once, before
    // Close returned.
    form.OnClose = [&](TObject*, TCloseAction& action) {
        ++asked;
        action = caNone;
    };
    form.Show();
    form.Close();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(form.Visible());
    Application->SetMainForm(previous);
}

// Running the message loop to its end leaves the application terminated for good, so this runs
// in a child process of its own.
TEST(ApplicationDeathTest, ClosingTheMainFormEndsTheMessageLoop) {
    // EXPECT_EXIT runs the block in a child process. The child exits with 0 only if the form was
    // visible when the timer fired, Run returned 0 and the application is terminated.
    settle();
    EXPECT_EXIT(
        {
            auto* form = new TForm(Application);
            Application->SetMainForm(form);
            bool shown = false;
            QTimer::singleShot(0, [&] {
                // The zero-delay timer fires only once Run's loop is going, so the main form has
                // been shown by then.
                shown = form->Window()->isVisible();
                form->Window()->close(); // as the window's close box does
            });
            int status = Application->Run();
            std::exit(status == 0 && shown && Application->Terminated() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
