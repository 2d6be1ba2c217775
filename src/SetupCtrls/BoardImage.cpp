/*
 * Shows a picture on a panel and keeps the panel's size, opacity and palette in step with it. Any
 * change to the picture runs PictureUpdated through the picture's change handler, and each
 * drawing-flag setter runs it only when the flag actually changes. Paint first re-centres the
 * board on its parent, then draws the graphic into CalcDrawRect with InPaint set, so
 * PictureUpdated and NotifyPalette neither invalidate nor post while drawing. WndProc sends
 * WM_STARTTOUR to WMStartTour, and StoredProperties maps each stored name to its setter.
 */
#include "BoardImage.h"

#include "BoardHighlight.h"

#include "platform/Forms.h"

// The picture exists before its change handler is set. The closing SetStretch(false) matches
// FStretch's default, so it does not run PictureUpdated.
TBoardImage::TBoardImage(TComponent* owner) : TCustomPanel(owner), FPicture(std::make_unique<TPicture>()) {
    ControlStyle |= csReplicatable;
    FPicture->OnChange = [this](TObject*) {
        PictureUpdated();
    };
    SetHeight(105);
    SetWidth(105);
    AspectRatio = 1.0;
    SetAutoSize(true);
    FScale = true;
    FMenu = nullptr;
    FCenterOnForm = true;
    DesignPosSaved = false;
    SetStretch(false);
}

TBoardImage::~TBoardImage() {
    BeginDestruction();
    // The unique_ptr frees the picture only after this body has run, so clearing the handler stops
    // a change during teardown from reaching PictureUpdated on a board being destroyed.
    FPicture->OnChange = nullptr;
}

void TBoardImage::SetFirst(TBoardHighlight* value) {
    FFirst = value;
}

void TBoardImage::SetMenu(TMainMenu* value) {
    FMenu = value;
}

void TBoardImage::WndProc(TMessage& message) {
    if (message.Msg == WM_STARTTOUR) {
        WMStartTour(message);
        return;
    }
    TCustomPanel::WndProc(message);
}

void TBoardImage::WMStartTour(TMessage& message) {
    if (FFirst == nullptr)
        return;
    // A local link empties if the circle is freed inside the enter or click handling, so each
    // later step checks it again before using it.
    TComponentLink<TBoardHighlight> first(FFirst.Get());
    first->Perform(CM_MOUSEENTER, message.WParam, message.LParam);
    if (first)
        first->Click();
    if (first)
        first->Perform(CM_MOUSELEAVE, message.WParam, message.LParam);
    message.Result = 0;
}

void TBoardImage::SetPicture(const TPicture& value) {
    FPicture->Assign(value);
}

void TBoardImage::SetStretch(bool value) {
    if (value != FStretch) {
        FStretch = value;
        PictureUpdated();
    }
}

void TBoardImage::SetCenter(bool value) {
    if (value != FCenter) {
        FCenter = value;
        PictureUpdated();
    }
}

void TBoardImage::SetTransparent(bool value) {
    if (value != FTransparent) {
        FTransparent = value;
        PictureUpdated();
    }
}

void TBoardImage::SetScale(bool value) {
    if (value != FScale) {
        FScale = value;
        PictureUpdated();
    }
}

TRect TBoardImage::CalcDrawRect() const {
    int pictureWidth = FPicture->Width();
    int pictureHeight = FPicture->Height();
    // Stretch wins over Center and fills the client area, while centring measures against the
    // outer Width and Height.
    if (FStretch)
        return {0, 0, ClientWidth(), ClientHeight()};
    if (FCenter) {
        // Integer division truncates toward zero, also for a picture larger than the board.
        int left = (Width() - pictureWidth) / 2;
        int top = (Height() - pictureHeight) / 2;
        return Bounds(left, top, pictureWidth, pictureHeight);
    }
    return {0, 0, pictureWidth, pictureHeight};
}

uintptr_t TBoardImage::GetPalette() const {
    TGraphic* graphic = FPicture->Graphic();
    return graphic != nullptr ? graphic->Palette() : 0;
}

bool TBoardImage::CanAutoSize(int& newWidth, int& newHeight) {
    // In the designer an empty picture keeps the proposed size rather than collapsing the panel to
    // zero.
    if (IsDesigning() && (FPicture->Width() <= 0 || FPicture->Height() <= 0))
        return true;
    TAlign align = Align();
    // An edge alignment already fixes one dimension, so only the free one follows the picture:
    // left or right alignment keeps the height, top or bottom keeps the width.
    if (align == alNone || align == alLeft || align == alRight)
        newWidth = FPicture->Width();
    if (align == alNone || align == alTop || align == alBottom)
        newHeight = FPicture->Height();
    return true;
}

void TBoardImage::CentreOnParent() {
    if (!DesignPosSaved) {
        DesignLeft = Left();
        DesignTop = Top();
        DesignPosSaved = true;
    }
    if (FCenterOnForm && !IsDesigning() && Parent() != nullptr) {
        // The parent's outer size counts, caption and menu bar included.
        int left = (Parent()->Width() - Width()) / 2;
        int top = (Parent()->Height() - Height()) / 2;
        if (left != Left())
            SetLeft(left);
        if (top != Top())
            SetTop(top);
    }
}

void TBoardImage::ParentLaidOut() {
    // Only a board about to be painted moves: one never shown keeps its designed place.
    if (Showing() && !IsLoading())
        CentreOnParent();
}

void TBoardImage::Paint() {
    CentreOnParent();
    TCanvas& canvas = Canvas();
    if (IsDesigning()) {
        // In the designer the height follows the width, for example 200 wide at ratio 0.75 gives
        // 150.
        if (FScale)
            SetHeight(RoundHalfEven(Width() * AspectRatio));
        canvas.Pen.Style = psDash;
        canvas.Brush.Style = bsClear;
        canvas.Rectangle(0, 0, Width(), Height());
    }
    // The background is filled only when the picture does not cover the whole panel.
    if (!(ControlStyle & csOpaque)) {
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = Color();
        canvas.FillRect(ClientRect());
    }
    // InPaint is restored even when drawing throws, so a paint inside another paint leaves the
    // outer flag as it found it.
    bool savedInPaint = InPaint;
    InPaint = true;
    try {
        if (TGraphic* graphic = FPicture->Graphic())
            canvas.StretchDraw(CalcDrawRect(), *graphic);
    } catch (...) {
        InPaint = savedInPaint;
        throw;
    }
    InPaint = savedInPaint;
}

void TBoardImage::PictureUpdated() {
    int pictureWidth = FPicture->Width();
    int pictureHeight = FPicture->Height();
    if (pictureWidth > 0 && pictureHeight > 0) {
        // The ratio is height over width: a 640 x 480 picture gives 0.75.
        long double ratio = static_cast<long double>(pictureHeight) / pictureWidth;
        AspectRatio = static_cast<double>(ratio);
        if (AutoSize())
            SetBounds(Left(), Top(), pictureWidth, pictureHeight);
    }
    if (TGraphic* graphic = FPicture->Graphic()) {
        if (!graphic->InheritsFrom("TMetafile") && !graphic->InheritsFrom("TIcon"))
            graphic->SetTransparent(FTransparent);
        // The panel counts as opaque only when the graphic is not transparent and covers it,
        // either stretched or at least as large as the panel in both directions.
        bool opaque = !graphic->Transparent() &&
                      (FStretch || (graphic->Width() >= Width() && graphic->Height() >= Height()));
        if (opaque)
            ControlStyle |= csOpaque;
        else
            ControlStyle &= ~csOpaque;
        if (NotifyPalette() && InPaint)
            Update();
    } else {
        ControlStyle &= ~csOpaque;
    }
    if (!InPaint)
        Invalidate();
}

bool TBoardImage::NotifyPalette() {
    TGraphic* graphic = FPicture->Graphic();
    if (!Visible() || IsLoading() || graphic == nullptr || !graphic->PaletteModified)
        return false;
    // A modified flag on a graphic without a palette is simply cleared.
    if (graphic->Palette() == 0) {
        graphic->PaletteModified = false;
        return false;
    }
    // The palette request goes to the outermost parent, and only when that is an active form.
    TControl* top = this;
    while (top->Parent() != nullptr)
        top = top->Parent();
    auto* form = dynamic_cast<TForm*>(top);
    if (form == nullptr || !form->Active())
        return false;
    // During painting the request is sent at once; otherwise it is posted and handled later.
    if (InPaint)
        form->Perform(WM_QUERYNEWPALETTE, 0, 0);
    else
        Application->PostMessage(form, WM_QUERYNEWPALETTE, 0, 0);
    graphic->PaletteModified = false;
    return true;
}

const TStoredProperties& TBoardImage::StoredProperties() const {
    // The table is built once, on first use, and extends the panel's own stored properties.
    static const TStoredProperties properties = TStoredProperties::Of<TBoardImage>(
        &TCustomPanel::StoredProperties(),
        {
            {"First",
             [](TBoardImage& board, const StoredValue& value, PropertyResolver& resolver) {
                 ResolveReference<TBoardHighlight>(resolver, value,
                                                   [&board](TBoardHighlight* h) { board.SetFirst(h); });
             }},
            {"Menu",
             [](TBoardImage& board, const StoredValue& value, PropertyResolver& resolver) {
                 ResolveReference<TMainMenu>(resolver, value, [&board](TMainMenu* m) { board.SetMenu(m); });
             }},
            {"CenterOnForm",
             [](TBoardImage& board, const StoredValue& value, PropertyResolver&) {
                 board.SetCenterOnForm(value.asBoolean());
             }},
            {"Scale",
             [](TBoardImage& board, const StoredValue& value, PropertyResolver&) {
                 board.SetScale(value.asBoolean());
             }},
            {"Center",
             [](TBoardImage& board, const StoredValue& value, PropertyResolver&) {
                 board.SetCenter(value.asBoolean());
             }},
            {"Stretch",
             [](TBoardImage& board, const StoredValue& value, PropertyResolver&) {
                 board.SetStretch(value.asBoolean());
             }},
            {"Transparent",
             [](TBoardImage& board, const StoredValue& value, PropertyResolver&) {
                 board.SetTransparent(value.asBoolean());
             }},
            {"Picture.Data",
             [](TBoardImage& board, const StoredValue& value, PropertyResolver&) {
                 // Anything other than a data value is refused with an error naming the expected
                 // form.
                 if (value.kind != StoredValue::Kind::Data)
                     throw StoredValue::PropertyError(
                         "expected picture data such as TJPEGImage('board.jpg')");
                 board.FPicture->LoadFromData(value.text, value.bytes);
             }},
        });
    return properties;
}

void RegisterBoardImageClass() {
    ClassRegistry::Register<TBoardImage>();
}
