/*
 * Implements the label, panel, check box, button and memo controls. The label and panel paint
 * themselves on a canvas, while the others wrap a Qt widget and relay its signals to Click through
 * platform::guarded. Each class's StoredProperties extends its base's table with named setters,
 * built once on first use, so a stored definition goes through the same setters that code calls.
 * RegisterStdCtrlsClasses makes the classes known to the definition reader. Most setters return
 * early on an unchanged value and otherwise repaint or resize, so work happens only on a real
 * change.
 */
#include "StdCtrls.h"

#include "ComCtrls.h"
#include "Menus.h"
#include "qt/WidgetBridge.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include <map>

// --- TLabel ---

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    ControlStyle = csClickEvents | csSetCaption | csReplicatable | csDoubleClicks;
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
}

// Alignment changes only how the caption is drawn, so the label repaints without resizing.
void TLabel::SetAlignment(TAlignment value) {
    if (value == FAlignment)
        return;
    FAlignment = value;
    Invalidate();
}

// Wrapping changes the measured size, so the label resizes before it repaints.
void TLabel::SetWordWrap(bool value) {
    if (value == FWordWrap)
        return;
    FWordWrap = value;
    AdjustSize();
    Invalidate();
}

void TLabel::SetTransparent(bool value) {
    if (value == FTransparent)
        return;
    FTransparent = value;
    Invalidate();
}

void TLabel::SetColor(TColor value) {
    // Once a colour is set, Paint stops borrowing the parent's colour.
    FParentColor = false;
    TGraphicControl::SetColor(value);
}

void TLabel::SetCaption(const std::string& value) {
    // An unchanged caption skips both the base setter and the resize.
    if (value == Caption())
        return;
    TGraphicControl::SetCaption(value);
    AdjustSize();
}

// A new font changes the caption's measured size.
void TLabel::FontChanged() {
    AdjustSize();
    Invalidate();
}

bool TLabel::CanAutoSize(int& newWidth, int& newHeight) {
    switch (Align()) {
    // A client-aligned label is never resized to fit its caption.
    case alClient:
        return false;
    case alTop:
    case alBottom:
        // Top and bottom alignment fix the width, so only the height follows the caption, measured
        // at that width when wrapping. At least 1 is passed, because 0 is the value used here for
        // no wrapping.
        newHeight = MeasureText(Font(), Caption(), FWordWrap ? std::max(1, newWidth) : 0).Height;
        return true;
    case alLeft:
    case alRight:
        // Left and right alignment fix the height, so only the unwrapped width follows the
        // caption.
        newWidth = MeasureText(Font(), Caption()).Width;
        return true;
    default: {
        TSize size = MeasureText(Font(), Caption(), FWordWrap ? std::max(1, newWidth) : 0);
        // A wrapping label keeps its width and changes only its height, so a label 120 wide stays
        // 120 wide however long its caption is.
        if (!FWordWrap)
            newWidth = size.Width;
        newHeight = size.Height;
        return true;
    }
    }
}

void TLabel::Paint() {
    TCanvas& canvas = Canvas();
    TRect area = ClientRect();
    if (!FTransparent) {
        // While the label's own colour is unset, the parent's colour is used, if there is a
        // parent.
        canvas.Brush.Color = FParentColor && Parent() != nullptr ? Parent()->Color() : Color();
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(area);
    }
    canvas.Font = Font();
    canvas.TextRect(area, Caption(), FAlignment, FWordWrap);
}

const TStoredProperties& TLabel::StoredProperties() const {
    // Built once and shared by every label.
    static const std::map<std::string, TAlignment> alignmentNames = {
        {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
    static const TStoredProperties properties =
        TStoredProperties::Of<TLabel>(&TGraphicControl::StoredProperties(),
                                      {
                                          {"Alignment",
                                           [](TLabel& label, const StoredValue& value, PropertyResolver&) {
                                               label.SetAlignment(value.asEnum(alignmentNames));
                                           }},
                                          {"WordWrap",
                                           [](TLabel& label, const StoredValue& value, PropertyResolver&) {
                                               label.SetWordWrap(value.asBoolean());
                                           }},
                                          {"Transparent",
                                           [](TLabel& label, const StoredValue& value, PropertyResolver&) {
                                               label.SetTransparent(value.asBoolean());
                                           }},
                                      });
    return properties;
}

// --- TCustomPanel ---

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    ControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque |
                   csDoubleClicks | csReplicatable;
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
    if (value != FBevelOuter) {
        FBevelOuter = value;
        Invalidate();
    }
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
    if (value != FBevelInner) {
        FBevelInner = value;
        Invalidate();
    }
}

void TCustomPanel::SetBevelWidth(int value) {
    if (value != FBevelWidth) {
        FBevelWidth = value;
        Invalidate();
    }
}

void TCustomPanel::SetBorderWidth(int value) {
    if (value != FBorderWidth) {
        FBorderWidth = value;
        Invalidate();
    }
}

namespace {
// Draws a raised or lowered frame of the given width inside rect and shrinks rect by it.
void drawBevel(TCanvas& canvas, TRect& rect, TBevelCut cut, int width) {
    // bvNone draws nothing and leaves the rect unchanged.
    if (cut == bvNone)
        return;
    // Raised is light at top-left and grey at bottom-right, and lowered swaps the two.
    TColor topLeft = cut == bvRaised ? ColorToRGB(clWhite) : RGB(160, 160, 160);
    TColor bottomRight = cut == bvRaised ? RGB(160, 160, 160) : ColorToRGB(clWhite);
    // bvSpace keeps the width but draws it in the face colour.
    if (cut == bvSpace)
        topLeft = bottomRight = ColorToRGB(clBtnFace);
    canvas.Pen.Style = psClear;
    // Each pass draws a one-pixel ring and shrinks the rect by one pixel on every side. For
    // example, width 2 turns (0, 0, 100, 40) into (2, 2, 98, 38).
    for (int i = 0; i < width; ++i) {
        canvas.Brush.Color = topLeft;
        // Top and left edges come first, so the bottom and right edges drawn next cover the
        // corners where the two colours meet.
        canvas.FillRect({rect.Left, rect.Top, rect.Right, rect.Top + 1});
        canvas.FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom});
        canvas.Brush.Color = bottomRight;
        canvas.FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom});
        canvas.FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom});
        rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
}
} // namespace

// Fills the background, draws the outer bevel, steps in by BorderWidth, draws the inner bevel, and
// centres the caption in what remains.
void TCustomPanel::Paint() {
    TCanvas& canvas = Canvas();
    TRect rect = ClientRect();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(rect);
    drawBevel(canvas, rect, FBevelOuter, FBevelWidth);
    // The border stays in the fill colour, between the two bevels.
    rect = {rect.Left + FBorderWidth, rect.Top + FBorderWidth, rect.Right - FBorderWidth,
            rect.Bottom - FBorderWidth};
    drawBevel(canvas, rect, FBevelInner, FBevelWidth);
    if (!Caption().empty()) {
        canvas.Font = Font();
        canvas.Brush.Style = bsClear;
        // For example, a caption 40 wide in a rect from 2 to 102 starts at 2 + (100 - 40) / 2 =
        // 32.
        canvas.TextOut(rect.Left + (rect.Width() - canvas.TextWidth(Caption())) / 2,
                       rect.Top + (rect.Height() - canvas.TextHeight(Caption())) / 2, Caption());
    }
}

namespace {
// Shared by the BevelOuter and BevelInner setters.
const std::map<std::string, TBevelCut> bevelNames = {
    {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
}

const TStoredProperties& TCustomPanel::StoredProperties() const {
    static const TStoredProperties properties = TStoredProperties::Of<TCustomPanel>(
        &TCustomControl::StoredProperties(),
        {
            {"BevelOuter",
             [](TCustomPanel& panel, const StoredValue& value, PropertyResolver&) {
                 panel.SetBevelOuter(value.asEnum(bevelNames));
             }},
            {"BevelInner",
             [](TCustomPanel& panel, const StoredValue& value, PropertyResolver&) {
                 panel.SetBevelInner(value.asEnum(bevelNames));
             }},
            {"BevelWidth",
             [](TCustomPanel& panel, const StoredValue& value, PropertyResolver&) {
                 panel.SetBevelWidth(value.asInteger());
             }},
            {"BorderWidth",
             [](TCustomPanel& panel, const StoredValue& value, PropertyResolver&) {
                 panel.SetBorderWidth(value.asInteger());
             }},
            {"FullRepaint",
             [](TCustomPanel& panel, const StoredValue& value, PropertyResolver&) {
                 panel.FullRepaint = value.asBoolean();
             }},
        });
    return properties;
}

// --- TCheckBox ---

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner, new QCheckBox()) {
    TabStop = true;
    SetBounds(0, 0, 97, 17);
    // Every change of the box that does not come through SetChecked: a click, the space key,
    // assistive technology's toggle action (which toggles the box without clicking it). Each fires
    // OnClick once, as a click does.
    QObject::connect(CheckBoxWidget(), &QCheckBox::toggled, [this](bool checked) {
        // Ignores toggles that only confirm the state already held.
        if (checked == FChecked)
            return;
        // FChecked is updated before Click, so an OnClick handler reads the new state.
        platform::guarded([&] {
            FChecked = checked;
            Click();
        });
    });
}

QCheckBox* TCheckBox::CheckBoxWidget() const {
    return static_cast<QCheckBox*>(Widget());
}

void TCheckBox::SetChecked(bool value) {
    if (value == FChecked)
        return;
    FChecked = value;
    {
        // Blocking the widget's signals keeps the toggled handler from firing Click a second time.
        QSignalBlocker blocker(CheckBoxWidget());
        CheckBoxWidget()->setChecked(value);
    }
    // Changes made in code, including those from a stored definition, also fire Click once, but
    // only on a real change.
    Click();
}

void TCheckBox::SetCaption(const std::string& value) {
    TWinControl::SetCaption(value);
    CheckBoxWidget()->setText(QString::fromStdString(value));
}

const TStoredProperties& TCheckBox::StoredProperties() const {
    static const TStoredProperties properties = TStoredProperties::Of<TCheckBox>(
        &TWinControl::StoredProperties(),
        {
            {"Checked",
             [](TCheckBox& check, const StoredValue& value, PropertyResolver&) {
                 check.SetChecked(value.asBoolean());
             }},
        });
    return properties;
}

// --- TButton ---

namespace {
// Enter on a button that has the focus presses that button, whichever is the window's default, as
// on the desktop the program was made for. Qt's button takes the key for itself and does nothing
// with it, so the window's Enter shortcut would never hear it either.
class EnterPressesFocusedButton : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only Return or keypad Enter, with no modifier besides the keypad one, is handled. Every
        // other event passes through.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Keep the key for the button: it arrives as a key press next.
            event->accept();
            return true;
        }
        // Holding the key down clicks once, not once per repeat.
        if (!key->isAutoRepeat())
            static_cast<QPushButton*>(watched)->click();
        return true;
    }
};
} // namespace

TButton::TButton(TComponent* owner) : TWinControl(owner, new QPushButton()) {
    TabStop = true;
    SetBounds(0, 0, 75, 25);
    // The button's own default look would follow Qt's dialogs; Enter and Esc are ours to route.
    ButtonWidget()->setAutoDefault(false);
    // Parented to the button, so the filter is freed with it.
    ButtonWidget()->installEventFilter(new EnterPressesFocusedButton(ButtonWidget()));
    QObject::connect(ButtonWidget(), &QPushButton::clicked,
                     [this] { platform::guarded([this] { Click(); }); });
}

TButton::~TButton() {
    // A shortcut may be the one whose signal freed the button.
    for (QShortcut* shortcut : FShortcuts) {
        // Disconnected first, so a shortcut still awaiting deletion can no longer call into this
        // button.
        shortcut->disconnect();
        shortcut->deleteLater();
    }
}

QPushButton* TButton::ButtonWidget() const {
    return static_cast<QPushButton*>(Widget());
}

void TButton::SetCaption(const std::string& value) {
    TWinControl::SetCaption(value);
    ButtonWidget()->setText(QString::fromStdString(value));
}

void TButton::SetDefault(bool value) {
    if (value == FDefault)
        return;
    FDefault = value;
    // Enter handling comes from the shortcuts UpdateShortcuts creates, not from Qt's
    // default-button role.
    ButtonWidget()->setDefault(value);
    UpdateShortcuts();
}

void TButton::SetCancel(bool value) {
    if (value == FCancel)
        return;
    FCancel = value;
    UpdateShortcuts();
}

void TButton::UpdateShortcuts() {
    // Rebuilds the shortcuts from scratch, so a button that is both default and cancel holds
    // three: Return, Enter and Escape. Old ones are disconnected and deleted later, as in the
    // destructor.
    for (QShortcut* shortcut : FShortcuts) {
        shortcut->disconnect();
        shortcut->deleteLater();
    }
    FShortcuts.clear();
    std::vector<QKeySequence> keys;
    if (FDefault) {
        keys.emplace_back(Qt::Key_Return);
        keys.emplace_back(Qt::Key_Enter);
    }
    if (FCancel)
        keys.emplace_back(Qt::Key_Escape);
    for (const QKeySequence& key : keys) {
        // Window-wide, so the key acts wherever the focus is in the button's window, unless a
        // focused button's filter keeps Enter for itself.
        auto* shortcut = new QShortcut(key, ButtonWidget(), nullptr, nullptr, Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated,
                         [this] { platform::guarded([this] { KeyShortcut(); }); });
        FShortcuts.push_back(shortcut);
    }
}

void TButton::KeyShortcut() {
    // The key clicks only when CanFocus agrees.
    if (CanFocus())
        Click();
}

const TStoredProperties& TButton::StoredProperties() const {
    static const TStoredProperties properties =
        TStoredProperties::Of<TButton>(&TWinControl::StoredProperties(),
                                       {
                                           {"Default",
                                            [](TButton& button, const StoredValue& value, PropertyResolver&) {
                                                button.SetDefault(value.asBoolean());
                                            }},
                                           {"Cancel",
                                            [](TButton& button, const StoredValue& value, PropertyResolver&) {
                                                button.SetCancel(value.asBoolean());
                                            }},
                                       });
    return properties;
}

// --- TMemo ---

TMemo::TMemo(TComponent* owner) : TWinControl(owner, new QPlainTextEdit()) {
    TabStop = true;
    SetBounds(0, 0, 185, 89);
    SetColor(clWindow);
    // Scroll bars start hidden until SetScrollBars shows them.
    EditWidget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditWidget()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QPlainTextEdit* TMemo::EditWidget() const {
    return static_cast<QPlainTextEdit*>(Widget());
}

namespace {
// Qt lays out a line without spaces in a time that grows with the square of its length when it
// wraps it, and shapes every character of a line it does not wrap: one line of a million
// characters would hold the window for minutes. The box shows a line up to this many characters,
// then an ellipsis; Lines() and Text() keep it whole.
constexpr qsizetype longestShownLine = 10000;

QString shownLine(const std::string& line) {
    QString text = QString::fromStdString(line);
    // For example, a line of 10001 UTF-16 units is shown as its first 10000 units and an ellipsis.
    // When unit 10000 is a high surrogate, only the first 9999 are shown.
    if (text.size() <= longestShownLine)
        return text;
    qsizetype length = longestShownLine;
    // Never half a character outside the Basic Multilingual Plane.
    if (text[length - 1].isHighSurrogate())
        --length;
    text.truncate(length);
    text += QChar(0x2026);
    return text;
}
} // namespace

void TMemo::SetLines(const std::vector<std::string>& value) {
    // FLines keeps the full lines, and only the widget gets the shortened ones.
    FLines = value;
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(FLines.size()));
    for (const std::string& line : FLines)
        shown.append(shownLine(line));
    EditWidget()->setPlainText(shown.join(QChar('\n')));
}

std::string TMemo::ShownText() const {
    // Reads the widget, so the result has the shortened lines and any user edits, unlike Text().
    return EditWidget()->toPlainText().toStdString();
}

std::string TMemo::Text() const {
    std::string text;
    // Joins the lines with LF, and no lines give an empty string.
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += FLines[i];
    }
    return text;
}

void TMemo::SetText(const std::string& value) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        // CR LF, a lone CR and a lone LF each end a line. So "a\r\nb\rc\n" gives "a", "b", "c" and
        // a final empty line.
        size_t end = value.find_first_of("\r\n", start);
        lines.push_back(value.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        // CR LF is checked for so that it counts as one break, not two.
        start = end + (value.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    SetLines(lines);
}

void TMemo::SetReadOnly(bool value) {
    FReadOnly = value;
    EditWidget()->setReadOnly(value);
}

void TMemo::SetScrollBars(TScrollStyle value) {
    FScrollBars = value;
    // As on the desktop the program was made for, a memo's scroll bar is there even when the text fits.
    bool vertical = value == ssVertical || value == ssBoth;
    bool horizontal = value == ssHorizontal || value == ssBoth;
    EditWidget()->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    EditWidget()->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Without a horizontal bar, lines wrap at the box's width.
    EditWidget()->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

const TStoredProperties& TMemo::StoredProperties() const {
    static const std::map<std::string, TScrollStyle> scrollNames = {
        {"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}};
    static const TStoredProperties properties = TStoredProperties::Of<TMemo>(
        &TWinControl::StoredProperties(), {
                                              {"Lines.Strings",
                                               [](TMemo& memo, const StoredValue& value, PropertyResolver&) {
                                                   // The whole list of lines is replaced at once.
                                                   memo.SetLines(value.asStringList());
                                               }},
                                              {"ReadOnly",
                                               [](TMemo& memo, const StoredValue& value, PropertyResolver&) {
                                                   memo.SetReadOnly(value.asBoolean());
                                               }},
                                              {"ScrollBars",
                                               [](TMemo& memo, const StoredValue& value, PropertyResolver&) {
                                                   memo.SetScrollBars(value.asEnum(scrollNames));
                                               }},
                                          });
    return properties;
}

// Each class registered here can then be named by a board definition.
void RegisterStdCtrlsClasses() {
    ClassRegistry::Register<TLabel>();
    ClassRegistry::Register<TPanel>();
    ClassRegistry::Register<TCheckBox>();
    ClassRegistry::Register<TButton>();
    ClassRegistry::Register<TMemo>();
}
