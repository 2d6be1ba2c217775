// TFileWatch: tells its owner when any of a few files changes on disk. Editors save in different
// ways: some write the file in place, others write a new file and rename it over the old one, or
// delete the old one first. The watch follows the path, not the file: it watches the folders that
// hold the files too, and takes a replaced file under watch again. Changes that come in a burst
// (an editor writing in several steps) are reported once, when the burst is over, and never while a
// message box or another modal window is open: the handler that opened it is still running.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class FileWatchDriver;
} // namespace platform

class TFileWatch {
public:
    TFileWatch();
    ~TFileWatch();
    TFileWatch(const TFileWatch&) = delete;
    TFileWatch& operator=(const TFileWatch&) = delete;

    // Watches exactly these files from now on; a file that does not exist yet is reported when it
    // appears. What a file newly watched holds now counts as seen; a file watched before keeps
    // what was seen of it, so a change made in between is still reported.
    void SetFiles(const std::vector<std::string>& paths);
    const std::vector<std::string>& Files() const { return FFiles; }
    // Whether the system is told of changes to the file itself (not only to its folder): false
    // once the file is gone, and again true once it is back under watch.
    bool Watching(const std::string& path) const;

    // Called once after a burst of changes to any watched file (its content, size or identity, or
    // its coming or going), with the paths of the files that changed.
    std::function<void(const std::vector<std::string>& changed)> OnChange;

    // How long the watch waits for a burst of changes to end before it reports them.
    static constexpr int SettleMilliseconds = 25;

private:
    friend class platform::FileWatchDriver;
    std::vector<std::string> FFiles;
    std::unique_ptr<platform::FileWatchDriver> FDriver;
};
