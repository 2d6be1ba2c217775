// The guide for the memory benchmark: runs exactly the program's start-up (RunSettingsProgram) and
// closes the main window once it has been painted maximized, the help window that shows itself
// after start-up has been painted too, and the program has gone idle. bench/run_all.sh reads its
// peak resident size.
#include "SettingsProgram.h"
#include "template.h"

#include "platform/Forms.h"

#include "IdleAfterPaint.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

std::unique_ptr<IdleAfterPaint> watcher;

bool MainWindowFillsTheScreen() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowTitle() == "Setup" && IdleAfterPaint::FillsTheScreen(*window))
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // The program may end without returning here; the watcher goes before the window system does.
    return RunSettingsProgram(
        argc, argv,
        [](TMainForm& form) {
            watcher = std::make_unique<IdleAfterPaint>(
                [] {
                    return MainWindowFillsTheScreen() && watcher->PaintedAsItIs("Setup") &&
                           watcher->PaintedAsItIs("Instructions for Settings utility");
                },
                [&form] { form.Close(); });
        },
        [] { watcher.reset(); });
}
