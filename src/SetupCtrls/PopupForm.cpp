#include "PopupForm.h"

#include "BoardHighlight.h"

TPopupForm::TPopupForm(TComponent* owner) : TForm(owner) {}

TPopupForm::~TPopupForm() {
    BeginDestruction();
}

void TPopupForm::SetHighlight(TBoardHighlight* value) {
    if (value == FHighlight)
        return;
    if (FHighlight != nullptr)
        FHighlight->RemoveFreeNotification(this);
    FHighlight = value;
    if (FHighlight != nullptr)
        FHighlight->FreeNotification(this);
}

void TPopupForm::Notification(TComponent* component, TOperation operation) {
    TForm::Notification(component, operation);
    if (operation == opRemove && component == FHighlight)
        FHighlight = nullptr;
}

void TPopupForm::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_ACTIVATE:
        WMActivate(message);
        break;
    case CM_MOUSELEAVE:
        CMMouseLeave(message);
        break;
    default:
        TForm::WndProc(message);
    }
}

void TPopupForm::WMActivate(TMessage& message) {
    bool active = (message.WParam & 0xFFFF) != WA_INACTIVE;
    if (FHighlight != nullptr)
        FHighlight->SetActiveLook(active, true);
    message.Result = 0;
}

void TPopupForm::CMMouseLeave(TMessage& message) {
    TPoint cursor = GetCursorPos();
    TPoint inside{cursor.X - Left(), cursor.Y - Top()};
    // Moving between the popup's own controls, or onto its caption or frame, keeps it open. A
    // popup the desktop has set aside (minimized or rolled up) holds no pointer.
    if ((PtInRect(Rect(0, 0, Width(), Height()), inside) && !SetAside()) || !FCloseOnLeave) {
        TForm::WndProc(message);
        return;
    }
    Close();
}
