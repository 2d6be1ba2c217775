/*
 * Implements the base control: its geometry, visibility, alignment and anchoring, mouse message
 * handling, and the table that applies stored properties when a definition is loaded. Most setters
 * store a field, then call virtual hooks (ApplyBounds, ApplyVisible, ParentChanged, BoundsChanged,
 * FontChanged) that windowed subclasses use to move their widgets. They also call RequestAlign so
 * an aligned control's parent lays out its children again. SetBounds is the single path every move
 * or resize goes through: it applies auto-size and constraints, repaints, and records the anchor
 * rule. A parent that has been resized replays that rule through AnchorToParentSize. WndProc turns
 * raw messages into the MouseDown/MouseUp/Click virtuals and their events.
 */
#include "Control.h"
#include "WinControl.h"

#include "qt/Accessibility.h"
#include "qt/WidgetBridge.h"

#include <QWidget>

#include <algorithm>
#include <map>

// --- TControl ---

TControl::TControl(TComponent* owner) : TComponent(owner) {}

// Marks the control as being destroyed before detaching it, so the parent can tell this removal
// apart from an ordinary one. Then it drops the accessibility entry, repaints the parent area a
// visible control covered (unless the parent is going too), and lets an aligned control's parent
// close the gap.
TControl::~TControl() {
    BeginDestruction();
    platform::forgetAccessible(this);
    if (TWinControl* parent = FParent; parent != nullptr) {
        // A graphic control's picture lives in its parent's window until that is painted again.
        if (FVisible && !parent->IsDestroying())
            parent->Invalidate();
        parent->RemoveControl(this);
        RequestAlign(parent);
    }
}

void TControl::AccessibleCheckedChanged() {
    platform::accessibleCheckedChanged(this);
}

// Detaching from the old parent comes first: it is repainted where this control was drawn, and its
// aligned children are laid out again. After insertion, ApplyBounds and ApplyVisible let a
// windowed control place its widget in the new window. UpdateAnchorRules measures the rule against
// the new parent's client size. A control that follows its parent's font takes the new parent's
// font. Passing nullptr only detaches. The self check catches only a control that names itself
// directly.
void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent)
        return;
    if (parent == this)
        throw EComponentError("A control cannot have itself as its parent");
    if (TWinControl* previous = FParent; previous != nullptr) {
        previous->Invalidate();
        previous->RemoveControl(this);
        RequestAlign(previous);
    }
    if (parent != nullptr)
        parent->InsertControl(this);
    ParentChanged();
    ApplyBounds();
    ApplyVisible();
    UpdateAnchorRules();
    RequestAlign(FParent);
    if (FParent != nullptr && FParentFont && !(FFont == FParent->Font())) {
        FFont = FParent->Font();
        FontChanged();
    }
    Invalidate();
}

// Auto-size may change the proposed size first. Then a maximum of 0 means no limit, and the
// minimum and zero are applied last, so the minimum wins a conflict. Example: width 500 with
// MaxWidth 300 gives 300; if MinWidth is 400 as well, it gives 400; width -10 with no constraints
// gives 0. When nothing differs after clamping, no hook runs.
void TControl::SetBounds(int left, int top, int width, int height) {
    if (FAutoSize && AutoSizeApplies()) {
        int proposedWidth = width, proposedHeight = height;
        if (CanAutoSize(proposedWidth, proposedHeight)) {
            width = proposedWidth;
            height = proposedHeight;
        }
    }
    if (FConstraints.MaxWidth > 0)
        width = std::min(width, FConstraints.MaxWidth);
    if (FConstraints.MaxHeight > 0)
        height = std::min(height, FConstraints.MaxHeight);
    // Including 0 keeps the size non-negative even when a minimum is stored as a negative number.
    width = std::max({width, FConstraints.MinWidth, 0});
    height = std::max({height, FConstraints.MinHeight, 0});
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    // A control without its own window is painted by its parent, so the parent is invalidated at
    // the old place here, and this control at the new place after the move.
    bool graphicMoved = FParent != nullptr && !InheritsFrom("TWinControl") && Showing();
    if (graphicMoved)
        FParent->Invalidate(); // the old area must be repainted too
    // The client size before the move decides whether a windowed control's children must be laid
    // out again; an unchanged client size skips that work.
    int oldClientWidth = ClientWidth(), oldClientHeight = ClientHeight();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    ApplyBounds();
    UpdateAnchorRules();
    if (graphicMoved)
        Invalidate();
    // A moved control may now lie under the pointer or away from it, so the platform's pointer
    // tracking is brought up to date.
    if (FParent != nullptr && Showing())
        platform::MouseTracker::scheduleUpdate();
    if (auto* windowed = dynamic_cast<TWinControl*>(this);
        windowed && (oldClientWidth != ClientWidth() || oldClientHeight != ClientHeight()))
        windowed->RealignChildren();
    // The parent's layout runs before BoundsChanged, and ApplyBounds has already moved any widget.
    RequestAlign(FParent);
    BoundsChanged();
}

// The parent is invalidated for windowed controls as well as drawn ones, because a graphic
// control's picture lives in the parent's window.
void TControl::SetVisible(bool value) {
    if (value == FVisible)
        return;
    FVisible = value;
    ApplyVisible();
    if (FParent != nullptr)
        FParent->Invalidate();
    RequestAlign(FParent);
}

void TControl::SetEnabled(bool value) {
    if (value == FEnabled)
        return;
    FEnabled = value;
    Invalidate();
}

// Walks up through the parents. A control without a parent counts as showing when it is visible
// itself.
bool TControl::Showing() const {
    for (const TControl* c = this; c != nullptr; c = c->FParent) {
        if (!c->FVisible)
            return false;
    }
    return true;
}

void TControl::SetAlign(TAlign value) {
    if (value == FAlign)
        return;
    FAlign = value;
    if (FParent != nullptr)
        FParent->RealignChildren();
}

void TControl::SetAnchors(TAnchors value) {
    if (value == FAnchors)
        return;
    FAnchors = value;
    UpdateAnchorRules();
}

// There is no early exit for equal constraints. Re-running SetBounds with the current bounds makes
// new limits take effect at once, for example shrinking a control taller than a new MaxHeight.
void TControl::SetConstraints(const TSizeConstraints& value) {
    FConstraints = value;
    SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetAutoSize(bool value) {
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    AdjustSize();
}

// While loading, sizes come from the definition. Auto-size waits for Loaded, which calls
// AdjustSize.
bool TControl::AutoSizeApplies() const {
    return FParent != nullptr && !IsLoading() && !IsDestroying();
}

// CanAutoSize may change the proposed width and height. SetBounds then queries CanAutoSize once
// more and applies the constraints.
void TControl::AdjustSize() {
    // Sizing follows the content only once the control stands in a window and is fully loaded.
    if (!FAutoSize || !AutoSizeApplies())
        return;
    int width = FWidth, height = FHeight;
    if (CanAutoSize(width, height))
        SetBounds(FLeft, FTop, width, height);
}

void TControl::SetCaption(const std::string& value) {
    if (value == FCaption)
        return;
    FCaption = value;
    Invalidate();
}

void TControl::SetColor(TColor value) {
    if (value == FColor)
        return;
    FColor = value;
    Invalidate();
}

// Inheritance from the parent stops even when the given font equals the current one: assigning any
// font makes it the control's own.
void TControl::SetFont(const TFont& value) {
    FParentFont = false;
    if (value == FFont)
        return;
    FFont = value;
    FontChanged();
}

void TControl::FontChanged() {
    Invalidate();
}

// Both do nothing at this level; controls that paint override them.
void TControl::Invalidate() {}
void TControl::Repaint() {}

// The last entry in the parent's list is the topmost. A control already last keeps its place but
// is still invalidated.
void TControl::BringToFront() {
    if (FParent == nullptr)
        return;
    auto& siblings = FParent->FControls;
    auto found = std::find(siblings.begin(), siblings.end(), this);
    if (found != siblings.end() && found + 1 != siblings.end()) {
        siblings.erase(found);
        siblings.push_back(this);
    }
    Invalidate();
}

// Adds the Left and Top of each non-windowed control up to the first windowed one, which itself is
// not added. Example: a drawn control at (10,5) inside a drawn panel at (20,30) in a window gives
// (30,35). A windowed control gives (0,0).
TPoint TControl::OffsetInWindow() const {
    TPoint offset{0, 0};
    const TControl* c = this;
    while (c != nullptr && dynamic_cast<const TWinControl*>(c) == nullptr) {
        offset.X += c->FLeft;
        offset.Y += c->FTop;
        c = c->FParent;
    }
    return offset;
}

// The walk matches OffsetInWindow. If no windowed ancestor exists, the summed offsets are returned
// without mapping to the screen.
TPoint TControl::ClientToScreen(TPoint point) const {
    const TControl* c = this;
    while (c != nullptr && dynamic_cast<const TWinControl*>(c) == nullptr) {
        point.X += c->FLeft;
        point.Y += c->FTop;
        c = c->FParent;
    }
    if (c == nullptr)
        return point;
    QPoint global = static_cast<const TWinControl*>(c)->Widget()->mapToGlobal(QPoint(point.X, point.Y));
    return {global.x(), global.y()};
}

// The screen position of the client origin is subtracted; the mapping is treated as a pure
// translation.
TPoint TControl::ScreenToClient(TPoint point) const {
    TPoint origin = ClientToScreen({0, 0});
    return {point.X - origin.X, point.Y - origin.Y};
}

// Result starts at 0, so an unhandled message returns 0.
intptr_t TControl::Perform(uint32_t msg, intptr_t wParam, intptr_t lParam) {
    TMessage message{msg, wParam, lParam, 0};
    WndProc(message);
    return message.Result;
}

// LParam holds x in its low 16 bits and y in the next 16, each signed. Example: 0xFFFF0005 gives x
// = 5, y = -1, a point just above the control.
void TControl::WndProc(TMessage& message) {
    auto x = static_cast<int16_t>(message.LParam & 0xFFFF);
    auto y = static_cast<int16_t>((message.LParam >> 16) & 0xFFFF);
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
        FMouseDownInside = true;
        MouseDown(mbLeft, x, y);
        break;
    // Click fires only when the press started on this control, its style allows click events, and
    // the release point is inside the client area. Dragging off before releasing therefore gives
    // no click.
    case WM_LBUTTONUP: {
        bool wasDown = FMouseDownInside;
        FMouseDownInside = false;
        // OnMouseUp may free the control: then there is nothing left to click.
        TComponentLink<TControl> self(this);
        MouseUp(mbLeft, x, y);
        if (self && wasDown && (ControlStyle & csClickEvents) && PtInRect(ClientRect(), {x, y}))
            Click();
        break;
    }
    case WM_LBUTTONDBLCLK:
        DblClick();
        break;
    case WM_MOUSEMOVE:
        MouseMove(x, y);
        break;
    default:
        DefaultHandler(message);
    }
}

// Each container receives the message through its own Perform, which can pass it on again, so the
// notice climbs the whole chain. A parent that is being destroyed stops the chain.
void TControl::DefaultHandler(TMessage& message) {
    // The pointer's arrival and departure are heard by every container up to the form.
    if ((message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) && FParent != nullptr &&
        !FParent->IsDestroying())
        FParent->Perform(message.Msg, 0, message.LParam);
}

void TControl::MouseDown(TMouseButton button, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(this, button, x, y);
}

void TControl::MouseUp(TMouseButton button, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, x, y);
}

void TControl::MouseMove(int x, int y) {
    if (OnMouseMove)
        OnMouseMove(this, x, y);
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

// Only aligned controls affect the parent's layout; anchored or free ones do not.
void TControl::RequestAlign(TWinControl* parent) {
    if (parent != nullptr && FAlign != alNone && !parent->IsDestroying())
        parent->RealignChildren();
}

// Records the current position, size and parent client size as the rule. Without a parent the rule
// is marked invalid, so AnchorToParentSize leaves the control alone.
void TControl::UpdateAnchorRules() {
    if (FParent == nullptr) {
        FAnchorRulesValid = false;
        return;
    }
    FAnchorOrigin = {FLeft, FTop};
    FAnchorParentSize = {FParent->ClientWidth(), FParent->ClientHeight()};
    FAnchorRulesValid = true;
    // The size at the time the rule was taken is part of the rule.
    FAnchorSize = {FWidth, FHeight};
}

// A parent size of zero in the rule is skipped, which also keeps the proportional case from
// dividing by zero. Example with left 10, width 100 and a parent going from 400 to 500: both
// anchors give width 200; right alone gives left 110; neither gives centre 60*500/400 = 75, so
// left 25. The 64-bit product avoids overflow.
void TControl::AnchorToParentSize(int parentWidth, int parentHeight) {
    if (!FAnchorRulesValid || FAnchorParentSize.Width <= 0 || FAnchorParentSize.Height <= 0)
        return;
    auto place = [](bool nearAnchor, bool farAnchor, int origin, int size, int oldParent, int newParent,
                    int& position, int& length) {
        length = size;
        position = origin;
        if (nearAnchor && farAnchor)
            length = size + (newParent - oldParent);
        else if (farAnchor)
            position = origin + (newParent - oldParent);
        else if (!nearAnchor)
            // Neither edge anchored: the control keeps its centre at the same proportion.
            position =
                static_cast<int>(static_cast<int64_t>(origin + size / 2) * newParent / oldParent) - size / 2;
    };
    int left, width, top, height;
    place(FAnchors & akLeft, FAnchors & akRight, FAnchorOrigin.X, FAnchorSize.Width, FAnchorParentSize.Width,
          parentWidth, left, width);
    place(FAnchors & akTop, FAnchors & akBottom, FAnchorOrigin.Y, FAnchorSize.Height, FAnchorParentSize.Height,
          parentHeight, top, height);
    // SetBounds calls UpdateAnchorRules, which would take the new place as the rule. Restoring it
    // keeps every later resize measured from the same snapshot, so rounding in the proportional
    // case cannot accumulate.
    TPoint origin = FAnchorOrigin;
    TSize parentSize = FAnchorParentSize, size = FAnchorSize;
    SetBounds(left, top, width, height);
    // Anchoring moves the control without changing the rule it follows.
    FAnchorOrigin = origin;
    FAnchorParentSize = parentSize;
    FAnchorSize = size;
    FAnchorRulesValid = true;
}

namespace {
// Map identifiers used in stored definitions to their values.
const std::map<std::string, TAlign> alignNames = {{"alNone", alNone},     {"alTop", alTop},
                                                  {"alBottom", alBottom}, {"alLeft", alLeft},
                                                  {"alRight", alRight},   {"alClient", alClient}};
const std::map<std::string, TAnchors> anchorNames = {
    {"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};
const std::map<std::string, uint8_t> fontStyleNames = {
    {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}};

// A number is taken as a colour value directly; otherwise the value is looked up by name among the
// listed colours.
TColor colorValue(const StoredValue& value) {
    static const std::map<std::string, TColor> colorNames = {
        {"clBlack", clBlack},          {"clMaroon", clMaroon},   {"clGray", clGray},
        {"clYellow", clYellow},        {"clRed", clRed},         {"clBlue", clBlue},
        {"clWhite", clWhite},          {"clBtnFace", clBtnFace}, {"clWindow", clWindow},
        {"clWindowText", clWindowText}};
    if (value.kind == StoredValue::Kind::Integer)
        return static_cast<TColor>(value.integer);
    return value.asEnum(colorNames);
}
} // namespace

// An empty set gives no anchors. A name given twice does no harm, and an unknown name aborts with
// a PropertyError.
TAnchors AnchorsFromStored(const StoredValue& value) {
    TAnchors anchors = 0;
    for (const std::string& item : value.asSet()) {
        auto found = anchorNames.find(item);
        if (found == anchorNames.end())
            throw StoredValue::PropertyError("unknown anchor '" + item + "'");
        anchors |= found->second;
    }
    return anchors;
}

TColor ColorFromStored(const StoredValue& value) {
    return colorValue(value);
}

// Example: 40000 or -40000 throws, while -32768 and 32767 are accepted.
int CoordinateFromStored(const StoredValue& value) {
    // Any real layout fits in this range; a larger value is a broken definition, and sums of
    // positions and sizes must stay far from overflowing.
    constexpr int limit = 32767;
    int coordinate = value.asInteger();
    if (coordinate < -limit - 1 || coordinate > limit)
        throw StoredValue::PropertyError("position or size " + std::to_string(coordinate) +
                                         " is out of range (-32768 to 32767)");
    return coordinate;
}

// The table is built once, on the first call, and chains to TComponent's table. Its setters take
// the control as a parameter instead of capturing it, so one table serves every instance.
const TStoredProperties& TControl::StoredProperties() const {
    using Set = TStoredProperties::TypedSetter<TControl>;
    auto own = [](const char* name, Set set) {
        return TStoredProperties::Published<TControl>(name, set);
    };
    // Each Font property changes one part of the control's font, then applies the font.
    using FontChange = void (*)(TFont & font, const StoredValue& value);
    // SetFont clears ParentFont, so any stored Font value stops inheritance from the parent.
    auto fontProperty = [](const char* name, FontChange change) -> TStoredProperties::Property {
        return {name, [change](TComponent& component, const StoredValue& value, PropertyResolver&) {
                    auto& control = static_cast<TControl&>(component);
                    TFont font = control.FFont;
                    change(font, value);
                    control.SetFont(font);
                }};
    };
    // The value is checked as a coordinate, then SetConstraints re-runs SetBounds, so a stored
    // limit takes effect immediately.
    auto constraint = [](const char* name, int TSizeConstraints::*limit) -> TStoredProperties::Property {
        return {name, [limit](TComponent& component, const StoredValue& value, PropertyResolver&) {
                    auto& control = static_cast<TControl&>(component);
                    control.FConstraints.*limit = CoordinateFromStored(value);
                    control.SetConstraints(control.FConstraints);
                }};
    };
    // The Charset and hint entries read their value and discard it, so definitions that contain
    // them still load.
    static const TStoredProperties properties(
        StaticClassName, &TComponent::StoredProperties(),
        {
            own("Left", [](TControl& control, const StoredValue& value,
                           PropertyResolver&) { control.SetLeft(CoordinateFromStored(value)); }),
            own("Top", [](TControl& control, const StoredValue& value,
                          PropertyResolver&) { control.SetTop(CoordinateFromStored(value)); }),
            own("Width", [](TControl& control, const StoredValue& value,
                            PropertyResolver&) { control.SetWidth(CoordinateFromStored(value)); }),
            own("Height", [](TControl& control, const StoredValue& value,
                             PropertyResolver&) { control.SetHeight(CoordinateFromStored(value)); }),
            own("Visible", [](TControl& control, const StoredValue& value,
                              PropertyResolver&) { control.SetVisible(value.asBoolean()); }),
            own("Enabled", [](TControl& control, const StoredValue& value,
                              PropertyResolver&) { control.SetEnabled(value.asBoolean()); }),
            own("Caption", [](TControl& control, const StoredValue& value,
                              PropertyResolver&) { control.SetCaption(value.asString()); }),
            own("Color", [](TControl& control, const StoredValue& value,
                            PropertyResolver&) { control.SetColor(colorValue(value)); }),
            own("Align", [](TControl& control, const StoredValue& value,
                            PropertyResolver&) { control.SetAlign(value.asEnum(alignNames)); }),
            own("Anchors", [](TControl& control, const StoredValue& value,
                              PropertyResolver&) { control.SetAnchors(AnchorsFromStored(value)); }),
            own("AutoSize", [](TControl& control, const StoredValue& value,
                               PropertyResolver&) { control.SetAutoSize(value.asBoolean()); }),
            constraint("Constraints.MinWidth", &TSizeConstraints::MinWidth),
            constraint("Constraints.MinHeight", &TSizeConstraints::MinHeight),
            constraint("Constraints.MaxWidth", &TSizeConstraints::MaxWidth),
            constraint("Constraints.MaxHeight", &TSizeConstraints::MaxHeight),
            fontProperty("Font.Name",
                         [](TFont& font, const StoredValue& value) { font.Name = value.asString(); }),
            fontProperty("Font.Height",
                         [](TFont& font, const StoredValue& value) { font.Height = value.asInteger(); }),
            fontProperty("Font.Color",
                         [](TFont& font, const StoredValue& value) { font.Color = colorValue(value); }),
            // One character set is all this platform has.
            fontProperty("Font.Charset",
                         [](TFont&, const StoredValue& value) { (void)value.asIdentifier(); }),
            fontProperty("Font.Style",
                         [](TFont& font, const StoredValue& value) {
                             // Clearing first makes the stored set replace the style instead of
                             // adding to it; an empty set gives a plain font.
                             font.Style = 0;
                             for (const std::string& item : value.asSet()) {
                                 auto found = fontStyleNames.find(item);
                                 if (found == fontStyleNames.end())
                                     throw StoredValue::PropertyError("unknown font style '" + item + "'");
                                 font.Style |= found->second;
                             }
                         }),
            own("ParentFont",
                [](TControl& control, const StoredValue& value, PropertyResolver&) {
                    // With a parent, the parent's font is copied now. Without one, the flag is
                    // only remembered, and SetParent copies the font later.
                    control.FParentFont = value.asBoolean();
                    if (control.FParentFont && control.FParent != nullptr &&
                        !(control.FFont == control.FParent->Font())) {
                        control.FFont = control.FParent->Font();
                        control.FontChanged();
                    }
                }),
            // Hints are not shown by this platform.
            own("ParentShowHint",
                [](TControl&, const StoredValue& value, PropertyResolver&) { (void)value.asBoolean(); }),
            own("ShowHint",
                [](TControl&, const StoredValue& value, PropertyResolver&) { (void)value.asBoolean(); }),
            own("Hint",
                [](TControl&, const StoredValue& value, PropertyResolver&) { (void)value.asString(); }),
            own("OnClick",
                [](TControl& control, const StoredValue& value, PropertyResolver& resolver) {
                    // The resolver is given the handler's name and a callback that stores the
                    // handler. The callback holds the control by reference.
                    resolver.resolveEvent(value.asIdentifier(),
                                          [&control](TNotifyEvent e) { control.OnClick = std::move(e); });
                }),
            own("OnDblClick",
                [](TControl& control, const StoredValue& value, PropertyResolver& resolver) {
                    resolver.resolveEvent(value.asIdentifier(),
                                          [&control](TNotifyEvent e) { control.OnDblClick = std::move(e); });
                }),
        });
    return properties;
}

// A null parent is accepted and detaches the control. Any non-windowed component is refused,
// because only windowed controls can hold children.
void TControl::SetParentComponent(TComponent* parent) {
    auto* windowed = dynamic_cast<TWinControl*>(parent);
    if (parent != nullptr && windowed == nullptr)
        throw EComponentError(std::string(ClassName()) + " cannot be placed inside " + parent->Name() +
                              ", which is not a windowed control");
    SetParent(windowed);
}
