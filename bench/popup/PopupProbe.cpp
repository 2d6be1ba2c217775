// Times the opening of the "Input &Filters" popup inside the real program: it runs exactly the
// program's start-up (RunSettingsProgram) and, once the main window has been painted, has the circle
// receive the pointer's entry the way the platform's mouse tracking delivers it. Each opening is
// timed from that entry until the popup has been shown and painted, the first time (creating the
// window) and again after Done has hidden it. Beside it, an empty form with the popup's styles
// (sizeable tool window, stay on top) and size is shown and painted the same way, first created,
// then shown again. Prints the medians in milliseconds; bench/popup/run.sh sets up the display.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "SettingsProgram.h"
#include "template.h"

#include "platform/Forms.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const emptyCaption = "Empty tool window";
// Time for the window manager to finish with a window just hidden before the next opening.
constexpr int settleMilliseconds = 50;

int reuseRuns = 21;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Watches every paint in the application. Once a widget of the awaited window (known by its
// caption) paints, the next pass of the event loop, which comes after the whole window has been
// painted and handed to the X server, ends the wait.
class PaintWatcher : public QObject {
public:
    void Await(const std::string& caption, std::function<void()> painted) {
        FCaption = QString::fromStdString(caption);
        FPainted = std::move(painted);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && FPainted && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window()->windowTitle() == FCaption) {
            QTimer::singleShot(0, std::exchange(FPainted, nullptr));
        }
        return false;
    }

private:
    QString FCaption;
    std::function<void()> FPainted;
};

struct Figures {
    double PopupFirst = 0;
    double EmptyFirst = 0;
    std::vector<double> PopupAgain;
    std::vector<double> EmptyAgain;
};

class Measurement {
public:
    explicit Measurement(TMainForm& form) : FForm(form) {
        qApp->installEventFilter(&FWatcher);
        // The main window's first paint: the board and its circle are ready.
        FWatcher.Await(form.Caption(), [this] { After(300, [this] { OpenPopup(); }); });
    }

private:
    // One opening: start the clock, act, and note the time once the window is painted.
    void Time(const std::string& caption, const std::function<void()>& open, double& into,
              std::function<void()> then) {
        auto start = std::make_shared<Clock::time_point>();
        FWatcher.Await(caption, [start, &into, then = std::move(then)] {
            into = millisecondsSince(*start);
            then();
        });
        *start = Clock::now();
        open();
    }

    void After(int milliseconds, std::function<void()> step) { QTimer::singleShot(milliseconds, step); }

    TBoardHighlight& Circle() { return *FForm.BaseHighlight; }

    // The entry the platform sends the circle when the pointer moves onto it.
    void EnterCircle() { Circle().Perform(CM_MOUSEENTER, 0, 0); }

    void OpenPopup() {
        // The element is written before the next opening adds another.
        double& into = Circle().Popup() == nullptr ? FFigures.PopupFirst : FFigures.PopupAgain.emplace_back();
        Time(
            Circle().CaptionText(), [this] { EnterCircle(); }, into,
            [this] {
                TPopupForm* popup = Circle().Popup();
                FPopupBounds = {popup->Left(), popup->Top(), popup->Width(), popup->Height()};
                Circle().DoneClick(nullptr);
                After(settleMilliseconds, [this] { OpenEmpty(); });
            });
    }

    void OpenEmpty() {
        bool first = FEmpty == nullptr;
        double& into = first ? FFigures.EmptyFirst : FFigures.EmptyAgain.emplace_back();
        Time(
            emptyCaption, [this] { ShowEmpty(); }, into,
            [this] {
                FEmpty->Hide();
                if (static_cast<int>(FFigures.EmptyAgain.size()) >= reuseRuns)
                    return Finish();
                After(settleMilliseconds, [this] { OpenPopup(); });
            });
    }

    void ShowEmpty() {
        if (FEmpty == nullptr) {
            FEmpty = new TForm(&FForm);
            FEmpty->SetBorderStyle(bsSizeToolWin);
            FEmpty->SetFormStyle(fsStayOnTop);
            FEmpty->SetPosition(poDesigned);
            FEmpty->SetCaption(emptyCaption);
            FEmpty->SetBounds(FPopupBounds[0], FPopupBounds[1], FPopupBounds[2], FPopupBounds[3]);
        }
        FEmpty->Show();
    }

    void Finish() {
        auto line = [](const char* what, double popup, const char* baseline, double empty, const char* goal) {
            std::printf("%-34s %8.2f ms   %-30s %8.2f ms   ratio %5.2fx   (%s)\n", what, popup, baseline,
                        empty, popup / empty, goal);
        };
        line("popup, first opening (creation)", FFigures.PopupFirst, "empty tool window, first show",
             FFigures.EmptyFirst, "goal: under 50 ms");
        char median[64];
        std::snprintf(median, sizeof median, "popup, reopening (median of %zu)", FFigures.PopupAgain.size());
        line(median, ::median(FFigures.PopupAgain), "empty tool window, show again",
             ::median(FFigures.EmptyAgain), "goal: within 1.3x");
        std::fflush(stdout);
        FForm.Close();
    }

    TMainForm& FForm;
    PaintWatcher FWatcher;
    Figures FFigures;
    TForm* FEmpty = nullptr; // owned by the main window
    std::array<int, 4> FPopupBounds{};
};

std::unique_ptr<Measurement> measurement;

} // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        reuseRuns = std::max(1, std::atoi(argv[1]));
    // The measurement goes before the application it watches.
    return RunSettingsProgram(
        argc, argv, [](TMainForm& form) { measurement = std::make_unique<Measurement>(form); },
        [] { measurement.reset(); });
}
