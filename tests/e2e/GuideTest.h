// The fixture of the end-to-end tests: a private X display with a window manager and the real
// program started on it, plus what the tests need to find its main window and the board on it.
#pragma once

#include "VirtualDesktop.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Generous bounds on waits, since the program runs much slower under the address sanitizer.
// Nothing here measures time: each wait ends as soon as its condition holds.
inline constexpr std::chrono::milliseconds startTimeout = std::chrono::seconds(180);
inline constexpr std::chrono::milliseconds settleTimeout = std::chrono::seconds(90);

// The main window's background is white.
bool IsWhite(QRgb pixel);
std::string Describe(const QRect& rect);
std::string Describe(QPoint point, QRgb pixel);
// How many pixels of rect on the screen are dark (ink, marks, outlines).
int DarkPixels(const QImage& screen, const QRect& rect);
// How many pixels of two pictures of the same size differ clearly in some channel.
int DifferentPixels(const QImage& first, const QImage& second);

// The menu bar is the band at the top of the main window's own area that is not the white
// background of the form; its height is counted down the window's left edge, where no menu
// title lies. Returns 0 when no such band is found.
int MenuBarHeight(const QImage& screen, const QRect& client);
// Where the menu titles are drawn in the menu bar, from the left: runs of dark text pixels, each
// ended by a gap wider than any gap between letters.
std::vector<QRect> MenuTitles(const QImage& screen, const QRect& client, int menuBarHeight);

class GuideTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs once the desktop is up, before the program starts.
    virtual void PrepareDesktop() {}

    pid_t ProgramId() { return program->Process().Id(); }
    // The program started: the guide itself unless a test starts a host of the guide's instead.
    virtual std::string ProgramPath() const { return PROGRAM_PATH; }
    // What the program is started with after its path.
    virtual std::vector<std::string> ProgramArguments() const { return {}; }
    // "NAME=value" entries the program is started with, on top of the desktop's own.
    virtual std::vector<std::string> ProgramEnvironment() const { return {}; }

    // The program's window captioned "Setup", once it is visible; none if the program ends first.
    std::optional<WindowId> WaitForMainWindow();
    // Waits until the main window fills the screen, as it does maximized on this desktop.
    std::optional<WindowGeometry> WaitForMaximizedGeometry(WindowId window);
    // The help window shows itself over the board shortly after start-up; the user closes it with
    // the desktop's close key. Returns whether it is gone.
    bool CloseHelpWindow();

    std::unique_ptr<VirtualDesktop> desktop;
    std::unique_ptr<ProgramOnDesktop> program;
};

// The guide started, its maximized main window found, the menu bar reading File, Settings, Help
// and the help window closed: ready for the pointer to go to the filter circle.
class BoardOnScreenTest : public GuideTest {
protected:
    void SetUp() override;
    // Opens the Settings menu with the mouse; returns the open menu's area, or none.
    std::optional<QRect> OpenSettingsMenu();
    // Whether the check column at the left of the open menu shows a mark, once the menu has been
    // drawn (a light background with the entry's text on it); none when it is never drawn.
    std::optional<bool> MenuShowsCheckMark(const QRect& menu);

    WindowId mainWindow = 0;
    QRect mainClient;
    int menuBarHeight = 0;
    std::vector<QRect> menuTitles;
    QRect circle; // on the screen
    QPoint blank; // the main window's empty background, away from the board and the popup
};

inline const std::string popupName = "^Input Filters$";
inline const std::string helpWindowName = "^Instructions for Settings utility$";
inline const std::string supportWindowName = "^Technical Support$";

// The board on screen, with what the tests of the "Input &Filters" popup need: finding the popup,
// moving and clicking the pointer, the Settings menu and its check mark.
class PopupTest : public BoardOnScreenTest {
protected:
    std::optional<WindowId> VisiblePopup();
    // The popup's geometry once it is visible and placed.
    std::optional<WindowGeometry> WaitForPopup();
    bool WaitForPopupHidden();
    // The first visible window of the program whose name matches, once there is one.
    std::optional<WindowId> WaitForWindow(const std::string& namePattern);
    bool WaitUntilActive(WindowId window);

    void EnterCircle() { desktop->MoveMouse(circle.center().x(), circle.center().y()); }
    void MoveTo(QPoint point) { desktop->MoveMouse(point.x(), point.y()); }
    void GlideTo(QPoint point) { desktop->GlideMouse(point.x(), point.y()); }
    void ClickAt(QPoint point) { desktop->Click(point.x(), point.y()); }

    // Opens the Settings menu, reads its entry's check mark and closes the menu again with Esc.
    // Since the program answers the click only after every earlier pointer movement, what it did
    // about those movements is settled once the menu has come and gone.
    std::optional<bool> SettingsEntryChecked();
    // Chooses Settings > Input Filters with the mouse; the menu holds that one entry.
    void ChooseSettingsEntry();
    // Makes the main window active with a click on its empty background and chooses an entry of
    // its Help menu by its hot key ("o" for "How to use this program", "t" for the support window).
    void ChooseHelpEntry(const std::string& hotKey);

    // Saves the screenshot for a failure report; returns where.
    std::string Save(const QImage& screen, const std::string& what);
};
