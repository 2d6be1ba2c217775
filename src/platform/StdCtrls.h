// The standard controls the program uses: labels, panels, check boxes, push buttons, memos and
// the status bar.
#pragma once

#include "Controls.h"

#include <string>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QShortcut;

// A caption without a window of its own: its parent paints it. With AutoSize it takes the size of
// its text (one line, or the lines its width allows with WordWrap); aligned to the top or bottom
// edge it keeps the width the alignment gives it and only its height follows the text. Unless
// Transparent it fills its area with its colour, which is its parent's until one is set.
class TLabel : public TGraphicControl {
    PLATFORM_CLASS(TLabel, TGraphicControl)
public:
    explicit TLabel(TComponent* owner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool ParentColor() const { return FParentColor; }
    void SetColor(TColor value) override;
    void SetCaption(const std::string& value) override;
    bool CanAutoSize(int& newWidth, int& newHeight) override;
    const TStoredProperties& StoredProperties() const override;
    // To assistive technology a label is a label with its caption as its name.
    TAccessibleRole AccessibleRole() const override { return arLabel; }

protected:
    void Paint() override;
    void FontChanged() override;

private:
    TAlignment FAlignment = taLeftJustify;
    bool FWordWrap = false;
    bool FTransparent = false;
    bool FParentColor = true;
};

// A windowed container that paints its background colour, its bevels and a centred caption.
class TCustomPanel : public TCustomControl {
    PLATFORM_CLASS(TCustomPanel, TCustomControl)
public:
    explicit TCustomPanel(TComponent* owner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    bool FullRepaint = true;

    const TStoredProperties& StoredProperties() const override;

protected:
    void Paint() override;

private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
};

class TPanel : public TCustomPanel {
    PLATFORM_CLASS(TPanel, TCustomPanel)
public:
    using TCustomPanel::TCustomPanel;
};

// A check box. Setting Checked to a new value fires OnClick once; so does every other change of the
// box (a user's click, the space key, assistive technology's toggle action); setting it to its
// current value does nothing.
class TCheckBox : public TWinControl {
    PLATFORM_CLASS(TCheckBox, TWinControl)
public:
    explicit TCheckBox(TComponent* owner);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    void SetCaption(const std::string& value) override;
    const TStoredProperties& StoredProperties() const override;

private:
    QCheckBox* CheckBoxWidget() const;
    bool FChecked = false;
};

// A push button. A default button answers Enter and a cancel button Esc anywhere in its window.
class TButton : public TWinControl {
    PLATFORM_CLASS(TButton, TWinControl)
public:
    explicit TButton(TComponent* owner);
    ~TButton() override;
    void SetCaption(const std::string& value) override;
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value);
    const TStoredProperties& StoredProperties() const override;

private:
    QPushButton* ButtonWidget() const;
    void UpdateShortcuts();
    // Clicks the button for its window's Enter or Esc key, when it can take a click.
    void KeyShortcut();
    bool FDefault = false;
    bool FCancel = false;
    std::vector<QShortcut*> FShortcuts; // owned by the widget
};

enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line text box whose text is kept as lines.
class TMemo : public TWinControl {
    PLATFORM_CLASS(TMemo, TWinControl)
public:
    explicit TMemo(TComponent* owner);
    const std::vector<std::string>& Lines() const { return FLines; }
    void SetLines(const std::vector<std::string>& value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    // The whole text as the box shows it, the lines joined by line breaks.
    std::string Text() const;
    // Replaces the lines with the text's lines, split at CR LF, LF or CR.
    void SetText(const std::string& value);
    // The text the box shows: a line longer than ten thousand characters is shown that far, then
    // an ellipsis.
    std::string ShownText() const;
    const TStoredProperties& StoredProperties() const override;

private:
    QPlainTextEdit* EditWidget() const;
    std::vector<std::string> FLines;
    bool FReadOnly = false;
    TScrollStyle FScrollBars = ssNone;
};

// Makes the classes of this file known to the definition reader.
void RegisterStdCtrlsClasses();
