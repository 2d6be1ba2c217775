#include "Application.h"

#include "Form.h"
#include "IconFile.h"
#include "PlatformChoice.h"
#include "Services.h"
#include "qt/Accessibility.h"
#include "qt/Focus.h"
#include "qt/WidgetBridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

TApplication* Application = nullptr;

namespace platform {

// Calls the application's idle handler each time the event queue has been emptied. A zero
// timer fires once the queue is empty; it is re-armed only when a real event has arrived since.
class IdleDriver : public QObject {
public:
    explicit IdleDriver(TApplication* application) : FApplication(application) {
        FTimer.setSingleShot(true);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { fire(); });
        qApp->installEventFilter(this);
        FTimer.start(0);
    }
    ~IdleDriver() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &FTimer || FFiring)
            return false;
        // Timer ticks of Qt's own widgets (caret blinking and the like) do not count as activity.
        // Any other event ends a wait for the main window's first paint early.
        if (event->type() != QEvent::Timer && (!FTimer.isActive() || FTimer.interval() != 0))
            FTimer.start(0);
        return false;
    }

private:
    // The queue does not count as empty while the main window, shown, waits for its first paint:
    // on the desktop the program was written for a window's paint comes before the idle, and
    // the work done on the first idle must not hold the first sight of the window back. On X11
    // the paint waits for the server's expose, which arrives after the queue has first run dry.
    // A window that is never exposed (started minimized, say) holds the idle back a short while
    // only.
    bool mainWindowAwaitsFirstPaint() {
        TForm* form = FApplication->MainForm();
        if (form == nullptr || form == FPaintedMainForm.Get())
            return false;
        QWidget* window = form->Window();
        if (window == nullptr || !window->isVisible())
            return false;
        QWindow* handle = window->windowHandle();
        if (form != FAwaitedMainForm.Get()) {
            FAwaitedMainForm.Reset(form);
            FFirstPaintWait.start();
        }
        if ((handle != nullptr && handle->isExposed()) ||
            FFirstPaintWait.elapsed() >= longestFirstPaintWaitMilliseconds) {
            FPaintedMainForm.Reset(form);
            return false;
        }
        return true;
    }

    void fire() {
        if (mainWindowAwaitsFirstPaint()) {
            FTimer.start(firstPaintPollMilliseconds);
            return;
        }
        FFiring = true;
        bool done = true;
        guarded([&] {
            // A handler may remove itself (the setup supporter's does): call a copy, so the
            // handler and what it captured live until it returns.
            if (TIdleEvent handler = FApplication->OnIdle)
                handler(FApplication, done);
        });
        FFiring = false;
        if (!done)
            FTimer.start(0);
    }
    static constexpr int firstPaintPollMilliseconds = 10;
    static constexpr int longestFirstPaintWaitMilliseconds = 200;
    TApplication* FApplication; // not owned
    QTimer FTimer;
    bool FFiring = false;
    TComponentLink<TForm> FPaintedMainForm;
    TComponentLink<TForm> FAwaitedMainForm;
    QElapsedTimer FFirstPaintWait; // since the awaited main window was first found unpainted
};

} // namespace platform

// --- TApplication ---

namespace {

std::string programName(const char* path) {
    std::string name = path != nullptr ? path : "tq5210-settings";
    return name.substr(name.find_last_of('/') + 1);
}

// What Qt says while its platform starts, held back: when the platform cannot start, Qt's several
// lines and its abort give way to one line of the program's own.
struct QtStartLog {
    std::string ProgramName;
    std::string Display;
    std::vector<std::pair<QtMsgType, std::string>> Held;
    bool DisplayUnreachable = false;
};
QtStartLog* qtStartLog = nullptr;

void holdQtStartMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::string text = message.toStdString();
    if (text.find("could not connect to display") != std::string::npos)
        qtStartLog->DisplayUnreachable = true;
    if (type != QtFatalMsg) {
        qtStartLog->Held.emplace_back(type, std::move(text));
        return;
    }
    if (qtStartLog->DisplayUnreachable)
        std::cerr << platform::missingDisplayMessage(qtStartLog->ProgramName, qtStartLog->Display) << '\n';
    else
        std::cerr << qtStartLog->ProgramName << ": the windowing system could not be started: "
                  << text.substr(0, text.find('\n')) << '\n';
    std::_Exit(1);
}

std::unique_ptr<QApplication> startQt(int& argc, char** argv) {
    auto environment = [](const char* name) { return std::getenv(name); };
    QtStartLog log{programName(argc > 0 ? argv[0] : nullptr), platform::displayToOpen(environment, argc, argv),
                   {}, false};
    if (platform::lacksXDisplay(environment, argc, argv)) {
        std::cerr << platform::missingDisplayMessage(log.ProgramName, {}) << '\n';
        std::exit(1);
    }
    platform::applyQtPlatformChoice(argc, argv);
    qtStartLog = &log;
    QtMessageHandler previous = qInstallMessageHandler(holdQtStartMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    qtStartLog = nullptr;
    // The platform started: what Qt said on the way is passed on as it would have been.
    for (const auto& [type, text] : log.Held) {
        if (type == QtDebugMsg)
            qDebug("%s", text.c_str());
        else if (type == QtInfoMsg)
            qInfo("%s", text.c_str());
        else if (type == QtWarningMsg)
            qWarning("%s", text.c_str());
        else
            qCritical("%s", text.c_str());
    }
    return application;
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : TApplication(startQt(argc, argv)) {}

TApplication::TApplication() : TApplication(std::unique_ptr<QApplication>()) {}

TApplication::TApplication(std::unique_ptr<QApplication> qt) : TComponent(nullptr), FQt(std::move(qt)) {
    Application = this;
    static TScreen screen;
    Screen = &screen;
    // Idle processing runs in every message loop, the main one and any modal one alike.
    FIdleDriver = std::make_unique<platform::IdleDriver>(this);
    platform::installFocusTracking();
    platform::installAccessibility();
}

TApplication::~TApplication() {
    BeginDestruction();
    FIdleDriver.reset();
    // Forms are components of the application and go with it, the main form's contents with it.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    // Windows of freed forms wait for the event loop to delete them; it does not run again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Application = nullptr;
}

TForm* TApplication::ParentFormOf(const TControl* control) {
    const TControl* top = control;
    while (top != nullptr && top->Parent() != nullptr)
        top = top->Parent();
    return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

void TApplication::AddForm(TForm* form) {
    FForms.push_back(form);
}

void TApplication::RemoveForm(TForm* form) {
    std::erase(FForms, form);
    if (FMainForm == form)
        FMainForm = nullptr;
}

int TApplication::Run() {
    if (FMainForm != nullptr && !FTerminated)
        FMainForm->Show();
    if (FTerminated)
        return 0;
    return QApplication::exec();
}

void TApplication::Terminate() {
    FTerminated = true;
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TApplication::PostMessage(TWinControl* target, uint32_t msg, intptr_t wParam, intptr_t lParam) {
    platform::postMessage(target, {msg, wParam, lParam, 0});
}

void TApplication::HandleException(const std::exception& error) {
    // A message box inside a paint would run a modal loop in the middle of painting.
    if (platform::isPainting()) {
        FPendingErrors.emplace_back(DescribeError(error));
        if (FPendingErrors.size() == 1)
            QMetaObject::invokeMethod(
                qApp, [this] { ReportPendingErrors(); }, Qt::QueuedConnection);
        return;
    }
    // An error raised while the report of another is on screen is not reported again.
    if (FHandlingException)
        return;
    FHandlingException = true;
    try {
        MessageBox(DescribeError(error), Title, MB_OK | MB_ICONERROR);
    } catch (...) {
    }
    FHandlingException = false;
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    return Services().MessageBox(text, caption, flags);
}

void TApplication::SetIcon(const std::string& resourcePath) {
    QString path = QString::fromStdString(resourcePath);
    QIcon icon;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        try {
            for (const platform::IconImage& image :
                 platform::ReadIconFile({bytes.constData(), static_cast<size_t>(bytes.size())})) {
                QImage pixels(reinterpret_cast<const uchar*>(image.Pixels.data()), image.Width, image.Height,
                              QImage::Format_ARGB32);
                icon.addPixmap(QPixmap::fromImage(pixels.copy()));
            }
        } catch (const Exception&) {
            icon = QIcon();
        }
    }
    // Another kind of picture, or an icon stored in another form, is left to Qt's own readers.
    if (icon.isNull())
        icon = QIcon(path);
    QApplication::setWindowIcon(icon);
}

void TApplication::ReportPendingErrors() {
    std::vector<std::string> errors;
    errors.swap(FPendingErrors);
    for (const std::string& text : errors)
        HandleException(Exception(text));
}
