#include "SetupSupporter.h"

#include "platform/Forms.h"
#include "platform/UtilityWindow.h"

namespace {
constexpr uintptr_t supporterTimer = 1;
constexpr unsigned tickMilliseconds = 100;
// Entries are counted with an 8-bit number.
constexpr size_t largestCalibControlCount = 256;
} // namespace

TSetupSupporter::TSetupSupporter(TComponent* owner)
    : TComponent(owner),
      FTimerWindow(std::make_unique<TUtilityWindow>([this](TMessage& message) { TimerWndProc(message); })) {}

TSetupSupporter::~TSetupSupporter() {
    FCalibrating = false;
    // Only stopping is left to do here, which cannot fail.
    KillTimer(FTimerWindow.get(), supporterTimer);
    FTimerWindow.reset();
}

void TSetupSupporter::SetOnBeginCalib(TNotifyEvent value) {
    FOnBeginCalib = std::move(value);
    UpdateTimer();
}

void TSetupSupporter::SetCalibrating(bool value) {
    if (value == FCalibrating)
        return;
    FCalibrating = value;
    UpdateTimer();
}

void TSetupSupporter::UpdateTimer() {
    KillTimer(FTimerWindow.get(), supporterTimer);
    if (FCalibrating || HelpPending) {
        if (SetTimer(FTimerWindow.get(), supporterTimer, tickMilliseconds) == 0)
            throw EOutOfResources("Not enough timers available");
    }
}

void TSetupSupporter::TimerWndProc(TMessage& Message) {
    if (Message.Msg != WM_TIMER) {
        DefWindowProc(FTimerWindow.get(), Message);
        return;
    }
    try {
        TimerTick();
    } catch (const std::exception& error) {
        Application->HandleException(error);
    } catch (...) {
        Application->HandleException(Exception("Unknown error"));
    }
    Message.Result = 0;
}

void TSetupSupporter::TimerTick() {
    if (HelpPending) {
        ShowHelpWindow();
        HelpPending = false;
        UpdateTimer();
        return;
    }
    CalibrationPass();
}

size_t TSetupSupporter::CalibControlCount() const {
    return std::min(CalibControls.size(), largestCalibControlCount);
}

void TSetupSupporter::CalibrationPass() {
    if (FOnBeginCalib)
        FOnBeginCalib(this);
    if (!OnGetCalibString) {
        SetCalibrating(false);
        Application->MessageBox("Error: calibration begun, but OnGetCalibString isn't assigned.",
                                "OnGetCalibString Not Assigned",
                                MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST);
        RestoreStartButtons();
        return;
    }
    for (size_t i = 0; i < CalibControlCount(); ++i) {
        if (CalibControls[i].HiddenControl) {
            if (TControl* control = CalibControls[i].HiddenControl())
                control->SetVisible(false);
        }
    }
    // One flag for the whole pass: the value the last channel leaves decides.
    bool itsAllBad = true;
    for (unsigned channel = 0; channel < Channels; ++channel) {
        // The handler may replace it (or the table) while it runs: call a copy.
        TCalibEvent handler = OnGetCalibString;
        if (!handler)
            break;
        std::string text = handler(this, static_cast<uint8_t>(channel), itsAllBad);
        ShowChannelResult(static_cast<uint8_t>(channel), text);
    }
    if (!itsAllBad)
        return;
    SetCalibrating(false);
    int answer = Application->MessageBox("Total A/D failure. The card may not be installed, or it may be "
                                         "installed at a different base address.",
                                         "Total A/D failure",
                                         MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2 |
                                             MB_SETFOREGROUND | MB_TOPMOST);
    if (answer == IDRETRY)
        SetCalibrating(true);
    else
        RestoreStartButtons();
}

void TSetupSupporter::ShowChannelResult(uint8_t Channel, const std::string& Text) {
    std::string line = "Channel " + std::to_string(Channel) + "\t" + Text;
    for (size_t i = 0; i < CalibControlCount(); ++i) {
        if (CalibControls[i].ResultList) {
            if (TCalibResultList* list = CalibControls[i].ResultList())
                list->SetLine(Channel, line);
        }
    }
}

void TSetupSupporter::RestoreStartButtons() {
    if (ChangeButtons) {
        for (size_t i = 0; i < CalibControlCount(); ++i) {
            if (!CalibControls[i].StartStopButton)
                continue;
            if (TControl* button = CalibControls[i].StartStopButton()) {
                button->OnClick = OnStartButtonClick;
                button->SetCaption("Start");
            }
        }
    }
    SetCalibrating(false);
}

void TSetupSupporter::ApplicationIdle(TObject* Sender, bool&) {
    if (auto* application = dynamic_cast<TApplication*>(Sender))
        application->OnIdle = nullptr;
    DeferredSetup();
}

void TSetupSupporter::DeferredSetup() {
    if (IsDesigning())
        return;
    FSetupDone = true;
    HelpPending = true;
    UpdateTimer();
}

void TSetupSupporter::SetStoredProperty(const std::string& name, const StoredValue& value,
                                        PropertyResolver& resolver) {
    if (name == "CompanyName")
        CompanyName = value.asString();
    else if (name == "CardNameA")
        CardNameA = value.asString();
    else if (name == "CardNameB")
        CardNameB = value.asString();
    else if (name == "UseCardNameB")
        UseCardNameB = value.asBoolean();
    else if (name == "CallHow")
        CallHow = value.asString();
    else if (name == "MultiPort")
        MultiPort = value.asBoolean();
    else if (name == "Channels") {
        int channels = value.asInteger();
        if (channels < 0 || channels > 255)
            throw StoredValue::PropertyError("Channels must lie between 0 and 255");
        Channels = static_cast<uint8_t>(channels);
    } else if (name == "ChangeButtons")
        ChangeButtons = value.asBoolean();
    else if (name == "bSeries")
        bSeries = value.asBoolean();
    else if (name == "OnBeginCalib")
        resolver.resolveEvent(value.asIdentifier(),
                              [this](TNotifyEvent e) { SetOnBeginCalib(std::move(e)); });
    else if (name == "OnStopButtonClick")
        resolver.resolveEvent(value.asIdentifier(),
                              [this](TNotifyEvent e) { OnStopButtonClick = std::move(e); });
    else if (name == "OnStartButtonClick")
        resolver.resolveEvent(value.asIdentifier(),
                              [this](TNotifyEvent e) { OnStartButtonClick = std::move(e); });
    else
        TComponent::SetStoredProperty(name, value, resolver);
}
