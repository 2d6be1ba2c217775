/*
 * Tests TUtilityWindow with the timer and window calls: SetTimer delivers WM_TIMER to a window's
 * procedure, while KillTimer and freeing the window stop it, and Perform calls the procedure
 * directly. A second TickCounter often serves as a clock, so a test waits for a number of its
 * ticks instead of sleeping before checking that another window stayed quiet. RefusedTimers swaps
 * the process-wide timer creation hook for one that fails, and clears it again when its scope
 * ends.
 */
#include "support/TestSupport.h"

#include "platform/UtilityWindow.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// A utility window that counts the ticks of each timer.
struct TickCounter {
    // Keyed by WParam, the timer identifier; operator[] inserts zero for an unseen key, which is
    // why one test checks empty() rather than reading an entry.
    std::map<intptr_t, int> Ticks;
    std::vector<TMessage> Messages;
    // Declared after Ticks and Messages, so both exist before the procedure that captures this can
    // run.
    std::unique_ptr<TUtilityWindow> Window = std::make_unique<TUtilityWindow>([this](TMessage& message) {
        Messages.push_back(message);
        if (message.Msg == WM_TIMER)
            ++Ticks[message.WParam];
    });
    HWND Handle() const { return Window.get(); }
};

// Makes every timer creation fail while it lives.
struct RefusedTimers {
    RefusedTimers() {
        // The hook is global to the process, so it is set only for this object's lifetime.
        platform::TimerCreationService() = [] {
            return false;
        };
    }
    ~RefusedTimers() { platform::TimerCreationService() = nullptr; }
};

TEST(UtilityWindow, EachTimerTicksAsWM_TIMERWithItsIdentifierUntilKilled) {
    TickCounter window;
    ASSERT_NE(SetTimer(window.Handle(), 1, 10), 0u);
    ASSERT_NE(SetTimer(window.Handle(), 7, 10), 0u);
    ASSERT_TRUE(WaitFor([&] { return window.Ticks[1] >= 2 && window.Ticks[7] >= 2; }));
    for (const TMessage& message : window.Messages) {
        EXPECT_EQ(message.Msg, WM_TIMER);
        EXPECT_EQ(message.LParam, 0);
    }

    EXPECT_TRUE(KillTimer(window.Handle(), 1));
    // A second kill of the same identifier finds no timer and returns false.
    EXPECT_FALSE(KillTimer(window.Handle(), 1));
    int ticksOfOne = window.Ticks[1];
    int ticksOfSeven = window.Ticks[7];
    ASSERT_TRUE(WaitFor([&] { return window.Ticks[7] >= ticksOfSeven + 3; }));
    // Timer 7 ticks three more times while timer 1's count stays, so the kill stopped only timer
    // 1.
    EXPECT_EQ(window.Ticks[1], ticksOfOne);
}

TEST(UtilityWindow, SettingARunningIdentifierAgainReplacesItsPeriod) {
    TickCounter window;
    TickCounter clock;
    ASSERT_NE(SetTimer(clock.Handle(), 1, 10), 0u);

    ASSERT_NE(SetTimer(window.Handle(), 1, 60000), 0u);
    // Setting identifier 1 again replaces the 60000 ms period, so ticks come every 10 ms.
    ASSERT_NE(SetTimer(window.Handle(), 1, 10), 0u);
    ASSERT_TRUE(WaitFor([&] { return window.Ticks[1] >= 2; }));

    ASSERT_NE(SetTimer(window.Handle(), 1, 60000), 0u);
    int ticks = window.Ticks[1];
    int clockTicks = clock.Ticks[1];
    ASSERT_TRUE(WaitFor([&] { return clock.Ticks[1] >= clockTicks + 5; }));
    // Five clock ticks of 10 ms pass with no tick at the restored 60000 ms period.
    EXPECT_EQ(window.Ticks[1], ticks);
}

TEST(UtilityWindow, ATimerThatCannotBeCreatedGivesZeroAndNeverTicks) {
    TickCounter window;
    TickCounter clock;
    ASSERT_NE(SetTimer(clock.Handle(), 1, 10), 0u);
    EXPECT_EQ(SetTimer(nullptr, 1, 10), 0u);
    {
        RefusedTimers refused;
        EXPECT_EQ(SetTimer(window.Handle(), 1, 10), 0u);
    }
    EXPECT_FALSE(KillTimer(window.Handle(), 1));
    ASSERT_TRUE(WaitFor([&] { return clock.Ticks[1] >= 5; }));
    // No entry at all: the refused timer never ticked.
    EXPECT_TRUE(window.Ticks.empty());
}

TEST(UtilityWindow, AnErrorInTheProcedureReachesTheApplicationAndTicksGoOn) {
    MessageBoxRecorder boxes;
    int ticks = 0;
    TUtilityWindow window([&](TMessage& message) {
        if (message.Msg == WM_TIMER && ++ticks == 1)
            throw Exception("The tick failed");
    });
    ASSERT_NE(SetTimer(&window, 1, 10), 0u);
    ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));
    // The exception from the first tick shows as one message box with its text, and the timer
    // keeps firing.
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "The tick failed");
}

TEST(UtilityWindow, TheApplicationGoesIdleAgainAfterEveryTick) {
    Application->OnIdle = nullptr;
    // The old handler is cleared and pending events run first, so the log holds only this test's
    // calls.
    ProcessPendingEvents();
    std::vector<std::string> log;
    Application->OnIdle = [&](TObject*, bool&) {
        log.push_back("idle");
    };
    TUtilityWindow window([&](TMessage& message) {
        if (message.Msg == WM_TIMER)
            log.push_back("tick");
    });
    ASSERT_NE(SetTimer(&window, 1, 10), 0u);
    auto idleAfterTicks = [&](int wanted) {
        int found = 0;
        for (size_t i = 1; i < log.size(); ++i)
            found += log[i - 1] == "tick" && log[i] == "idle";
        return found >= wanted;
    };
    EXPECT_TRUE(WaitFor([&] { return idleAfterTicks(3); }));
    // The handler captures the local log, so it is cleared before the test returns.
    Application->OnIdle = nullptr;
}

TEST(UtilityWindow, PerformCallsTheProcedureAtOnceAndReturnsItsResult) {
    TUtilityWindow window([&window](TMessage& message) {
        if (message.Msg == WM_USER)
            message.Result = message.WParam + message.LParam;
        else
            DefWindowProc(&window, message);
    });
    EXPECT_EQ(window.Perform(WM_USER, 40, 2), 42);
    EXPECT_EQ(window.Perform(WM_USER + 1, 40, 2), 0);
}

TEST(UtilityWindow, AFreedWindowGetsNoMoreTicks) {
    TickCounter clock;
    ASSERT_NE(SetTimer(clock.Handle(), 1, 10), 0u);
    TickCounter freed;
    ASSERT_NE(SetTimer(freed.Handle(), 1, 10), 0u);
    ASSERT_TRUE(WaitFor([&] { return freed.Ticks[1] >= 1; }));
    freed.Window.reset();
    // Ticks stays readable after the window is freed, and its count must not grow.
    int ticks = freed.Ticks[1];
    int clockTicks = clock.Ticks[1];
    ASSERT_TRUE(WaitFor([&] { return clock.Ticks[1] >= clockTicks + 5; }));
    EXPECT_EQ(freed.Ticks[1], ticks);
}

TEST(UtilityWindow, AWindowFreedByATickOfItsOwnOrOfAnotherWindowGetsNoMoreTicks) {
    TickCounter clock;
    ASSERT_NE(SetTimer(clock.Handle(), 1, 10), 0u);
    int selfTicks = 0, otherTicks = 0, otherTicksWhenFreed = -1;
    HWND self = nullptr;
    // Declared before the procedures so the lambdas capture the variables and see the handles
    // assigned below.
    HWND other = nullptr;
    self = AllocateHWnd([&](TMessage& message) {
        if (message.Msg != WM_TIMER)
            return;
        ++selfTicks;
        // The window frees itself from inside its own first tick, so selfTicks must stay 1.
        DeallocateHWnd(self);
    });
    other = AllocateHWnd([&](TMessage&) { ++otherTicks; });
    // Armed together, so the other window's tick is often queued when the killer's arrives.
    std::unique_ptr<TUtilityWindow> killer(AllocateHWnd([&](TMessage&) {
        // Frees other on the first tick only, noting how many ticks other had by then.
        if (otherTicksWhenFreed < 0) {
            otherTicksWhenFreed = otherTicks;
            DeallocateHWnd(other);
        }
    }));
    ASSERT_NE(SetTimer(self, 1, 10), 0u);
    ASSERT_NE(SetTimer(killer.get(), 1, 10), 0u);
    ASSERT_NE(SetTimer(other, 1, 10), 0u);
    int clockTicks = clock.Ticks[1];
    ASSERT_TRUE(WaitFor([&] { return clock.Ticks[1] >= clockTicks + 10; }));
    EXPECT_EQ(selfTicks, 1);
    // Ten clock ticks later, other has had no tick beyond those counted when it was freed, even if
    // one was already queued.
    EXPECT_EQ(otherTicks, otherTicksWhenFreed);
}

} // namespace
