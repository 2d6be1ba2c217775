/*
 * Drives a TRichEdit through its public calls and checks the QTextEdit behind Widget(): the text
 * shown, the character formats the RTF gives, and what Text() returns. Each test builds its own
 * box with no parent, loads content with LoadFromString, then reads formats one character at a
 * time through formatAt.
 */
#include "support/TestSupport.h"

#include "platform/RichEdit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The head of the help document with its colour table: a grey bold heading, then a paragraph
// that starts with yellow bold words.
const std::string helpHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
    "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;"
    "\\red255\\green64"
    "\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n{\\b Norvane TQ-5210 Series Settings "
    "Program}\\par\\par"
    "\\fs24\r\n{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and "
    "switches.\\par\\par\r\n"
    "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the "
    "configuration\\par\\par\r\n}";

// The character format at a position of the box's text.
QTextCharFormat formatAt(QTextEdit* edit, int position) {
    QTextCursor cursor(edit->document());
    // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
    // stands one past position; formatAt(edit, 0) reads the first character.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

TEST(RichEdit, ShowsTheDocumentsTextWithItsBoldColoursAndSizes) {
    TRichEdit box(nullptr);
    box.SetReadOnly(true);
    box.LoadFromString(helpHead);
    auto* edit = static_cast<QTextEdit*>(box.Widget());

    QString shown = edit->toPlainText();
    EXPECT_EQ(shown.toStdString(),
              "Norvane TQ-5210 Series Settings Program\n\nYellow circles provide information on "
              "configuring jumpers and switches.\n\nNote: Make sure to set the jumpers for each "
              "option group \u2014 the configuration\n");
    // Text() is expected to give the shown text back with each line end as CR LF, so "Program\n\n"
    // becomes "Program\r\n\r\n".
    EXPECT_EQ(box.Text(), shown.replace("\n", "\r\n").toStdString());

    QTextCharFormat heading = formatAt(edit, 0);
    EXPECT_EQ(heading.fontWeight(), QFont::Bold);
    EXPECT_EQ(heading.foreground().color(), QColor(64, 64, 64));
    // \fs32 is in half points, so the heading is 16 points; \cf0 picks the colour table's first
    // entry, 64,64,64.
    EXPECT_EQ(heading.fontPointSize(), 16.0);
    EXPECT_EQ(heading.fontFamilies().toStringList(), QStringList{"Verdana"});

    int yellow = shown.indexOf("Yellow");
    EXPECT_EQ(formatAt(edit, yellow).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(edit, yellow).foreground().color(), QColor(255, 255, 64));
    EXPECT_EQ(formatAt(edit, yellow).fontPointSize(), 12.0);
    int after = shown.indexOf("provide");
    EXPECT_EQ(formatAt(edit, after).fontWeight(), QFont::Normal);
    // Closing the yellow group restores the paragraph's format: normal weight and colour entry 0.
    EXPECT_EQ(formatAt(edit, after).foreground().color(), QColor(64, 64, 64));
    EXPECT_EQ(formatAt(edit, shown.indexOf("Note")).fontPointSize(), 16.0);
    EXPECT_TRUE(edit->isReadOnly());
}

TEST(RichEdit, LoadingAgainReplacesTheContentAndPlainTextIsShownAsLines) {
    TRichEdit box(nullptr);
    box.LoadFromString(helpHead);
    // Text that does not open as RTF is shown as it stands, braces and control words included,
    // with CR LF read as one line break.
    box.LoadFromString("first line\r\nsecond {\\b line}");
    auto* edit = static_cast<QTextEdit*>(box.Widget());
    EXPECT_EQ(edit->toPlainText().toStdString(), "first line\nsecond {\\b line}");
    // Normal weight at position 0 shows that the first load's bold heading did not survive the
    // replacement.
    EXPECT_EQ(formatAt(edit, 0).fontWeight(), QFont::Normal);
}

TEST(RichEdit, TheBackgroundIsTheControlsColour) {
    TRichEdit box(nullptr);
    box.SetColor(14540253);
    EXPECT_EQ(box.Widget()->palette().color(QPalette::Base), QColor(221, 221, 221));
}

} // namespace
