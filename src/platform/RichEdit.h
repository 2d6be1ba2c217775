// A rich-text box: shows a document read from RTF (our own reader, RichText.h) with its fonts,
// bold text, sizes and colours, wrapped to the box's width with a vertical scroll bar as needed.
#pragma once

#include "Controls.h"
#include "RichText.h"
#include "StdCtrls.h"

#include <string_view>

class QTextEdit;

class TRichEdit : public TWinControl {
    PLATFORM_CLASS(TRichEdit, TWinControl)
public:
    explicit TRichEdit(TComponent* owner);

    // Replaces the content: RTF text (beginning "{\rtf") is read as rich text, anything else is
    // shown as plain lines.
    void LoadFromString(std::string_view text);
    const RichTextDocument& Document() const { return FDocument; }
    // The shown text, paragraphs separated by CR LF.
    std::string Text() const { return FDocument.PlainText(); }

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    // The scroll bars the box may show; each appears only when the text needs it.
    void SetScrollBars(TScrollStyle value);
    void SetColor(TColor value) override;
    const TStoredProperties& StoredProperties() const override;

private:
    QTextEdit* TextWidget() const;
    void ShowDocument();
    RichTextDocument FDocument;
    bool FReadOnly = false;
    TScrollStyle FScrollBars = ssVertical; // what the constructor sets up
};
