// TControl: position, size, alignment and anchors, visibility, colour and font, messages and the
// mouse; the base of every control. Its two kinds are in WinControl.h.
#pragma once

#include "Component.h"
#include "Graphics.h"

#include <memory>
#include <vector>

class QWidget;
class TWinControl;

enum TControlStyleFlag : uint32_t {
    csAcceptsControls = 1,
    csCaptureMouse = 2,
    csClickEvents = 4,
    csOpaque = 8,
    csSetCaption = 16,
    csReplicatable = 32,
    csDoubleClicks = 64,
};

struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0; // 0: no limit
    int MaxHeight = 0;
};

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// What a control drawn by its parent is to assistive technology; arNone keeps it hidden from it.
enum TAccessibleRole : uint8_t { arNone, arButton, arCheckBox, arLabel };
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton button, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, int x, int y)>;

class TControl : public TComponent {
    PLATFORM_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; } // not owned
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    // Moves and sizes the control, keeping to its constraints; does nothing when nothing changes.
    virtual void SetBounds(int left, int top, int width, int height);
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool value);
    // Visible, and every parent visible too.
    bool Showing() const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors value);
    TSizeConstraints Constraints() const { return FConstraints; }
    void SetConstraints(const TSizeConstraints& value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    const std::string& Caption() const { return FCaption; }
    virtual void SetCaption(const std::string& value);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor value);
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& value);
    bool ParentFont() const { return FParentFont; }

    uint32_t ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;

    // Requests a repaint later; Repaint paints at once.
    virtual void Invalidate();
    virtual void Repaint();
    void Update() { Repaint(); }
    // Moves the control to the top of its siblings' z-order (the end of its parent's child list).
    virtual void BringToFront();

    TPoint ClientToScreen(TPoint point) const;
    TPoint ScreenToClient(TPoint point) const;
    // Position of the control's client origin inside the nearest windowed ancestor's client area.
    TPoint OffsetInWindow() const;

    // Sends a message synchronously to the control's window procedure and returns the result.
    intptr_t Perform(uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
    virtual void WndProc(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    const TStoredProperties& StoredProperties() const override;
    void SetParentComponent(TComponent* parent) override;
    void Loaded() override { AdjustSize(); }

    // Mouse input as the platform delivers it, in client coordinates.
    virtual void MouseDown(TMouseButton button, int x, int y);
    virtual void MouseUp(TMouseButton button, int x, int y);
    virtual void MouseMove(int x, int y);
    virtual void Click();
    virtual void DblClick();

    // How assistive technology sees a control that has no window of its own (screen readers reach
    // windowed controls through their widgets): its role, name, description, checked state, whether
    // it opens something that is now shown (expanded), and its one action, which by default is a
    // click. The name is the one set, or else the caption.
    virtual TAccessibleRole AccessibleRole() const { return arNone; }
    virtual std::string AccessibleName() const {
        return FAccessibleName.empty() ? Caption() : FAccessibleName;
    }
    void SetAccessibleName(const std::string& value) { FAccessibleName = value; }
    virtual std::string AccessibleDescription() const { return {}; }
    virtual bool AccessibleChecked() const { return false; }
    virtual bool AccessibleExpandable() const { return false; }
    virtual bool AccessibleExpanded() const { return false; }
    virtual void AccessiblePress() { Click(); }
    // Tells assistive technology that AccessibleChecked has changed. A control drawn by its parent
    // must say so itself: nothing else sees the change.
    void AccessibleCheckedChanged();

    // The auto-size query: adjusts the proposed size; returns whether the control agrees to be resized.
    virtual bool CanAutoSize(int& newWidth, int& newHeight) { return true; }
    // Applies the auto-size query when AutoSize is on.
    void AdjustSize();
    bool AutoSizeApplies() const;

protected:
    // Called after the bounds changed (the widget, if any, has been moved already).
    virtual void BoundsChanged() {}
    // Lets a windowed control move its widget before dependants hear of the change.
    virtual void ApplyBounds() {}
    virtual void ApplyVisible() {}
    virtual void ParentChanged() {}
    // The parent has just laid out its children for its current size (aligned and anchored ones
    // are in place), which it does whenever its size changes.
    virtual void ParentLaidOut() {}
    // The font changed, set directly or taken from the parent.
    virtual void FontChanged();
    // Remembers the distances that anchoring keeps when the parent is resized.
    void UpdateAnchorRules();
    // An aligned control that moves, resizes, shows, hides or comes or goes makes its parent lay
    // out its aligned children again.
    void RequestAlign(TWinControl* parent);

private:
    friend class TWinControl;
    void AnchorToParentSize(int parentWidth, int parentHeight);

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    bool FAutoSize = false;
    bool FParentFont = true;
    TAlign FAlign = alNone;
    TAnchors FAnchors = DefaultAnchors;
    TSizeConstraints FConstraints;
    std::string FCaption;
    std::string FAccessibleName;
    TColor FColor = clBtnFace;
    TFont FFont;
    // What anchoring keeps: the anchor point and the parent's client size it was taken at.
    TPoint FAnchorOrigin;
    TSize FAnchorSize;
    TSize FAnchorParentSize;
    bool FAnchorRulesValid = false;
    bool FMouseDownInside = false;
};

// Conversions of stored values that several control classes share.
TAnchors AnchorsFromStored(const StoredValue& value);
TColor ColorFromStored(const StoredValue& value);
// A position or size in pixels, refused when far outside any screen.
int CoordinateFromStored(const StoredValue& value);
