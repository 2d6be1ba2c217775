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

// Below this squared radius (a radius of 0.77) lies the inner disc with its constant faint tint.
constexpr float InnerDiscLimit = 0.5929f;
constexpr float InnerDiscWeight = 0.16f;
constexpr float RingPeakRadius = 0.875f;

// The looks are computed step by step in single precision so that they come out the same on every
// machine; a fused multiply-add, which compilers may otherwise use where the processor has one,
// would skip a rounding step.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#define SINGLE_PRECISION_STEPS
#else
#define SINGLE_PRECISION_STEPS __attribute__((optimize("fp-contract=off")))
#endif

// The nearest integer to base * keep + ring * share, a half going to the even neighbour under the
// default rounding mode.
SINGLE_PRECISION_STEPS uint8_t BlendChannel(uint8_t base, float ring, float share, float keep) {
    const float kept = static_cast<float>(base) * keep;
    const float added = ring * share;
    return static_cast<uint8_t>(std::nearbyint(kept + added));
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool CanStartIdentifier(char c) {
    return IsAsciiLetter(c) || c == '_';
}

bool CanContinueIdentifier(char c) {
    return CanStartIdentifier(c) || (c >= '0' && c <= '9');
}

} // namespace

SINGLE_PRECISION_STEPS void BlendRing(TBitmap& bitmap, TColor color, float opacity, bool whiteCore) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    // The scale factors divide by width - 1 and height - 1.
    if (width < 2 || height < 2)
        return;
    const TColor rgb = ColorToRGB(color);
    const float ringRed = GetRValue(rgb);
    const float ringGreen = GetGValue(rgb);
    const float ringBlue = GetBValue(rgb);
    const float scaleX = 2.0f / static_cast<float>(width - 1);
    const float scaleY = 2.0f / static_cast<float>(height - 1);
    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = bitmap.ScanLine(y);
        const float v = static_cast<float>(y) * scaleY - 1.0f;
        const float vSquared = v * v;
        for (int x = 0; x < width; ++x, pixel += 4) {
            const float u = static_cast<float>(x) * scaleX - 1.0f;
            const float distance = u * u + vSquared;
            if (distance >= 1.0f)
                continue;
            float weight = InnerDiscWeight;
            if (distance >= InnerDiscLimit) {
                const float radius = std::sqrt(distance);
                weight = 1.0f - 8.0f * std::fabs(radius - RingPeakRadius);
                if (whiteCore) {
                    weight = 2.0f * weight;
                    if (weight > 1.0f) {
                        // The fourth byte stays as it was: the platform's 32-bit bitmaps need it at
                        // 255 for an opaque pixel.
                        pixel[0] = pixel[1] = pixel[2] = 255;
                        weight = 2.0f - weight;
                    }
                }
            }
            const float share = weight * opacity;
            const float keep = 1.0f - share;
            pixel[0] = BlendChannel(pixel[0], ringBlue, share, keep);
            pixel[1] = BlendChannel(pixel[1], ringGreen, share, keep);
            pixel[2] = BlendChannel(pixel[2], ringRed, share, keep);
        }
    }
}

std::string MakeIdentifier(std::string_view text) {
    // An identifier passes through unchanged, as every character of it is kept.
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (result.empty() ? CanStartIdentifier(c) : CanContinueIdentifier(c))
            result += c;
    }
    return result;
}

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

void TBoardHighlight::SetStoredProperty(const std::string& name, const StoredValue& value,
                                        PropertyResolver& resolver) {
    if (name == "CreatePopup")
        SetCreatePopup(value.asBoolean());
    else if (name == "HighlightType")
        SetHighlightType(value.asEnum(HighlightTypeNames));
    else if (name == "RadioPanel")
        ResolveReference<TRadioPanel>(resolver, value, [this](TRadioPanel* panel) { SetRadioPanel(panel); });
    else if (name == "Title")
        SetTitle(value.asString());
    else
        TGraphicControl::SetStoredProperty(name, value, resolver);
}

// --- The popup's life ---

template <class Action> void TBoardHighlight::ForEachLinkedCircle(Action action) {
    TWinControl* parent = Parent();
    if (parent == nullptr)
        return;
    // The count is taken once; a handler that changes the list cannot make the walk run past it.
    const int count = parent->ControlCount();
    for (int index = 0; index < count && index < parent->ControlCount(); ++index) {
        TBoardHighlight* circle = AsBoardHighlight(parent->Controls(index));
        if (circle != nullptr && IsLinkedTo(circle))
            action(circle);
    }
}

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

bool TBoardHighlight::GroupPopupShown() {
    TPopupForm* popup = GroupPopup();
    return popup != nullptr && popup->Visible();
}

TPopupForm* TBoardHighlight::GroupPopup() {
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
    FPopup->FocusControl(FPopup->FocusedControl());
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
// The popup's layout below the option panel.
constexpr int DefaultMemoHeight = 58;
constexpr int ButtonWidth = 58;
constexpr int ButtonHeight = 25;
constexpr int StatusBarHeight = 19;
constexpr int MinimumPopupWidth = 194;
constexpr int MinimumPopupHeight = 122;
} // namespace

void TBoardHighlight::ShowPopup() {
    if (FPopup != nullptr) {
        if (!FPopup->Visible())
            FPinned = false;
        FPopup->Show();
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
    popup->AutoScroll = false;
    popup->SetBorderStyle(bsSizeToolWin);
    popup->SetFormStyle(fsStayOnTop);
    FPinned = false;

    int memoHeight = DefaultMemoHeight;
    int panelLeft = 0, panelTop = 0;
    TRadioPanel* panel = FRadioPanel;
    if (panel != nullptr) {
        memoHeight = panel->MemoHeight;
        popup->OnActivate = panel->OnActivate;
        popup->OnDeactivate = panel->OnDeactivate;
        panelLeft = panel->Left();
        panelTop = panel->Top();
        panel->SetBounds(0, 0, panel->Width(), panel->Height());
        panel->SetVisible(true);
        popup->SetClientWidth(panel->Width());
        popup->SetClientHeight(panel->Height() + memoHeight + 51);
        panel->SetParent(popup);
        panel->SetAnchors(panel->FinalAnchors());
        panel->MarkPlaced();
    } else {
        popup->SetBounds(popup->Left(), popup->Top(), MinimumPopupWidth, memoHeight + 64 + StatusBarHeight);
    }

    popup->SetCaption(FCaptionText);
    int width = std::max(popup->Width(), MinimumPopupWidth);
    int height = std::max(popup->Height(), MinimumPopupHeight);
    popup->SetBounds(popup->Left(), popup->Top(), width, height);
    TSizeConstraints constraints = popup->Constraints();
    constraints.MinWidth = width;
    constraints.MinHeight = height;
    popup->SetConstraints(constraints);
    popup->Tag = static_cast<intptr_t>(FHighlightType);
    popup->SetPosition(poDesigned);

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
        shiftY = -((parent != nullptr ? parent->Height() : 0) + 38);
    }
    int parentLeft = parent != nullptr ? parent->Left() : 0;
    int parentTop = parent != nullptr ? parent->Top() : 0;
    popup->SetBounds(parentLeft - shiftX, parentTop - shiftY, popup->Width(), popup->Height());

    popup->OnClose = [this](TObject* sender, TCloseAction& action) {
        PopupClose(sender, action);
    };
    const int clientWidth = popup->ClientWidth();
    const int clientHeight = popup->ClientHeight();
    const int buttonTop = clientHeight - 44;

    auto* status = new TStatusBar(popup);
    status->SetName("PopupStatus");
    status->SetAlign(alNone);
    status->SetParent(popup);
    status->SetBounds(0, clientHeight - StatusBarHeight, clientWidth, StatusBarHeight);
    status->SetAnchors(akLeft | akRight | akBottom);
    status->SetPanels({TStatusPanel{"", 50, pbNone}});
    popup->PopupStatus = status;

    auto addButton = [&](const char* name, const char* caption, int left, TAnchors anchors,
                         void (TBoardHighlight::*handler)(TObject*)) {
        auto* button = new TButton(popup);
        button->SetName(name);
        button->SetParent(popup);
        button->SetCaption(caption);
        button->SetBounds(left, buttonTop, ButtonWidth, ButtonHeight);
        button->SetAnchors(anchors);
        button->OnClick = [this, handler](TObject* sender) {
            (this->*handler)(sender);
        };
        return button;
    };
    addButton("PreviousButton", "Previous", 6, akLeft | akBottom, &TBoardHighlight::PreviousClick);
    addButton("NextButton", "Next", (clientWidth - ButtonWidth) / 2, akBottom, &TBoardHighlight::NextClick);
    TButton* done =
        addButton("DoneButton", "Done", clientWidth - 64, akRight | akBottom, &TBoardHighlight::DoneClick);

    auto* memo = new TMemo(popup);
    memo->SetName("StatusMemo");
    memo->SetParent(popup);
    memo->SetBounds(6, done->Top() - 6 - memoHeight, clientWidth - 12, memoHeight);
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
    memo->TabOrder = tabOrder++;
    for (const char* name : {"PreviousButton", "NextButton", "DoneButton"})
        static_cast<TWinControl*>(popup->FindComponent(name))->TabOrder = tabOrder++;
    popup->ApplyTabOrder();

    // Kept on the screen, each axis once.
    int left = popup->Left(), top = popup->Top();
    if (left < 0)
        left = 0;
    else if (left + popup->Width() > Screen->Width())
        left = Screen->Width() - popup->Width();
    if (top < 0)
        top = 0;
    else if (top + popup->Height() > Screen->Height())
        top = Screen->Height() - popup->Height();
    popup->SetBounds(left, top, popup->Width(), popup->Height());

    popup->Show();
    popup->FocusControl(panel != nullptr ? static_cast<TWinControl*>(panel) : done);
}

// --- Menus and the tour ---

const char* TBoardHighlight::MenuCaptionOfType(THighlightType type) {
    switch (type) {
    case htOptions:
        return "&Options";
    case htCalibration:
        return "&Calibration";
    case htSettings:
        break;
    }
    return "&Settings";
}

namespace {
const char* MenuNameOfType(THighlightType type) {
    switch (type) {
    case htOptions:
        return "Options";
    case htCalibration:
        return "Calibration";
    case htSettings:
        break;
    }
    return "Settings";
}

// The top-level captions a new type menu goes before, so that the bar reads Settings,
// Calibration, Options, Help whatever order the circles first paint in.
std::vector<std::string> CaptionsAfterType(THighlightType type) {
    switch (type) {
    case htSettings:
        return {"&Calibration", "&Options", "&Help"};
    case htCalibration:
        return {"&Options", "&Help"};
    case htOptions:
        break;
    }
    return {"&Help"};
}
} // namespace

void TBoardHighlight::SetBoardMenu(TMainMenu* menu) {
    FBoardMenu = menu;
}

TMenuItem* TBoardHighlight::NewMenuItem(const std::string& stem) const {
    TComponent* owner = FBoardMenu->Owner();
    // A title without any letter gives no stem; its entry is still named as an identifier.
    const std::string base = stem.empty() ? "MenuItem" : stem;
    int k = 1;
    while (owner != nullptr && owner->FindComponent(base + std::to_string(k)) != nullptr)
        ++k;
    auto* item = new TMenuItem(owner);
    item->SetName(base + std::to_string(k));
    return item;
}

void TBoardHighlight::BuildMenuEntry() {
    if (FBoardMenu == nullptr)
        return;
    const std::string caption = MenuCaptionOfType(FHighlightType);
    TMenuItem* bar = FBoardMenu->Items();
    const int count = bar->Count();
    auto addEntry = [this](TMenuItem* typeMenu) {
        TMenuItem* entry = NewMenuItem(FNameStem);
        entry->SetCaption(FTitle);
        BindMenuEntry(entry);
        typeMenu->Add(entry);
    };
    for (int i = 0; i < count; ++i) {
        TMenuItem* typeMenu = bar->Items(i);
        if (typeMenu->Caption() != caption)
            continue;
        for (int j = 0; j < typeMenu->Count(); ++j) {
            // A linked circle has made the entry already.
            if (typeMenu->Items(j)->Caption() == FTitle)
                return;
        }
        if (!FTitle.empty())
            addEntry(typeMenu);
        return;
    }
    TMenuItem* typeMenu = NewMenuItem(MenuNameOfType(FHighlightType));
    typeMenu->SetCaption(caption);
    const std::vector<std::string> after = CaptionsAfterType(FHighlightType);
    int index = count;
    for (int i = 0; i < count; ++i) {
        if (std::find(after.begin(), after.end(), bar->Items(i)->Caption()) != after.end()) {
            index = i;
            break;
        }
    }
    bar->Insert(index, typeMenu);
    if (!FTitle.empty())
        addEntry(typeMenu);
}

TMenuItem* TBoardHighlight::OwnMenuEntry() const {
    if (FBoardMenu == nullptr)
        return nullptr;
    const std::string caption = MenuCaptionOfType(FHighlightType);
    TMenuItem* bar = FBoardMenu->Items();
    for (int i = 0; i < bar->Count(); ++i) {
        TMenuItem* typeMenu = bar->Items(i);
        if (typeMenu->Caption() != caption)
            continue;
        for (int j = 0; j < typeMenu->Count(); ++j)
            if (typeMenu->Items(j)->Caption() == FTitle)
                return typeMenu->Items(j);
    }
    return nullptr;
}

void TBoardHighlight::SetMenuCheck(bool checked) {
    if (TMenuItem* entry = OwnMenuEntry())
        entry->SetChecked(checked);
}

void TBoardHighlight::MenuItemClick(TObject* Sender) {
    if (auto* item = dynamic_cast<TMenuItem*>(Sender); item != nullptr && item->Checked()) {
        if (FPopup != nullptr)
            FPopup->Close();
        else if (ParentIsBoardImage())
            ForEachLinkedCircle([Sender](TBoardHighlight* circle) {
                if (circle->FPopup != nullptr)
                    circle->MenuItemClick(Sender);
            });
        return;
    }
    // As if the pointer came and went: the enter opens the group's popup, the pin keeps it.
    Perform(CM_MOUSEENTER, 0, 0);
    PinGroup();
    Perform(CM_MOUSELEAVE, 0, 0);
}

void TBoardHighlight::NextClick(TObject*) {
    StepThroughMenu(1);
}

void TBoardHighlight::PreviousClick(TObject*) {
    StepThroughMenu(-1);
}

void TBoardHighlight::StepThroughMenu(int step) {
    TMenuItem* entry = OwnMenuEntry();
    if (entry == nullptr)
        return;
    TMenuItem* typeMenu = entry->Parent();
    const int count = typeMenu->Count();
    TMenuItem* target = typeMenu->Items((entry->MenuIndex() + step + count) % count);
    if (FPopup != nullptr)
        FPopup->Close();
    // With this circle as the sender, the target's command always opens, never closes.
    if (TNotifyEvent handler = target->OnClick)
        handler(this);
}
