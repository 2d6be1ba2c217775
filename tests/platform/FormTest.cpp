// Forms: their outer bounds around the menu bar and the client area, and the picture of a form
// saved as it paints.
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Forms, OuterBoundsIncludeTheMenuBarAndTheClientAreaLiesBelowIt) {
    TForm form(nullptr);
    TMainMenu menu(&form);
    auto* item = new TMenuItem(&form);
    item->SetCaption("&File");
    menu.Items()->Add(item);
    form.SetMenu(&menu);
    form.SetBounds(30, 40, 400, 300);
    auto* client = new TPanel(&form);
    client->SetParent(&form);
    client->SetAlign(alClient);

    int clientWidth = form.ClientWidth(), clientHeight = form.ClientHeight();
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return form.Window()->isVisible(); }));
    ProcessPendingEvents();
    int menuHeight = menu.MenuBar()->height();
    ASSERT_GT(menuHeight, 0);
    int frameWidth = form.Window()->frameGeometry().width() - form.Window()->width();
    int frameHeight = form.Window()->frameGeometry().height() - form.Window()->height();
    // Whether or not the desktop's frame of such windows was known before, the client area the
    // controls were laid out in keeps its size when the window appears, and the frame is outside it.
    EXPECT_EQ(form.ClientWidth(), clientWidth);
    EXPECT_EQ(form.ClientHeight(), clientHeight);
    EXPECT_EQ(form.Width(), form.ClientWidth() + frameWidth);
    EXPECT_EQ(form.Height(), form.ClientHeight() + frameHeight + menuHeight);
    EXPECT_EQ(form.Left(), 30);
    EXPECT_EQ(form.Top(), 40);
    EXPECT_EQ(form.Widget()->width(), form.ClientWidth());
    EXPECT_EQ(form.Widget()->height(), form.ClientHeight());
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, form.ClientWidth(), form.ClientHeight()));

    form.SetClientHeight(200);
    ProcessPendingEvents();
    EXPECT_EQ(form.ClientHeight(), 200);
    EXPECT_EQ(form.Height(), 200 + frameHeight + menuHeight);
    EXPECT_EQ(client->Height(), 200);

    // Once the frame of this kind of window is known, a new one keeps the outer bounds it is given.
    TForm second(nullptr);
    second.SetBounds(50, 60, 400, 300);
    second.Show();
    ASSERT_TRUE(WaitFor([&] { return second.Window()->isVisible(); }));
    ProcessPendingEvents();
    EXPECT_EQ(second.BoundsRect(), Bounds(50, 60, 400, 300));
    EXPECT_EQ(second.ClientWidth(), 400 - frameWidth);
}

TEST(Forms, TheClientAreaExcludesTheMenuBarBeforeTheFormIsShown) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    int frameAndMenu = form.Height() - form.ClientHeight();
    TMainMenu menu(&form);
    auto* item = new TMenuItem(&form);
    item->SetCaption("&File");
    menu.Items()->Add(item);
    form.SetMenu(&menu);
    int counted = form.Height() - form.ClientHeight() - frameAndMenu;
    EXPECT_GT(counted, 0);
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return form.Window()->isVisible(); }));
    // The bar is laid out at the height that was counted, with the client area right below it.
    EXPECT_EQ(menu.MenuBar()->height(), counted);
    EXPECT_EQ(form.Widget()->y(), counted);
    EXPECT_EQ(form.Widget()->height(), form.ClientHeight());
}

TEST(Forms, SettingAMenuShrinksTheClientAreaAndAlignedControlsFollow) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* client = new TPanel(&form);
    client->SetParent(&form);
    client->SetAlign(alClient);
    int heightWithoutMenu = form.ClientHeight();
    EXPECT_EQ(client->Height(), heightWithoutMenu);
    TMainMenu menu(&form);
    auto* item = new TMenuItem(&form);
    item->SetCaption("&File");
    menu.Items()->Add(item);
    form.SetMenu(&menu);
    EXPECT_LT(form.ClientHeight(), heightWithoutMenu);
    EXPECT_EQ(client->Height(), form.ClientHeight());
    form.SetMenu(nullptr);
    EXPECT_EQ(client->Height(), heightWithoutMenu);
}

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
    ASSERT_TRUE(WaitFor([&] { return panel.BackBuffer() != nullptr; }));

    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    std::string path = directory.filePath("form.png").toStdString();
    ASSERT_TRUE(form.SaveImage(path));

    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), form.ClientWidth());
    EXPECT_EQ(image.height(), form.ClientHeight());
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
