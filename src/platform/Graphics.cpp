#include "Graphics.h"

#include "FigureRaster.h"

#include "qt/QtConversions.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

TColor ColorToRGB(TColor color) {
    if (color >= 0)
        return color;
    switch (color & 0xFF) {
    case 0x05:
        return RGB(255, 255, 255); // window background
    case 0x08:
        return RGB(0, 0, 0); // window text
    case 0x0F:
        return RGB(240, 240, 240); // button face
    case 0x12:
        return RGB(0, 0, 0); // button text
    case 0x10:
        return RGB(160, 160, 160); // button shadow
    case 0x14:
        return RGB(255, 255, 255); // button highlight
    default:
        return RGB(192, 192, 192);
    }
}

namespace {

// Where logical edge x of a surface with the given pixel ratio lies in its device pixels.
int deviceEdge(int x, double ratio) {
    if (ratio == 1.0)
        return x;
    return static_cast<int>(std::floor(x * ratio + 0.5));
}

// How many device pixels a surface of `logical` pixels needs so that none of it is left uncovered.
int devicePixelsFor(int logical, double ratio) {
    if (ratio == 1.0)
        return logical;
    return static_cast<int>(std::ceil(logical * ratio - 1e-9));
}

// The logical size of a surface of `device` pixels: the largest whose far edge lies within them.
int logicalPixelsOf(int device, double ratio) {
    if (ratio == 1.0)
        return device;
    return static_cast<int>(std::ceil((device + 0.5) / ratio)) - 1;
}

// Opens a painter on the canvas's target with its origin and clip, antialiasing off. Qt scales
// what it draws by the target's pixel ratio, so this is for drawing in logical coordinates.
class CanvasPainter : public QPainter {
public:
    explicit CanvasPainter(const TCanvas& canvas) : QPainter(canvas.Target()) {
        setRenderHint(QPainter::Antialiasing, false);
        TRect clip = canvas.TargetClip();
        setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
        translate(canvas.Origin().X, canvas.Origin().Y);
    }
};

// The target's pixels seen as an image of pixel ratio 1, so a painter on it works in device
// pixels; a target already at ratio 1 is used as it is.
class DevicePixels {
public:
    explicit DevicePixels(QImage* target) : FTarget(target) {
        if (target->devicePixelRatio() != 1.0)
            FView = QImage(target->bits(), target->width(), target->height(), target->bytesPerLine(),
                           target->format());
    }
    QImage* Image() { return FView.isNull() ? FTarget : &FView; }

private:
    QImage* FTarget; // not owned
    QImage FView;    // shares the target's pixels
};

// Opens a painter on the canvas's target in device pixels, with (0, 0) at the canvas's origin,
// the canvas's clip, antialiasing off. At pixel ratio 1 this is CanvasPainter.
class DevicePainter : private DevicePixels, public QPainter {
public:
    explicit DevicePainter(const TCanvas& canvas) : DevicePixels(canvas.Target()), QPainter(Image()) {
        setRenderHint(QPainter::Antialiasing, false);
        TRect clip = canvas.DeviceClip();
        setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
        TRect origin = canvas.DeviceRect({0, 0, 0, 0});
        translate(origin.Left, origin.Top);
    }
};

// With a pen, a 1-pixel outline lies on the figure's outermost pixels; without one the fill
// covers the whole box. Either way nothing is drawn on the right and bottom edges themselves.
QRect figureRect(const TPen& pen, int left, int top, int right, int bottom, bool& hasPen) {
    hasPen = pen.Style != psClear;
    if (hasPen)
        return QRect(left, top, right - left - 1, bottom - top - 1);
    return QRect(left, top, right - left, bottom - top);
}

void preparePainter(QPainter& painter, const TPen& pen, const TBrush& brush) {
    if (pen.Style == psClear) {
        painter.setPen(Qt::NoPen);
    } else {
        QPen qpen(platform::toQColor(pen.Color));
        qpen.setWidth(std::max(1, pen.Width));
        qpen.setStyle(pen.Style == psDash ? Qt::DashLine : pen.Style == psDot ? Qt::DotLine : Qt::SolidLine);
        qpen.setCosmetic(pen.Width <= 1);
        painter.setPen(qpen);
    }
    if (brush.Style == bsClear)
        painter.setBrush(Qt::NoBrush);
    else
        painter.setBrush(platform::toQColor(brush.Color));
}

// Draws a figure given row by row for its box, the box in the target's device pixels: the pen
// covers the figure's outermost pixels (Pen.Width deep, in logical pixels), the brush the rest;
// nothing outside the box. Painting pixel by pixel keeps figures exactly symmetric, which Qt's
// aliased rasteriser does not.
void paintFigure(const TCanvas& canvas, const TRect& box, const std::vector<platform::Span>& rows) {
    const TPen& pen = canvas.Pen;
    bool outlined = pen.Style != psClear;
    bool filled = canvas.Brush.Style != bsClear;
    if (!outlined && !filled)
        return;
    auto rgbOf = [](TColor color) {
        TColor rgb = ColorToRGB(color);
        return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    };
    QRgb penColor = rgbOf(pen.Color), brushColor = rgbOf(canvas.Brush.Color);
    int penWidth = std::max(1, deviceEdge(pen.Width, canvas.DevicePixelRatio()));
    int height = static_cast<int>(rows.size());
    QImage* target = canvas.Target();
    TRect clip = canvas.DeviceClip();
    bool direct = target->format() == QImage::Format_RGB32 || target->format() == QImage::Format_ARGB32;
    for (int row = 0; row < height; ++row) {
        int y = box.Top + row;
        if (y < clip.Top || y >= clip.Bottom)
            continue;
        int firstX = std::max(box.Left + rows[row].First, clip.Left);
        int lastX = std::min(box.Left + rows[row].Last, clip.Right - 1);
        for (int x = firstX; x <= lastX; ++x) {
            int column = x - box.Left;
            QRgb color;
            if (outlined && platform::OnOutline(rows, column, row, penWidth))
                color = penColor;
            else if (filled)
                color = brushColor;
            else
                continue;
            if (direct)
                reinterpret_cast<QRgb*>(target->scanLine(y))[x] = color;
            else
                target->setPixel(x, y, color);
        }
    }
}

// Dashed and dotted outlines only appear in design outlines; Qt draws them.
bool drawnByQt(const TPen& pen) {
    return pen.Style == psDash || pen.Style == psDot;
}
} // namespace

int TFont::Size() const {
    return Height < 0 ? RoundHalfEven(-static_cast<double>(Height) * 72.0 / 96.0) : Height;
}
void TFont::SetSize(int points) {
    Height = -RoundHalfEven(points * 96.0 / 72.0);
}

void TGraphic::SetTransparent(bool value) {
    if (value != FTransparent) {
        FTransparent = value;
        Changed();
    }
}

void TGraphic::Changed() {
    if (OnChange)
        OnChange(this);
}

// --- TBitmap ---

TBitmap::TBitmap() : FImage(std::make_unique<QImage>()) {}
TBitmap::~TBitmap() = default;

int TBitmap::Width() const {
    return FImage->width();
}
int TBitmap::Height() const {
    return FImage->height();
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height() && DevicePixelRatio() == 1.0)
        return;
    if (width == 0 || height == 0) {
        *FImage = QImage();
    } else {
        QImage resized(width, height, QImage::Format_RGB32);
        resized.fill(Qt::white);
        if (!FImage->isNull() && DevicePixelRatio() == 1.0) {
            QPainter painter(&resized);
            painter.drawImage(0, 0, *FImage);
        }
        *FImage = std::move(resized);
    }
    FCanvas.reset();
    Changed();
}

void TBitmap::SetLogicalSize(int width, int height, double devicePixelRatio) {
    if (devicePixelRatio == 1.0) {
        SetSize(width, height);
        return;
    }
    int deviceWidth = devicePixelsFor(std::max(0, width), devicePixelRatio);
    int deviceHeight = devicePixelsFor(std::max(0, height), devicePixelRatio);
    if (deviceWidth == Width() && deviceHeight == Height() && devicePixelRatio == DevicePixelRatio())
        return;
    if (deviceWidth == 0 || deviceHeight == 0) {
        *FImage = QImage();
    } else {
        *FImage = QImage(deviceWidth, deviceHeight, QImage::Format_RGB32);
        FImage->fill(Qt::white);
        FImage->setDevicePixelRatio(devicePixelRatio);
    }
    FCanvas.reset();
    Changed();
}

double TBitmap::DevicePixelRatio() const {
    return FImage->devicePixelRatio();
}

uint8_t* TBitmap::ScanLine(int row) {
    if (row < 0 || row >= Height())
        throw Exception("Scan line index out of range");
    return FImage->scanLine(row);
}

const uint8_t* TBitmap::ScanLine(int row) const {
    if (row < 0 || row >= Height())
        throw Exception("Scan line index out of range");
    return FImage->constScanLine(row);
}

TCanvas& TBitmap::Canvas() {
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(FImage.get());
    return *FCanvas;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const {
    if (FImage->isNull() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // On a high-density surface the picture goes to the device pixels rect covers: a picture with
    // that many pixels is copied pixel for pixel instead of being shrunk and enlarged again.
    DevicePainter painter(canvas);
    TRect origin = canvas.DeviceRect({0, 0, 0, 0});
    TRect pixels = canvas.DeviceRect(rect);
    QRect target(pixels.Left - origin.Left, pixels.Top - origin.Top, pixels.Width(), pixels.Height());
    if (target.size() == FImage->size()) {
        painter.drawImage(target.topLeft(), *FImage);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, *FImage);
    }
}

void TBitmap::LoadFromBytes(const uint8_t* data, size_t size) {
    QImage loaded;
    if (!loaded.loadFromData(data, static_cast<int>(size), "BMP"))
        throw EInvalidGraphic("Bitmap image is not valid");
    *FImage = loaded.convertToFormat(QImage::Format_RGB32);
    FCanvas.reset();
    Changed();
}

// --- TCanvas ---

TCanvas::TCanvas(QImage* target, TPoint origin, TRect clip) : FTarget(target), FOrigin(origin), FClip(clip) {}

TCanvas::TCanvas(QImage* target) : FTarget(target), FWholeTarget(true) {}

double TCanvas::DevicePixelRatio() const {
    return FTarget->devicePixelRatio();
}

TRect TCanvas::DeviceRect(const TRect& rect) const {
    double ratio = DevicePixelRatio();
    return {deviceEdge(FOrigin.X + rect.Left, ratio), deviceEdge(FOrigin.Y + rect.Top, ratio),
            deviceEdge(FOrigin.X + rect.Right, ratio), deviceEdge(FOrigin.Y + rect.Bottom, ratio)};
}

TRect TCanvas::DeviceClip() const {
    double ratio = DevicePixelRatio();
    TRect clip = TargetClip();
    clip = {deviceEdge(clip.Left, ratio), deviceEdge(clip.Top, ratio), deviceEdge(clip.Right, ratio),
            deviceEdge(clip.Bottom, ratio)};
    clip.Right = std::max(std::min(clip.Right, FTarget->width()), clip.Left);
    clip.Bottom = std::max(std::min(clip.Bottom, FTarget->height()), clip.Top);
    return clip;
}

TRect TCanvas::TargetClip() const {
    double ratio = DevicePixelRatio();
    int width = logicalPixelsOf(FTarget->width(), ratio);
    int height = logicalPixelsOf(FTarget->height(), ratio);
    TRect clip = FWholeTarget ? TRect{0, 0, width, height} : FClip;
    clip.Left = std::max(clip.Left, 0);
    clip.Top = std::max(clip.Top, 0);
    clip.Right = std::min(clip.Right, width);
    clip.Bottom = std::min(clip.Bottom, height);
    // An empty clip stays empty: Qt would turn an inverted rectangle the right way round.
    clip.Right = std::max(clip.Right, clip.Left);
    clip.Bottom = std::max(clip.Bottom, clip.Top);
    return clip;
}

TRect TCanvas::ClipRect() const {
    TRect clip = TargetClip();
    return {clip.Left - FOrigin.X, clip.Top - FOrigin.Y, clip.Right - FOrigin.X, clip.Bottom - FOrigin.Y};
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top)
        return;
    if (!drawnByQt(Pen)) {
        TRect box = DeviceRect({left, top, right, bottom});
        paintFigure(*this, box, std::vector<platform::Span>(box.Height(), platform::Span{0, box.Width() - 1}));
        return;
    }
    CanvasPainter painter(*this);
    preparePainter(painter, Pen, Brush);
    bool hasPen = false;
    painter.drawRect(figureRect(Pen, left, top, right, bottom, hasPen));
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    if (right <= left || bottom <= top)
        return;
    if (!drawnByQt(Pen)) {
        TRect box = DeviceRect({left, top, right, bottom});
        double ratio = DevicePixelRatio();
        paintFigure(*this, box,
                    platform::RoundRectRows(box.Width(), box.Height(), deviceEdge(cornerWidth, ratio),
                                  deviceEdge(cornerHeight, ratio)));
        return;
    }
    CanvasPainter painter(*this);
    preparePainter(painter, Pen, Brush);
    bool hasPen = false;
    QRect r = figureRect(Pen, left, top, right, bottom, hasPen);
    painter.drawRoundedRect(r, cornerWidth / 2.0, cornerHeight / 2.0, Qt::AbsoluteSize);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top)
        return;
    if (!drawnByQt(Pen)) {
        TRect box = DeviceRect({left, top, right, bottom});
        paintFigure(*this, box, platform::EllipseRows(box.Width(), box.Height()));
        return;
    }
    CanvasPainter painter(*this);
    preparePainter(painter, Pen, Brush);
    bool hasPen = false;
    QRect r = figureRect(Pen, left, top, right, bottom, hasPen);
    painter.drawEllipse(r);
}

void TCanvas::FillRect(const TRect& rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0 || Brush.Style == bsClear)
        return;
    CanvasPainter painter(*this);
    painter.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()),
                     platform::toQColor(Brush.Color));
}

int TCanvas::TextWidth(const std::string& text) const {
    return QFontMetrics(platform::toQFont(Font)).horizontalAdvance(QString::fromStdString(text));
}

int TCanvas::TextHeight(const std::string&) const {
    return QFontMetrics(platform::toQFont(Font)).height();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    CanvasPainter painter(*this);
    painter.setFont(platform::toQFont(Font));
    painter.setPen(platform::toQColor(Font.Color));
    QFontMetrics metrics(painter.font());
    if (Brush.Style != bsClear) {
        QRect box(x, y, metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height());
        painter.fillRect(box, platform::toQColor(Brush.Color));
    }
    painter.drawText(x, y + metrics.ascent(), QString::fromStdString(text));
}

namespace {
int textFlags(TAlignment alignment, bool wordWrap) {
    int flags = Qt::AlignTop;
    flags |= alignment == taCenter         ? Qt::AlignHCenter
             : alignment == taRightJustify ? Qt::AlignRight
                                           : Qt::AlignLeft;
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}
} // namespace

void TCanvas::TextRect(const TRect& rect, const std::string& text, TAlignment alignment, bool wordWrap) {
    CanvasPainter painter(*this);
    painter.setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), Qt::IntersectClip);
    painter.setFont(platform::toQFont(Font));
    painter.setPen(platform::toQColor(Font.Color));
    painter.drawText(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), textFlags(alignment, wordWrap),
                     QString::fromStdString(text));
}

TSize MeasureText(const TFont& font, const std::string& text, int wrapWidth) {
    QFontMetrics metrics(platform::toQFont(font));
    QString qtext = QString::fromStdString(text);
    if (wrapWidth <= 0) {
        QRect box = metrics.boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, qtext);
        return {box.width(), std::max(box.height(), metrics.height())};
    }
    QRect box = metrics.boundingRect(QRect(0, 0, wrapWidth, 0),
                                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, qtext);
    return {box.width(), std::max(box.height(), metrics.height())};
}

// On a high-density surface a logical pixel is the block of device pixels it covers; reading
// gives the block's top-left pixel, writing fills the block.
TColor TCanvas::Pixel(int x, int y) const {
    TPoint p{x + FOrigin.X, y + FOrigin.Y};
    if (!PtInRect(TargetClip(), p))
        return clNone;
    TRect pixels = DeviceRect({x, y, x + 1, y + 1});
    if (!PtInRect(DeviceClip(), {pixels.Left, pixels.Top}))
        return clNone;
    QRgb value = FTarget->pixel(pixels.Left, pixels.Top);
    return RGB(qRed(value), qGreen(value), qBlue(value));
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    auto dot = [this](int x, int y) {
        SetPixel(x, y, (x + y) % 2 == 0 ? clBlack : clWhite);
    };
    for (int x = rect.Left; x < rect.Right; ++x) {
        dot(x, rect.Top);
        dot(x, rect.Bottom - 1);
    }
    for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y) {
        dot(rect.Left, y);
        dot(rect.Right - 1, y);
    }
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    TPoint p{x + FOrigin.X, y + FOrigin.Y};
    if (!PtInRect(TargetClip(), p))
        return;
    TColor rgb = ColorToRGB(color);
    QRgb value = qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    TRect pixels = DeviceRect({x, y, x + 1, y + 1});
    TRect clip = DeviceClip();
    for (int row = std::max(pixels.Top, clip.Top); row < std::min(pixels.Bottom, clip.Bottom); ++row)
        for (int column = std::max(pixels.Left, clip.Left); column < std::min(pixels.Right, clip.Right);
             ++column)
            FTarget->setPixel(column, row, value);
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
    graphic.Draw(*this, rect);
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
    graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

// Each rectangle is taken in its own canvas's coordinates and copied between the device pixels
// it covers, so a bitmap built at a surface's device resolution goes back pixel for pixel.
void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
    if (dest.Width() <= 0 || dest.Height() <= 0 || sourceRect.Width() <= 0 || sourceRect.Height() <= 0)
        return;
    TRect sourcePixels = source.DeviceRect(sourceRect);
    TRect destPixels = DeviceRect(dest);
    QRect from(sourcePixels.Left, sourcePixels.Top, sourcePixels.Width(), sourcePixels.Height());
    QRect to(destPixels.Left, destPixels.Top, destPixels.Width(), destPixels.Height());
    if (from.isEmpty() || to.isEmpty())
        return;
    TRect clip = DeviceClip();
    QRect clipRect(clip.Left, clip.Top, clip.Width(), clip.Height());
    if (from.size() == to.size() && source.FTarget != FTarget &&
        FTarget->format() == source.FTarget->format() && FTarget->depth() == 32) {
        // Plain block copy, row by row: the common case of painting a ready bitmap.
        QRect visible = to.intersected(clipRect);
        int shift = to.left() - from.left(); // target column minus source column
        int sourceWidth = source.FTarget->width();
        int xStart = std::max(visible.left(), shift);
        int xEnd = std::min(visible.right(), shift + sourceWidth - 1);
        for (int y = visible.top(); y <= visible.bottom() && xStart <= xEnd; ++y) {
            int sy = y - to.top() + from.top();
            if (sy < 0 || sy >= source.FTarget->height())
                continue;
            auto* dst = reinterpret_cast<QRgb*>(FTarget->scanLine(y)) + xStart;
            auto* src = reinterpret_cast<const QRgb*>(source.FTarget->constScanLine(sy)) + (xStart - shift);
            std::copy(src, src + (xEnd - xStart + 1), dst);
        }
        return;
    }
    QImage copy = source.FTarget->copy(from);
    copy.setDevicePixelRatio(1.0);
    DevicePixels pixels(FTarget);
    QPainter painter(pixels.Image());
    painter.setClipRect(clipRect);
    painter.drawImage(to, copy);
}
