// A host of the guide for the end-to-end tests: the program's own start-up, with the setup
// supporter's host events assigned as a card maker's host form would. It lists one installed card,
// so that the card window shows at start-up before the help window, and on a key press it brings
// up each kind of message box the guide shows: F9 begins calibration without a channel handler
// ("OnGetCalibString Not Assigned"), F10 begins calibration whose every channel fails ("Total A/D
// failure"), F11 raises an error in a handler (the application's error box). With
// GUIDE_HOST_UNTITLED_CIRCLE set in its environment, the board's circle has an empty title; with
// GUIDE_HOST_OPEN_POPUP set, the circle's popup opens pinned a second after start-up, as its menu
// entry opens it (for desktops that take no simulated input, such as a Wayland compositor's).
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SettingsProgram.h"
#include "template.h"

#include "platform/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

class HostKeys : public QObject {
public:
    explicit HostKeys(TSetupSupporter* supporter) : FSupporter(supporter) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !FSupporter)
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_F9:
            FSupporter->OnGetCalibString = nullptr;
            FSupporter->SetCalibrating(true);
            return true;
        case Qt::Key_F10:
            FSupporter->OnGetCalibString = [](TObject*, uint8_t, bool&) { return std::string("no signal"); };
            FSupporter->SetCalibrating(true);
            return true;
        case Qt::Key_F11:
            Application->HandleException(Exception("The host's handler failed."));
            return true;
        default:
            return false;
        }
    }

private:
    TComponentLink<TSetupSupporter> FSupporter;
};

} // namespace

int main(int argc, char** argv) {
    return RunSettingsProgram(
        argc, argv,
        [](TMainForm& form) {
            auto* circle = dynamic_cast<TBoardHighlight*>(form.FindComponent("BaseHighlight"));
            if (circle != nullptr && std::getenv("GUIDE_HOST_UNTITLED_CIRCLE") != nullptr)
                circle->SetTitle("");
            if (circle != nullptr && std::getenv("GUIDE_HOST_OPEN_POPUP") != nullptr)
                QTimer::singleShot(1000, qApp, [link = std::make_shared<TComponentLink<TBoardHighlight>>(circle)] {
                    if (*link)
                        (*link)->MenuItemClick(link->Get());
                });
            auto* supporter = dynamic_cast<TSetupSupporter*>(form.FindComponent("SetSup"));
            if (supporter == nullptr)
                return;
            supporter->Channels = 2;
            supporter->OnGetCardString = [](TObject*, int32_t index) {
                return "TQ-5210 card " + std::to_string(index) + " at its factory address";
            };
            qApp->installEventFilter(new HostKeys(supporter));
        },
        {});
}
