// The yardstick for the memory benchmark: a minimal Qt Widgets program that shows one maximized
// window, as large as the guide's main window, and closes it once it has been painted at that
// size and the program has gone idle. bench/run_all.sh reads its peak resident size.
#include "IdleAfterPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal Qt Widgets");
    IdleAfterPaint* watcher = nullptr;
    IdleAfterPaint watching(
        [&] {
            return IdleAfterPaint::FillsTheScreen(window) && watcher->PaintedAsItIs(window.windowTitle());
        },
        [&] { window.close(); });
    watcher = &watching;
    window.showMaximized();
    return QApplication::exec();
}
