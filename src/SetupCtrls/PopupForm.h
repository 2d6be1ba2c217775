// TPopupForm: the small stay-on-top tool window a highlight circle pops up, holding the circle's
// option panel, its explanatory text, the Previous, Next and Done buttons and a status bar. One per
// group of linked circles, owned by the circle that created it, hidden rather than freed on close.
#pragma once

#include "platform/ComCtrls.h"
#include "platform/Forms.h"

class TBoardHighlight;
class TRadioPanel;

class TPopupForm : public TForm {
    PLATFORM_CLASS(TPopupForm, TForm)
public:
    explicit TPopupForm(TComponent* owner);
    ~TPopupForm() override;

    TStatusBar* PopupStatus = nullptr; // owned as a component

    // The circle that created the popup; not owned, cleared when it is freed.
    TBoardHighlight* Highlight() const { return FHighlight; }
    void SetHighlight(TBoardHighlight* value);
    // Close as soon as the pointer leaves the popup: set while the popup is held open by the
    // pointer having moved into it from its circle.
    bool CloseOnLeave() const { return FCloseOnLeave; }
    void SetCloseOnLeave(bool value) { FCloseOnLeave = value; }

    // The commands of the popup's button row.
    struct ButtonCommands {
        TNotifyEvent Previous;
        TNotifyEvent Next;
        TNotifyEvent Done;
    };
    // Builds the popup around panel, which it takes as its top child, or without a panel as a popup
    // of the text and the buttons alone: a stay-on-top tool window sized to the panel and never
    // smaller than the smallest popup, the explanation memo (panel's text, memoHeight tall), the
    // Previous, Next and Done row (Esc is Done) and the status bar, the keyboard going through them
    // in that order. The popup takes the panel's activation handlers.
    void BuildAround(TRadioPanel* panel, int memoHeight, const std::string& caption,
                     const ButtonCommands& commands);
    // Moves the popup by the least that puts it wholly on the screen, each axis on its own.
    void KeepOnScreen();

    // The memo's height without a panel to tell it.
    static constexpr int DefaultMemoHeight = 58;

    void WndProc(TMessage& message) override;

private:
    // The popup's activation selects its circles' looks; the message goes no further.
    void WMActivate(TMessage& message);
    // Closes a held popup when the pointer has left it for a point outside its outer bounds.
    void CMMouseLeave(TMessage& message);

    TComponentLink<TBoardHighlight> FHighlight;
    bool FCloseOnLeave = false;
};
