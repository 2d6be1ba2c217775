// The two kinds of control: TGraphicControl (no window: painted by its parent into the parent's
// back buffer, after the parent's own painting, in z-order) and TWinControl (one Qt widget, whose
// tree mirrors the control tree; only the platform touches it), with TCustomControl, a windowed
// control that paints itself.
#pragma once

#include "Control.h"

// A control without a window: its parent paints it into the parent's back buffer.
class TGraphicControl : public TControl {
    PLATFORM_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    // Valid only while painting: draws into the parent's back buffer, clipped to this control.
    TCanvas& Canvas();
    void Invalidate() override;
    void Repaint() override;
    // Paints the control on the given canvas; called by the parent during its own painting. A
    // control that has the keyboard focus gets a dotted focus mark round its edge.
    void PaintOn(TCanvas& canvas);

    // A graphic control that is a tab stop takes the keyboard focus in its turn, though it has no
    // window: right after the windowed tab stop that shares most of its rows in its parent, or
    // after all of them where none does. With the focus, Space does its one action
    // (AccessiblePress). The pointer never gives it the focus.
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    bool Focused() const;
    void SetFocus();
    void SetEnabled(bool value) override;
    // Platform use: the widget that holds the keyboard focus for the control, or nullptr.
    QWidget* FocusWidget() const { return FFocusWidget; }

protected:
    virtual void Paint() {}
    void ParentChanged() override;
    void ApplyBounds() override;
    void ApplyVisible() override;

private:
    void DisposeFocusWidget();
    TCanvas* FCanvas = nullptr; // not owned; set only during PaintOn
    bool FTabStop = false;
    // Owned; made while the control is a tab stop with a parent, a child of the parent's widget.
    QWidget* FFocusWidget = nullptr;
};

// A control with a window (a Qt widget) that can hold child controls.
class TWinControl : public TControl {
    PLATFORM_CLASS(TWinControl, TControl)
public:
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls.at(index); }
    int IndexOfControl(const TControl* control) const;
    // The topmost visible, enabled child at the point (client coordinates), graphic or windowed.
    TControl* ControlAtPos(TPoint point, bool allowDisabled = false) const;

    bool Focused() const;
    virtual void SetFocus();
    bool CanFocus() const;
    bool ContainsControl(const TControl* control) const;
    int TabOrder = -1;
    bool TabStop = false;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    void Invalidate() override;
    void Repaint() override;
    void BringToFront() override;
    void SetCaption(const std::string& value) override;
    void SetEnabled(bool value) override;
    const TStoredProperties& StoredProperties() const override;

    // The widget holding this control's children (the client area). Platform use only.
    QWidget* Widget() const { return FWidget; }
    // Finds the control a widget belongs to, walking up the widget's parents.
    static TWinControl* FromWidget(QWidget* widget);
    // The platform's paint entry: paints the control and its graphic children into its back
    // buffer, where the dirty area meets the buffered extent.
    void PaintToBuffer(const TRect& dirty);
    // Null until the first paint; empty for a plain-fill window without graphic children.
    TBitmap* BackBuffer() { return FBackBuffer.get(); }
    // True when the window's own painting is a fill of Color() and nothing else. Such a window
    // is filled straight on the screen; its back buffer reaches only as far right and down as
    // its visible graphic children, which may read what lies beneath them while they paint.
    virtual bool PaintsPlainFill() const { return false; }
    // The part of the client area the back buffer covers: all of it, or for a plain-fill window
    // the rectangle from the corner to the far edges of its visible graphic children.
    TRect BufferedExtent() const;

    // Fires the enter/exit events when the focus moves into or out of the control.
    virtual void DoEnter();
    virtual void DoExit();

protected:
    // A windowed control takes ownership of the widget its class creates.
    TWinControl(TComponent* owner, QWidget* widget);
    // Controls that draw themselves paint into the back buffer here; others let Qt draw.
    virtual void PaintWindow(TCanvas& canvas) {}
    virtual bool IsCustomPainted() const { return false; }
    void ApplyBounds() override;
    void ApplyVisible() override;
    void ParentChanged() override;
    // Pushes the control's font to the widget and to children that take their parent's font.
    void FontChanged() override;
    // A form places its widget differently (its outer window frame); others sit in the parent.
    virtual void AttachWidget();

public:
    // Lays out aligned and anchored children for the current client size.
    void RealignChildren();
    // Chains the keyboard focus through the windowed controls inside this one by their TabOrder
    // (those without one after, in the order they were placed), depth first, with each graphic tab
    // stop after the windowed one on its row.
    void ApplyTabOrder();
    // Gives the focus to the first control inside this one, in tab order, that can take it (a
    // graphic tab stop too), or to this control itself when none can.
    void SelectFirst();

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void PaintGraphicChildren(TCanvas& canvas, const TRect& dirty);

    QWidget* FWidget;                 // owned; deleted after the child controls
    std::vector<TControl*> FControls; // z-order, bottom first; not owned (parented, not owned)
    std::unique_ptr<TBitmap> FBackBuffer;
    bool FAligning = false; // laying out children, whose own moves must not start it again
};

// A windowed control that paints itself through Paint() on a canvas.
class TCustomControl : public TWinControl {
    PLATFORM_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* owner);
    // Valid only while painting.
    TCanvas& Canvas();

protected:
    virtual void Paint() {}
    void PaintWindow(TCanvas& canvas) override;
    bool IsCustomPainted() const override { return true; }

private:
    TCanvas* FCanvas = nullptr; // not owned; set only during painting
};
