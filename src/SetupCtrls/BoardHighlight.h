// TBoardHighlight: a coloured ring marking one spot of the board photograph. At its first paint it
// blends the ring into three ready looks of the photo beneath it (idle, lit, bright) and lists
// itself in its type's menu; every later paint copies the look that the hover and popup state
// select. Pointing at it pops up its option panel in a popup window, which it owns; clicking it or
// choosing its menu entry pins the popup, and the popup's Previous and Next walk the menu. Owned by
// the main window, like every component of the board definition; its option panel and the board's
// menu are not owned.
#pragma once

#include "RingBlend.h"

#include "platform/Form.h"

#include <string>
#include <string_view>

class TMainMenu;
class TMenuItem;
class TPopupForm;
class TRadioPanel;

// A circle's kind: the ring colour and opacities, the menu that lists it and its popup's Tag.
enum THighlightType : uint8_t { htOptions, htSettings, htCalibration };

class TBoardHighlight : public TGraphicControl {
    PLATFORM_CLASS(TBoardHighlight, TGraphicControl)
public:
    explicit TBoardHighlight(TComponent* owner);
    ~TBoardHighlight() override;

    bool CreatePopup() const { return FCreatePopup; }
    void SetCreatePopup(bool value) { FCreatePopup = value; }
    THighlightType HighlightType() const { return FHighlightType; }
    // Takes the ring colour and opacities of the type. After the first paint the looks stay as built.
    void SetHighlightType(THighlightType value);
    TRadioPanel* RadioPanel() const { return FRadioPanel; }
    // Refuses, silently, a panel that an unlinked circle of the same parent already shows, so that a
    // panel belongs to at most one group of linked circles.
    void SetRadioPanel(TRadioPanel* value);
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value);
    // The title without its ampersands: the popup window's caption.
    const std::string& CaptionText() const { return FCaptionText; }
    // The identifier made from the title: the stem of the menu entry's component name.
    const std::string& NameStem() const { return FNameStem; }

    TColor RingColor() const { return FRingColor; }
    float IdleOpacity() const { return FIdleOpacity; }
    float LitOpacity() const { return FLitOpacity; }
    float BrightOpacity() const { return FBrightOpacity; }

    bool Hovered() const { return FHovered; }
    bool PopupActive() const { return FPopupActive; }
    bool Pinned() const { return FPinned; }
    bool Initialized() const { return FInitialized; }
    TMainMenu* BoardMenu() const { return FBoardMenu; }

    const TBitmap& IdleBitmap() const { return FIdleBitmap; }
    const TBitmap& LitBitmap() const { return FLitBitmap; }
    const TBitmap& BrightBitmap() const { return FBrightBitmap; }

    // Linked circles share a parent, a Title and a HighlightType, and act as one. A circle is
    // linked to itself.
    bool IsLinkedTo(const TBoardHighlight* other) const;
    // The control as a circle when its class is exactly TBoardHighlight, otherwise nullptr.
    static TBoardHighlight* AsBoardHighlight(TControl* control);
    // Whether the parent is a board image (by exact class name), the only parent on which linked
    // circles act together.
    bool ParentIsBoardImage() const;

    // Follows the activation of the circle's popup window: selects the bright or lit look and brings
    // the circle to the front; with propagate, does the same for every other linked circle.
    void SetActiveLook(bool active, bool propagate);
    void Unhover();

    // Builds the three looks from the Width x Height pixels the canvas shows beneath the circle.
    void BuildBitmaps(const TCanvas& beneath);

    // The circle's popup window, created the first time it is needed; owned.
    TPopupForm* Popup() const { return FPopup; }
    // Creates the popup on first need (unless a linked circle's popup exists), otherwise shows it
    // again as the user left it.
    void ShowPopup();
    // Pins this circle's popup and those of all linked circles.
    void PinGroup();
    // Pins the popup, checks the menu entry and gives the popup the focus.
    void PinPopup();
    // The popup's OnClose: unchecks the entry and leaves the group's circles unhovered.
    void PopupClose(TObject* Sender, TCloseAction& Action);
    void DoneClick(TObject* Sender);

    // Lists the circle in its type's top-level menu, creating that menu when the bar lacks it.
    void BuildMenuEntry();
    void SetMenuCheck(bool checked);
    // The menu entry's command: opens and pins the popup, or closes it when the entry is checked.
    void MenuItemClick(TObject* Sender);
    // Close the popup and open that of the next or previous entry of the menu, cyclically.
    void NextClick(TObject* Sender);
    void PreviousClick(TObject* Sender);

    // Fires OnClick, then pins the group's popup, or opens it pinned when it is not shown.
    void Click() override;
    // The popup of the circle's group, whichever linked circle made it; nil until one did.
    TPopupForm* GroupPopup() const;
    // Whether the popup of the circle's group is on screen.
    bool GroupPopupShown() const;

    // To assistive technology a circle is a button named by its caption, described by the first
    // line of its panel's text, expanded while its group's popup is on screen; pressing it opens
    // and pins its popup as its menu entry does.
    TAccessibleRole AccessibleRole() const override { return arButton; }
    std::string AccessibleName() const override { return FCaptionText; }
    std::string AccessibleDescription() const override;
    bool AccessibleExpandable() const override { return FCreatePopup || GroupPopup() != nullptr; }
    bool AccessibleExpanded() const override { return GroupPopupShown(); }
    void AccessiblePress() override { MenuItemClick(this); }
    void WndProc(TMessage& message) override;

    const TStoredProperties& StoredProperties() const override;

    // The top-level menu caption of each circle type.
    static const char* MenuCaptionOfType(THighlightType type);

protected:
    void Paint() override;

private:
    // Sets the ring colour and the three opacities from HighlightType.
    void TakeLookOfType();
    // Each time the popup comes on the screen the focus goes to its first control.
    void FocusFirstPopupControl();
    void MouseEnter(intptr_t wParam);
    void MouseLeave(intptr_t wParam);
    // Calls action on every linked circle, the circle itself included, in the parent's child order.
    template <class Action> void ForEachLinkedCircle(Action action) const;
    void SetBoardMenu(TMainMenu* menu);
    // The circle's entry: the first captioned with its Title in the first type menu that has one.
    TMenuItem* OwnMenuEntry() const;
    // Walks the entries of the type's menu from this circle's own entry by step, cyclically.
    void StepThroughMenu(int step);
    TMenuItem* NewMenuItem(const std::string& stem) const;
    // Makes the entry's command this circle's.
    void BindMenuEntry(TMenuItem* entry);
    void SetUpAtFirstPaint(const TCanvas& beneath);
    TBitmap& ChosenLook();

    TBitmap FIdleBitmap;
    TBitmap FBrightBitmap;
    TBitmap FLitBitmap;
    float FIdleOpacity = 0;
    float FBrightOpacity = 0;
    float FLitOpacity = 0;
    TColor FRingColor = clBlack;
    THighlightType FHighlightType = htSettings;
    bool FHovered = false;
    TComponentLink<TPopupForm> FPopup; // owned as a component; empty until first shown
    std::string FTitle;
    std::string FCaptionText;
    std::string FNameStem;
    TComponentLink<TMainMenu> FBoardMenu; // the board image's menu, taken at the first paint
    TComponentLink<TMenuItem> FMenuEntry; // the entry whose command is this circle's; owned by the menu's owner
    bool FInitialized = false;
    bool FCreatePopup = true;
    bool FPinned = false;
    TComponentLink<TRadioPanel> FRadioPanel;
    bool FPopupActive = false;
};

// Makes TBoardHighlight known to the definition reader.
void RegisterBoardHighlightClass();

template <class Action> void TBoardHighlight::ForEachLinkedCircle(Action action) const {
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
