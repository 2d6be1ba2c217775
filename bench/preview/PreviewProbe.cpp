// Times the live preview of tq5210-check-board --show on the product's board: from an edit saved
// to the definition (the circle's title changed, the file written in place) until the preview has
// read the board again and painted its main window. Beside it, the checker's plain read of the
// same file (read, build the main window, check; nothing shown). Prints the medians in
// milliseconds; bench/preview/run.sh sets up the display.
#include "BoardCheck.h"
#include "BoardPreview.h"

#include "SetupCtrls/Register.h"

#include "platform/Forms.h"
#include "platform/JPEGImage.h"
#include "platform/Register.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int runs = 21;
// Time for the window manager to finish with the window just replaced before the next edit.
constexpr int settleMilliseconds = 100;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Once armed, the first paint of a widget of a window captioned "Setup" ends the wait on the next
// pass of the event loop, which comes after the whole window has been painted and handed to the
// X server.
class PaintWatcher : public QObject {
public:
    void Await(std::function<void()> painted) { FPainted = std::move(painted); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && FPainted && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window()->windowTitle() == "Setup")
            QTimer::singleShot(0, std::exchange(FPainted, nullptr));
        return false;
    }

private:
    std::function<void()> FPainted;
};

class Measurement {
public:
    explicit Measurement(std::string board) : FBoard(std::move(board)), FOriginal(readFile(FBoard)) {
        qApp->installEventFilter(&FWatcher);
        FWatcher.Await([this] { QTimer::singleShot(500, [this] { Edit(); }); });
        FPreview = std::make_unique<BoardPreview>(FBoard, [this](const std::vector<std::string>&) {
            // The new board is on screen: its first paint ends the timing.
            if (FTiming)
                FWatcher.Await([this] { Painted(); });
        });
    }

private:
    void Edit() {
        const std::string title = FEdits % 2 == 0 ? "'Input &Filter jumpers'" : "'Input &Filters'";
        std::string text = FOriginal;
        text.replace(text.find("'Input &Filters'"), 16, title);
        FTiming = true;
        {
            std::ofstream file(FBoard, std::ios::binary | std::ios::trunc);
            file << text;
        }
        FStart = Clock::now();
        ++FEdits;
    }

    void Painted() {
        FTiming = false;
        FReloads.push_back(millisecondsSince(FStart));
        if (static_cast<int>(FReloads.size()) >= runs)
            return Finish();
        QTimer::singleShot(settleMilliseconds, [this] { Edit(); });
    }

    void Finish() {
        std::vector<double> reads;
        for (int run = 0; run < runs; ++run) {
            Clock::time_point start = Clock::now();
            BoardReport report = CheckBoardFile(FBoard);
            reads.push_back(millisecondsSince(start));
        }
        std::printf(
            "%-44s %8.2f ms   %-34s %8.2f ms   ratio %5.2fx   (goal: under 100 ms)\n",
            ("preview, saved edit to repainted (median of " + std::to_string(FReloads.size()) + ")").c_str(),
            median(FReloads), "checker's plain read of the file", median(reads),
            median(FReloads) / median(reads));
        std::fflush(stdout);
        Application->Terminate();
    }

    std::string FBoard;
    std::string FOriginal;
    PaintWatcher FWatcher;
    std::unique_ptr<BoardPreview> FPreview;
    bool FTiming = false;
    int FEdits = 0;
    Clock::time_point FStart;
    std::vector<double> FReloads;
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        runs = std::max(1, std::atoi(argv[1]));
    // The board is edited in a folder of its own, beside a copy of its photograph.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tq5210-preview-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(PRODUCT_BOARD_PATH, folder / "TMainForm.board");
    std::filesystem::copy_file(PRODUCT_PHOTO_PATH, folder / "TQ5210.jpg");

    JPEGSupport jpeg;
    RegisterStandardClasses();
    RegisterSetupCtrls();
    int status = 0;
    {
        TApplication application(argc, argv);
        auto measurement = std::make_unique<Measurement>((folder / "TMainForm.board").string());
        status = application.Run();
        measurement.reset();
    }
    std::filesystem::remove_all(folder);
    return status;
}
