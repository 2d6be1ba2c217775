/*
 * Implements the fixture's helpers: pixel tests that read screenshots of the virtual desktop, a
 * scan that finds the menu bar's height and the spans of its titles, and the waits that find the
 * program's windows. GuideTest::SetUp builds the desktop, lets a subclass prepare it and then
 * starts the program with its path, arguments and environment; TearDown stops it and prints its
 * output when the test failed. BoardOnScreenTest::SetUp builds on that: it waits for the maximized
 * main window and for three menu titles, closes the help window, then works out where the circle
 * lies on screen. The waits poll the desktop and return none or false when their bound runs out.
 */
#include "GuideTest.h"

#include <QColor>
#include <QDir>

#include <algorithm>
#include <cstdlib>

#include <iostream>
#include <sstream>

bool IsWhite(QRgb pixel) {
    // Each channel must reach 250, so a light grey such as rgb(240, 240, 240) does not count as
    // white.
    return qRed(pixel) >= 250 && qGreen(pixel) >= 250 && qBlue(pixel) >= 250;
}

int DarkPixels(const QImage& screen, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (QColor(screen.pixel(x, y)).value() < 100)
                ++count;
    return count;
}

int DifferentPixels(const QImage& first, const QImage& second) {
    int count = 0;
    // Pixels are compared at the same coordinates; one counts when any channel differs by more
    // than 40, so rgb(200, 200, 200) against rgb(200, 200, 150) counts, but not against rgb(200,
    // 200, 170).
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            QRgb a = first.pixel(x, y);
            QRgb b = second.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 40 || std::abs(qGreen(a) - qGreen(b)) > 40 ||
                std::abs(qBlue(a) - qBlue(b)) > 40)
                ++count;
        }
    return count;
}

std::string Describe(const QRect& rect) {
    std::ostringstream text;
    // Written as width x height + x + y, so a 33 x 73 rect at (240, 152) reads "33x73+240+152".
    text << rect.width() << "x" << rect.height() << "+" << rect.x() << "+" << rect.y();
    return text.str();
}

std::string Describe(QPoint point, QRgb pixel) {
    std::ostringstream text;
    text << "(" << point.x() << ", " << point.y() << ") is rgb(" << qRed(pixel) << ", " << qGreen(pixel)
         << ", " << qBlue(pixel) << ")";
    return text.str();
}

int MenuBarHeight(const QImage& screen, const QRect& client) {
    // Rows are counted down a column two pixels inside the left edge until the first white pixel,
    // at most 80; a white top row also gives 0.
    int x = client.left() + 2;
    for (int rows = 0; rows < 80; ++rows)
        if (IsWhite(screen.pixel(x, client.top() + rows)))
            return rows;
    return 0;
}

std::vector<QRect> MenuTitles(const QImage& screen, const QRect& client, int menuBarHeight) {
    auto columnHasText = [&](int x) {
        // Only rows from two pixels below the bar's top to two above its bottom are read, keeping
        // the bar's edges out of the text; with a bar 4 pixels high or less no row is read and no
        // title is found.
        for (int y = client.top() + 2; y < client.top() + menuBarHeight - 2; ++y)
            if (QColor(screen.pixel(x, y)).value() < 128)
                return true;
        return false;
    };
    std::vector<QRect> titles;
    int first = -1;
    int last = -1;
    auto endTitle = [&] {
        // Runs spanning fewer than 5 columns are dropped as specks; a run from x = 10 to x = 40
        // becomes a title 31 pixels wide.
        if (first >= 0 && last - first >= 4)
            titles.emplace_back(first, client.top(), last - first + 1, menuBarHeight);
        first = -1;
    };
    // Only the first 400 columns are scanned, and never past the client's right edge.
    for (int x = client.left(); x < client.left() + 400 && x <= client.right(); ++x) {
        if (columnHasText(x)) {
            if (first < 0)
                first = x;
            last = x;
        } else if (first >= 0 && x - last > 8) {
            endTitle();
        }
    }
    // Ends a title that runs up to the end of the scan.
    endTitle();
    return titles;
}

void GuideTest::SetUp() {
    desktop = std::make_unique<VirtualDesktop>();
    // Runs before the program exists, so whatever a subclass sets up is in place when it starts.
    PrepareDesktop();
    std::vector<std::string> command{ProgramPath()};
    for (const std::string& argument : ProgramArguments())
        command.push_back(argument);
    program = std::make_unique<ProgramOnDesktop>(*desktop, command, ProgramEnvironment());
}

void GuideTest::TearDown() {
    if (program) {
        program->Stop();
        if (HasFailure())
            std::cout << "Output of the program:\n" << program->Log() << "(end of output)\n";
    }
    program.reset();
    desktop.reset();
}

std::optional<WindowId> GuideTest::WaitForMainWindow() {
    std::optional<WindowId> found;
    WaitUntil(
        [&] {
            // Stops the wait early once the program has ended; found then stays empty unless a
            // window was seen before.
            if (!program->Process().Running())
                return true;
            // A message box might share the caption; the main window is the largest.
            int largestArea = 0;
            for (WindowId window : desktop->FindWindows(ProgramId(), "^Setup$")) {
                auto geometry = desktop->Geometry(window);
                // A window whose geometry cannot be read counts as area 0 and is never chosen.
                int area = geometry ? geometry->Client.width() * geometry->Client.height() : 0;
                if (area > largestArea) {
                    largestArea = area;
                    found = window;
                }
            }
            return found.has_value();
        },
        startTimeout);
    return found;
}

std::optional<WindowGeometry> GuideTest::WaitForMaximizedGeometry(WindowId window) {
    std::optional<WindowGeometry> geometry;
    bool filled = WaitUntil(
        [&] {
            geometry = desktop->Geometry(window);
            // Outer() includes the frame, so the window counts as filled only when frame and
            // client together match the work area.
            return geometry && geometry->Outer() == desktop->WorkArea();
        },
        settleTimeout);
    return filled ? geometry : std::nullopt;
}

bool GuideTest::CloseHelpWindow() {
    const std::string helpWindow = "^Instructions for Settings utility$";
    // If the help window does not come within 10 seconds, the loop below has nothing to close and
    // the last wait succeeds at once.
    WaitUntil([&] { return !desktop->FindWindows(ProgramId(), helpWindow).empty(); },
              std::chrono::seconds(10));
    for (WindowId help : desktop->FindWindows(ProgramId(), helpWindow)) {
        // alt+F4 goes to the active window, so the key is pressed only once the help window is
        // active; otherwise it would close the main window.
        if (!WaitUntil([&] { return desktop->ActiveWindow() == help; }, settleTimeout))
            return false;
        desktop->PressKeys("alt+F4");
    }
    return WaitUntil([&] { return desktop->FindWindows(ProgramId(), helpWindow).empty(); }, settleTimeout);
}

void BoardOnScreenTest::SetUp() {
    GuideTest::SetUp();
    auto window = WaitForMainWindow();
    ASSERT_TRUE(window) << "no window captioned Setup appeared";
    mainWindow = *window;
    auto geometry = WaitForMaximizedGeometry(mainWindow);
    ASSERT_TRUE(geometry) << "the main window was not maximized";
    mainClient = geometry->Client;
    // The circle's first paint lists it in the menu bar, between File and Help.
    bool painted = WaitUntil(
        [&] {
            QImage screen = desktop->Screenshot();
            menuBarHeight = MenuBarHeight(screen, mainClient);
            menuTitles = MenuTitles(screen, mainClient, menuBarHeight);
            return menuTitles.size() == 3;
        },
        settleTimeout);
    ASSERT_TRUE(painted) << "the menu bar did not come to read File, Settings, Help";
    ASSERT_TRUE(CloseHelpWindow()) << "the help window did not close";
    // The board is centred on the window's outer size, the whole 1024 x 768 screen here; the
    // circle lies at (240, 152) on it, 33 x 73.
    ASSERT_EQ(geometry->Outer(), QRect(0, 0, 1024, 768)) << "the work area is not the whole screen";
    // The 400 x 330 board is centred on the 1024 x 768 outer size below the menu bar: with a bar
    // 20 high it lies at (312, 239) from the client's corner, and the circle at (552, 391).
    QPoint board = mainClient.topLeft() + QPoint((1024 - 400) / 2, menuBarHeight + (768 - 330) / 2);
    circle = QRect(board + QPoint(240, 152), QSize(33, 73));
    blank = QPoint(mainClient.left() + 20, mainClient.bottom() - 20);
}

std::optional<QRect> BoardOnScreenTest::OpenSettingsMenu() {
    // Windows that exist before the click, so the menu is recognised as the new one.
    std::vector<WindowId> before = desktop->FindWindows(ProgramId());
    // The second title, Settings.
    QRect title = menuTitles.at(1);
    desktop->Click(title.center().x(), title.center().y());
    std::optional<QRect> menu;
    WaitUntil(
        [&] {
            for (WindowId window : desktop->FindWindows(ProgramId()))
                if (std::find(before.begin(), before.end(), window) == before.end())
                    if (auto geometry = desktop->Geometry(window);
                        geometry && std::abs(geometry->Client.left() - title.left()) <= 30 &&
                        std::abs(geometry->Client.top() - (mainClient.top() + menuBarHeight)) <= 8)
                        menu = geometry->Client;
            return menu.has_value();
        },
        settleTimeout);
    return menu;
}

std::optional<bool> BoardOnScreenTest::MenuShowsCheckMark(const QRect& menu) {
    QImage screen;
    bool drawn = WaitUntil(
        [&] {
            screen = desktop->Screenshot();
            int area = menu.width() * menu.height();
            // Drawn means under a quarter of the menu is dark, unlike an unpainted black window,
            // and more than 10 dark pixels lie right of the 26-pixel check column, the entry's
            // text.
            return DarkPixels(screen, menu) * 4 < area && DarkPixels(screen, menu.adjusted(26, 0, 0, 0)) > 10;
        },
        settleTimeout);
    if (!drawn)
        return std::nullopt;
    // The check column is a strip 22 pixels wide, 2 pixels in from the menu's edges; 6 or more
    // dark pixels there count as a mark.
    return DarkPixels(screen, QRect(menu.left() + 2, menu.top() + 2, 22, menu.height() - 4)) >= 6;
}

std::optional<WindowId> PopupTest::VisiblePopup() {
    auto windows = desktop->FindWindows(ProgramId(), popupName);
    if (windows.empty())
        return std::nullopt;
    return windows.front();
}

std::optional<WindowGeometry> PopupTest::WaitForPopup() {
    std::optional<WindowGeometry> geometry;
    WaitUntil(
        [&] {
            auto window = VisiblePopup();
            geometry = window ? desktop->Geometry(*window) : std::nullopt;
            // An empty client area means the popup is not placed yet.
            return geometry && !geometry->Client.isEmpty();
        },
        settleTimeout);
    return geometry;
}

bool PopupTest::WaitForPopupHidden() {
    return WaitUntil([&] { return !VisiblePopup(); }, settleTimeout);
}

std::optional<WindowId> PopupTest::WaitForWindow(const std::string& namePattern) {
    std::optional<WindowId> found;
    WaitUntil(
        [&] {
            auto windows = desktop->FindWindows(ProgramId(), namePattern);
            if (!windows.empty())
                found = windows.front();
            // Ends early if the program exits, leaving found empty.
            return found.has_value() || !program->Process().Running();
        },
        settleTimeout);
    return found;
}

bool PopupTest::WaitUntilActive(WindowId window) {
    return WaitUntil([&] { return desktop->ActiveWindow() == window; }, settleTimeout);
}

std::optional<bool> PopupTest::SettingsEntryChecked() {
    std::vector<WindowId> before = desktop->FindWindows(ProgramId());
    auto menu = OpenSettingsMenu();
    if (!menu)
        return std::nullopt;
    std::optional<bool> checked = MenuShowsCheckMark(*menu);
    desktop->PressKeys("Escape");
    // Closed once the program has no more windows than before the menu opened.
    bool closed =
        WaitUntil([&] { return desktop->FindWindows(ProgramId()).size() <= before.size(); }, settleTimeout);
    return closed ? checked : std::nullopt;
}

void PopupTest::ChooseSettingsEntry() {
    auto menu = OpenSettingsMenu();
    ASSERT_TRUE(menu) << "clicking Settings opened no menu";
    // The menu holds one entry, so its centre is that entry.
    ClickAt(menu->center());
}

void PopupTest::ChooseHelpEntry(const std::string& hotKey) {
    // The click activates the main window so alt+h reaches its menu bar.
    ClickAt(blank);
    ASSERT_TRUE(WaitUntilActive(mainWindow)) << "a click on its background did not activate the main window";
    desktop->PressKeys("alt+h");
    desktop->PressKeys(hotKey);
}

std::string PopupTest::Save(const QImage& screen, const std::string& what) {
    std::string path =
        QDir::tempPath().toStdString() + "/e2e-" + what + "-" + std::to_string(ProgramId()) + ".png";
    screen.save(QString::fromStdString(path));
    return path;
}
