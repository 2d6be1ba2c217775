/*
 * Draws a two-pin jumper as a clickable control that the keyboard can reach. Paint builds a Look
 * from the size, orientation, state and colours. Only when that Look differs from the last one
 * does DrawHorizontally paint the lying drawing and TurnToOrientation turn it into the output
 * bitmap, which Paint then copies to the screen. A change of orientation onto the other axis waits
 * for the next paint, which swaps Width and Height once the jumper has been painted. Clicks toggle
 * Closed and, inside an enabled radio panel, let the panel apply its rule.
 */
#include "TwoJumper.h"

#include "RadioPanel.h"

#include "platform/StdCtrls.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace {
// Left and right stand the jumper upright, so the horizontal drawing's width runs along the
// control's Height.
bool IsVertical(TOrientationType orientation) {
    return orientation == otLeft || orientation == otRight;
}

// Only a parent of exactly this class is asked for its colour and its radio-group rule.
TRadioPanel* RadioPanelParent(const TControl& control) {
    TWinControl* parent = control.Parent();
    if (parent == nullptr || std::string_view(parent->ClassName()) != TRadioPanel::StaticClassName)
        return nullptr;
    return dynamic_cast<TRadioPanel*>(parent);
}

// Names the definition reader may store for Orientation and BorderStyle; asEnum maps them back to
// values.
const std::map<std::string, TOrientationType> orientationNames = {
    {"otUp", otUp}, {"otDown", otDown}, {"otLeft", otLeft}, {"otRight", otRight}};
const std::map<std::string, TBorderStyle> borderStyleNames = {{"bsNone", bsNone}, {"bsSingle", bsSingle}};
} // namespace

TTwoJumper::TTwoJumper(TComponent* owner)
    : TGraphicControl(owner), FOutputBitmap(std::make_unique<TBitmap>()),
      FDrawingBitmap(std::make_unique<TBitmap>()) {
    // Starts at 34 by 18 pixels, the lying shape of the otUp default.
    ControlStyle |= csReplicatable;
    SetBounds(Left(), Top(), 34, 18);
    // Reachable from the keyboard, right after the check box on its row; Space clicks it.
    SetTabStop(true);
}

TTwoJumper::~TTwoJumper() = default;

void TTwoJumper::SetOrientation(TOrientationType value) {
    if (value == FOrientation)
        return;
    // Toggled rather than set: two axis changes before a paint bring the size back on its axis.
    if (IsVertical(value) != IsVertical(FOrientation))
        FAxisChanged = !FAxisChanged;
    // Example: otUp to otLeft sets the flag, then otLeft to otDown clears it, so the next paint
    // swaps nothing; otLeft to otRight keeps the axis and leaves the flag alone.
    FOrientation = value;
    Invalidate();
}

void TTwoJumper::SetClosed(bool value) {
    if (value == FClosed)
        return;
    FClosed = value;
    Invalidate();
    AccessibleCheckedChanged();
}

void TTwoJumper::SetBaseColor(TColor value) {
    if (value == FBaseColor)
        return;
    FBaseColor = value;
    Invalidate();
}

void TTwoJumper::SetJumperColor(TColor value) {
    if (value == FJumperColor)
        return;
    FJumperColor = value;
    Invalidate();
}

void TTwoJumper::SetPinColor(TColor value) {
    if (value == FPinColor)
        return;
    FPinColor = value;
    Invalidate();
}

void TTwoJumper::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    Invalidate();
}

TColor TTwoJumper::BackgroundColor() const {
    if (TRadioPanel* panel = RadioPanelParent(*this))
        return panel->Color();
    // Outside a radio panel the drawing's corners take the usual button-face colour.
    return clBtnFace;
}

void TTwoJumper::Paint() {
    bool vertical = IsVertical(FOrientation);
    // Width and height are those of the lying drawing: for an upright 18 by 34 jumper the drawing
    // is 34 by 18.
    int width = vertical ? Height() : Width();
    int height = vertical ? Width() : Height();
    Look look{width,        height,    FOrientation,      FClosed,     FBaseColor,
              FJumperColor, FPinColor, BackgroundColor(), FBorderStyle};
    // Background is part of the look, so a change of the panel's colour also redraws.
    if (look != FDrawnLook) {
        // A window shown again repaints every jumper; turning a drawing pixel by pixel each time
        // would make that the slowest part of reopening a popup.
        FDrawingBitmap->SetSize(width, height);
        if (width > 0 && height > 0) {
            DrawHorizontally();
            TurnToOrientation();
        } else {
            // A zero size leaves an empty output bitmap, and the copy below is skipped.
            FOutputBitmap->SetSize(0, 0);
        }
        FDrawnLook = look;
    }

    if (FAxisChanged) {
        FAxisChanged = false;
        // A jumper read from the board definition already has the size that fits its orientation.
        if (FPainted) {
            int oldWidth = Width(), oldHeight = Height();
            SetWidth(oldHeight);
            SetHeight(oldWidth);
        }
    }

    TRect shown{0, 0, Width(), Height()};
    if (FOutputBitmap->Width() > 0)
        Canvas().CopyRect(shown, FOutputBitmap->Canvas(), shown);
    // From here on, axis changes swap the control's size.
    FPainted = true;
}

void TTwoJumper::DrawHorizontally() {
    TCanvas& canvas = FDrawingBitmap->Canvas();
    int width = FDrawingBitmap->Width();
    int height = FDrawingBitmap->Height();
    // Pen and brush are restored at the end, so the canvas keeps whatever was set on it before.
    TPen keptPen = canvas.Pen;
    TBrush keptBrush = canvas.Brush;
    canvas.Pen = TPen{};
    canvas.Brush = TBrush{};

    // Filling the whole bitmap with the background first gives the open base's rounded corners the
    // colour behind the control.
    TColor background = BackgroundColor();
    canvas.Brush.Color = background;
    canvas.Pen.Color = background;
    canvas.Rectangle(0, 0, width, height);

    // Open: a rounded block in the base colour, inset one pixel. Closed: the full rectangle in the
    // jumper colour. The outline is black only with bsSingle.
    TColor fill = FClosed ? FJumperColor : FBaseColor;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Color = FBorderStyle == bsSingle ? clBlack : fill;
    canvas.Brush.Color = fill;
    if (FClosed)
        canvas.Rectangle(0, 0, width, height);
    else
        canvas.RoundRect(1, 1, width - 1, height - 1, height / 2, height / 2);

    canvas.Pen.Style = psClear;
    canvas.Brush.Color = FPinColor;
    // Example for 34 by 18: spacing round(9.71) = 10, centres at x 11 and 23, radius min(10/3,
    // round(4.5) = 4) = 3, centre y 9, so the pins cover x 8 to 14 and 20 to 26.
    int pinSpacing = RoundHalfEven(width / 3.5);
    int centreX = pinSpacing + 1;
    int radius = std::min(pinSpacing / 3, RoundHalfEven(height / 4.0));
    int centreY = height / 2;
    canvas.Ellipse(centreX - radius, centreY - radius, centreX + radius, centreY + radius);
    canvas.Ellipse(width - centreX - radius, centreY - radius, width - centreX + radius, centreY + radius);

    canvas.Pen = keptPen;
    canvas.Brush = keptBrush;
}

void TTwoJumper::TurnToOrientation() {
    int width = FDrawingBitmap->Width();
    int height = FDrawingBitmap->Height();
    const TCanvas& drawing = FDrawingBitmap->Canvas();
    // otUp is the drawing as it is, copied in one block; the other orientations move each pixel.
    if (FOrientation == otUp) {
        FOutputBitmap->SetSize(width, height);
        FOutputBitmap->Canvas().CopyRect({0, 0, width, height}, drawing, {0, 0, width, height});
        return;
    }
    // A quarter turn swaps the bitmap's sides; a half turn keeps them.
    if (FOrientation == otDown)
        FOutputBitmap->SetSize(width, height);
    else
        FOutputBitmap->SetSize(height, width);
    TCanvas& output = FOutputBitmap->Canvas();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            TColor pixel = drawing.Pixel(x, y);
            switch (FOrientation) {
            case otDown:
                // Half turn: both coordinates mirrored.
                output.SetPixel(width - 1 - x, height - 1 - y, pixel);
                break;
            case otLeft: // a quarter turn anticlockwise: the drawing's right end on top
                output.SetPixel(y, width - 1 - x, pixel);
                break;
            default: // otRight, a quarter turn clockwise: the drawing's left end on top
                output.SetPixel(height - 1 - y, x, pixel);
                break;
            }
        }
    }
}

std::string TTwoJumper::AccessibleName() const {
    // The check box beside the drawing: of the parent's check boxes, the one sharing most of its rows.
    const TCheckBox* row = nullptr;
    // Only a positive overlap counts, so a check box that shares no row is never chosen; on a tie
    // the first one found wins.
    int bestOverlap = 0;
    if (TWinControl* parent = Parent()) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            const auto* box = dynamic_cast<const TCheckBox*>(parent->Controls(i));
            if (box == nullptr)
                continue;
            int overlap =
                std::min(Top() + Height(), box->Top() + box->Height()) - std::max(Top(), box->Top());
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                row = box;
            }
        }
    }
    if (row == nullptr)
        return Name();
    // Every '&' is dropped from the caption, so "Filter &3" gives "Filter 3 jumper".
    std::string caption;
    for (char c : row->Caption())
        if (c != '&')
            caption += c;
    return caption + " jumper";
}

// The toggle comes first, so the panel's rule and OnClick both see the new state.
void TTwoJumper::Click() {
    FClosed = !FClosed;
    Invalidate();
    AccessibleCheckedChanged();
    if (TRadioPanel* panel = RadioPanelParent(*this); panel != nullptr && panel->RadioEnabled) {
        // The panel's OnRadioChange may free this jumper: then it has no click left to report.
        TComponentLink<TTwoJumper> self(this);
        panel->SelectJumper(this);
        if (!self)
            return;
    }
    // Last, as the handler may free this jumper.
    TGraphicControl::Click();
}

// Built once and chained to the base class's properties. Each entry goes through the setter, so a
// stored Orientation on the other axis sets the flag but, with no paint yet, swaps no size.
const TStoredProperties& TTwoJumper::StoredProperties() const {
    static const TStoredProperties properties = TStoredProperties::Of<TTwoJumper>(
        &TGraphicControl::StoredProperties(),
        {
            {"Closed",
             [](TTwoJumper& jumper, const StoredValue& value, PropertyResolver&) {
                 jumper.SetClosed(value.asBoolean());
             }},
            {"BaseColor",
             [](TTwoJumper& jumper, const StoredValue& value, PropertyResolver&) {
                 jumper.SetBaseColor(ColorFromStored(value));
             }},
            {"PinColor",
             [](TTwoJumper& jumper, const StoredValue& value, PropertyResolver&) {
                 jumper.SetPinColor(ColorFromStored(value));
             }},
            {"JumperColor",
             [](TTwoJumper& jumper, const StoredValue& value, PropertyResolver&) {
                 jumper.SetJumperColor(ColorFromStored(value));
             }},
            {"Orientation",
             [](TTwoJumper& jumper, const StoredValue& value, PropertyResolver&) {
                 jumper.SetOrientation(value.asEnum(orientationNames));
             }},
            {"BorderStyle",
             [](TTwoJumper& jumper, const StoredValue& value, PropertyResolver&) {
                 jumper.SetBorderStyle(value.asEnum(borderStyleNames));
             }},
        });
    return properties;
}

void RegisterTwoJumperClass() {
    ClassRegistry::Register<TTwoJumper>();
}
