// The soak run: the real program driven many times through everything a user does with it (the
// popup opened by pointing, held, its filters clicked, pinned, walked with Next and Previous and
// closed with Done; the Settings menu opened and closed; the tour started from the help window;
// the support window opened and closed), checking every window's state on the way. It reports the
// program's resident size after the first 100 cycles and after the last, which must stay within
// 2 % of each other, and at the end only the main window may be visible.
//
// Not part of the normal test run (label soak): ctest --preset release -L soak. The number of
// cycles is TQ5210_SOAK_CYCLES, 1000 unless set.
#include "GuideTest.h"
#include "PopupLayout.h"

#include <QColor>
#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int cyclesBeforeFirstReading = 100;

int SoakCycles() {
    const char* text = std::getenv("TQ5210_SOAK_CYCLES");
    int cycles = text ? std::atoi(text) : 1000;
    return std::max(cycles, 1);
}

// The resident size of a process in KiB, from /proc; 0 when it cannot be read.
long ResidentKilobytes(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return 0;
}

class SoakTest : public BoardOnScreenTest {
protected:
    std::vector<WindowId> Windows(const std::string& pattern) {
        return desktop->FindWindows(ProgramId(), pattern);
    }

    // The window's geometry once one matching the pattern is visible and placed.
    std::optional<WindowGeometry> WaitForWindow(const std::string& pattern) {
        std::optional<WindowGeometry> geometry;
        WaitUntil(
            [&] {
                auto windows = Windows(pattern);
                geometry = windows.empty() ? std::nullopt : desktop->Geometry(windows.front());
                return geometry && !geometry->Client.isEmpty();
            },
            settleTimeout);
        return geometry;
    }
    bool WaitUntilGone(const std::string& pattern) {
        return WaitUntil([&] { return Windows(pattern).empty(); }, settleTimeout);
    }
    bool WaitUntilActive(const std::string& pattern) {
        return WaitUntil(
            [&] {
                auto windows = Windows(pattern);
                return !windows.empty() && desktop->ActiveWindow() == windows.front();
            },
            settleTimeout);
    }
    bool PopupVisible() { return !Windows(popupName).empty(); }

    void MoveTo(QPoint point) { desktop->MoveMouse(point.x(), point.y()); }
    void ClickAt(QPoint point) { desktop->Click(point.x(), point.y()); }

    // Opens the Settings menu with the mouse and closes it with Esc. The program answers the click
    // only after every earlier input, so what it did about those is settled once the menu has come
    // and gone. Returns whether the menu came and went, and whether its entry showed a check mark.
    struct MenuReading {
        bool CameAndWent = false;
        bool Checked = false;
    };
    MenuReading OpenAndCloseSettingsMenu(bool readCheckMark) {
        MenuReading reading;
        std::vector<WindowId> before = desktop->FindWindows(ProgramId());
        std::optional<QRect> menu = OpenSettingsMenu();
        if (!menu)
            return reading;
        if (readCheckMark) {
            std::optional<bool> checked = MenuShowsCheckMark(*menu);
            if (!checked)
                return reading;
            reading.Checked = *checked;
        }
        desktop->PressKeys("Escape");
        reading.CameAndWent = WaitUntil(
            [&] { return desktop->FindWindows(ProgramId()).size() <= before.size(); }, settleTimeout);
        return reading;
    }

    // Opens a command of the Help menu with its keys, from the main window made active by a click
    // on its background.
    bool ChooseHelpCommand(const std::string& key) {
        ClickAt(blank);
        if (!WaitUntil([&] { return desktop->ActiveWindow() == mainWindow; }, settleTimeout))
            return false;
        desktop->PressKeys("alt+h");
        desktop->PressKeys(key);
        return true;
    }

    // Every visible window of the program with its place and window-manager states, for reports.
    std::string DescribeWindows() {
        std::ostringstream text;
        for (WindowId window : desktop->FindWindows(ProgramId())) {
            text << "\n  " << window << " \"" << desktop->Name(window) << "\"";
            if (auto geometry = desktop->Geometry(window))
                text << " " << Describe(geometry->Client);
            for (const std::string& state : desktop->States(window))
                text << " " << state;
            if (desktop->ActiveWindow() == window)
                text << " (active)";
        }
        return text.str();
    }

    std::string Save(const std::string& what) {
        std::string path =
            QDir::tempPath().toStdString() + "/soak-" + what + "-" + std::to_string(ProgramId()) + ".png";
        desktop->Screenshot().save(QString::fromStdString(path));
        return path;
    }

    // One cycle through everything; returns what went wrong, or nothing.
    std::optional<std::string> Cycle(int cycle) {
        // Filter n is clicked on cycles n, n + 8, ...: checked after its odd clicks.
        const int filter = cycle % 8;
        filterChecked[filter] = !filterChecked[filter];

        // Pointing at the circle opens the popup; moving into it holds it while a filter is clicked.
        MoveTo(circle.center());
        auto popup = WaitForWindow(popupName);
        if (!popup)
            return "pointing at the circle opened no popup";
        MoveTo(Memo(popup->Client));
        ClickAt(CheckBoxText(popup->Client, filter).center());
        bool clicked = WaitUntil(
            [&] {
                return LooksChecked(desktop->Screenshot(), popup->Client, filter) == filterChecked[filter] &&
                       PopupVisible();
            },
            settleTimeout);
        if (!clicked)
            return "the held popup did not show Filter " + std::to_string(filter) +
                   (filterChecked[filter] ? " checked" : " unchecked");
        MoveTo(blank);
        if (!WaitUntilGone(popupName))
            return "leaving the held popup left it open";

        // Clicking the circle pins the popup: it stays when the pointer leaves, its entry checked.
        MoveTo(circle.center());
        popup = WaitForWindow(popupName);
        if (!popup)
            return "pointing at the circle again opened no popup";
        ClickAt(circle.center());
        MoveTo(blank);
        MenuReading reading = OpenAndCloseSettingsMenu(true);
        if (!reading.CameAndWent)
            return "the Settings menu did not open and close";
        if (!reading.Checked)
            return "the Settings entry is not checked while the popup is pinned";
        if (!PopupVisible())
            return "the pinned popup closed when the pointer left the circle";

        // Next and Previous walk a menu of one entry: the same popup opens again, pinned.
        for (auto [name, button] : {std::pair{"Next", &NextButton}, std::pair{"Previous", &PreviousButton}}) {
            popup = WaitForWindow(popupName);
            if (!popup)
                return std::string("no popup before ") + name;
            ClickAt(button(popup->Client));
            MoveTo(blank);
            if (!OpenAndCloseSettingsMenu(false).CameAndWent)
                return std::string("the Settings menu did not open and close after ") + name;
            if (!PopupVisible())
                return std::string(name) + " left no popup open";
        }
        popup = WaitForWindow(popupName);
        if (!popup)
            return "no popup before Done";
        ClickAt(DoneButton(popup->Client));
        if (!WaitUntilGone(popupName))
            return "Done left the popup open";

        // The tour: Help > How to use this program, then Enter on its Start button.
        if (!ChooseHelpCommand("o"))
            return "the main window did not become active for Help > How to use this program";
        if (!WaitForWindow(helpWindowName) || !WaitUntilActive(helpWindowName))
            return "Help > How to use this program showed no active help window";
        desktop->PressKeys("Return");
        popup = WaitForWindow(popupName);
        if (!popup)
            return "Start opened no popup";
        if (!WaitUntilGone(helpWindowName))
            return "the help window stayed after Start";
        ClickAt(DoneButton(popup->Client));
        if (!WaitUntilGone(popupName))
            return "Done left the popup of the tour open";

        // The support window, closed with Esc.
        if (!ChooseHelpCommand("t"))
            return "the main window did not become active for Help > Technical Support";
        if (!WaitForWindow(supportWindowName) || !WaitUntilActive(supportWindowName))
            return "Help > Technical Support showed no active support window";
        desktop->PressKeys("Escape");
        if (!WaitUntilGone(supportWindowName))
            return "Esc left the support window open";
        return std::nullopt;
    }

    bool filterChecked[8] = {};
};

TEST_F(SoakTest, ResidentSizeStaysFlatAndEveryWindowEndsAsItShould) {
    const int cycles = SoakCycles();
    long afterFirstHundred = 0;
    const auto started = Clock::now();
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        if (auto failure = Cycle(cycle)) {
            ADD_FAILURE() << "cycle " << cycle << ": " << *failure << "; see " << Save("failure")
                          << "; visible windows:" << DescribeWindows();
            return;
        }
        if (cycle % 100 == 0 || cycle == cycles) {
            long resident = ResidentKilobytes(ProgramId());
            if (cycle == std::min(cyclesBeforeFirstReading, cycles))
                afterFirstHundred = resident;
            double seconds = std::chrono::duration<double>(Clock::now() - started).count();
            std::cout << "cycle " << cycle << ": resident " << resident << " KiB, " << seconds
                      << " s so far\n"
                      << std::flush;
        }
    }
    const long atEnd = ResidentKilobytes(ProgramId());
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const double growth = 100.0 * (atEnd - afterFirstHundred) / afterFirstHundred;
    std::cout << "soak: " << cycles << " cycles in " << seconds << " s (" << seconds / cycles
              << " s a cycle); resident after " << std::min(cyclesBeforeFirstReading, cycles) << " cycles "
              << afterFirstHundred << " KiB, after the last " << atEnd << " KiB, growth " << growth
              << " % (goal: within 2 %)\n";
    RecordProperty("cycles", cycles);
    RecordProperty("resident_after_100_kib", static_cast<int>(afterFirstHundred));
    RecordProperty("resident_at_end_kib", static_cast<int>(atEnd));
    EXPECT_LE(std::abs(growth), 2.0);

    EXPECT_TRUE(program->Process().Running());
    auto visible = desktop->FindWindows(ProgramId());
    EXPECT_EQ(visible, std::vector<WindowId>{mainWindow}) << "windows other than the main window are visible";
}

} // namespace
