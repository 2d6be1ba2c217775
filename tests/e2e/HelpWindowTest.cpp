// End-to-end tests of the set-up's windows: the header caption, the help window that shows itself
// once, its Start button (Enter) opening the first circle's popup pinned, and the support window
// opened from the Help menu with the keyboard and closed with Esc.
#include "VirtualDesktop.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace std::chrono_literals;

// Generous bounds, for runs under the address sanitizer; each wait ends once its condition holds.
constexpr std::chrono::milliseconds startTimeout = 180s;
constexpr std::chrono::milliseconds settleTimeout = 60s;
// How long a window that must not come is watched for: many times the help window's 100 ms delay.
constexpr std::chrono::milliseconds absenceWatch = 3s;

const std::string mainWindowName = "^Setup$";
const std::string helpWindowName = "^Instructions for Settings utility$";
const std::string supportWindowName = "^Technical Support$";
const std::string popupName = "^Input Filters$";

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktop = std::make_unique<VirtualDesktop>();
        program = std::make_unique<ProgramOnDesktop>(*desktop, PROGRAM_PATH);
    }
    void TearDown() override {
        program->Stop();
        if (HasFailure())
            std::cout << "Output of the program:\n" << program->Log() << "(end of output)\n";
        program.reset();
        desktop.reset();
    }

    std::vector<WindowId> Windows(const std::string& pattern) {
        return desktop->FindWindows(program->Process().Id(), pattern);
    }
    std::optional<WindowId> WaitForWindow(const std::string& pattern, std::chrono::milliseconds timeout) {
        std::optional<WindowId> found;
        WaitUntil(
            [&] {
                auto windows = Windows(pattern);
                if (!windows.empty())
                    found = windows.front();
                return found.has_value() || !program->Process().Running();
            },
            timeout);
        return found;
    }
    bool WaitUntilActive(WindowId window) {
        return WaitUntil([&] { return desktop->ActiveWindow() == window; }, settleTimeout);
    }
    bool WaitUntilGone(const std::string& pattern) {
        return WaitUntil([&] { return Windows(pattern).empty(); }, settleTimeout);
    }
    // The main window and the help window that shows itself after start-up.
    void StartUp() {
        mainWindow = WaitForWindow(mainWindowName, startTimeout);
        ASSERT_TRUE(mainWindow) << "no main window";
        helpWindow = WaitForWindow(helpWindowName, settleTimeout);
        ASSERT_TRUE(helpWindow) << "the help window did not show itself";
    }

    std::unique_ptr<VirtualDesktop> desktop;
    std::unique_ptr<ProgramOnDesktop> program;
    std::optional<WindowId> mainWindow;
    std::optional<WindowId> helpWindow;
};

TEST_F(HelpWindowTest, TheHeaderIsShownAcrossTheTopAndTheHelpWindowShowsItselfOnce) {
    StartUp();
    // The bold caption: dark ink in the middle of the band below the menu bar, none at its ends.
    bool headerShown = WaitUntil(
        [&] {
            auto geometry = desktop->Geometry(*mainWindow);
            if (!geometry)
                return false;
            QImage screen = desktop->Screenshot();
            QRect client = geometry->Client;
            int middle = 0, ends = 0;
            for (int y = client.top() + 20; y < client.top() + 70; ++y)
                for (int x = client.left(); x < client.right(); ++x) {
                    QRgb pixel = screen.pixel(x, y);
                    bool ink = qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
                    bool inMiddle = std::abs(x - client.center().x()) < 250;
                    middle += ink && inMiddle;
                    ends += ink && std::abs(x - client.center().x()) > 400;
                }
            return middle > 500 && ends == 0;
        },
        settleTimeout);
    EXPECT_TRUE(headerShown);

    // Centred over the main window to the pixel, frames included: the window manager is asked how
    // large the frame will be before the window appears.
    std::optional<WindowGeometry> help;
    WaitUntil(
        [&] {
            help = desktop->Geometry(*helpWindow);
            return help && !help->Frame.isNull();
        },
        settleTimeout);
    auto main = desktop->Geometry(*mainWindow);
    ASSERT_TRUE(help && main);
    EXPECT_EQ(help->Outer().left(), main->Outer().left() + (main->Outer().width() - help->Outer().width()) / 2);
    EXPECT_EQ(help->Outer().top(), main->Outer().top() + (main->Outer().height() - help->Outer().height()) / 2);

    // Closed with its title bar's close command, it does not come back by itself.
    ASSERT_TRUE(WaitUntilActive(*helpWindow));
    desktop->PressKeys("alt+F4");
    ASSERT_TRUE(WaitUntilGone(helpWindowName));
    EXPECT_FALSE(WaitUntil([&] { return !Windows(helpWindowName).empty(); }, absenceWatch));
    EXPECT_TRUE(program->Process().Running());
}

TEST_F(HelpWindowTest, EnterOnTheHelpWindowOpensTheFirstCirclesPopupPinned) {
    StartUp();
    ASSERT_TRUE(WaitUntilActive(*helpWindow));
    desktop->PressKeys("Return");
    ASSERT_TRUE(WaitForWindow(popupName, settleTimeout)) << "no popup";
    EXPECT_TRUE(WaitUntilGone(helpWindowName));
    // Pinned: it stays when the pointer is moved across the board and away.
    auto main = desktop->Geometry(*mainWindow);
    ASSERT_TRUE(main);
    desktop->MoveMouse(main->Client.center().x(), main->Client.center().y());
    desktop->MoveMouse(main->Client.left() + 20, main->Client.bottom() - 20);
    EXPECT_FALSE(WaitUntil([&] { return Windows(popupName).empty(); }, absenceWatch));
}

TEST_F(HelpWindowTest, TheSupportWindowOpensFromTheHelpMenuAndEscClosesIt) {
    StartUp();
    auto main = desktop->Geometry(*mainWindow);
    ASSERT_TRUE(main);
    // A click on the window's white background makes it the active window for the keys.
    desktop->Click(main->Client.left() + 20, main->Client.bottom() - 20);
    ASSERT_TRUE(WaitUntilActive(*mainWindow));
    desktop->PressKeys("alt+h");
    desktop->PressKeys("t");
    auto support = WaitForWindow(supportWindowName, settleTimeout);
    ASSERT_TRUE(support) << "no support window";
    ASSERT_TRUE(WaitUntilActive(*support));
    desktop->PressKeys("Escape");
    EXPECT_TRUE(WaitUntilGone(supportWindowName));
    EXPECT_TRUE(program->Process().Running());
}

} // namespace
