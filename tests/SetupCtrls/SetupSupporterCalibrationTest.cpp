/*
 * These tests drive a `TSetupSupporter`'s calibration through its timer: `SetCalibrating(true)`
 * arms it, and ticks run passes. Each pass calls `OnBeginCalib`, then asks `OnGetCalibString` for
 * each channel and writes "Channel n\t<text>" into each result list reached through
 * `CalibControls`. A pass also hides the third control of each entry. `CalibrationHost` plays the
 * host form and counts every call, while `MessageBoxRecorder` captures each message box and
 * answers it with a preset button. Depending on the answer and on the `ChangeButtons` and
 * `OnStartButtonClick` settings, calibration retries, ends, or turns the buttons into "Start"
 * buttons. `letSeveralTicksPass` runs the event loop, so the tests can check that no further pass
 * or box comes.
 */
#include "support/TestSupport.h"

#include "SetupCtrls/SetupSupporter.h"
#include "platform/StdCtrls.h"
#include "platform/UtilityWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// These are the exact flag values expected on the total-failure box and on the box for an
// unassigned `OnGetCalibString`. They are compared as whole numbers.
constexpr int totalFailureFlags = 327989;
constexpr int notAssignedFlags = 327728;
// This is the text of the box shown after a pass in which no channel reported a working input.
const std::string totalFailureText =
    "Total A/D failure. The card may not be installed, or it may be installed at a different base address.";

// A result list of the host: a fixed number of lines, an index error past the last.
class LineList : public TCalibResultList {
public:
    // Every line starts as "old", so a test can see which lists and lines a pass actually wrote.
    explicit LineList(int lines) : Lines(lines, "old") {}
    // An index outside the list raises `EStringListError` carrying the index. The pass-error test
    // expects that message verbatim in the error box, as "List index out of bounds (2)".
    void SetLine(int index, const std::string& text) override {
        if (index < 0 || index >= static_cast<int>(Lines.size()))
            throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
        Lines[index] = text;
    }
    std::vector<std::string> Lines;
};

class CountingSupporter : public TSetupSupporter {
public:
    using TSetupSupporter::TSetupSupporter;
    int HelpShown = 0;

protected:
    // The override counts each call instead of opening a real help window, so the tests can tell
    // the help tick apart from calibration passes.
    void ShowHelpWindow() override { ++HelpShown; }
};

// A host form's side of the calibration: two sets of controls, in the host's own variables,
// with the start/stop buttons in their stop state, and counters of every call.
struct CalibrationHost {
    // The host always builds two control sets, whatever the channel count. Each `CalibControls`
    // entry refers to the host's variables, not to the objects they hold, so repointing
    // `ListVariables[0]` later makes passes write to the new list.
    explicit CalibrationHost(int channels = 2, int listLines = 2) {
        Supporter->Channels = static_cast<uint8_t>(channels);
        for (int i = 0; i < 2; ++i) {
            Lists[i] = std::make_unique<LineList>(listLines);
            ListVariables[i] = Lists[i].get();
            Buttons[i] = std::make_unique<TPanel>(nullptr);
            Buttons[i]->SetCaption("Stop");
            // Counting Stop clicks shows, after the calibration ends, whether the buttons kept
            // this handler or had it replaced.
            Buttons[i]->OnClick = [this](TObject*) {
                ++StopClicks;
            };
            ButtonVariables[i] = Buttons[i].get();
            Hidden[i] = std::make_unique<TPanel>(nullptr);
            HiddenVariables[i] = Hidden[i].get();
            Supporter->CalibControls.push_back({CalibControlReference(ListVariables[i]),
                                                CalibControlReference(ButtonVariables[i]),
                                                CalibControlReference(HiddenVariables[i]),
                                                {}});
        }
        // `Passes` counts `OnBeginCalib` calls. Each call must name the supporter itself as
        // sender.
        Supporter->SetOnBeginCalib([this](TObject* sender) {
            EXPECT_EQ(sender, Supporter.get());
            ++Passes;
        });
        Supporter->OnStartButtonClick = [this](TObject*) {
            ++StartClicks;
        };
    }
    // This puts back the normal timer creation even when an `ASSERT` left a test early, so a
    // failing service cannot leak into later tests.
    ~CalibrationHost() { platform::TimerCreationService() = nullptr; }

    // Every channel reports the given working state; texts are "text <channel>".
    void answerEveryChannel(bool working) {
        // When `working` is false, the flag is left as the supporter passed it in. The one-flag
        // test shows it starts each pass as true, so every pass then counts as a total failure.
        Supporter->OnGetCalibString = [this, working](TObject*, uint8_t channel, bool& itsAllBad) {
            ++Queries;
            if (working)
                itsAllBad = false;
            return "text " + std::to_string(channel);
        };
    }

    // Lets the event loop run long enough (at least 250 ms) for two supporter ticks to have come.
    void letSeveralTicksPass() {
        int ticks = 0;
        // A separate 10 ms timer on a utility window counts `WM_TIMER` messages, so waiting for 25
        // of them lets at least 250 ms of event-loop time pass.
        TUtilityWindow clock([&](TMessage& message) { ticks += message.Msg == WM_TIMER; });
        SetTimer(&clock, 1, 10);
        ASSERT_TRUE(WaitFor([&] { return ticks >= 25; }));
    }

    // Default member initializers run before the constructor body, so `Supporter` exists when the
    // constructor configures it.
    std::unique_ptr<CountingSupporter> Supporter = std::make_unique<CountingSupporter>(nullptr);
    std::unique_ptr<LineList> Lists[2];
    std::unique_ptr<TPanel> Buttons[2];
    std::unique_ptr<TPanel> Hidden[2];
    // These are the host variables the `CalibControls` references point at, and a test may repoint
    // them after construction.
    LineList* ListVariables[2];
    TPanel* ButtonVariables[2];
    TPanel* HiddenVariables[2];
    int Passes = 0;
    int Queries = 0;
    int StopClicks = 0;
    int StartClicks = 0;
};

// Two passes with a working channel show that calibration goes on by itself. The original first
// list keeps "old" while its replacement is written, both hidden controls end hidden, the button
// caption is unchanged, and no box appears.
TEST(Calibration, EachPassWritesEveryChannelsLineIntoEveryResultListAndGoesOnWhileAChannelWorks) {
    MessageBoxRecorder boxes;
    CalibrationHost host;
    // The host replaces its first list after filling the table: the new one is written.
    LineList replacement(2);
    host.ListVariables[0] = &replacement;
    host.answerEveryChannel(true);
    host.Supporter->SetCalibrating(true);
    ASSERT_TRUE(WaitFor([&] { return host.Passes >= 2; }));
    host.Supporter->SetCalibrating(false);

    for (LineList* list : {&replacement, host.Lists[1].get()})
        EXPECT_EQ(list->Lines, (std::vector<std::string>{"Channel 0\ttext 0", "Channel 1\ttext 1"}));
    EXPECT_EQ(host.Lists[0]->Lines, (std::vector<std::string>{"old", "old"}));
    EXPECT_FALSE(host.Hidden[0]->Visible());
    EXPECT_FALSE(host.Hidden[1]->Visible());
    EXPECT_EQ(host.Buttons[0]->Caption(), "Stop");
    EXPECT_TRUE(boxes.Boxes.empty());
}

// One flag is shared across the pass: channel 0 sees it true and sets it false, and later channels
// see false. When channel 2 sets it back to true, the pass fails, and the Cancel answer leaves
// `Passes` at 1.
TEST(Calibration, OneFlagServesTheWholePassAndTheValueTheLastChannelLeavesDecides) {
    // Channel 0 reports a working input; the later channels leave the flag alone or take it back.
    for (bool takenBack : {false, true}) {
        SCOPED_TRACE(takenBack ? "taken back by the last channel" : "left alone");
        MessageBoxRecorder boxes(IDCANCEL);
        CalibrationHost host(3, 3);
        host.Supporter->OnGetCalibString = [&](TObject*, uint8_t channel, bool& itsAllBad) {
            EXPECT_EQ(itsAllBad, channel == 0);
            if (channel == 0)
                itsAllBad = false;
            if (channel == 2 && takenBack)
                itsAllBad = true;
            return std::string();
        };
        host.Supporter->SetCalibrating(true);
        if (takenBack) {
            ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes.empty(); }));
            EXPECT_EQ(boxes.Boxes[0].Text, totalFailureText);
            EXPECT_EQ(host.Passes, 1);
        } else {
            ASSERT_TRUE(WaitFor([&] { return host.Passes >= 2; }));
            EXPECT_TRUE(boxes.Boxes.empty());
        }
    }
}

// How a calibration ends, one row per way; each ends with exactly one box and no further passes.
struct EndingCase {
    const char* Name;
    std::function<void(CalibrationHost&)> Arrange;
    int Answer;
    std::string Text;
    std::string Caption;
    int Flags;
    // `Passes` and `Queries` are the totals expected once the calibration has ended.
    int Passes;
    int Queries;
    // `HiddenHidden` says whether the third control of the second set is expected to be hidden
    // once the calibration ends.
    bool HiddenHidden;
    // The buttons after the end: "Start" with OnStartButtonClick, "Start" with none, or untouched.
    enum { StartWithHandler, StartWithoutHandler, Untouched } Buttons;
};

// With two channels and no working input, the first pass asks twice and then shows the box. An
// answer of 0 ends the calibration just as Cancel does. With `Channels` at 0, nothing is asked,
// the flag keeps its starting value, and the same failure box follows. With no `OnGetCalibString`,
// a different OK box appears and the hidden controls stay visible.
TEST(Calibration, EndsWithItsMessageBoxAndLeavesTheButtonsAsTheSettingsSay) {
    const EndingCase cases[] = {
        {"no working channel, Cancel", [](CalibrationHost& host) { host.answerEveryChannel(false); },
         IDCANCEL, totalFailureText, "Total A/D failure", totalFailureFlags, 1, 2, true,
         EndingCase::StartWithHandler},
        {"no working channel, box closed otherwise",
         [](CalibrationHost& host) { host.answerEveryChannel(false); }, 0, totalFailureText,
         "Total A/D failure", totalFailureFlags, 1, 2, true, EndingCase::StartWithHandler},
        {"Cancel without ChangeButtons",
         [](CalibrationHost& host) {
             host.answerEveryChannel(false);
             host.Supporter->ChangeButtons = false;
         },
         IDCANCEL, totalFailureText, "Total A/D failure", totalFailureFlags, 1, 2, true,
         EndingCase::Untouched},
        {"Cancel with OnStartButtonClick unassigned",
         [](CalibrationHost& host) {
             host.answerEveryChannel(false);
             host.Supporter->OnStartButtonClick = nullptr;
         },
         IDCANCEL, totalFailureText, "Total A/D failure", totalFailureFlags, 1, 2, true,
         EndingCase::StartWithoutHandler},
        {"Channels 0",
         [](CalibrationHost& host) {
             host.answerEveryChannel(true);
             host.Supporter->Channels = 0;
         },
         IDCANCEL, totalFailureText, "Total A/D failure", totalFailureFlags, 1, 0, true,
         EndingCase::StartWithHandler},
        {"OnGetCalibString unassigned", [](CalibrationHost&) {}, IDOK,
         "Error: calibration begun, but OnGetCalibString isn't assigned.", "OnGetCalibString Not Assigned",
         notAssignedFlags, 1, 0, false, EndingCase::StartWithHandler},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MessageBoxRecorder boxes(c.Answer);
        CalibrationHost host;
        c.Arrange(host);
        host.Supporter->SetCalibrating(true);
        ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes.empty(); }));
        // The recorder has already answered the box, so calibration must be off by now.
        EXPECT_FALSE(host.Supporter->Calibrating());
        // The extra ticks let any further pass or box appear before the counts are checked.
        host.letSeveralTicksPass();

        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, c.Text);
        EXPECT_EQ(boxes.Boxes[0].Caption, c.Caption);
        EXPECT_EQ(boxes.Boxes[0].Flags, c.Flags);
        EXPECT_EQ(host.Passes, c.Passes);
        EXPECT_EQ(host.Queries, c.Queries);
        EXPECT_EQ(host.Hidden[1]->Visible(), !c.HiddenHidden);
        // Clicking each button shows which handler it holds: two Start clicks when the handler was
        // replaced, and two Stop clicks when the buttons were left alone.
        for (auto& button : host.Buttons) {
            EXPECT_EQ(button->Caption(), c.Buttons == EndingCase::Untouched ? "Stop" : "Start");
            EXPECT_EQ(static_cast<bool>(button->OnClick), c.Buttons != EndingCase::StartWithoutHandler);
            if (button->OnClick)
                button->OnClick(button.get());
        }
        EXPECT_EQ(host.StartClicks, c.Buttons == EndingCase::StartWithHandler ? 2 : 0);
        EXPECT_EQ(host.StopClicks, c.Buttons == EndingCase::Untouched ? 2 : 0);
    }
}

// The handler never clears the flag, so every pass fails and shows a box. During pass 1 it makes
// `Hidden[0]` visible again; Retry keeps calibrating, and pass 2 hides it once more. Changing
// `boxes.Answer` to Cancel ends the run at the next box.
TEST(Calibration, RetryRunsTheNextPassWhichHidesTheControlsAgain) {
    MessageBoxRecorder boxes(IDRETRY);
    CalibrationHost host;
    host.Supporter->OnGetCalibString = [&](TObject*, uint8_t, bool&) {
        ++host.Queries;
        if (host.Passes == 1)
            host.Hidden[0]->SetVisible(true);
        return std::string();
    };
    host.Supporter->SetCalibrating(true);
    ASSERT_TRUE(WaitFor([&] { return boxes.Boxes.size() >= 1; }));
    EXPECT_TRUE(host.Supporter->Calibrating());
    EXPECT_TRUE(host.Hidden[0]->Visible());
    ASSERT_TRUE(WaitFor([&] { return host.Passes >= 2; }));
    EXPECT_FALSE(host.Hidden[0]->Visible());
    boxes.Answer = IDCANCEL;
    ASSERT_TRUE(WaitFor([&] { return !host.Supporter->Calibrating(); }));
    EXPECT_EQ(host.Buttons[0]->Caption(), "Start");
}

// Errors inside a pass, one row per source. Each is reported once and ends the calibration, with
// the buttons back as after Cancel: no pass runs while the report is open, nor after it.
struct PassErrorCase {
    const char* Name;
    int Channels;
    int ListLines;
    // With -1, no channel matches, so no handler raises and only the list can fail.
    int FailingChannel; // the channel whose handler raises; -1 for none
    std::string Reported;
    // `Queries` counts the channels asked before the pass stopped; the rest of that pass is
    // skipped.
    int Queries; // channels asked before the pass stopped
};

// In the third row, channels 0 and 1 write their lines into two-line lists. The error comes at
// index 2, once all three channels have been asked, which is why `Queries` is 3. `WhileOpen` runs
// ticks while the error box is open, and no pass may start during that time.
TEST(Calibration, AnErrorInAPassIsReportedOnceAndEndsTheCalibration) {
    const PassErrorCase cases[] = {
        {"a handler that raises at every first channel", 2, 2, 0, "The input could not be read", 1},
        {"a handler that raises at the second channel", 2, 2, 1, "The input could not be read", 2},
        {"a result list shorter than the channels", 3, 2, -1, "List index out of bounds (2)", 3},
    };
    for (const PassErrorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MessageBoxRecorder boxes;
        CalibrationHost host(c.Channels, c.ListLines);
        int passesWhileOpen = 0;
        boxes.WhileOpen = [&] {
            int before = host.Passes;
            host.letSeveralTicksPass();
            passesWhileOpen += host.Passes - before;
        };
        host.Supporter->OnGetCalibString = [&](TObject*, uint8_t channel, bool& itsAllBad) {
            ++host.Queries;
            if (channel == c.FailingChannel)
                throw Exception("The input could not be read");
            itsAllBad = false;
            return std::string("fine");
        };
        host.Supporter->SetCalibrating(true);
        ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes.empty(); }));
        host.letSeveralTicksPass();

        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, c.Reported);
        EXPECT_EQ(boxes.Boxes[0].Flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(passesWhileOpen, 0);
        EXPECT_EQ(host.Passes, 1);
        EXPECT_EQ(host.Queries, c.Queries) << "the rest of the failing pass is skipped";
        EXPECT_FALSE(host.Supporter->Calibrating());
        for (auto& button : host.Buttons) {
            EXPECT_EQ(button->Caption(), "Start");
            ASSERT_TRUE(button->OnClick);
            button->OnClick(button.get());
        }
        EXPECT_EQ(host.StartClicks, 2);
        EXPECT_EQ(host.StopClicks, 0);
    }
}

// A host handler that shows a dialog of its own runs a message loop while its pass waits; the ticks
// that loop delivers start no pass inside the running one, which then ends as any other.
TEST(Calibration, APassNeverStartsWhileAHostDialogOfAnotherPassIsOpen) {
    for (bool inBeginCalib : {true, false}) {
        SCOPED_TRACE(inBeginCalib ? "a dialog in OnBeginCalib" : "a dialog in OnGetCalibString");
        CalibrationHost host;
        int running = 0;
        int mostAtOnce = 0;
        bool dialogShown = false;
        auto showDialogOnce = [&] {
            if (dialogShown)
                return;
            dialogShown = true;
            host.letSeveralTicksPass();
        };
        host.Supporter->SetOnBeginCalib([&](TObject*) {
            ++host.Passes;
            mostAtOnce = std::max(mostAtOnce, ++running);
            if (inBeginCalib)
                showDialogOnce();
        });
        host.Supporter->OnGetCalibString = [&](TObject*, uint8_t channel, bool& itsAllBad) {
            itsAllBad = false;
            if (!inBeginCalib)
                showDialogOnce();
            if (channel + 1 == host.Supporter->Channels)
                --running;
            return "text " + std::to_string(channel);
        };
        host.Supporter->SetCalibrating(true);
        ASSERT_TRUE(WaitFor([&] { return host.Passes >= 3; }));
        host.Supporter->SetCalibrating(false);

        EXPECT_EQ(mostAtOnce, 1);
        EXPECT_FALSE(host.Hidden[0]->Visible());
        EXPECT_FALSE(host.Hidden[1]->Visible());
        EXPECT_EQ(host.Lists[1]->Lines, (std::vector<std::string>{"Channel 0\ttext 0", "Channel 1\ttext 1"}));
    }
}

// The host may free the supporter from inside its handlers; the pass stops there.
TEST(Calibration, ASupporterFreedByAHostHandlerInAPassEndsThatPass) {
    // The supporter is reset from inside its own handler. In the `OnGetCalibString` case, the
    // "gone" text for channel 0 is never written, so both lists keep "old".
    for (bool inBeginCalib : {true, false}) {
        SCOPED_TRACE(inBeginCalib ? "freed in OnBeginCalib" : "freed in OnGetCalibString");
        CalibrationHost host;
        host.answerEveryChannel(true);
        if (inBeginCalib) {
            host.Supporter->SetOnBeginCalib([&](TObject*) {
                ++host.Passes;
                host.Supporter.reset();
            });
        } else {
            host.Supporter->OnGetCalibString = [&](TObject*, uint8_t, bool&) {
                ++host.Queries;
                host.Supporter.reset();
                return std::string("gone");
            };
        }
        host.Supporter->SetCalibrating(true);
        ASSERT_TRUE(WaitFor([&] { return host.Supporter == nullptr; }));
        host.letSeveralTicksPass();
        EXPECT_EQ(host.Lists[0]->Lines, (std::vector<std::string>{"old", "old"}));
    }
}

// When the timer cannot be armed inside `SetCalibrating`, `EOutOfResources` is raised to the
// caller. In the second part the flag stays true, so the first pass shows the failure box. The
// handler has also broken timer creation, so Retry fails to re-arm and its error appears as a
// second box, with no further pass.
TEST(Calibration, ATimerThatCannotBeArmedIsReportedAsNotEnoughTimers) {
    CalibrationHost host;
    platform::TimerCreationService() = [] {
        return false;
    };
    try {
        host.Supporter->SetCalibrating(true);
        FAIL() << "no error raised";
    } catch (const EOutOfResources& error) {
        EXPECT_STREQ(error.what(), "Not enough timers available");
    }
    platform::TimerCreationService() = nullptr;
    host.Supporter->SetCalibrating(false);

    // Inside a tick the error goes to the application: here, when Retry cannot re-arm the timer.
    MessageBoxRecorder boxes(IDRETRY);
    host.Supporter->OnGetCalibString = [&](TObject*, uint8_t, bool&) {
        platform::TimerCreationService() = [] {
            return false;
        };
        return std::string();
    };
    host.Supporter->SetCalibrating(true);
    ASSERT_TRUE(WaitFor([&] { return boxes.Boxes.size() >= 2; }));
    EXPECT_EQ(boxes.Boxes[0].Text, totalFailureText);
    EXPECT_EQ(boxes.Boxes[1].Text, "Not enough timers available");
    platform::TimerCreationService() = nullptr;
    host.letSeveralTicksPass();
    EXPECT_EQ(host.Passes, 1);
}

// `DeferredSetup` sets `HelpPending`. The first tick then shows help instead of running a pass,
// clears the flag, and passes follow on later ticks without showing help again.
TEST(Calibration, APendingHelpWindowTakesTheFirstTickAndThePassesFollow) {
    MessageBoxRecorder boxes;
    CalibrationHost host;
    host.answerEveryChannel(true);
    host.Supporter->DeferredSetup();
    EXPECT_TRUE(host.Supporter->HelpPending);
    host.Supporter->SetCalibrating(true);
    ASSERT_TRUE(WaitFor([&] { return host.Supporter->HelpShown == 1; }));
    EXPECT_EQ(host.Passes, 0);
    EXPECT_FALSE(host.Supporter->HelpPending);
    ASSERT_TRUE(WaitFor([&] { return host.Passes >= 1; }));
    host.Supporter->SetCalibrating(false);
    host.letSeveralTicksPass();
    EXPECT_EQ(host.Supporter->HelpShown, 1);
}

// With no calibration running, the help tick is the only one. The temporary `CalibrationHost` is
// used only for its tick-waiting helper, and its own supporter plays no part.
TEST(Calibration, AfterTheHelpTickAloneTheTimerStops) {
    CountingSupporter supporter(nullptr);
    int begun = 0;
    supporter.SetOnBeginCalib([&](TObject*) { ++begun; });
    supporter.DeferredSetup();
    ASSERT_TRUE(WaitFor([&] { return supporter.HelpShown == 1; }));
    // If the timer were still running, `HelpShown` or `begun` would rise during these ticks.
    CalibrationHost().letSeveralTicksPass();
    EXPECT_EQ(supporter.HelpShown, 1);
    EXPECT_EQ(begun, 0);
}

TEST(Calibration, ASupporterFreedWhileCalibratingGetsNoMoreTicks) {
    MessageBoxRecorder boxes;
    CalibrationHost host;
    host.answerEveryChannel(true);
    host.Supporter->SetCalibrating(true);
    ASSERT_TRUE(WaitFor([&] { return host.Passes >= 1; }));
    // With help still pending too, as when the program ends before the help window's tick.
    host.Supporter->DeferredSetup();
    host.Supporter.reset();
    int passes = host.Passes;
    host.letSeveralTicksPass();
    EXPECT_EQ(host.Passes, passes);
    EXPECT_TRUE(boxes.Boxes.empty());
}

} // namespace
