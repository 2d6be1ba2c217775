#include "PopupForm.h"

#include "BoardHighlight.h"

TPopupForm::TPopupForm(TComponent* owner) : TForm(owner) {}

TPopupForm::~TPopupForm() {
    BeginDestruction();
}

void TPopupForm::SetHighlight(TBoardHighlight* value) {
    FHighlight = value;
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
