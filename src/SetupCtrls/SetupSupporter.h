// TSetupSupporter: the non-visual component that carries the product's settings (company name,
// card name, support hours, flags) and, once the program is first idle, builds the generic
// parts of the guide around the board: header caption, help and support windows, card list.
// It owns a hidden utility window whose 100 ms timer shows the help window once and then drives
// the calibration sequence on behalf of the host form.
#pragma once

#include "platform/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TControl;
class TForm;
class THelpForm;
class TLabel;
class TMenuItem;
class TPCIForm;
class TTechForm;
class TUtilityWindow;
struct TMessage;

// Supplies the text for one installed card.
using TPCIEvent = std::function<std::string(TObject* Sender, int32_t CardIndex)>;
// Supplies one channel's calibration text; a handler clears ItsAllBad when the input works.
using TCalibEvent = std::function<std::string(TObject* Sender, uint8_t Channel, bool& ItsAllBad)>;

// The lines of a host's result list: any control with an indexable list of text lines.
class TCalibResultList {
public:
    virtual ~TCalibResultList() = default;
    // Replaces line index; an index past the last line raises EStringListError.
    virtual void SetLine(int index, const std::string& text) = 0;
};

// One entry of the host's calibration controls. Each field fetches the control from the host's
// own variable every time it is used, so the host may create or replace its controls after filling
// the table (CalibControlReference builds such a field). A field that is unset, or a variable that
// holds no control, is passed over.
struct TCalibControlSet {
    std::function<TCalibResultList*()> ResultList;
    std::function<TControl*()> StartStopButton;
    std::function<TControl*()> HiddenControl;
    std::function<TControl*()> Reserved; // room for a fourth control; never read
};

// A field of TCalibControlSet that reads the host's variable; the variable must outlive the entry.
template <class T> std::function<T*()> CalibControlReference(T*& variable) {
    return [&variable] {
        return variable;
    };
}

class TSetupSupporter : public TComponent {
    PLATFORM_CLASS(TSetupSupporter, TComponent)
public:
    explicit TSetupSupporter(TComponent* owner);
    ~TSetupSupporter() override;

    std::string CompanyName;
    std::string CardNameA;
    std::string CardNameB;
    bool UseCardNameB = false;
    std::string CallHow;
    bool MultiPort = false;
    uint8_t Channels = 8;
    bool ChangeButtons = true;
    bool bSeries = true;
    TPCIEvent OnGetCardString;
    TCalibEvent OnGetCalibString;
    TNotifyEvent OnStopButtonClick; // kept for the host; the supporter never calls it
    TNotifyEvent OnStartButtonClick;
    const TNotifyEvent& OnBeginCalib() const { return FOnBeginCalib; }
    // Stores the handler and re-evaluates the timer, which restarts a running timer's period.
    void SetOnBeginCalib(TNotifyEvent value);

    // Set at the end of the deferred set-up: the next tick shows the help window.
    bool HelpPending = false;
    bool Calibrating() const { return FCalibrating; }
    // Starts or stops the calibration passes; setting the current value changes nothing.
    void SetCalibrating(bool value);
    // Filled by the host; at most 256 entries are used.
    std::vector<TCalibControlSet> CalibControls;

    // The card name used everywhere: CardNameB when UseCardNameB, else CardNameA.
    const std::string& CardName() const { return UseCardNameB ? CardNameB : CardNameA; }

    // The application's idle handler: removes itself, then runs the deferred set-up once.
    void ApplicationIdle(TObject* Sender, bool& Done);
    // Builds the header caption, the help and support windows and, when OnGetCardString is
    // assigned, the card list on the application's main window (nothing of that without a main
    // window), then arms the timer whose first tick shows the help window.
    void DeferredSetup();
    bool SetupDone() const { return FSetupDone; }

    // What the set-up built; not owned (the main window owns them), empty until then and once
    // freed. PCIForm stays empty while OnGetCardString is unassigned.
    TLabel* HeaderLabel() const { return FHeaderLabel; }
    THelpForm* HelpForm() const { return FHelpForm; }
    TTechForm* TechForm() const { return FTechForm; }
    TPCIForm* PCIForm() const { return FPCIForm; }

    // The texts the set-up puts in its windows, for the given card name.
    std::string HeaderCaption(const std::string& cardName, bool cardsFound) const;
    std::string HelpDocument(const std::string& cardName) const; // RTF
    std::string SupportText() const;

    // Hides the window that holds the button (Sender, which must be a control).
    void CloseButtonClick(TObject* Sender);
    // Shows the card window and brings it to the front: the File menu's card-list command.
    void DisplayPCIClick(TObject* Sender);

    // Arms the 100 ms timer while help is pending or calibration runs, and stops it otherwise.
    // Raises EOutOfResources "Not enough timers available" when the timer cannot be armed.
    void UpdateTimer();
    // Writes "Channel <n><tab><text>" into line n of every result list.
    void ShowChannelResult(uint8_t Channel, const std::string& Text);
    // Puts "Start" and OnStartButtonClick back on the start buttons (with ChangeButtons), then
    // stops calibrating.
    void RestoreStartButtons();

    const TStoredProperties& StoredProperties() const override;

protected:
    // Shows the help window and brings it to the front, once the deferred set-up has built it.
    virtual void ShowHelpWindow();

private:
    // The card-list step of the set-up: the File menu's entry, the card window and the query of
    // the driver and the host. Returns whether any card was listed.
    bool ListInstalledCards(TForm& mainForm, const std::string& cardName);

    void TimerWndProc(TMessage& Message);
    void TimerTick();
    // Runs one pass, never inside another; an error raised in it ends the calibration.
    void RunCalibrationPass();
    // The pass itself. The host's handlers may free the supporter while they run: self tells.
    void CalibrationPass(const TComponentLink<TSetupSupporter>& self);
    size_t CalibControlCount() const;

    TNotifyEvent FOnBeginCalib;
    bool FCalibrating = false;
    bool FPassRunning = false;
    bool FSetupDone = false;
    std::unique_ptr<TUtilityWindow> FTimerWindow; // the private window that receives the ticks
    // The windows and items the set-up built, owned by the main window.
    TComponentLink<TLabel> FHeaderLabel;
    TComponentLink<THelpForm> FHelpForm;
    TComponentLink<TTechForm> FTechForm;
    TComponentLink<TPCIForm> FPCIForm;
    TComponentLink<TMenuItem> FDisplayPCI; // the File menu's card-list command
};

// Makes TSetupSupporter known to the definition reader.
void RegisterSetupSupporterClass();
