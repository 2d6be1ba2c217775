// End-to-end tests on a high-density screen: the real program with Qt's scale factor 1.5, where the
// 400 x 330 board covers 600 x 495 screen pixels, exactly the photograph's own size. The screen
// must show the photograph pixel for pixel and the circle's ring blended over it at that
// resolution, and the circle must still open its popup when the pointer enters it.
#include "GuideTest.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace {

// Where two JPEG decoders may round differently; the same tolerance as the comparison of the
// photo at ratio 1.
constexpr int decodingTolerance = 16;

// The circle "Input &Filters", 33 x 73 at (240, 152) in the board, covers device pixels 360 to 409
// and 228 to 337 of the board: 240 x 1.5 = 360 and 152 x 1.5 = 228 exactly; the far edges
// 273 x 1.5 = 409.5 and 225 x 1.5 = 337.5 round up.
const QRect circleInBoard(360, 228, 50, 110);

const std::string popupName = "^Input Filters$";

// The decoded photograph as a 600 x 495 picture; empty when the file cannot be read as one.
QImage BoardPhoto() {
    QImage photo(BOARD_PHOTO_PATH);
    if (photo.size() != QSize(600, 495))
        return {};
    return photo.convertToFormat(QImage::Format_RGB32);
}

int ChannelDifference(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

class HighDensityTest : public GuideTest {
protected:
    std::vector<std::string> ProgramEnvironment() const override { return {"QT_SCALE_FACTOR=1.5"}; }

    void SetUp() override {
        GuideTest::SetUp();
        photo = BoardPhoto();
        ASSERT_FALSE(photo.isNull()) << "cannot read " << BOARD_PHOTO_PATH << " as a 600 x 495 picture";
        auto window = WaitForMainWindow();
        ASSERT_TRUE(window) << "no window captioned Setup appeared";
        auto maximized = WaitForMaximizedGeometry(*window);
        ASSERT_TRUE(maximized) << "the main window was not maximized";
        ASSERT_EQ(maximized->Outer(), QRect(0, 0, 1024, 768)) << "the work area is not the whole screen";
        client = maximized->Client;
        // The help window shows itself over the board shortly after start-up; the user closes it.
        ASSERT_TRUE(CloseHelpWindow()) << "the help window did not close";
    }

    // The screen position of the photo's top-left pixel, once the board shows the photo there.
    // The board is centred on the window's outer size, 1024 x 768 screen pixels or 682.7 x 512
    // logical ones: horizontally at (1024 - 600) / 2 = 212, vertically (512 - 330) / 2 = 91 logical
    // pixels, 136.5 screen pixels, below the menu bar. Half pixels may round either way, so the
    // position where the photo matches best within a few pixels of that is taken.
    std::optional<QPoint> WaitForPhoto(QImage& screen) {
        std::optional<QPoint> found;
        WaitUntil(
            [&] {
                screen = desktop->Screenshot();
                int menuBarHeight = MenuBarHeight(screen, client);
                if (menuBarHeight == 0)
                    return false;
                QPoint expected(212, client.top() + menuBarHeight + 136);
                double bestMean = 1e9;
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx) {
                        QPoint at = expected + QPoint(dx, dy);
                        long total = 0, count = 0;
                        for (int y = 0; y < 495; y += 7)
                            for (int x = 0; x < 600; x += 7, ++count)
                                total +=
                                    ChannelDifference(screen.pixel(at + QPoint(x, y)), photo.pixel(x, y));
                        double mean = double(total) / count;
                        if (mean < bestMean)
                            bestMean = mean, found = at;
                    }
                // Far from the photo (still white, or something over it): look again. A blurred
                // photo is found too, for the tests to tell what is wrong with it.
                if (bestMean > 30)
                    found.reset();
                return found.has_value();
            },
            settleTimeout);
        return found;
    }

    std::string SaveScreen(const QImage& screen, const std::string& what) {
        std::string path = QDir::tempPath().toStdString() + "/e2e-high-density-" + what + "-" +
                           std::to_string(ProgramId()) + ".png";
        screen.save(QString::fromStdString(path));
        return path;
    }

    QImage photo;
    QRect client;
};

TEST_F(HighDensityTest, ShowsEveryPixelOfTheBoardPhoto) {
    QImage screen;
    auto board = WaitForPhoto(screen);
    ASSERT_TRUE(board) << "the photo is not where the board belongs; screenshot "
                       << SaveScreen(screen, "photo");

    // Every pixel but the circle's, against the same pixel of the decoded photo.
    const QRect circle = circleInBoard.adjusted(-1, -1, 1, 1);
    int compared = 0, beyondTolerance = 0, inexact = 0, largest = 0;
    for (int y = 0; y < 495; ++y)
        for (int x = 0; x < 600; ++x) {
            if (circle.contains(x, y))
                continue;
            int difference = ChannelDifference(screen.pixel(*board + QPoint(x, y)), photo.pixel(x, y));
            ++compared;
            largest = std::max(largest, difference);
            inexact += difference > 0;
            beyondTolerance += difference > decodingTolerance;
        }
    EXPECT_EQ(beyondTolerance, 0) << compared << " pixels compared from "
                                  << Describe(QRect(*board, photo.size())) << ", " << inexact
                                  << " not exact, largest difference " << largest << "; screenshot "
                                  << SaveScreen(screen, "photo");
}

// The idle look: a yellow ring blended at half strength over the photo, at the screen's
// resolution. The corners of the circle's bounds show the photo unchanged; the inner disc
// (normalised radius below 0.77) is tinted at 16 % of that, 8 %; the ring's middle is yellow.
TEST_F(HighDensityTest, ShowsTheIdleRingBlendedOverTheFullResolutionPhoto) {
    QImage screen;
    auto board = WaitForPhoto(screen);
    ASSERT_TRUE(board) << "the photo is not where the board belongs; screenshot "
                       << SaveScreen(screen, "ring");
    const QPoint circle = *board + circleInBoard.topLeft();
    auto shownAt = [&](int x, int y) {
        return screen.pixel(circle + QPoint(x, y));
    };
    auto photoAt = [&](int x, int y) {
        return photo.pixel(circleInBoard.topLeft() + QPoint(x, y));
    };

    std::ostringstream faults;
    for (QPoint corner : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 109), QPoint(49, 109)})
        if (ChannelDifference(shownAt(corner.x(), corner.y()), photoAt(corner.x(), corner.y())) >
            decodingTolerance)
            faults << "corner " << Describe(corner, shownAt(corner.x(), corner.y())) << " is not the photo; ";

    // (u, v) runs from -1 to 1 across the 50 x 110 device pixels.
    int innerPixels = 0, innerWrong = 0;
    for (int y = 0; y < circleInBoard.height(); ++y)
        for (int x = 0; x < circleInBoard.width(); ++x) {
            double u = 2.0 * x / 49 - 1, v = 2.0 * y / 109 - 1;
            if (u * u + v * v >= 0.5)
                continue;
            QRgb base = photoAt(x, y);
            QRgb expected =
                qRgb(std::lround(qRed(base) * 0.92 + 255 * 0.08),
                     std::lround(qGreen(base) * 0.92 + 255 * 0.08), std::lround(qBlue(base) * 0.92));
            ++innerPixels;
            innerWrong += ChannelDifference(shownAt(x, y), expected) > decodingTolerance;
        }
    if (innerWrong > 0)
        faults << innerWrong << " of " << innerPixels
               << " pixels of the inner disc are not the photo tinted 8 %; ";

    // Along the ring's middle (0.875 of the half-axes) yellow at half strength lifts red and green
    // and halves blue, whatever lies beneath.
    std::array<double, 3> shift{};
    const int samples = 32;
    for (int i = 0; i < samples; ++i) {
        double angle = 2 * 3.14159265358979 * i / samples;
        int x = static_cast<int>(std::lround(24.5 + 0.875 * 24.5 * std::cos(angle)));
        int y = static_cast<int>(std::lround(54.5 + 0.875 * 54.5 * std::sin(angle)));
        shift[0] += (qRed(shownAt(x, y)) - qRed(photoAt(x, y))) / double(samples);
        shift[1] += (qGreen(shownAt(x, y)) - qGreen(photoAt(x, y))) / double(samples);
        shift[2] += (qBlue(shownAt(x, y)) - qBlue(photoAt(x, y))) / double(samples);
    }
    if (!(shift[0] > 40 && shift[1] > 30 && shift[2] < -10))
        faults << "mean shift on the ring: red " << shift[0] << ", green " << shift[1] << ", blue "
               << shift[2];
    std::string report = faults.str();
    EXPECT_TRUE(report.empty()) << report << "\nscreenshot " << SaveScreen(screen, "ring");
}

// Screen pixels map back to the circle's logical bounds: pointing at the middle of its 50 x 110
// screen pixels opens its popup.
TEST_F(HighDensityTest, PointingAtTheCircleOpensItsPopup) {
    QImage screen;
    auto board = WaitForPhoto(screen);
    ASSERT_TRUE(board) << "the photo is not where the board belongs; screenshot "
                       << SaveScreen(screen, "popup");
    QPoint middle = *board + circleInBoard.center();
    desktop->MoveMouse(middle.x(), middle.y());
    bool opened =
        WaitUntil([&] { return !desktop->FindWindows(ProgramId(), popupName).empty(); }, settleTimeout);
    EXPECT_TRUE(opened) << "pointing at " << middle.x() << ", " << middle.y()
                        << " opened no popup; screenshot " << SaveScreen(desktop->Screenshot(), "popup");
}

} // namespace
