/*
 * Checks that a shown form saves its client area to an image file as it paints, child controls
 * included, and that saving into a folder that does not exist returns false.
 */
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FormImage, SavesTheWindowAsItPaintsWithItsControls) {
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetBounds(0, 0, 300, 200);
    TPanel panel(&form);
    panel.SetParent(&form);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clRed);
    panel.SetBounds(40, 30, 100, 50);
    form.Show();
    // Waiting for the panel's back buffer to exist makes sure the panel has painted before the
    // picture is taken.
    ASSERT_TRUE(WaitFor([&] { return panel.BackBuffer() != nullptr; }));

    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    std::string path = directory.filePath("form.png").toStdString();
    ASSERT_TRUE(form.SaveImage(path));

    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), form.ClientWidth());
    EXPECT_EQ(image.height(), form.ClientHeight());
    // The panel at (40, 30), 100 x 50 in size, covers columns 40 to 139 and rows 30 to 79. These
    // four pixels are its inner corners and the first white pixel just outside each edge.
    EXPECT_EQ(image.pixelColor(40, 30), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(139, 79), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(39, 30), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(140, 79), QColor(Qt::white));
    form.Hide();
}

TEST(FormImage, ReportsAFileItCannotWrite) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 80);
    form.Show();
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    EXPECT_FALSE(form.SaveImage(directory.filePath("missing/form.png").toStdString()));
    form.Hide();
}

} // namespace
