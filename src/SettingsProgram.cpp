#include "SettingsProgram.h"

#include "SetupCtrls/Register.h"
#include "template.h"

#include "platform/JPEGImage.h"
#include "platform/Register.h"
#include "platform/StdCtrls.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>

namespace {

// Once the message loop has ended nothing of the program is on screen any more, and the system
// takes back its memory, windows and display connection at once when the process ends: freeing
// every component and widget one by one first only makes the program slower to end. Builds with
// the address sanitizer keep the full teardown, which is what shows that everything is freed
// exactly once.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool endWithoutTeardown = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool endWithoutTeardown = false;
#else
constexpr bool endWithoutTeardown = true;
#endif
#else
constexpr bool endWithoutTeardown = true;
#endif

} // namespace

int RunSettingsProgram(int argc, char** argv, const std::function<void(TMainForm&)>& beforeRun,
                       const std::function<void()>& beforeEnd) {
    JPEGSupport jpeg;
    RegisterStandardClasses();
    RegisterSetupCtrls();
    TApplication application(argc, argv);
    application.SetIcon(":/Settings.ico");
    TMainForm* mainForm = nullptr;
    try {
        mainForm = application.CreateForm<TMainForm>();
    } catch (const std::exception& error) {
        // A board definition that cannot be read leaves nothing to show: report it and stop.
        std::cerr << "tq5210-settings: " << error.what() << '\n';
        application.HandleException(error);
        return 1;
    }
    if (beforeRun)
        beforeRun(*mainForm);
    int status = application.Run();
    if (beforeEnd)
        beforeEnd();
    if (endWithoutTeardown) {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

