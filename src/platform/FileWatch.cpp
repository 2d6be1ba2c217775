#include "FileWatch.h"

#include "qt/WidgetBridge.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <map>

namespace platform {

namespace {

// What the watch compares to tell a change: a file rewritten in place changes its time or size, a
// file replaced by another changes its identity.
struct FileState {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};

    bool operator==(const FileState& other) const {
        return Exists == other.Exists && Device == other.Device && Inode == other.Inode &&
               Size == other.Size && Modified.tv_sec == other.Modified.tv_sec &&
               Modified.tv_nsec == other.Modified.tv_nsec;
    }
};

FileState stateOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return {};
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

} // namespace

class FileWatchDriver {
public:
    explicit FileWatchDriver(TFileWatch& owner) : FOwner(owner) {
        FSettle.setSingleShot(true);
        FSettle.setInterval(TFileWatch::SettleMilliseconds);
        QObject::connect(&FWatcher, &QFileSystemWatcher::fileChanged,
                         [this](const QString&) { FSettle.start(); });
        QObject::connect(&FWatcher, &QFileSystemWatcher::directoryChanged,
                         [this](const QString&) { FSettle.start(); });
        QObject::connect(&FSettle, &QTimer::timeout, [this] {
            if (inHandlersLoop()) {
                FSettle.start();
                return;
            }
            guarded([this] { settle(); });
        });
    }

    void watch(const std::vector<std::string>& paths) {
        if (!FWatcher.files().isEmpty())
            FWatcher.removePaths(FWatcher.files());
        if (!FWatcher.directories().isEmpty())
            FWatcher.removePaths(FWatcher.directories());
        // A file watched before keeps what was seen of it: a change made since is still reported.
        std::map<std::string, FileState> seen;
        seen.swap(FStates);
        for (const std::string& path : paths) {
            auto before = seen.find(path);
            FStates[path] = before != seen.end() ? before->second : stateOf(path);
            QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
            if (!FWatcher.directories().contains(folder))
                FWatcher.addPath(folder);
        }
        watchFilesAgain();
    }

    bool watching(const std::string& path) const {
        return FWatcher.files().contains(QString::fromStdString(path));
    }

private:
    // Whether a handler is waiting in a loop of its own, on a message box or another modal window:
    // the owner may free what that handler belongs to (a preview reloading its board), so the
    // report waits until the program is back in its main loop.
    static bool inHandlersLoop() {
        return QApplication::activeModalWidget() != nullptr || QThread::currentThread()->loopLevel() > 1;
    }

    // A file that was replaced or deleted has left the system's watch with its old identity; the
    // path is watched again as soon as a file is there.
    void watchFilesAgain() {
        for (const auto& [path, state] : FStates) {
            QString name = QString::fromStdString(path);
            if (!FWatcher.files().contains(name) && QFileInfo::exists(name))
                FWatcher.addPath(name);
        }
    }

    void settle() {
        watchFilesAgain();
        std::vector<std::string> changed;
        for (auto& [path, state] : FStates) {
            FileState now = stateOf(path);
            if (now == state)
                continue;
            state = now;
            changed.push_back(path);
        }
        if (!changed.empty() && FOwner.OnChange)
            FOwner.OnChange(changed);
    }

    TFileWatch& FOwner;
    QFileSystemWatcher FWatcher;
    QTimer FSettle;
    std::map<std::string, FileState> FStates;
};

} // namespace platform

TFileWatch::TFileWatch() : FDriver(std::make_unique<platform::FileWatchDriver>(*this)) {}

TFileWatch::~TFileWatch() = default;

void TFileWatch::SetFiles(const std::vector<std::string>& paths) {
    FFiles = paths;
    FDriver->watch(paths);
}

bool TFileWatch::Watching(const std::string& path) const {
    return FDriver->watching(path);
}
