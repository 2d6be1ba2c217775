// TPopupForm: the small stay-on-top tool window a highlight circle pops up, holding the circle's
// option panel, its explanatory text, the Previous, Next and Done buttons and a status bar. One per
// group of linked circles, owned by the circle that created it, hidden rather than freed on close.
#pragma once

#include "platform/ComCtrls.h"
#include "platform/Forms.h"

class TBoardHighlight;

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

    void WndProc(TMessage& message) override;

private:
    // The popup's activation selects its circles' looks; the message goes no further.
    void WMActivate(TMessage& message);
    // Closes a held popup when the pointer has left it for a point outside its outer bounds.
    void CMMouseLeave(TMessage& message);

    TComponentLink<TBoardHighlight> FHighlight;
    bool FCloseOnLeave = false;
};
