// What the installed-card window costs to come up with the texts a host may give it, on whatever
// display Qt finds (run it under Xvfb: xvfb-run -a build/release/bench/CardListBench): from the
// memo's lines being set to the window shown and painted, the median of several runs each. The
// goal is under a second for every case; the baseline is the same window with one short line.
#include "SetupCtrls/PCIForm.h"
#include "SetupCtrls/Register.h"

#include "platform/Forms.h"
#include "platform/Register.h"
#include "platform/StdCtrls.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsToShow(const std::vector<std::string>& lines) {
    TPCIForm window(nullptr);
    window.CreateControls(nullptr);
    auto start = Clock::now();
    window.PCIMemo->SetLines(lines);
    window.Show();
    window.Repaint();
    Application->ProcessMessages();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(const std::vector<std::string>& lines, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(millisecondsToShow(lines));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    RegisterStandardClasses();
    RegisterSetupCtrls();
    TApplication application(argc, argv);
    std::vector<std::string> manyCards;
    for (int card = 0; card < 256; ++card)
        manyCards.push_back("TQ-5210 #" + std::to_string(card) +
                            " at base address 0xE000, interrupt 11, firmware 2.4");
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"256 cards", manyCards},
        {"one line of 100000 characters", {std::string(100000, 'x')}},
        {"three lines of 1000000 characters", std::vector<std::string>(3, std::string(1000000, 'x'))},
    };
    constexpr int runs = 5;
    double baseline = median({"TQ-5210 at 0xE000"}, runs);
    for (const Case& c : cases)
        std::printf("card window, %s: %10.3f ms   baseline, one short line: %8.3f ms   goal: under 1000 ms "
                    "(median of %d)\n",
                    c.Name, median(c.Lines, runs), baseline, runs);
    return 0;
}
