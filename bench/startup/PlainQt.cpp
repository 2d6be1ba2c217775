// The second yardstick for the start-up benchmark: the guide's visible start-up work written
// directly in Qt Widgets. A maximized main window titled "Setup" (812 x 612 before maximizing)
// with the application icon, the File and Help menus and their commands, and the board
// photograph, loaded and decoded by Qt's own image loading from the same resource, drawn
// stretched to 400 x 330 and centred the way the guide centres it. It prints the same figures as
// StartupProbe and ends the same way: it quits once it has gone idle and painted the photograph.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "WallClock.h"

#include <cstdio>

namespace {

long long firstIdle = 0;
long long firstPhotoPaint = 0;

void quitOnceBothAreKnown() {
    if (firstIdle != 0 && firstPhotoPaint != 0)
        QCoreApplication::quit();
}

class Photograph : public QWidget {
public:
    Photograph(const QImage& image, QWidget* parent) : QWidget(parent), FImage(image) { resize(400, 330); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(rect(), FImage);
        if (firstPhotoPaint == 0) {
            firstPhotoPaint = wallClockMicroseconds();
            quitOnceBothAreKnown();
        }
    }

private:
    QImage FImage;
};

// The client area: keeps the photograph centred on the window's outer size, as the guide does.
class Client : public QWidget {
public:
    explicit Client(const QImage& image) : FPhotograph(new Photograph(image, this)) {
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::white));
        FPhotograph->move(158, 18);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        QRect outer = window()->frameGeometry();
        FPhotograph->move((outer.width() - FPhotograph->width()) / 2,
                          (outer.height() - FPhotograph->height()) / 2);
    }

private:
    Photograph* FPhotograph; // owned by Qt as a child
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(":/Settings.ico"));
    QMainWindow window;
    window.setWindowTitle("Setup");
    window.setGeometry(198, 78, 812, 612);
    QMenu* file = window.menuBar()->addMenu("&File");
    file->addAction("&Exit", &window, &QWidget::close);
    QMenu* help = window.menuBar()->addMenu("&Help");
    help->addAction("H&ow to use this program");
    help->addAction("&Technical Support");
    window.setCentralWidget(new Client(QImage(":/TQ5210.jpg")));
    window.showMaximized();
    // A zero timer fires once the event queue has been emptied: the application's first idle.
    QTimer::singleShot(0, [] {
        firstIdle = wallClockMicroseconds();
        quitOnceBothAreKnown();
    });
    int status = QApplication::exec();
    std::printf("idle=%lld paint=%lld\n", firstIdle, firstPhotoPaint);
    return status;
}
