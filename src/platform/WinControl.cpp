/*
 * Implements controls on top of Qt widgets. A graphic control has no widget of its own: it paints
 * into its parent's back buffer through a borrowed canvas, and while it is a tab stop with a
 * parent it keeps a hidden focus widget in that parent's widget. A windowed control is bound to
 * its widget and owns it, and it keeps the list of its children. It lays the children out by
 * alignment, chains their widgets into a tab order and, on each paint, fills its back buffer:
 * first its own window, then each graphic child clipped to its bounds. A custom control is a
 * windowed control whose widget is a painted widget that draws through this buffer.
 */
#include "WinControl.h"

#include "Forms.h"
#include "qt/Accessibility.h"
#include "qt/QtConversions.h"
#include "qt/WidgetBridge.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {
// Lends a canvas to a control's paint method for the duration of the call only.
template <class PaintMethod> void paintWithCanvas(TCanvas*& slot, TCanvas& canvas, PaintMethod paint) {
    // The slot is filled before the call so that Canvas() works inside Paint, and it is emptied on
    // both exits so that Canvas() throws again once the caller's stack canvas is gone.
    slot = &canvas;
    try {
        paint();
    } catch (...) {
        slot = nullptr;
        throw;
    }
    slot = nullptr;
}
} // namespace

// --- TGraphicControl ---

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

// The focus widget lives on for a while after this (disposal deletes it later), so it is detached
// here and cannot reach the freed control.
TGraphicControl::~TGraphicControl() {
    DisposeFocusWidget();
}

void TGraphicControl::SetTabStop(bool value) {
    if (value == FTabStop)
        return;
    FTabStop = value;
    // ParentChanged creates or disposes the focus widget to match the new TabStop value.
    ParentChanged();
}

// Called on a parent change and on a TabStop change. It keeps the focus widget present only while
// the control is a tab stop and has a parent, then brings the widget's parent, enabled state,
// bounds and visibility in line with the control.
void TGraphicControl::ParentChanged() {
    TWinControl* parent = Parent();
    if (!FTabStop || parent == nullptr) {
        DisposeFocusWidget();
        return;
    }
    if (FFocusWidget == nullptr) {
        // From now on assistive technology sees the control through its focus widget alone.
        platform::forgetAccessible(this);
        FFocusWidget = platform::createGraphicFocusWidget(this);
    }
    // Qt hides a widget whose parent is set, so ApplyVisible below shows it again when the control
    // is visible.
    FFocusWidget->setParent(parent->Widget());
    FFocusWidget->setEnabled(Enabled());
    ApplyBounds();
    ApplyVisible();
}

void TGraphicControl::DisposeFocusWidget() {
    if (FFocusWidget == nullptr)
        return;
    // The field is cleared before the widget is detached and hidden, so Focused and ApplyBounds no
    // longer see it. Detaching comes before disposal, because hiding a focused widget sends a
    // focus-out, and that would otherwise repaint through the control.
    QWidget* widget = std::exchange(FFocusWidget, nullptr);
    platform::detachGraphicFocusWidget(widget);
    platform::disposeWidget(widget);
}

void TGraphicControl::ApplyBounds() {
    if (FFocusWidget != nullptr)
        FFocusWidget->setGeometry(Left(), Top(), Width(), Height());
}

void TGraphicControl::ApplyVisible() {
    if (FFocusWidget != nullptr)
        FFocusWidget->setVisible(Visible());
}

void TGraphicControl::SetEnabled(bool value) {
    TControl::SetEnabled(value);
    if (FFocusWidget != nullptr)
        FFocusWidget->setEnabled(value);
}

// A graphic control without a focus widget, meaning not a tab stop or without a parent, is never
// focused.
bool TGraphicControl::Focused() const {
    return FFocusWidget != nullptr && FFocusWidget->hasFocus();
}

void TGraphicControl::SetFocus() {
    if (FFocusWidget == nullptr)
        return;
    FFocusWidget->activateWindow();
    FFocusWidget->setFocus(Qt::OtherFocusReason);
}

// The canvas is valid only during PaintOn; a call from an event handler outside painting throws.
TCanvas& TGraphicControl::Canvas() {
    if (FCanvas == nullptr)
        throw Exception(std::string(ClassName()) + " can only draw while it is being painted");
    return *FCanvas;
}

// Schedules a repaint of the parent's widget over just this control's rectangle, at its offset
// inside the window. It does nothing with no parent or while the control is hidden.
void TGraphicControl::Invalidate() {
    TWinControl* parent = Parent();
    if (parent == nullptr || !Visible())
        return;
    TPoint offset = OffsetInWindow();
    parent->Widget()->update(offset.X, offset.Y, Width(), Height());
}

// Like Invalidate, but the parent's widget repaints that rectangle at once, before this returns.
void TGraphicControl::Repaint() {
    TWinControl* parent = Parent();
    if (parent == nullptr || !Visible())
        return;
    TPoint offset = OffsetInWindow();
    parent->Widget()->repaint(offset.X, offset.Y, Width(), Height());
}

// The child canvas has its origin at the control's top-left, so the focus rectangle drawn after
// Paint lies over the control's own drawing in client coordinates.
void TGraphicControl::PaintOn(TCanvas& canvas) {
    paintWithCanvas(FCanvas, canvas, [this] { Paint(); });
    if (Focused())
        canvas.DrawFocusRect(ClientRect());
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner), FWidget(widget) {
    // The binding lets controlOfWidget find this control from widget events, paints and posted
    // messages.
    platform::bindWidget(FWidget, this);
    FWidget->setFont(platform::toQFont(Font()));
}

// With destruction begun, IsDestroying turns true, so paint events and posted messages arriving
// meanwhile skip this control.
TWinControl::~TWinControl() {
    // The form's focused and active control hear of this through the free notification.
    BeginDestruction();
    // Child controls go first, last first, as the window they live in is about to disappear.
    while (!FControls.empty())
        delete FControls.back();
    platform::disposeWidget(FWidget);
}

// The new child goes last, so it is on top among its kind in ControlAtPos and keeps its placement
// order among children without a TabOrder.
void TWinControl::InsertControl(TControl* control) {
    FControls.push_back(control);
    control->FParent = this;
}

// A control missing from the list still has its parent cleared.
void TWinControl::RemoveControl(TControl* control) {
    auto found = std::find(FControls.begin(), FControls.end(), control);
    if (found != FControls.end())
        FControls.erase(found);
    control->FParent = nullptr;
}

// Returns -1 for a control no longer in the list; the loops below use this to skip children
// removed during a callback.
int TWinControl::IndexOfControl(const TControl* control) const {
    auto found = std::find(FControls.begin(), FControls.end(), control);
    return found == FControls.end() ? -1 : static_cast<int>(found - FControls.begin());
}

// Example: a visible panel and a label added after it both cover the point; the panel is returned
// because windowed children are searched first. Disabled children are passed over unless
// allowDisabled is set, and the search goes on to those below them.
TControl* TWinControl::ControlAtPos(TPoint point, bool allowDisabled) const {
    // Windowed children lie above graphic ones; within each kind the last child is on top.
    for (bool windowed : {true, false}) {
        for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
            TControl* c = *it;
            if ((dynamic_cast<TWinControl*>(c) != nullptr) != windowed)
                continue;
            if (c->Visible() && (c->Enabled() || allowDisabled) && PtInRect(c->BoundsRect(), point))
                return c;
        }
    }
    return nullptr;
}

// Walks up the parent chain, so it is true for this control itself and for any descendant at any
// depth.
bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c != nullptr; c = c->Parent()) {
        if (c == this)
            return true;
    }
    return false;
}

bool TWinControl::Focused() const {
    return FWidget->hasFocus();
}

bool TWinControl::CanFocus() const {
    return Showing() && Enabled();
}

void TWinControl::SetFocus() {
    FWidget->activateWindow();
    FWidget->setFocus(Qt::OtherFocusReason);
}

void TWinControl::ParentChanged() {
    AttachWidget();
}

// The parent is set only on a real change, since setting it hides the widget.
void TWinControl::AttachWidget() {
    QWidget* parentWidget = Parent() != nullptr ? Parent()->Widget() : nullptr;
    if (FWidget->parentWidget() != parentWidget)
        FWidget->setParent(parentWidget);
}

void TWinControl::ApplyBounds() {
    if (platform::isPainting()) {
        // A control may move itself while it paints (the board image centres itself); Qt cannot
        // move a widget in the middle of painting, so the widget follows right after the paint.
        // The control may be freed before then while its widget waits for deletion: the widget
        // no longer names a control by that time.
        QWidget* widget = FWidget;
        QMetaObject::invokeMethod(
            widget,
            [widget] {
                if (TWinControl* control = platform::controlOfWidget(widget))
                    control->ApplyBounds();
            },
            Qt::QueuedConnection);
        return;
    }
    // A child widget is placed within its parent's widget. A top-level widget is only resized to
    // the client size, and its position is left as it is.
    if (Parent() != nullptr)
        FWidget->setGeometry(Left(), Top(), Width(), Height());
    else
        FWidget->resize(ClientWidth(), ClientHeight());
}

void TWinControl::ApplyVisible() {
    // A top-level control's window is shown by the form, never by a bare parent change.
    if (Parent() != nullptr)
        FWidget->setVisible(Visible());
}

void TWinControl::Invalidate() {
    FWidget->update();
}
void TWinControl::Repaint() {
    FWidget->repaint();
}

void TWinControl::BringToFront() {
    TControl::BringToFront();
    // Raising the widget keeps Qt's stacking in step with the child list.
    FWidget->raise();
}

void TWinControl::SetCaption(const std::string& value) {
    TControl::SetCaption(value);
}

void TWinControl::SetEnabled(bool value) {
    TControl::SetEnabled(value);
    FWidget->setEnabled(value);
}

// Children that follow the parent's font take it only when it differs. Each child's FontChanged
// carries it further down, so windowed descendants update in turn.
void TWinControl::FontChanged() {
    FWidget->setFont(platform::toQFont(Font()));
    for (TControl* child : FControls) {
        if (child->ParentFont() && !(child->Font() == Font())) {
            child->FFont = Font();
            child->FontChanged();
        }
    }
    Invalidate();
}

// FAligning stops re-entry, so a child's SetBounds that leads back here returns at once.
// AligningEnds resets the flag on every exit, exceptions included.
void TWinControl::RealignChildren() {
    if (FAligning)
        return;
    FAligning = true;
    struct AligningEnds {
        bool& flag;
        ~AligningEnds() { flag = false; }
    } aligningEnds{FAligning};
    // Example: a 200x100 client with a top child 20 high and a left child 50 wide. The top child
    // gets (0,0,200,20) and the free area starts at row 20. The left child then gets (0,20,50,80),
    // and a client child gets (50,20,150,80), whatever their order in the list.
    TRect free = ClientRect();
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        // The loop walks a copy because a child's SetBounds may change the list.
        for (TControl* c : std::vector<TControl*>(FControls)) {
            if (c->Align() != align || !c->Visible())
                continue;
            switch (align) {
            case alTop:
                c->SetBounds(free.Left, free.Top, free.Width(), c->Height());
                free.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(free.Left, free.Bottom - c->Height(), free.Width(), c->Height());
                free.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(free.Left, free.Top, c->Width(), free.Height());
                free.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(free.Right - c->Width(), free.Top, c->Width(), free.Height());
                free.Right -= c->Width();
                break;
            default:
                c->SetBounds(free.Left, free.Top, free.Width(), free.Height());
                break;
            }
        }
    }
    // Children without alignment follow the new client size through their anchors.
    for (TControl* c : std::vector<TControl*>(FControls)) {
        if (c->Align() == alNone)
            c->AnchorToParentSize(ClientWidth(), ClientHeight());
    }
    // A child removed by an earlier child's ParentLaidOut is no longer listed and is skipped.
    for (TControl* c : std::vector<TControl*>(FControls)) {
        if (IndexOfControl(c) >= 0)
            c->ParentLaidOut();
    }
}

namespace {
bool takesTab(const TWinControl* control) {
    return (control->Widget()->focusPolicy() & Qt::TabFocus) != 0;
}

// The windowed tab stop among children (in tab order) that shares most rows with graphic, or nullptr
// when none shares any.
const TWinControl* rowPartner(const TGraphicControl* graphic, const std::vector<TWinControl*>& children) {
    const TWinControl* partner = nullptr;
    int mostRows = 0;
    for (const TWinControl* child : children) {
        // The rows shared by the two controls, zero or negative when they do not overlap. Example:
        // a graphic at 10..30 and a child at 25..45 share 5 rows. On a tie, the earlier child in
        // tab order stays the partner.
        int rows = std::min(graphic->Top() + graphic->Height(), child->Top() + child->Height()) -
                   std::max(graphic->Top(), child->Top());
        if (takesTab(child) && rows > mostRows) {
            mostRows = rows;
            partner = child;
        }
    }
    return partner;
}

// The focusable widgets inside control, in tab order. Windowed children go by their TabOrder (those
// without one after, in the order they were placed); a graphic tab stop follows the windowed tab
// stop on its row, and those whose row has none come last, top to bottom.
void collectTabChain(const TWinControl* control, std::vector<QWidget*>& chain) {
    std::vector<TWinControl*> children;
    std::vector<TGraphicControl*> graphics;
    for (int i = 0; i < control->ControlCount(); ++i) {
        if (auto* windowed = dynamic_cast<TWinControl*>(control->Controls(i)))
            children.push_back(windowed);
        else if (auto* graphic = dynamic_cast<TGraphicControl*>(control->Controls(i));
                 graphic != nullptr && graphic->FocusWidget() != nullptr)
            graphics.push_back(graphic);
    }
    // The stable sort keeps placement order among children with equal TabOrder.
    std::stable_sort(children.begin(), children.end(), [](const TWinControl* a, const TWinControl* b) {
        // A control without a tab order (-1) comes after those with one.
        auto key = [](const TWinControl* c) {
            return c->TabOrder < 0 ? INT_MAX : c->TabOrder;
        };
        return key(a) < key(b);
    });
    std::stable_sort(graphics.begin(), graphics.end(),
                     [](const TGraphicControl* a, const TGraphicControl* b) {
                         return std::pair(a->Top(), a->Left()) < std::pair(b->Top(), b->Left());
                     });
    std::vector<const TWinControl*> partners;
    for (const TGraphicControl* graphic : graphics)
        partners.push_back(rowPartner(graphic, children));
    auto addGraphicsAfter = [&](const TWinControl* partner) {
        for (size_t i = 0; i < graphics.size(); ++i)
            if (partners[i] == partner)
                chain.push_back(graphics[i]->FocusWidget());
    };
    // A container's descendants come before the container in the chain, and they are collected
    // even when the container takes no tab itself.
    for (TWinControl* child : children) {
        if (child->ControlCount() > 0)
            collectTabChain(child, chain);
        if (takesTab(child)) {
            chain.push_back(child->Widget());
            addGraphicsAfter(child);
        }
    }
    addGraphicsAfter(nullptr);
}
} // namespace

void TWinControl::ApplyTabOrder() {
    std::vector<QWidget*> chain;
    collectTabChain(this, chain);
    // Links neighbours pairwise; a chain of one widget or none makes no call.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TWinControl::SelectFirst() {
    std::vector<QWidget*> chain;
    collectTabChain(this, chain);
    for (QWidget* widget : chain) {
        // Focuses the first enabled widget that is shown within this control; with none, the
        // control focuses its own widget.
        if (widget->isEnabled() && widget->isVisibleTo(FWidget)) {
            widget->activateWindow();
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    SetFocus();
}

void TWinControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

TWinControl* TWinControl::FromWidget(QWidget* widget) {
    // Walks up to the nearest bound widget, so an inner Qt widget of a control resolves to that
    // control.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (TWinControl* control = platform::controlOfWidget(w))
            return control;
    }
    return nullptr;
}

// Example: an 800x600 plain-fill window whose only visible graphic child is at (10,10,110,40) gets
// the extent (0,0,110,40). With no graphic children the extent is empty, and the paint event fills
// the whole dirty area with the colour.
TRect TWinControl::BufferedExtent() const {
    int width = FWidget->width(), height = FWidget->height();
    if (!PaintsPlainFill())
        return {0, 0, width, height};
    // A maximized main window would otherwise keep a screen-sized buffer only to hold its colour.
    TRect extent{0, 0, 0, 0};
    for (const TControl* c : FControls) {
        if (c->Visible() && dynamic_cast<const TGraphicControl*>(c) != nullptr) {
            TRect bounds = c->BoundsRect();
            extent.Right = std::max(extent.Right, std::min(bounds.Right, width));
            extent.Bottom = std::max(extent.Bottom, std::min(bounds.Bottom, height));
        }
    }
    return extent;
}

// The buffer is resized to the extent before the early return, so a dirty area outside the extent
// leaves it sized but unpainted.
void TWinControl::PaintToBuffer(const TRect& dirty) {
    TRect extent = BufferedExtent();
    if (!FBackBuffer)
        FBackBuffer = std::make_unique<TBitmap>();
    // On a high-density screen the buffer has the screen's own pixels, so a picture painted into
    // it keeps its full resolution instead of being enlarged from a logical-size copy. An empty
    // extent leaves an empty buffer.
    FBackBuffer->SetLogicalSize(extent.Right, extent.Bottom, FWidget->devicePixelRatio());
    TRect clip{dirty.Left, dirty.Top, std::min(dirty.Right, extent.Right),
               std::min(dirty.Bottom, extent.Bottom)};
    if (clip.Width() <= 0 || clip.Height() <= 0)
        return;
    TCanvas canvas(&FBackBuffer->Image(), {0, 0}, clip);
    // The window paints first, so graphic children end up on top of its drawing.
    PaintWindow(canvas);
    PaintGraphicChildren(canvas, clip);
}

void TWinControl::PaintGraphicChildren(TCanvas& canvas, const TRect& dirty) {
    // The list may change while a child paints (a circle brings itself to the front), so walk a copy.
    for (TControl* c : std::vector<TControl*>(FControls)) {
        auto* graphic = dynamic_cast<TGraphicControl*>(c);
        if (graphic == nullptr || !graphic->Visible() || IndexOfControl(graphic) < 0)
            continue;
        TRect bounds = graphic->BoundsRect();
        // The clip is in window coordinates, and the child canvas has its origin at the child's
        // top-left. Example: bounds (50,50,150,100) and dirty (0,0,100,200) give the clip
        // (50,50,100,100).
        TRect clip{std::max(bounds.Left, dirty.Left), std::max(bounds.Top, dirty.Top),
                   std::min(bounds.Right, dirty.Right), std::min(bounds.Bottom, dirty.Bottom)};
        if (clip.Width() <= 0 || clip.Height() <= 0)
            continue;
        TCanvas childCanvas(canvas.Target(), {bounds.Left, bounds.Top}, clip);
        graphic->PaintOn(childCanvas);
    }
}

// The table is built once and extends TControl's table. Event entries pass a setter to the
// resolver instead of assigning the event directly.
const TStoredProperties& TWinControl::StoredProperties() const {
    static const TStoredProperties properties = TStoredProperties::Of<TWinControl>(
        &TControl::StoredProperties(),
        {
            {"TabOrder",
             [](TWinControl& control, const StoredValue& value, PropertyResolver&) {
                 control.TabOrder = value.asInteger();
             }},
            {"TabStop",
             [](TWinControl& control, const StoredValue& value, PropertyResolver&) {
                 control.TabStop = value.asBoolean();
             }},
            {"OnEnter",
             [](TWinControl& control, const StoredValue& value, PropertyResolver& resolver) {
                 resolver.resolveEvent(value.asIdentifier(),
                                       [&control](TNotifyEvent e) { control.OnEnter = std::move(e); });
             }},
            {"OnExit",
             [](TWinControl& control, const StoredValue& value, PropertyResolver& resolver) {
                 resolver.resolveEvent(value.asIdentifier(),
                                       [&control](TNotifyEvent e) { control.OnExit = std::move(e); });
             }},
        });
    return properties;
}

// --- TCustomControl ---

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner, new platform::PaintedWidget()) {}

// Like a graphic control, this canvas exists only while Paint runs from PaintWindow.
TCanvas& TCustomControl::Canvas() {
    if (FCanvas == nullptr)
        throw Exception(std::string(ClassName()) + " can only draw while it is being painted");
    return *FCanvas;
}

void TCustomControl::PaintWindow(TCanvas& canvas) {
    paintWithCanvas(FCanvas, canvas, [this] { Paint(); });
}
