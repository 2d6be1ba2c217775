// What the help window costs, in one run of the program's own start-up on whatever display Qt
// finds (run it under Xvfb: xvfb-run -a build/release/bench/HelpWindowBench):
//  1. from the main window's first idle to the help window shown and painted, split into our own
//     work (the deferred set-up, and showing and painting the window) and the 100 ms timer's wait,
//     which is the baseline: the delay the program asks for on purpose;
//  2. loading the help document into its box and laying it out (a repaint), against loading the
//     same text as plain text into the same box, the median of many loads each.
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/Register.h"
#include "SetupCtrls/SetupSupporter.h"
#include "template.h"

#include "platform/JPEGImage.h"
#include "platform/Register.h"
#include "platform/StdCtrls.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

Clock::time_point firstIdle, setupDone, helpShown, helpPainted;

// Painted by the help window right after its own background: the moment the window reaches the
// screen. It draws nothing.
class PaintWitness : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::function<void()> OnFirstPaint;

protected:
    void Paint() override {
        if (OnFirstPaint) {
            auto once = std::move(OnFirstPaint);
            OnFirstPaint = nullptr;
            once();
        }
    }
};

double medianOfLoads(TRichEdit& box, const std::string& text, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        box.LoadFromString(text);
        box.Repaint();
        times.push_back(milliseconds(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void compareDocumentLoads(TMainForm& form) {
    THelpForm& help = *form.SetSup->HelpForm();
    std::string rtf = form.SetSup->HelpDocument(form.SetSup->CardName());
    std::string plain = help.HelpRich->Text();
    constexpr int runs = 201;
    double rich = medianOfLoads(*help.HelpRich, rtf, runs);
    double plainText = medianOfLoads(*help.HelpRich, plain, runs);
    std::printf("help document, read as RTF and laid out: %8.3f ms   baseline, the same text as plain text: "
                "%8.3f ms   (median of %d)\n",
                rich, plainText, runs);
}

void attachProbes(TMainForm& form) {
    TIdleEvent programIdle = Application->OnIdle;
    Application->OnIdle = [programIdle, &form](TObject* sender, bool& done) {
        firstIdle = Clock::now();
        programIdle(sender, done); // the deferred set-up; it removes the idle handler
        setupDone = Clock::now();
        THelpForm* help = form.SetSup->HelpForm();
        if (help == nullptr) {
            std::printf("the set-up built no help window\n");
            Application->Terminate();
            return;
        }
        help->OnShow = [](TObject*) {
            helpShown = Clock::now();
        };
        auto* witness = new PaintWitness(help);
        witness->SetParent(help);
        witness->SetBounds(0, 0, 1, 1);
        witness->OnFirstPaint = [&form] {
            helpPainted = Clock::now();
            // The rest runs once the paint is over.
            Application->OnIdle = [&form](TObject*, bool&) {
                Application->OnIdle = nullptr;
                compareDocumentLoads(form);
                Application->Terminate();
            };
        };
    };
}

} // namespace

int main(int argc, char** argv) {
    JPEGSupport jpeg;
    RegisterStandardClasses();
    RegisterSetupCtrls();
    TApplication application(argc, argv);
    auto* form = application.CreateForm<TMainForm>();
    attachProbes(*form);
    int status = application.Run();
    double ours = milliseconds(setupDone - firstIdle) + milliseconds(helpPainted - helpShown);
    std::printf("first idle to help window painted:       %8.3f ms   of which the timer's wait %8.3f ms "
                "(baseline: the 100 ms period)\n",
                milliseconds(helpPainted - firstIdle), milliseconds(helpShown - setupDone));
    std::printf("our part: deferred set-up %8.3f ms + showing and painting the window %8.3f ms = %8.3f ms   "
                "baseline: 0 (nothing to wait for)\n",
                milliseconds(setupDone - firstIdle), milliseconds(helpPainted - helpShown), ours);
    return status;
}
