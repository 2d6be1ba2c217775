/*
 * Shows a RichTextDocument in a QTextEdit. LoadFromString parses its input into FDocument, either
 * through ParseRichText or line by line, and ShowDocument then rebuilds the widget from that
 * document. Document() and Text() therefore report what was loaded, not what the widget currently
 * holds. The setters keep a field and the widget in step, and StoredProperties adds ReadOnly to
 * the properties TWinControl already reads.
 */
#include "RichEdit.h"

#include "qt/QtConversions.h"

#include <QTextCursor>
#include <QTextEdit>

TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner, new QTextEdit()) {
    TabStop = true;
    SetBounds(0, 0, 185, 89);
    TextWidget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextWidget()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TextWidget()->setLineWrapMode(QTextEdit::WidgetWidth);
    // Text pasted or dropped into the box is taken in as plain text.
    TextWidget()->setAcceptRichText(false);
    SetColor(clWindow);
}

QTextEdit* TRichEdit::TextWidget() const {
    return static_cast<QTextEdit*>(Widget());
}

void TRichEdit::LoadFromString(std::string_view text) {
    if (text.starts_with("{\\rtf")) {
        FDocument = ParseRichText(text);
    } else {
        // Each line, ended by LF or CR LF, becomes a paragraph with at most one unformatted run,
        // and an empty line becomes a paragraph with no runs. For example, "a\r\nb\n" gives "a",
        // "b" and a final empty paragraph, and "" gives one empty paragraph.
        FDocument = {};
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            RichTextParagraph paragraph;
            if (!line.empty()) {
                RichTextRun run;
                run.Text = line;
                paragraph.Runs.push_back(std::move(run));
            }
            FDocument.Paragraphs.push_back(std::move(paragraph));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }
    ShowDocument();
}

void TRichEdit::ShowDocument() {
    QTextEdit* edit = TextWidget();
    edit->clear();
    QTextCursor cursor(edit->document());
    bool first = true;
    for (const RichTextParagraph& paragraph : FDocument.Paragraphs) {
        // The cleared document already holds one block, so a new block is opened only between
        // paragraphs.
        if (!first)
            cursor.insertBlock();
        first = false;
        for (const RichTextRun& run : paragraph.Runs) {
            QTextCharFormat format;
            if (!run.FontName.empty())
                format.setFontFamilies({QString::fromStdString(run.FontName)});
            format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
            // HalfPoints counts half points, so the default 24 gives 12 points.
            format.setFontPointSize(run.HalfPoints / 2.0);
            // The automatic colour sets no foreground, so such text takes the palette's text
            // colour.
            if (run.Color != clWindowText)
                format.setForeground(platform::toQColor(run.Color));
            cursor.insertText(QString::fromStdString(run.Text), format);
        }
    }
    // Leaves the caret and the view at the top of the new content.
    edit->moveCursor(QTextCursor::Start);
}

void TRichEdit::SetReadOnly(bool value) {
    FReadOnly = value;
    TextWidget()->setReadOnly(value);
}

void TRichEdit::SetScrollBars(TScrollStyle value) {
    FScrollBars = value;
    bool vertical = value == ssVertical || value == ssBoth;
    bool horizontal = value == ssHorizontal || value == ssBoth;
    TextWidget()->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Text wraps at the box's width unless the box can scroll sideways.
    TextWidget()->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    TextWidget()->setLineWrapMode(horizontal ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
}

void TRichEdit::SetColor(TColor value) {
    TWinControl::SetColor(value);
    QPalette palette = TextWidget()->palette();
    // Base is the palette role for the background of the text area.
    palette.setColor(QPalette::Base, platform::toQColor(value));
    TextWidget()->setPalette(palette);
}

const TStoredProperties& TRichEdit::StoredProperties() const {
    // Built once on first use and chained to TWinControl's table, so the base's properties are
    // read as well.
    static const TStoredProperties properties = TStoredProperties::Of<TRichEdit>(
        &TWinControl::StoredProperties(),
        {
            {"ReadOnly",
             [](TRichEdit& edit, const StoredValue& value, PropertyResolver&) {
                 edit.SetReadOnly(value.asBoolean());
             }},
        });
    return properties;
}
