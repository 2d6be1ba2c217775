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

    pid_t ProgramId() { return program->Process().Id(); }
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
