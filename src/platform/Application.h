// TApplication: the program's application object. It starts Qt (or uses the Qt application that
// tests made), keeps the list of forms and the main form, runs the message loop with its idle
// handler, and reports errors in a message box.
#pragma once

#include "Component.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class TControl;
class TForm;
class TWinControl;
namespace platform {
class IdleDriver;
} // namespace platform

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

class TApplication : public TComponent {
    PLATFORM_CLASS(TApplication, TComponent)
public:
    // Uses the Qt application that already exists (tests make their own).
    TApplication();
    // Starts Qt for the program with its command line, then the application object. On a Wayland
    // session Qt is asked for XWayland first (PlatformChoice.h).
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The first form created through CreateForm becomes the main form.
    template <class T> T* CreateForm() {
        auto* form = new T(this);
        if (FMainForm == nullptr)
            FMainForm = form;
        return form;
    }
    TForm* MainForm() const { return FMainForm; }
    void SetMainForm(TForm* form) { FMainForm = form; }
    int FormCount() const { return static_cast<int>(FForms.size()); }
    TForm* Forms(int index) const { return FForms.at(index); }
    // The form a control stands in, or nullptr.
    static TForm* ParentFormOf(const TControl* control);

    // Shows the main form and dispatches messages until Terminate; returns the exit status.
    int Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    void ProcessMessages();
    // Queues a message for the control's window procedure; dropped if the control goes first.
    void PostMessage(TWinControl* target, uint32_t msg, intptr_t wParam, intptr_t lParam);

    // Called whenever the message queue has been emptied.
    TIdleEvent OnIdle;
    // Reports an error in a message box with its text and lets the program go on. An error raised
    // while a window paints is reported once the paint is over, never from inside it.
    void HandleException(const std::exception& error);
    int MessageBox(const std::string& text, const std::string& caption, int flags);
    std::string Title = "Setup";
    // The window icon of every window: a Windows icon file (read by the platform itself) or any
    // picture Qt reads. A file neither can read leaves the windows without an icon.
    void SetIcon(const std::string& resourcePath);

    // Platform use.
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);

private:
    explicit TApplication(std::unique_ptr<QApplication> qt);
    void ReportPendingErrors();

    TForm* FMainForm = nullptr; // owned as a component
    std::vector<TForm*> FForms; // every form that exists, not owned
    bool FTerminated = false;
    bool FHandlingException = false;
    std::vector<std::string> FPendingErrors; // raised during a paint, reported after it
    std::unique_ptr<QApplication> FQt;       // set when this object started Qt itself
    std::unique_ptr<platform::IdleDriver> FIdleDriver;
};

extern TApplication* Application;
