#include "platform/FileWatch.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

void write(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

struct WatchedFolder {
    WatchedFolder() {
        write(board, "one");
        write(photo, "jpeg");
        watch.OnChange = [this](const std::vector<std::string>& changed) {
            ++reports;
            last = changed;
        };
        watch.SetFiles({board, photo});
    }
    QTemporaryDir folder;
    std::string board = folder.filePath("board.board").toStdString();
    std::string photo = folder.filePath("photo.jpg").toStdString();
    TFileWatch watch;
    int reports = 0;
    std::vector<std::string> last;
};

// The ways editors and tools save a file, each reported once with the file that changed, and the
// file watched again afterwards so that the next save is seen too.
struct SaveCase {
    const char* Name;
    void (*Save)(const std::string& path);
};

const SaveCase saves[] = {
    {"in place", [](const std::string& path) { write(path, "two, longer"); }},
    {"renamed over the old file",
     [](const std::string& path) {
         write(path + ".tmp", "two");
         std::rename((path + ".tmp").c_str(), path.c_str());
     }},
    {"deleted, then written anew",
     [](const std::string& path) {
         std::remove(path.c_str());
         write(path, "two");
     }},
    {"in several writes at once",
     [](const std::string& path) {
         for (const char* piece : {"t", "tw", "two", "two!"})
             write(path, piece);
     }},
};

TEST(FileWatch, ReportsEachWayOfSavingOnceAndWatchesTheFileAgain) {
    for (const SaveCase& save : saves) {
        SCOPED_TRACE(save.Name);
        WatchedFolder watched;
        save.Save(watched.board);
        ASSERT_TRUE(WaitFor([&] { return watched.reports > 0; }));
        // A burst that is over is one report; nothing follows it.
        EXPECT_FALSE(WaitFor([&] { return watched.reports > 1; }, 300));
        EXPECT_EQ(watched.last, std::vector<std::string>{watched.board});
        EXPECT_TRUE(watched.watch.Watching(watched.board));

        write(watched.board, "three, in place after that");
        EXPECT_TRUE(WaitFor([&] { return watched.reports == 2; }));
    }
}

TEST(FileWatch, ReportsTheFilesThatChangedAndAFileThatComesBack) {
    WatchedFolder watched;
    write(watched.photo, "another photograph");
    ASSERT_TRUE(WaitFor([&] { return watched.reports == 1; }));
    EXPECT_EQ(watched.last, std::vector<std::string>{watched.photo});

    std::remove(watched.board.c_str());
    ASSERT_TRUE(WaitFor([&] { return watched.reports == 2; }));
    EXPECT_FALSE(watched.watch.Watching(watched.board));
    write(watched.board, "back");
    ASSERT_TRUE(WaitFor([&] { return watched.reports == 3; }));
    EXPECT_TRUE(watched.watch.Watching(watched.board));
}

// A handler waiting on a message box is still running: what the report may free (a previewed board
// reloaded) must outlive it, so the change is reported once the box is gone.
TEST(FileWatch, AChangeMadeWhileAModalWindowIsOpenIsReportedOnceItCloses) {
    WatchedFolder watched;
    QWidget box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    write(watched.board, "saved while the box was open");
    EXPECT_FALSE(WaitFor([&] { return watched.reports > 0; }, 300));
    box.hide();
    EXPECT_TRUE(WaitFor([&] { return watched.reports == 1; }));
    EXPECT_EQ(watched.last, std::vector<std::string>{watched.board});
}

TEST(FileWatch, ATouchOfTheFolderThatChangesNoWatchedFileIsNotReported) {
    WatchedFolder watched;
    write(watched.folder.filePath("notes.txt").toStdString(), "unrelated");
    EXPECT_FALSE(WaitFor([&] { return watched.reports > 0; }, 300));
}

} // namespace
