/*
 * Fills the support window in code: a read-only memo with vertical scrolling that shows the
 * support text, above a Close button that is the window's cancel button and starts with the focus.
 */
#include "TechForm.h"

TTechForm::TTechForm(TComponent* owner) : TForm(owner) {}

void TTechForm::CreateControls(const std::string& supportText, TNotifyEvent closeClick) {
    TechMemo = new TMemo(this);
    TechMemo->SetName("TechMemo");
    TechMemo->SetParent(this);
    TechMemo->SetBounds(8, 8, 305, 89);
    TechMemo->SetReadOnly(true);
    TechMemo->SetScrollBars(ssVertical);
    TechMemo->SetText(supportText);

    CloseButton = new TButton(this);
    CloseButton->SetName("CloseButton");
    CloseButton->SetParent(this);
    CloseButton->SetCaption("Close");
    CloseButton->SetBounds(165, 105, 73, 25);
    CloseButton->SetCancel(true);
    CloseButton->TabOrder = 0;
    CloseButton->OnClick = std::move(closeClick);
    SetActiveControl(CloseButton);

    // Anchors and centring come after the fit, so both work from the fitted client size.
    FitClientToChildren();
    TechMemo->SetAnchors(akLeft | akTop | akRight | akBottom);
    CloseButton->SetLeft((ClientWidth() - CloseButton->Width()) / 2);
    CloseButton->SetAnchors(akBottom);
}

