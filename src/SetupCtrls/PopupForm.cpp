#include "PopupForm.h"

#include "BoardHighlight.h"
#include "RadioPanel.h"

#include "platform/StdCtrls.h"

#include <algorithm>

namespace {
// The popup's layout below the option panel, from the bottom up: the status bar, the button row
// standing on it, a gap, the memo, and one pixel between the memo and the panel.
constexpr int StatusBarHeight = 19;
constexpr int ButtonWidth = 58;
constexpr int ButtonHeight = 25;
constexpr int ButtonMargin = 6; // beside the outer buttons and above the row
constexpr int PanelMemoGap = 1;
constexpr int HeightBelowMemo = ButtonMargin + ButtonHeight + StatusBarHeight;
constexpr int HeightBelowPanel = PanelMemoGap + HeightBelowMemo;
// A popup without a panel is sized as a whole window: its memo and status bar, the button row with
// its gap, and 33 pixels for a tool window's caption and borders.
constexpr int ToolWindowFrameHeight = 33;
constexpr int PanellessHeightBesideMemo = ButtonMargin + ButtonHeight + ToolWindowFrameHeight + StatusBarHeight;
constexpr int MinimumPopupWidth = 194;
constexpr int MinimumPopupHeight = 122;
} // namespace

TPopupForm::TPopupForm(TComponent* owner) : TForm(owner) {}

TPopupForm::~TPopupForm() {
    BeginDestruction();
}

void TPopupForm::SetHighlight(TBoardHighlight* value) {
    FHighlight = value;
}

void TPopupForm::BuildAround(TRadioPanel* panel, int memoHeight, const std::string& caption,
                             const ButtonCommands& commands) {
    AutoScroll = false;
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    if (panel != nullptr) {
        OnActivate = panel->OnActivate;
        OnDeactivate = panel->OnDeactivate;
        panel->SetBounds(0, 0, panel->Width(), panel->Height());
        panel->SetVisible(true);
        SetClientWidth(panel->Width());
        SetClientHeight(panel->Height() + memoHeight + HeightBelowPanel);
        panel->SetParent(this);
        panel->SetAnchors(panel->FinalAnchors());
        panel->MarkPlaced();
    } else {
        SetBounds(Left(), Top(), MinimumPopupWidth, memoHeight + PanellessHeightBesideMemo);
    }

    SetCaption(caption);
    const int width = std::max(Width(), MinimumPopupWidth);
    const int height = std::max(Height(), MinimumPopupHeight);
    SetBounds(Left(), Top(), width, height);
    TSizeConstraints constraints = Constraints();
    constraints.MinWidth = width;
    constraints.MinHeight = height;
    SetConstraints(constraints);
    SetPosition(poDesigned);

    const int clientWidth = ClientWidth();
    const int clientHeight = ClientHeight();
    const int buttonTop = clientHeight - StatusBarHeight - ButtonHeight;

    auto* status = new TStatusBar(this);
    status->SetName("PopupStatus");
    status->SetAlign(alNone);
    status->SetParent(this);
    status->SetBounds(0, clientHeight - StatusBarHeight, clientWidth, StatusBarHeight);
    status->SetAnchors(akLeft | akRight | akBottom);
    status->SetPanels({TStatusPanel{"", 50, pbNone}});
    PopupStatus = status;

    auto addButton = [&](const char* name, const char* buttonCaption, int left, TAnchors anchors,
                         const TNotifyEvent& command) {
        auto* button = new TButton(this);
        button->SetName(name);
        button->SetParent(this);
        button->SetCaption(buttonCaption);
        button->SetBounds(left, buttonTop, ButtonWidth, ButtonHeight);
        button->SetAnchors(anchors);
        button->OnClick = command;
        return button;
    };
    TButton* previous = addButton("PreviousButton", "Previous", ButtonMargin, akLeft | akBottom, commands.Previous);
    TButton* next = addButton("NextButton", "Next", (clientWidth - ButtonWidth) / 2, akBottom, commands.Next);
    TButton* done = addButton("DoneButton", "Done", clientWidth - ButtonWidth - ButtonMargin, akRight | akBottom,
                              commands.Done);

    auto* memo = new TMemo(this);
    memo->SetName("StatusMemo");
    memo->SetParent(this);
    memo->SetBounds(ButtonMargin, done->Top() - ButtonMargin - memoHeight, clientWidth - 2 * ButtonMargin,
                    memoHeight);
    memo->SetAnchors(akLeft | akTop | akRight | akBottom);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    if (panel != nullptr)
        memo->SetLines(panel->Lines());

    // The keyboard goes through the panel, its text and the buttons in that order; Esc is Done.
    done->SetCancel(true);
    int tabOrder = 0;
    if (panel != nullptr)
        panel->TabOrder = tabOrder++;
    for (TWinControl* control : {static_cast<TWinControl*>(memo), static_cast<TWinControl*>(previous),
                                 static_cast<TWinControl*>(next), static_cast<TWinControl*>(done)})
        control->TabOrder = tabOrder++;
    ApplyTabOrder();
}

void TPopupForm::KeepOnScreen() {
    int left = Left(), top = Top();
    if (left < 0)
        left = 0;
    else if (left + Width() > Screen->Width())
        left = Screen->Width() - Width();
    if (top < 0)
        top = 0;
    else if (top + Height() > Screen->Height())
        top = Screen->Height() - Height();
    SetBounds(left, top, Width(), Height());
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
