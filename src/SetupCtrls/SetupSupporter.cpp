/*
 * Drives a card's settings program from one non-visual component. When the application first goes
 * idle, it builds the main window's header, the help, support and card-list windows, and the File
 * menu entry. A 100 ms timer on a private window then shows the help window and, while calibration
 * runs, repeats calibration passes. Each pass asks the host's OnGetCalibString handler for one
 * line per channel and writes it into every registered result list. The timer runs only while
 * FCalibrating or HelpPending is set, and a change to either takes effect through UpdateTimer.
 * Host handlers may free the component in the middle of a pass, so every step after one checks a
 * TComponentLink before touching members.
 */
#include "SetupSupporter.h"

#include "BoardImage.h"
#include "HelpForm.h"
#include "PCIForm.h"
#include "TechForm.h"

#include "LLKELWDM.h"

#include "platform/Forms.h"
#include "platform/RichText.h"
#include "platform/UtilityWindow.h"

#include <algorithm>

namespace {
// The one timer identifier on the private window; SetTimer and KillTimer both name it, so
// re-arming replaces the timer rather than adding a second one.
constexpr uintptr_t supporterTimer = 1;
// Period of both the help delay and the calibration passes: a pass starts at most every 100 ms,
// and a tick that finds a pass still running is passed over.
constexpr unsigned tickMilliseconds = 100;
// Entries are counted with an 8-bit number.
constexpr size_t largestCalibControlCount = 256;
// The most card indices the host is asked about, far more cards than any computer holds: a driver
// that reports a count beyond it (a corrupt count of two billion) would hold the program for
// minutes or exhaust its memory before the card window could show.
constexpr int32_t cardIndexLimit = 256;
} // namespace

// Timer messages go to a private utility window whose procedure forwards every message to
// TimerWndProc, so ticks arrive through the application's ordinary message loop.
TSetupSupporter::TSetupSupporter(TComponent* owner)
    : TComponent(owner),
      FTimerWindow(std::make_unique<TUtilityWindow>([this](TMessage& message) { TimerWndProc(message); })) {}

TSetupSupporter::~TSetupSupporter() {
    // The windows and the menu command outlive this component when their owner frees it first;
    // their handlers call into it and must go with it.
    if (FTechForm != nullptr && FTechForm->CloseButton != nullptr)
        FTechForm->CloseButton->OnClick = nullptr;
    if (FPCIForm != nullptr && FPCIForm->CloseButton != nullptr)
        FPCIForm->CloseButton->OnClick = nullptr;
    // The File menu entry belongs to the menu, not to this component, yet its handler captures
    // this.
    if (FDisplayPCI != nullptr)
        FDisplayPCI->OnClick = nullptr;
    FCalibrating = false;
    // Only stopping is left to do here, which cannot fail.
    KillTimer(FTimerWindow.get(), supporterTimer);
    // The window goes only after its timer is killed, so no WM_TIMER reaches TimerWndProc for a
    // component being destroyed.
    FTimerWindow.reset();
}

// Re-arms the timer with a fresh period if calibration or help is pending; with neither, the timer
// stays stopped.
void TSetupSupporter::SetOnBeginCalib(TNotifyEvent value) {
    FOnBeginCalib = std::move(value);
    UpdateTimer();
}

// Returns early on no change, so repeated calls with the same value don't restart the timer's 100
// ms period.
void TSetupSupporter::SetCalibrating(bool value) {
    if (value == FCalibrating)
        return;
    FCalibrating = value;
    UpdateTimer();
}

// Kills, then re-arms, so the timer runs exactly while calibration or the help window is pending,
// and each call starts a fresh period. A zero from SetTimer means no timer was made; the error
// goes to whoever changed the state.
void TSetupSupporter::UpdateTimer() {
    KillTimer(FTimerWindow.get(), supporterTimer);
    if (FCalibrating || HelpPending) {
        if (SetTimer(FTimerWindow.get(), supporterTimer, tickMilliseconds) == 0)
            throw EOutOfResources("Not enough timers available");
    }
}

// Anything but a tick gets default handling. Errors from a tick are reported through the
// application here, so none escapes the window procedure into the message loop.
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

// The help request is served on a tick after DeferredSetup, once the message loop is running.
// Clearing HelpPending before UpdateTimer stops the timer unless calibration is also running.
void TSetupSupporter::TimerTick() {
    if (HelpPending) {
        ShowHelpWindow();
        HelpPending = false;
        UpdateTimer();
        return;
    }
    // A host handler that shows a dialog of its own runs a message loop, which goes on delivering
    // ticks while the pass that called it still runs; those ticks are passed over, so that passes
    // never nest.
    if (FPassRunning)
        return;
    RunCalibrationPass();
}

void TSetupSupporter::RunCalibrationPass() {
    // self becomes empty if a host handler frees this component during the pass; every member
    // access after a handler, here and in CalibrationPass, waits on that check.
    TComponentLink<TSetupSupporter> self(this);
    // An error ends the calibration: the timer stops before the error is reported, so that no pass
    // runs behind its box and the report comes once, and the buttons come back as after Cancel.
    auto endAfterError = [&](const std::exception& error) {
        if (self) {
            FPassRunning = false;
            SetCalibrating(false);
        }
        Application->HandleException(error);
        if (self)
            RestoreStartButtons();
    };
    // Cleared on every exit that leaves the component alive: the normal end, an early return
    // inside the pass, or an error.
    FPassRunning = true;
    try {
        CalibrationPass(self);
    } catch (const std::exception& error) {
        endAfterError(error);
        return;
    } catch (...) {
        endAfterError(Exception("Unknown error"));
        return;
    }
    if (self)
        FPassRunning = false;
}

// Caps the table at 256 entries: with 300 entries, only the first 256 are hidden, written to or
// restored, and every loop here ignores the rest.
size_t TSetupSupporter::CalibControlCount() const {
    return std::min(CalibControls.size(), largestCalibControlCount);
}

// Steps in order: the begin handler, a check that a string handler exists, hiding each entry's
// HiddenControl, one handler call and one result line per channel, then the all-bad check.
void TSetupSupporter::CalibrationPass(const TComponentLink<TSetupSupporter>& self) {
    if (FOnBeginCalib) {
        // The handler may replace itself while it runs: call a copy.
        TNotifyEvent begin = FOnBeginCalib;
        begin(this);
        if (!self)
            return;
    }
    // Without a string handler calibration stops at once; stopping before the box keeps the timer
    // dead while it is open, and no pass repeats after it closes.
    if (!OnGetCalibString) {
        SetCalibrating(false);
        Application->MessageBox("Error: calibration begun, but OnGetCalibString isn't assigned.",
                                "OnGetCalibString Not Assigned",
                                MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST);
        if (self)
            RestoreStartButtons();
        return;
    }
    for (size_t i = 0; i < CalibControlCount(); ++i) {
        // Each entry may name a control to hide during calibration; an empty getter or a null
        // result is passed over.
        if (CalibControls[i].HiddenControl) {
            if (TControl* control = CalibControls[i].HiddenControl())
                control->SetVisible(false);
        }
    }
    // One flag for the whole pass: the value the last channel leaves decides.
    bool itsAllBad = true;
    // Each handler call is handed itsAllBad and may change it. With 4 channels, the calls are made
    // for channels 0 to 3, and each result goes out before the next call.
    for (unsigned channel = 0; channel < Channels; ++channel) {
        // The handler may replace it (or the table) while it runs: call a copy.
        TCalibEvent handler = OnGetCalibString;
        if (!handler)
            break;
        std::string text = handler(this, static_cast<uint8_t>(channel), itsAllBad);
        if (!self)
            return;
        ShowChannelResult(static_cast<uint8_t>(channel), text);
        if (!self)
            return;
    }
    if (!itsAllBad)
        return;
    // Stopping before the box keeps ticks from starting passes while it is open. Retry re-arms the
    // timer so the next tick runs a fresh pass; Cancel, the default button, restores the start
    // buttons.
    SetCalibrating(false);
    int answer = Application->MessageBox("Total A/D failure. The card may not be installed, or it may be "
                                         "installed at a different base address.",
                                         "Total A/D failure",
                                         MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2 |
                                             MB_SETFOREGROUND | MB_TOPMOST);
    if (!self)
        return;
    if (answer == IDRETRY)
        SetCalibrating(true);
    else
        RestoreStartButtons();
}

void TSetupSupporter::ShowChannelResult(uint8_t Channel, const std::string& Text) {
    // Channel 3 with text OK gives "Channel 3", a tab, then "OK". The line goes to the line
    // numbered by the channel in every result list the table names.
    std::string line = "Channel " + std::to_string(Channel) + "\t" + Text;
    for (size_t i = 0; i < CalibControlCount(); ++i) {
        if (CalibControls[i].ResultList) {
            if (TCalibResultList* list = CalibControls[i].ResultList())
                list->SetLine(Channel, line);
        }
    }
}

// With ChangeButtons, each start/stop button gets the start handler and the caption Start back;
// calibration is stopped either way.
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

// Unhooks itself from OnIdle first, so the setup runs on the first idle only; a sender that is not
// the application leaves OnIdle as it was.
void TSetupSupporter::ApplicationIdle(TObject* Sender, bool&) {
    if (auto* application = dynamic_cast<TApplication*>(Sender))
        application->OnIdle = nullptr;
    DeferredSetup();
}

// Skipped in the designer. The windows are built only when the application has a main window, but
// the help request is set and the timer started either way.
void TSetupSupporter::DeferredSetup() {
    if (IsDesigning())
        return;
    FSetupDone = true;
    const std::string cardName = CardName();
    if (TForm* mainForm = Application->MainForm()) {
        auto* header = new TLabel(mainForm);
        FHeaderLabel = header;
        header->SetName("HeaderLabel");
        header->SetParent(mainForm);
        header->SetAlign(alTop);
        header->SetAlignment(taCenter);
        TFont headerFont = header->Font();
        headerFont.Name = "Tahoma";
        headerFont.SetSize(18);
        headerFont.Style = fsBold;
        headerFont.Color = clBlack;
        header->SetFont(headerFont);

        auto* help = new THelpForm(mainForm);
        FHelpForm = help;
        help->SetName("HelpForm");
        help->SetCaption("Instructions for Settings utility");
        help->SetFormStyle(fsStayOnTop);
        help->SetPosition(poMainFormCenter);
        help->CreateControls(HelpDocument(cardName));

        auto* tech = new TTechForm(mainForm);
        FTechForm = tech;
        tech->SetName("TechForm");
        tech->SetCaption("Technical Support");
        tech->SetFormStyle(fsStayOnTop);
        // Centred over the main window: a stay-on-top window the desktop places at the top left
        // would cover the main window's menu bar.
        tech->SetPosition(poMainFormCenter);
        tech->CreateControls(SupportText(), [this](TObject* sender) { CloseButtonClick(sender); });

        // Without a card handler no card list is built, and the header reads as if cards were
        // found.
        bool cardsFound = true;
        if (OnGetCardString)
            cardsFound = ListInstalledCards(*mainForm, cardName);
        header->SetCaption(HeaderCaption(cardName, cardsFound));

        // The photograph is of the card: a screen reader names it so.
        for (int i = 0; i < mainForm->ControlCount(); ++i) {
            TControl* control = mainForm->Controls(i);
            // Only the first direct child of the main window that is or derives from TBoardImage
            // gets the name.
            if (control->InheritsFrom(TBoardImage::StaticClassName)) {
                control->SetAccessibleName(cardName + " board");
                break;
            }
        }
    }
    HelpPending = true;
    UpdateTimer();
}

// Returns whether the host reported any card. The menu entry goes first in the first top-level
// item captioned &File; with no such item there is no entry, though the card window is still built
// and shown.
bool TSetupSupporter::ListInstalledCards(TForm& mainForm, const std::string& cardName) {
    if (TMainMenu* menu = mainForm.Menu()) {
        TMenuItem* bar = menu->Items();
        for (int i = 0; i < bar->Count(); ++i) {
            TMenuItem* file = bar->Items(i);
            if (file->Caption() != "&File")
                continue;
            auto* entry = new TMenuItem(file);
            FDisplayPCI = entry;
            entry->SetName("DisplayPCI");
            entry->SetCaption("Display " + cardName + " Cards Installed");
            entry->OnClick = [this](TObject* sender) {
                DisplayPCIClick(sender);
            };
            file->Insert(0, entry);
            break;
        }
    }

    auto* cards = new TPCIForm(&mainForm);
    FPCIForm = cards;
    cards->SetName("PCIForm");
    cards->SetCaption(cardName + " Cards installed");
    cards->SetFormStyle(fsStayOnTop);
    cards->SetPosition(poMainFormCenter);
    cards->CreateControls([this](TObject* sender) { CloseButtonClick(sender); });
    cards->Show();

    LoadDriverLibrary();
    // Without the driver (or without its card count) no card can be known to be there.
    int32_t count = KelCardCount != nullptr ? KelCardCount() : 0;
    bool found = false;
    std::vector<std::string> lines;
    // Writes the collected lines into the card window's memo, if the window and its memo still
    // exist.
    auto showLines = [&] {
        if (FPCIForm != nullptr && FPCIForm->PCIMemo != nullptr)
            FPCIForm->PCIMemo->SetLines(lines);
    };
    // A reported count of 300 asks indices 0 to 255 and then adds the note about 300 cards; a
    // count of 0 or below asks nothing and lists No Card Found.
    const int32_t asked = std::min(count, cardIndexLimit);
    if (count > 0) {
        try {
            for (int32_t index = 0; index < asked; ++index) {
                // The handler may replace itself while it runs: call a copy.
                TPCIEvent handler = OnGetCardString;
                if (!handler)
                    break;
                std::string text = handler(this, index);
                // An empty string from the handler means no card at that index and adds no line.
                if (!text.empty()) {
                    lines.push_back(std::move(text));
                    found = true;
                }
            }
        } catch (...) {
            // The cards listed before the error stay listed.
            showLines();
            throw;
        }
    }
    if (!found)
        lines = {"No Card Found"};
    if (count > cardIndexLimit)
        lines.push_back("The driver reports " + std::to_string(count) + " cards; only the first " +
                        std::to_string(cardIndexLimit) + " were looked at.");
    showLines();
    return found;
}

// With card name AB, found gives "AB Series Settings Program" with bSeries or "AB Settings
// Program" without; not found gives "No AB Series Card Found" or "No AB Found".
std::string TSetupSupporter::HeaderCaption(const std::string& cardName, bool cardsFound) const {
    if (cardsFound)
        return cardName + (bSeries ? " Series" : "") + " Settings Program";
    return "No " + cardName + (bSeries ? " Series Card" : "") + " Found";
}

std::string TSetupSupporter::HelpDocument(const std::string& cardNameText) const {
    const std::string lineEnd = "\r\n";
    // The names are the host's text, in UTF-8: the document carries them as RTF text of its code
    // page, so that a name beyond ASCII reads as written and a brace or backslash in it stays text.
    const std::string companyName = RichTextEscape(CompanyName);
    const std::string cardName = RichTextEscape(cardNameText);
    // The colour table's entries are, in order, dark grey, yellow, blue and red, so cf0 is the
    // body text and cf1 to cf3 colour the circle names to match the circles they describe; fs
    // sizes count half-points.
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
        "Verdana;}}{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;"
        "\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0" +
        lineEnd + "{\\b ";
    rtf += companyName + " " + cardName + (bSeries ? " Series" : "");
    rtf += " Settings Program}\\par\\par\\fs24" + lineEnd;
    rtf += "This program will help you configure the option jumpers and settings associated with this "
           "product. You should have the product in-hand when first using this program.\\par\\par" +
           lineEnd;
    rtf +=
        "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par" +
        lineEnd;
    rtf += "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and "
           "optional features of the product family.\\par\\par" +
           lineEnd;
    rtf += "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require actually "
           "controlling the hardware device. Run this settings program again once the card is installed. ";
    rtf +=
        "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, then perform "
        "the {\\cf3 calibration circles}.\\par\\par" +
        lineEnd;
    rtf += "Mouse over the highlight circles to see configuration or information popups for {\\cf1 setup}, "
           "{\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its popup remain "
           "on-screen. ";
    rtf += "You can have all or as many of these popups onscreen at the same time as you desire.\\par\\par" +
           lineEnd;
    // MultiPort adds the note that the setup shown applies to each port's group of options.
    if (MultiPort) {
        rtf += "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the "
               "configuration "
               "options for each port are handled identically; ";
        rtf += "this program only shows the setup once, but you need to perform this setup for each group of "
               "options on your device.\\par\\par" +
               lineEnd;
    }
    // The File menu hint matches the entry ListInstalledCards adds, which runs only when a card
    // handler is assigned.
    if (OnGetCardString)
        rtf += "To see a list of " + cardName + " cards installed, click \"Display " + cardName +
               " Cards Installed\" under the File menu.\\par\\par" + lineEnd;
    // Closes the outermost group, the one the document opens with rtf1.
    rtf += "}";
    return rtf;
}

// Plain text with CRLF line breaks for the support window; the company name and CallHow go in as
// they are, without escaping.
std::string TSetupSupporter::SupportText() const {
    return "There are several ways to get technical support. First and fastest is to skim the relevant "
           "sections of the manual. However, some questions require personal assistance, and " +
           CompanyName + " stands ready to provide that help. You can call us " + CallHow +
           " for any of your product questions.\r\n\r\nIn order to provide the best and fastest support "
           "possible, we ask that you be at your computer when you call, and have the " +
           CompanyName + " product manual and Qendra CD at hand.";
}

void TSetupSupporter::ShowHelpWindow() {
    if (FHelpForm != nullptr)
        FHelpForm->Show();
}

// Shared by the support and card windows: hides the clicked button's parent rather than freeing
// it, so the window can be shown again.
void TSetupSupporter::CloseButtonClick(TObject* Sender) {
    TControl* button = CheckedCast<TControl>(Sender);
    if (button->Parent() != nullptr)
        button->Parent()->Hide();
}

// Reopens the card window, which its Close button only hid.
void TSetupSupporter::DisplayPCIClick(TObject*) {
    if (FPCIForm != nullptr)
        FPCIForm->Show();
}

const TStoredProperties& TSetupSupporter::StoredProperties() const {
    static const TStoredProperties properties = TStoredProperties::Of<TSetupSupporter>(
        &TComponent::StoredProperties(),
        {
            {"CompanyName",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver&) {
                 setup.CompanyName = value.asString();
             }},
            {"CardNameA",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver&) {
                 setup.CardNameA = value.asString();
             }},
            {"CardNameB",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver&) {
                 setup.CardNameB = value.asString();
             }},
            {"UseCardNameB",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver&) {
                 setup.UseCardNameB = value.asBoolean();
             }},
            {"CallHow",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver&) {
                 setup.CallHow = value.asString();
             }},
            {"MultiPort",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver&) {
                 setup.MultiPort = value.asBoolean();
             }},
            {"Channels",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver&) {
                 // Channels is kept in a byte and passed to the handler as a byte, so a value
                 // outside 0 to 255 is refused while loading rather than cut short.
                 int channels = value.asInteger();
                 if (channels < 0 || channels > 255)
                     throw StoredValue::PropertyError("Channels must lie between 0 and 255");
                 setup.Channels = static_cast<uint8_t>(channels);
             }},
            {"ChangeButtons",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver&) {
                 setup.ChangeButtons = value.asBoolean();
             }},
            {"bSeries",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver&) {
                 setup.bSeries = value.asBoolean();
             }},
            {"OnBeginCalib",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver& resolver) {
                 // Goes through SetOnBeginCalib, so assigning the handler also brings the timer in
                 // line with the current state.
                 resolver.resolveEvent(value.asIdentifier(),
                                       [&setup](TNotifyEvent e) { setup.SetOnBeginCalib(std::move(e)); });
             }},
            {"OnStopButtonClick",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver& resolver) {
                 resolver.resolveEvent(value.asIdentifier(),
                                       [&setup](TNotifyEvent e) { setup.OnStopButtonClick = std::move(e); });
             }},
            {"OnStartButtonClick",
             [](TSetupSupporter& setup, const StoredValue& value, PropertyResolver& resolver) {
                 resolver.resolveEvent(value.asIdentifier(),
                                       [&setup](TNotifyEvent e) { setup.OnStartButtonClick = std::move(e); });
             }},
        });
    return properties;
}

void RegisterSetupSupporterClass() {
    ClassRegistry::Register<TSetupSupporter>();
}
