#include "BoardHighlight.h"

#include "BoardImage.h"
#include "PopupForm.h"
#include "RadioPanel.h"

#include "platform/Forms.h"
#include "platform/Menus.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

struct TypeLook {
    TColor RingColor;
    float IdleOpacity;
    float LitOpacity;
    float BrightOpacity;
};

TypeLook LookOfType(THighlightType type) {
    switch (type) {
    case htOptions:
        return {clBlue, 0.25f, 0.5f, 1.0f};
    case htCalibration:
        return {clRed, 0.5f, 0.75f, 1.0f};
    case htSettings:
        break;
    }
    return {clYellow, 0.5f, 0.75f, 1.0f};
}

const std::map<std::string, THighlightType> HighlightTypeNames{
    {"htOptions", htOptions}, {"htSettings", htSettings}, {"htCalibration", htCalibration}};

} // namespace

TBoardHighlight::TBoardHighlight(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 65, 65);
    TakeLookOfType();
}

TBoardHighlight::~TBoardHighlight() {
    BeginDestruction();
    // The group's popup goes with this circle: the linked circles that remain are not left lit for
    // it, nor its entry checked, and the next of them entered makes a popup of its own.
    if (FPopup != nullptr && FPopup->Visible()) {
        TCloseAction action = caHide;
        PopupClose(FPopup, action);
    }
    // The entry this circle made passes to a linked circle that remains; with none, it is greyed
    // out, and its command, which reaches this circle through a link, does nothing.
    if (TMenuItem* entry = FMenuEntry.Get()) {
        TBoardHighlight* heir = nullptr;
        if (ParentIsBoardImage())
            ForEachLinkedCircle([&heir, this](TBoardHighlight* circle) {
                if (heir == nullptr && circle != this && !circle->IsDestroying())
                    heir = circle;
            });
        if (heir != nullptr)
            heir->BindMenuEntry(entry);
        else
            entry->SetEnabled(false);
    }
    // The popup goes first, while the circle it reports to is still whole.
    delete FPopup;
}

void TBoardHighlight::BindMenuEntry(TMenuItem* entry) {
    // The command reaches the circle through a link: an entry outlives the circle it was made for.
    auto circle = std::make_shared<TComponentLink<TBoardHighlight>>(this);
    entry->OnClick = [circle](TObject* sender) {
        if (*circle)
            (*circle)->MenuItemClick(sender);
    };
    FMenuEntry.Reset(entry);
}

void TBoardHighlight::SetHighlightType(THighlightType value) {
    if (value == FHighlightType)
        return;
    FHighlightType = value;
    TakeLookOfType();
    Invalidate();
}

void TBoardHighlight::TakeLookOfType() {
    const TypeLook look = LookOfType(FHighlightType);
    FRingColor = look.RingColor;
    FIdleOpacity = look.IdleOpacity;
    FLitOpacity = look.LitOpacity;
    FBrightOpacity = look.BrightOpacity;
}

void TBoardHighlight::SetRadioPanel(TRadioPanel* value) {
    if (value == FRadioPanel)
        return;
    if (value != nullptr && Parent() != nullptr) {
        TWinControl* parent = Parent();
        for (int index = 0; index < parent->ControlCount(); ++index) {
            TBoardHighlight* circle = AsBoardHighlight(parent->Controls(index));
            if (circle != nullptr && circle != this && circle->FRadioPanel == value && !IsLinkedTo(circle))
                return;
        }
    }
    FRadioPanel = value;
}

void TBoardHighlight::SetTitle(const std::string& value) {
    if (value == FTitle)
        return;
    FTitle = value;
    FCaptionText.clear();
    for (char c : value) {
        if (c != '&')
            FCaptionText += c;
    }
    FNameStem = MakeIdentifier(value);
}

bool TBoardHighlight::IsLinkedTo(const TBoardHighlight* other) const {
    if (other == this)
        return true;
    return other != nullptr && Parent() != nullptr && other->Parent() == Parent() &&
           other->FTitle == FTitle && other->FHighlightType == FHighlightType;
}

TBoardHighlight* TBoardHighlight::AsBoardHighlight(TControl* control) {
    if (control == nullptr || std::string_view(control->ClassName()) != StaticClassName)
        return nullptr;
    return dynamic_cast<TBoardHighlight*>(control);
}

bool TBoardHighlight::ParentIsBoardImage() const {
    return Parent() != nullptr && std::string_view(Parent()->ClassName()) == TBoardImage::StaticClassName;
}

void TBoardHighlight::SetActiveLook(bool active, bool propagate) {
    FPopupActive = active;
    BringToFront();
    Invalidate();
    if (!propagate || !ParentIsBoardImage())
        return;
    TWinControl* parent = Parent();
    int remaining = parent->ControlCount();
    int index = 0;
    while (index < remaining) {
        TBoardHighlight* circle = AsBoardHighlight(parent->Controls(index));
        if (circle != nullptr && circle != this && IsLinkedTo(circle)) {
            // Brought to the front, the circle moves from this index to the end of the list, where
            // the walk must not meet it again.
            circle->SetActiveLook(active, false);
            --remaining;
        } else {
            ++index;
        }
    }
}

void TBoardHighlight::Unhover() {
    FHovered = false;
    Invalidate();
}

void TBoardHighlight::BuildBitmaps(const TCanvas& beneath) {
    const TRect whole = Rect(0, 0, Width(), Height());
    // The looks have as many pixels as the surface gives the circle: on a high-density screen the
    // ring is blended over every pixel of the photo beneath it.
    const TRect pixels = beneath.DeviceRect(whole);
    const TRect look = Rect(0, 0, pixels.Width(), pixels.Height());
    auto buildLook = [&](TBitmap& bitmap, float opacity, bool whiteCore) {
        bitmap.SetSize(look.Width(), look.Height());
        bitmap.Canvas().CopyRect(look, beneath, whole);
        BlendRing(bitmap, FRingColor, opacity, whiteCore);
    };
    buildLook(FIdleBitmap, FIdleOpacity, false);
    buildLook(FBrightBitmap, FBrightOpacity, true);
    buildLook(FLitBitmap, FLitOpacity, false);
}

void TBoardHighlight::SetUpAtFirstPaint(const TCanvas& beneath) {
    BuildBitmaps(beneath);
    if (ParentIsBoardImage()) {
        SetBoardMenu(static_cast<TBoardImage*>(Parent())->Menu());
        BuildMenuEntry();
    } else {
        SetBoardMenu(nullptr);
    }
    FInitialized = true;
}

TBitmap& TBoardHighlight::ChosenLook() {
    if (FHovered && FPopupActive)
        return FBrightBitmap;
    if (FHovered || FPopupActive)
        return FLitBitmap;
    return FIdleBitmap;
}

void TBoardHighlight::Paint() {
    TCanvas& canvas = Canvas();
    if (IsDesigning())
        BuildBitmaps(canvas);
    else if (!FInitialized)
        SetUpAtFirstPaint(canvas);
    // A plain copy of the circle's area from the look's origin, in the surface's device pixels.
    const TRect whole = Rect(0, 0, Width(), Height());
    const TRect pixels = canvas.DeviceRect(whole);
    canvas.CopyRect(whole, ChosenLook().Canvas(), Rect(0, 0, pixels.Width(), pixels.Height()));
}

const TStoredProperties& TBoardHighlight::StoredProperties() const {
    static const TStoredProperties properties = TStoredProperties::Of<TBoardHighlight>(
        &TGraphicControl::StoredProperties(),
        {
            {"CreatePopup",
             [](TBoardHighlight& circle, const StoredValue& value, PropertyResolver&) {
                 circle.SetCreatePopup(value.asBoolean());
             }},
            {"HighlightType",
             [](TBoardHighlight& circle, const StoredValue& value, PropertyResolver&) {
                 circle.SetHighlightType(value.asEnum(HighlightTypeNames));
             }},
            {"RadioPanel",
             [](TBoardHighlight& circle, const StoredValue& value, PropertyResolver& resolver) {
                 ResolveReference<TRadioPanel>(
                     resolver, value, [&circle](TRadioPanel* panel) { circle.SetRadioPanel(panel); });
             }},
            {"Title",
             [](TBoardHighlight& circle, const StoredValue& value, PropertyResolver&) {
                 circle.SetTitle(value.asString());
             }},
        });
    return properties;
}

// --- The popup's life ---

void TBoardHighlight::WndProc(TMessage& message) {
    switch (message.Msg) {
    case CM_MOUSEENTER:
        MouseEnter(message.WParam);
        break;
    case CM_MOUSELEAVE:
        MouseLeave(message.WParam);
        break;
    default:
        TGraphicControl::WndProc(message);
    }
}

void TBoardHighlight::MouseEnter(intptr_t wParam) {
    if (FHovered) {
        // The group's popup is open, but the user may have minimized it or rolled it up from its
        // frame: pointing at the circle brings it back.
        if (TPopupForm* popup = GroupPopup(); popup != nullptr && popup->Visible() && popup->SetAside())
            popup->Show();
        return;
    }
    FHovered = true;
    Invalidate();
    if (FCreatePopup)
        ShowPopup();
    // A notification forwarded from a linked circle is not forwarded again.
    if (wParam == 1 || !ParentIsBoardImage())
        return;
    ForEachLinkedCircle([](TBoardHighlight* circle) { circle->Perform(CM_MOUSEENTER, 1, 0); });
}

void TBoardHighlight::MouseLeave(intptr_t wParam) {
    // Only the popup's closing clears the hover state.
    if (!FHovered)
        return;
    if (FPopup != nullptr && !FPinned) {
        TPoint cursor = GetCursorPos();
        if (PtInRect(Bounds(FPopup->Left(), FPopup->Top(), FPopup->Width(), FPopup->Height()), cursor)) {
            // Moving into the popup holds it open until the pointer leaves it.
            FPopup->SetCloseOnLeave(true);
            PinGroup();
        } else {
            FPopup->Close();
        }
    }
    if (wParam == 1 || !ParentIsBoardImage())
        return;
    ForEachLinkedCircle([](TBoardHighlight* circle) { circle->Perform(CM_MOUSELEAVE, 1, 0); });
}

std::string TBoardHighlight::AccessibleDescription() const {
    if (FRadioPanel == nullptr || FRadioPanel->Lines().empty())
        return {};
    return FRadioPanel->Lines().front();
}

void TBoardHighlight::Click() {
    TComponentLink<TBoardHighlight> self(this);
    TGraphicControl::Click();
    if (!self)
        return;
    // A popup closed with Esc or its close box while the pointer stayed on the circle is not shown
    // again by an enter: the click opens it, pinned, as the menu entry does.
    if (GroupPopupShown())
        PinGroup();
    else
        MenuItemClick(this);
}

bool TBoardHighlight::GroupPopupShown() const {
    TPopupForm* popup = GroupPopup();
    return popup != nullptr && popup->Visible();
}

TPopupForm* TBoardHighlight::GroupPopup() const {
    if (FPopup != nullptr || !ParentIsBoardImage())
        return FPopup;
    TPopupForm* found = nullptr;
    ForEachLinkedCircle([&found](TBoardHighlight* circle) {
        if (found == nullptr)
            found = circle->FPopup;
    });
    return found;
}

void TBoardHighlight::PinGroup() {
    if (FPopup != nullptr) {
        FPinned = true;
        if (FPopup->Visible())
            SetMenuCheck(true);
    }
    if (ParentIsBoardImage())
        ForEachLinkedCircle([](TBoardHighlight* circle) { circle->PinPopup(); });
}

void TBoardHighlight::PinPopup() {
    if (FPopup == nullptr)
        return;
    FPinned = true;
    // The entry is checked, and the popup given the focus, only while it is on screen.
    if (!FPopup->Visible())
        return;
    SetMenuCheck(true);
    // Back to the control that last had the focus in the popup, a jumper drawing's too.
    FPopup->FocusControl(nullptr);
}

void TBoardHighlight::PopupClose(TObject*, TCloseAction&) {
    SetMenuCheck(false);
    if (FPopup != nullptr)
        FPopup->SetCloseOnLeave(false);
    Unhover();
    if (ParentIsBoardImage())
        ForEachLinkedCircle([](TBoardHighlight* circle) { circle->Unhover(); });
}

void TBoardHighlight::DoneClick(TObject*) {
    if (FPopup != nullptr)
        FPopup->Close();
}

namespace {
// A popup without an option panel opens this far below the board.
constexpr int PanellessPopupGapBelowBoard = 38;
} // namespace

void TBoardHighlight::ShowPopup() {
    if (FPopup != nullptr) {
        if (FPopup->Visible()) {
            FPopup->Show();
            return;
        }
        FPinned = false;
        FPopup->Show();
        FocusFirstPopupControl();
        return;
    }
    // A linked circle that was entered first has made the group's popup already.
    for (int i = 0; i < Application->FormCount(); ++i) {
        TForm* form = Application->Forms(i);
        if (form->Caption() == FCaptionText && form->Tag == static_cast<intptr_t>(FHighlightType))
            return;
    }

    FPopup = new TPopupForm(this);
    TPopupForm* popup = FPopup;
    popup->SetHighlight(this);
    FPinned = false;

    TRadioPanel* panel = FRadioPanel;
    const int panelLeft = panel != nullptr ? panel->Left() : 0;
    const int panelTop = panel != nullptr ? panel->Top() : 0;
    auto command = [this](void (TBoardHighlight::*handler)(TObject*)) {
        return [this, handler](TObject* sender) { (this->*handler)(sender); };
    };
    popup->BuildAround(panel, panel != nullptr ? panel->MemoHeight : TPopupForm::DefaultMemoHeight,
                       FCaptionText,
                       {command(&TBoardHighlight::PreviousClick), command(&TBoardHighlight::NextClick),
                        command(&TBoardHighlight::DoneClick)});
    popup->Tag = static_cast<intptr_t>(FHighlightType);

    // Where the panel stood beside the board in the definition, shifted as far as the board has
    // moved since it centred itself; without a panel, just below the board.
    TWinControl* parent = Parent();
    int shiftX = 0, shiftY = 0;
    if (auto* board = dynamic_cast<TBoardImage*>(parent); board != nullptr && ParentIsBoardImage()) {
        shiftX = board->DesignLeft - panelLeft;
        shiftY = board->DesignTop - panelTop;
    }
    if (panel == nullptr) {
        shiftX = 0;
        shiftY = -((parent != nullptr ? parent->Height() : 0) + PanellessPopupGapBelowBoard);
    }
    int parentLeft = parent != nullptr ? parent->Left() : 0;
    int parentTop = parent != nullptr ? parent->Top() : 0;
    popup->SetBounds(parentLeft - shiftX, parentTop - shiftY, popup->Width(), popup->Height());

    popup->OnClose = [this](TObject* sender, TCloseAction& action) {
        PopupClose(sender, action);
    };
    popup->KeepOnScreen();
    popup->Show();
    FocusFirstPopupControl();
}

void TBoardHighlight::FocusFirstPopupControl() {
    // The panel's first control in tab order, entering the panel on its way (its OnEnter runs), so
    // that Space works at once and a screen reader names the control; Done without a panel.
    if (FRadioPanel != nullptr && FRadioPanel->Parent() == FPopup)
        FPopup->FocusFirstControlIn(FRadioPanel);
    else if (auto* done = dynamic_cast<TWinControl*>(FPopup->FindComponent("DoneButton")))
        FPopup->FocusControl(done);
}

void RegisterBoardHighlightClass() {
    ClassRegistry::Register<TBoardHighlight>();
}
