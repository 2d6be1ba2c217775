// End-to-end tests of the guide's windows on a real desktop, as its window manager treats them: a
// popup minimised, maximised or rolled up from the desktop and brought back by every way of
// showing it; a held popup left through its frame at a hand's pace; a popup closed by the desktop's
// own means and opened again from its circle; the main window minimised with its windows along; the
// message boxes above everything; and each window's size and place when it first appears. Every
// test runs under each of the window managers the suite is run with.
#include "GuideTest.h"
#include "PopupLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;

bool Has(const std::vector<std::string>& atoms, const std::string& atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

std::string Joined(const std::vector<std::string>& atoms) {
    std::ostringstream text;
    for (const std::string& atom : atoms)
        text << atom << ' ';
    return text.str();
}

// The popup's outer top left corner: where the filter panel was designed beside the board, shifted
// as far as the board moved when it centred itself on the 1024 x 768 screen. The program places it
// there, whatever frame the window manager draws around it.
const QPoint popupPlace(626, 319);

class DesktopTest : public PopupTest {
protected:
    // On the screen in its own state: mapped, neither minimized, rolled up nor maximized.
    bool InItsOwnState(WindowId window) {
        std::vector<std::string> states = desktop->States(window);
        for (const char* state : {"_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SHADED", "_NET_WM_STATE_MAXIMIZED_VERT",
                                  "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN"})
            if (Has(states, state))
                return false;
        return desktop->Viewable(window);
    }

    // Where a window stands among the window manager's managed windows, from the bottom; -1 when
    // it is not among them.
    int StackingIndex(WindowId window) {
        std::vector<WindowId> stack = desktop->Stacking();
        auto found = std::find(stack.begin(), stack.end(), window);
        return found == stack.end() ? -1 : static_cast<int>(found - stack.begin());
    }

    // The window is the top of the program's windows on the screen.
    bool OnTopOfTheProgramsWindows(WindowId window) {
        std::vector<WindowId> stack = desktop->Stacking();
        std::vector<WindowId> own = desktop->FindWindows(ProgramId());
        for (auto above = stack.rbegin(); above != stack.rend(); ++above)
            if (std::find(own.begin(), own.end(), *above) != own.end())
                return *above == window;
        return false;
    }

    std::string DescribeStacking() {
        std::ostringstream text;
        for (WindowId window : desktop->Stacking())
            text << desktop->Name(window) << " / ";
        return text.str();
    }

    // Points at the circle and clicks it: the popup opens pinned. Returns its window and geometry.
    std::optional<std::pair<WindowId, WindowGeometry>> OpenPinnedPopup() {
        EnterCircle();
        if (!WaitForPopup())
            return std::nullopt;
        ClickAt(circle.center());
        auto window = VisiblePopup();
        if (!window || !WaitUntilActive(*window))
            return std::nullopt;
        auto geometry = desktop->Geometry(*window);
        if (!geometry)
            return std::nullopt;
        return std::make_pair(*window, *geometry);
    }
};

// The guide's host on screen in place of the program, its card window closed again.
class HostOnScreenTest : public DesktopTest {
protected:
    std::string ProgramPath() const override { return HOST_PATH; }
    void SetUp() override {
        DesktopTest::SetUp();
        // The card window shows at start-up, before the help window; it is not needed here.
        for (WindowId cards : desktop->FindWindows(ProgramId(), " Cards installed$"))
            desktop->Close(cards);
        ASSERT_TRUE(WaitUntil([&] { return desktop->FindWindows(ProgramId(), " Cards installed$").empty(); },
                              settleTimeout))
            << "the card window did not close";
    }
};

// --- A popup the desktop set aside comes back in its own state, raised ---

enum class SetAside { Minimized, Maximized, Shaded };
enum class BringBack { ClickCircle, MenuEntryTwice, PointAtCircle, StartTour, Next, Previous, DoneThenPointAtCircle };

struct SetAsideCase {
    const char* Name;
    SetAside How;
    BringBack Way;
};

void PrintTo(const SetAsideCase& row, std::ostream* out) {
    *out << row.Name;
}

class PopupSetAside : public DesktopTest, public ::testing::WithParamInterface<SetAsideCase> {};

TEST_P(PopupSetAside, ComesBackInItsOwnStateRaised) {
    const SetAsideCase& row = GetParam();
    auto opened = OpenPinnedPopup();
    ASSERT_TRUE(opened) << "the circle's popup did not open pinned and active";
    const auto [window, normal] = *opened;
    MoveTo(blank);

    switch (row.How) {
    case SetAside::Minimized:
        // As the frame's button or a task bar asks it.
        desktop->Minimize(window);
        ASSERT_TRUE(WaitUntil([&] { return !desktop->Viewable(window); }, settleTimeout))
            << "the window manager did not minimize the popup";
        // Some window managers (openbox) minimize a window with everything it belongs to: the
        // user brings the guide back from the task bar first.
        if (WaitUntil([&] { return !desktop->Viewable(mainWindow); }, 5s)) {
            desktop->Activate(mainWindow);
            // The popup comes back with it.
            ASSERT_TRUE(WaitUntil(
                [&] {
                    return desktop->Viewable(mainWindow) && desktop->Viewable(window) &&
                           desktop->ActiveWindow() == mainWindow;
                },
                settleTimeout))
                << "the main window and its popup did not come back from the task bar";
        }
        break;
    case SetAside::Maximized:
        if (!Has(desktop->AllowedActions(window), "_NET_WM_ACTION_MAXIMIZE_HORZ"))
            GTEST_SKIP() << WindowManagerName() << " offers no maximize for the popup";
        desktop->Maximize(window);
        ASSERT_TRUE(WaitUntil([&] { return Has(desktop->States(window), "_NET_WM_STATE_MAXIMIZED_VERT"); },
                              settleTimeout))
            << "the window manager did not maximize the popup";
        break;
    case SetAside::Shaded:
        desktop->Shade(window);
        ASSERT_TRUE(WaitUntil([&] { return Has(desktop->States(window), "_NET_WM_STATE_SHADED"); },
                              settleTimeout))
            << "the window manager did not roll the popup up";
        break;
    }

    auto maximized = desktop->Geometry(window);
    ASSERT_TRUE(maximized);
    switch (row.Way) {
    case BringBack::ClickCircle:
        ClickAt(circle.center());
        break;
    case BringBack::MenuEntryTwice:
        // The entry is still checked, so the first choice closes the popup; the second opens it.
        ChooseSettingsEntry();
        ASSERT_TRUE(WaitForPopupHidden()) << "choosing the checked entry did not close the popup";
        ChooseSettingsEntry();
        break;
    case BringBack::PointAtCircle:
        GlideTo(circle.center());
        break;
    case BringBack::StartTour:
        ChooseHelpEntry("o");
        if (auto help = WaitForWindow(helpWindowName); help && WaitUntilActive(*help))
            desktop->PressKeys("Return");
        else
            FAIL() << "Help > How to use this program showed no active help window";
        break;
    case BringBack::Next:
        ClickAt(NextButton(maximized->Client));
        break;
    case BringBack::Previous:
        ClickAt(PreviousButton(maximized->Client));
        break;
    case BringBack::DoneThenPointAtCircle:
        ClickAt(DoneButton(maximized->Client));
        ASSERT_TRUE(WaitForPopupHidden()) << "Done did not close the popup";
        MoveTo(blank);
        GlideTo(circle.center());
        break;
    }

    std::optional<WindowId> back;
    std::optional<WindowGeometry> geometry;
    bool restored = WaitUntil(
        [&] {
            back = VisiblePopup();
            geometry = back ? desktop->Geometry(*back) : std::nullopt;
            return back && InItsOwnState(*back) && geometry && geometry->Client == normal.Client;
        },
        settleTimeout);
    EXPECT_TRUE(restored) << "the popup did not come back as it was: "
                          << (back ? Joined(desktop->States(*back)) : std::string("not shown")) << " at "
                          << (geometry ? Describe(geometry->Client) : std::string("?")) << ", was "
                          << Describe(normal.Client);
    if (back) {
        EXPECT_TRUE(WaitUntil([&] { return OnTopOfTheProgramsWindows(*back); }, settleTimeout))
            << "the popup is not raised: " << DescribeStacking();
        EXPECT_GT(StackingIndex(*back), StackingIndex(mainWindow)) << DescribeStacking();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, PopupSetAside,
    ::testing::Values(SetAsideCase{"MinimizedThenCircleClicked", SetAside::Minimized, BringBack::ClickCircle},
                      SetAsideCase{"MinimizedThenMenuEntryChosenTwice", SetAside::Minimized,
                                   BringBack::MenuEntryTwice},
                      SetAsideCase{"MinimizedThenPointedAt", SetAside::Minimized, BringBack::PointAtCircle},
                      SetAsideCase{"MinimizedThenTourStarted", SetAside::Minimized, BringBack::StartTour},
                      SetAsideCase{"RolledUpThenCircleClicked", SetAside::Shaded, BringBack::ClickCircle},
                      SetAsideCase{"RolledUpThenPointedAt", SetAside::Shaded, BringBack::PointAtCircle},
                      SetAsideCase{"MaximizedThenNext", SetAside::Maximized, BringBack::Next},
                      SetAsideCase{"MaximizedThenPrevious", SetAside::Maximized, BringBack::Previous},
                      SetAsideCase{"MaximizedThenDoneAndPointedAt", SetAside::Maximized,
                                   BringBack::DoneThenPointAtCircle}),
    [](const ::testing::TestParamInfo<SetAsideCase>& info) { return std::string(info.param.Name); });

// --- A held popup and the pointer moved at a hand's pace through its frame ---

// Where the pointer goes from inside the held popup, gliding: out through a part of the frame
// (the popup closes once the pointer is out), or to a rest inside its outer bounds (it stays).
struct FramePathCase {
    const char* Name;
    std::function<QPoint(const WindowGeometry&)> Through; // the last point inside, on the frame or status bar
    std::function<QPoint(const WindowGeometry&)> Out;     // a point outside, or none to stay
    // Another program's window stands where the pointer goes out, so the guide hears nothing of
    // the pointer once it has left the popup's frame.
    bool OntoAnotherProgram = false;
};

void PrintTo(const FramePathCase& row, std::ostream* out) {
    *out << row.Name;
}

class HeldPopupFrame : public DesktopTest, public ::testing::WithParamInterface<FramePathCase> {};

TEST_P(HeldPopupFrame, ClosesOnceThePointerIsOutWhateverWayItLeaves) {
    const FramePathCase& row = GetParam();
    EnterCircle();
    auto popup = WaitForPopup();
    ASSERT_TRUE(popup) << "pointing at the circle opened no popup";
    std::unique_ptr<ChildProcess> other;
    if (row.OntoAnotherProgram) {
        QPoint out = row.Out(*popup);
        other = std::make_unique<ChildProcess>(
            std::vector<std::string>{"xmessage", "-geometry",
                                     "160x200+" + std::to_string(out.x() - 20) + "+" + std::to_string(out.y() - 100),
                                     "another program"},
            desktop->ClientOptions());
        // xmessage names its window after itself, and does not say which process it belongs to.
        std::optional<WindowId> message;
        ASSERT_TRUE(WaitUntil(
            [&] {
                std::string found =
                    desktop->Run({"xdotool", "search", "--onlyvisible", "--name", "^xmessage$"}).Output;
                if (!found.empty())
                    message = std::stoul(found);
                return message.has_value();
            },
            settleTimeout))
            << "the other program's window did not appear";
        // Its frame right against the popup's, so that the pointer passes from one to the other.
        // Window managers read a move's position as the frame's or the window's own: it is corrected
        // by what is still off until the frame stands there.
        const int wanted = popup->Outer().right() + 1;
        std::optional<int> asked;
        ASSERT_TRUE(WaitUntil(
            [&] {
                auto geometry = desktop->Geometry(*message);
                if (!geometry || geometry->Frame.isNull())
                    return false;
                if (geometry->Outer().left() == wanted)
                    return true;
                asked = asked.value_or(geometry->Outer().left()) + wanted - geometry->Outer().left();
                desktop->Run({"xdotool", "windowmove", "--sync", std::to_string(*message), std::to_string(*asked),
                              std::to_string(geometry->Outer().top())});
                return false;
            },
            settleTimeout))
            << "the other program's window could not be moved against the popup";
    }
    // Moving into the popup from its circle holds it open while the pointer stays in it.
    MoveTo(Memo(popup->Client));
    QPoint through = row.Through(*popup);
    GlideTo(through);
    if (!row.Out) {
        // Still open: a filter box clicked after the rest is ticked, which the program does only
        // after it has followed every pointer movement before it.
        GlideTo(CheckBoxText(popup->Client, 7).center());
        ClickAt(CheckBoxText(popup->Client, 7).center());
        QImage screen;
        bool ticked = WaitUntil(
            [&] {
                screen = desktop->Screenshot();
                return LooksChecked(screen, popup->Client, 7);
            },
            settleTimeout);
        EXPECT_TRUE(ticked && VisiblePopup()) << "the popup closed while the pointer rested at "
                                              << through.x() << ", " << through.y() << "; see "
                                              << Save(screen, "frame-rest");
        return;
    }
    GlideTo(row.Out(*popup));
    EXPECT_TRUE(WaitForPopupHidden()) << "the held popup stayed open after the pointer left it through "
                                      << row.Name;
    EXPECT_EQ(SettingsEntryChecked(), false) << "the menu entry stayed checked";
}

INSTANTIATE_TEST_SUITE_P(
    EachEdge, HeldPopupFrame,
    ::testing::Values(
        FramePathCase{"Caption",
                      [](const WindowGeometry& g) {
                          return QPoint(g.Client.center().x(), g.Client.top() - g.Frame.top() / 2);
                      },
                      [](const WindowGeometry& g) { return QPoint(g.Client.center().x(), g.Outer().top() - 12); }},
        FramePathCase{"LeftBorder",
                      [](const WindowGeometry& g) { return QPoint(g.Outer().left(), g.Client.center().y()); },
                      [](const WindowGeometry& g) { return QPoint(g.Outer().left() - 12, g.Client.center().y()); }},
        FramePathCase{"RightBorder",
                      [](const WindowGeometry& g) { return QPoint(g.Outer().right(), g.Client.center().y()); },
                      [](const WindowGeometry& g) { return QPoint(g.Outer().right() + 12, g.Client.center().y()); }},
        FramePathCase{"BottomBorder",
                      [](const WindowGeometry& g) { return QPoint(g.Client.center().x(), g.Outer().bottom()); },
                      [](const WindowGeometry& g) { return QPoint(g.Client.center().x(), g.Outer().bottom() + 12); }},
        FramePathCase{"RightBorderOntoAnotherProgram",
                      [](const WindowGeometry& g) { return QPoint(g.Outer().right(), g.Client.center().y()); },
                      [](const WindowGeometry& g) { return QPoint(g.Outer().right() + 40, g.Client.center().y()); },
                      true},
        FramePathCase{"RestOnTheRightEdge",
                      [](const WindowGeometry& g) { return QPoint(g.Outer().right(), g.Client.center().y()); },
                      nullptr},
        FramePathCase{"RestOnTheStatusBar",
                      [](const WindowGeometry& g) { return QPoint(g.Client.center().x(), g.Client.bottom() - 6); },
                      nullptr}),
    [](const ::testing::TestParamInfo<FramePathCase>& info) { return std::string(info.param.Name); });

// --- A popup closed by the desktop's own means opens again, pinned, from its circle ---

enum class DesktopClose { Escape, CloseBox, AltF4 };

struct DesktopCloseCase {
    const char* Name;
    DesktopClose By;
};

void PrintTo(const DesktopCloseCase& row, std::ostream* out) {
    *out << row.Name;
}

class PopupClosedByTheDesktop : public DesktopTest, public ::testing::WithParamInterface<DesktopCloseCase> {};

TEST_P(PopupClosedByTheDesktop, OpensPinnedOnAClickOnItsCircle) {
    const DesktopCloseCase& row = GetParam();
    auto opened = OpenPinnedPopup();
    ASSERT_TRUE(opened) << "the circle's popup did not open pinned and active";
    const WindowGeometry& popup = opened->second;
    switch (row.By) {
    case DesktopClose::Escape:
        desktop->PressKeys("Escape");
        break;
    case DesktopClose::CloseBox:
        ClickAt(desktop->CloseBox(popup));
        break;
    case DesktopClose::AltF4:
        desktop->PressKeys("alt+F4");
        break;
    }
    ASSERT_TRUE(WaitForPopupHidden()) << "the popup did not close";
    // The pointer goes back to the circle (where it stays for Esc and Alt+F4) and clicks it.
    GlideTo(circle.center());
    ClickAt(circle.center());
    ASSERT_TRUE(WaitForPopup()) << "the click on the circle showed no popup";
    MoveTo(blank);
    EXPECT_EQ(SettingsEntryChecked(), true) << "the menu entry is not checked while the popup is open";
    EXPECT_TRUE(VisiblePopup()) << "the popup opened by the click is not pinned";
}

INSTANTIATE_TEST_SUITE_P(EachWay, PopupClosedByTheDesktop,
                         ::testing::Values(DesktopCloseCase{"Escape", DesktopClose::Escape},
                                           DesktopCloseCase{"CloseBox", DesktopClose::CloseBox},
                                           DesktopCloseCase{"AltF4", DesktopClose::AltF4}),
                         [](const ::testing::TestParamInfo<DesktopCloseCase>& info) {
                             return std::string(info.param.Name);
                         });

// --- The main window takes the guide's other windows along ---

TEST_F(DesktopTest, MinimizingTheMainWindowTakesThePopupAndTheHelpWindowAlong) {
    auto opened = OpenPinnedPopup();
    ASSERT_TRUE(opened) << "the circle's popup did not open pinned and active";
    WindowId popup = opened->first;
    ChooseHelpEntry("o");
    auto help = WaitForWindow(helpWindowName);
    ASSERT_TRUE(help) << "Help > How to use this program showed no help window";

    // Each belongs to the main window, and none has a task-bar entry of its own.
    for (WindowId window : {popup, *help}) {
        SCOPED_TRACE(desktop->Name(window));
        EXPECT_EQ(desktop->TransientFor(window), mainWindow);
        EXPECT_TRUE(Has(desktop->States(window), "_NET_WM_STATE_SKIP_TASKBAR")) << Joined(desktop->States(window));
    }

    desktop->Minimize(mainWindow);
    EXPECT_TRUE(WaitUntil([&] { return !desktop->Viewable(popup) && !desktop->Viewable(*help); }, settleTimeout))
        << "the popup or the help window stayed on the screen with the main window minimized";

    // As a task bar brings the main window back.
    desktop->Activate(mainWindow);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return desktop->Viewable(mainWindow) && InItsOwnState(popup) && InItsOwnState(*help) &&
                   StackingIndex(popup) > StackingIndex(mainWindow) &&
                   StackingIndex(*help) > StackingIndex(mainWindow);
        },
        settleTimeout))
        << "the popup and the help window did not come back above the main window: " << DescribeStacking();
}

// --- Message boxes stand above every window of the guide and take the keyboard ---

struct MessageBoxCase {
    const char* Name;
    const char* Key;     // the host's key that brings the box up
    const char* Caption; // the box's caption
};

void PrintTo(const MessageBoxCase& row, std::ostream* out) {
    *out << row.Name;
}

class MessageBoxOnTop : public HostOnScreenTest, public ::testing::WithParamInterface<MessageBoxCase> {};

TEST_P(MessageBoxOnTop, StandsAboveTheHelpWindowAndThePinnedPopupAndIsActive) {
    const MessageBoxCase& row = GetParam();
    ChooseSettingsEntry();
    auto popup = WaitForWindow(popupName);
    ASSERT_TRUE(popup) << "Settings > Input Filters opened no popup";
    ChooseHelpEntry("o");
    auto help = WaitForWindow(helpWindowName);
    ASSERT_TRUE(help && WaitUntilActive(*help)) << "Help > How to use this program showed no active help window";

    desktop->PressKeys(row.Key);
    const std::string boxName = std::string("^") + row.Caption + "$";
    std::optional<WindowId> box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (WindowId window : desktop->FindWindows(ProgramId(), boxName))
                if (window != mainWindow)
                    box = window;
            return box.has_value();
        },
        settleTimeout))
        << "no message box captioned " << row.Caption;
    EXPECT_TRUE(WaitUntil(
        [&] {
            int boxIndex = StackingIndex(*box);
            return boxIndex > StackingIndex(*help) && boxIndex > StackingIndex(*popup) &&
                   desktop->ActiveWindow() == box;
        },
        settleTimeout))
        << "the box is not the active window on top: " << DescribeStacking();
    desktop->PressKeys("Return");
    EXPECT_TRUE(WaitUntil([&] { return desktop->FindWindows(ProgramId(), boxName).size() <= 1; }, settleTimeout))
        << "Return did not answer the box";
}

INSTANTIATE_TEST_SUITE_P(
    EachBox, MessageBoxOnTop,
    ::testing::Values(MessageBoxCase{"CalibrationWithoutChannelHandler", "F9", "OnGetCalibString Not Assigned"},
                      MessageBoxCase{"TotalInputFailure", "F10", "Total A/D failure"},
                      MessageBoxCase{"ErrorInAHandler", "F11", "Setup"}),
    [](const ::testing::TestParamInfo<MessageBoxCase>& info) { return std::string(info.param.Name); });


// --- Each window's size and place when it first appears, whatever appeared before it ---

// The order in which the guide's windows first appear: the help window shows itself after
// start-up, the popup and the support window come when the user asks for them, and a host that
// lists cards shows its card window before them all.
enum class FirstOrder { HelpPopupSupport, SupportBeforePopup, CardsHelpPopup };

struct FirstShowCase {
    const char* Name;
    FirstOrder Order;
};

void PrintTo(const FirstShowCase& row, std::ostream* out) {
    *out << row.Name;
}

class WindowsOnFirstShow : public DesktopTest, public ::testing::WithParamInterface<FirstShowCase> {
protected:
    std::string ProgramPath() const override {
        return GetParam().Order == FirstOrder::CardsHelpPopup ? HOST_PATH : PROGRAM_PATH;
    }
    // The board's fixture would close the help window; these tests watch the windows come.
    void SetUp() override {
        GuideTest::SetUp();
        auto window = WaitForMainWindow();
        ASSERT_TRUE(window) << "no window captioned Setup appeared";
        mainWindow = *window;
        auto geometry = WaitForMaximizedGeometry(mainWindow);
        ASSERT_TRUE(geometry) << "the main window was not maximized";
        mainClient = geometry->Client;
        mainOuter = geometry->Outer();
        blank = QPoint(mainClient.left() + 20, mainClient.bottom() - 20);
        ASSERT_TRUE(WaitUntil(
            [&] {
                menuBarHeight = MenuBarHeight(desktop->Screenshot(), mainClient);
                return menuBarHeight > 0;
            },
            settleTimeout))
            << "the main window shows no menu bar";
        // Where the board fixture finds the circle: the board centred on the whole screen.
        QPoint board = mainClient.topLeft() + QPoint((1024 - 400) / 2, menuBarHeight + (768 - 330) / 2);
        circle = QRect(board + QPoint(240, 152), QSize(33, 73));
    }

    // The window's client size, and its frame centred on the main window's to the pixel.
    void ExpectCentred(WindowId window, QSize client) {
        std::optional<WindowGeometry> geometry;
        WaitUntil(
            [&] {
                geometry = desktop->Geometry(window);
                return geometry && !geometry->Frame.isNull();
            },
            settleTimeout);
        ASSERT_TRUE(geometry);
        SCOPED_TRACE(desktop->Name(window) + " at " + Describe(geometry->Client));
        EXPECT_EQ(geometry->Client.size(), client);
        QRect outer = geometry->Outer();
        EXPECT_EQ(outer.left(), mainOuter.left() + (mainOuter.width() - outer.width()) / 2);
        EXPECT_EQ(outer.top(), mainOuter.top() + (mainOuter.height() - outer.height()) / 2);
    }
    void ExpectPopupAsDesigned(WindowId window) {
        // Measured once the window manager has framed it.
        std::optional<WindowGeometry> geometry;
        WaitUntil(
            [&] {
                geometry = desktop->Geometry(window);
                return geometry && !geometry->Frame.isNull();
            },
            settleTimeout);
        ASSERT_TRUE(geometry);
        SCOPED_TRACE("the popup at " + Describe(geometry->Client));
        // The filter panel is 177 wide, less than the smallest popup's 194 outer pixels, which
        // hold whatever frame the window manager draws; 163 + 58 + 51 high.
        EXPECT_EQ(geometry->Outer().width(), 194);
        EXPECT_EQ(geometry->Client.height(), 163 + 58 + 51);
        EXPECT_EQ(geometry->Outer().topLeft(), popupPlace);
    }
    void CheckHelpWindow() {
        auto help = WaitForWindow(helpWindowName);
        ASSERT_TRUE(help) << "the help window did not show itself";
        // 305 x 138 laid out, grown by 1.28 for the 1024 x 768 screen.
        ExpectCentred(*help, QSize(390, 177));
        ASSERT_TRUE(WaitUntilActive(*help));
        desktop->PressKeys("alt+F4");
        ASSERT_TRUE(WaitUntil([&] { return desktop->FindWindows(ProgramId(), helpWindowName).empty(); },
                              settleTimeout));
    }
    void CheckPopup() {
        MoveTo(blank);
        GlideTo(circle.center());
        auto popup = WaitForWindow(popupName);
        ASSERT_TRUE(popup) << "pointing at the circle opened no popup";
        ExpectPopupAsDesigned(*popup);
        MoveTo(blank);
        ASSERT_TRUE(WaitForPopupHidden());
    }
    void CheckSupportWindow() {
        ChooseHelpEntry("t");
        auto support = WaitForWindow(supportWindowName);
        ASSERT_TRUE(support) << "Help > Technical Support showed no window";
        ExpectCentred(*support, QSize(305, 122));
        ASSERT_TRUE(WaitUntilActive(*support));
        desktop->PressKeys("Escape");
        ASSERT_TRUE(WaitUntil([&] { return desktop->FindWindows(ProgramId(), supportWindowName).empty(); },
                              settleTimeout));
    }

    QRect mainOuter;
};

TEST_P(WindowsOnFirstShow, HaveTheirClientSizeAndPlace) {
    switch (GetParam().Order) {
    case FirstOrder::HelpPopupSupport:
        CheckHelpWindow();
        CheckPopup();
        CheckSupportWindow();
        break;
    case FirstOrder::SupportBeforePopup:
        ASSERT_TRUE(WaitForWindow(helpWindowName));
        ASSERT_TRUE(CloseHelpWindow());
        CheckSupportWindow();
        CheckPopup();
        break;
    case FirstOrder::CardsHelpPopup: {
        auto cards = WaitForWindow(" Cards installed$");
        ASSERT_TRUE(cards) << "the host's card window did not show at start-up";
        ExpectCentred(*cards, QSize(305, 122));
        CheckHelpWindow();
        desktop->Close(*cards);
        CheckPopup();
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(EachOrder, WindowsOnFirstShow,
                         ::testing::Values(FirstShowCase{"HelpThenPopupThenSupport", FirstOrder::HelpPopupSupport},
                                           FirstShowCase{"SupportBeforePopup", FirstOrder::SupportBeforePopup},
                                           FirstShowCase{"CardWindowBeforeHelp", FirstOrder::CardsHelpPopup}),
                         [](const ::testing::TestParamInfo<FirstShowCase>& info) {
                             return std::string(info.param.Name);
                         });

// --- A circle without a title pops up a window without a caption ---

class UntitledCircle : public HostOnScreenTest {
protected:
    std::vector<std::string> ProgramEnvironment() const override { return {"GUIDE_HOST_UNTITLED_CIRCLE=1"}; }
};

TEST_F(UntitledCircle, PopsUpAWindowWithAnEmptyCaption) {
    // Without a title the circle has no menu entry; the menu bar reads File, Settings, Help still.
    std::vector<WindowId> before = desktop->FindWindows(ProgramId(), "");
    EnterCircle();
    std::optional<WindowId> popup;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (WindowId window : desktop->FindWindows(ProgramId(), ""))
                if (std::find(before.begin(), before.end(), window) == before.end())
                    popup = window;
            return popup.has_value();
        },
        settleTimeout))
        << "pointing at the circle opened no window";
    // xprop shows an empty text as nothing after the equals sign.
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        std::string report = desktop->Run({"xprop", "-id", std::to_string(*popup), property}).Output;
        auto equals = report.find(" = ");
        ASSERT_NE(equals, std::string::npos) << report;
        EXPECT_EQ(report.find_first_not_of(" \n", equals + 3), std::string::npos) << report;
    }
    EXPECT_EQ(desktop->Name(*popup), "");
}

} // namespace
