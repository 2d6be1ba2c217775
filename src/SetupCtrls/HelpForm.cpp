/*
 * Builds the help window: a centred bold heading, a read-only rich-text box showing the given RTF,
 * and a Start button that is both default and cancel. The client area is fitted around these, then
 * scaled up by ScreenScale. Start hides the window and sends WM_STARTTOUR to the first board image
 * among the main window's direct controls.
 */
#include "HelpForm.h"

#include "BoardImage.h"

#include <algorithm>

namespace {
constexpr TColor helpBackground = 14540253; // light grey, RGB 221, 221, 221
} // namespace

THelpForm::THelpForm(TComponent* owner) : TForm(owner) {}

void THelpForm::CreateControls(const std::string& helpDocument) {
    HelpLabel = new TLabel(this);
    HelpLabel->SetName("HelpLabel");
    HelpLabel->SetParent(this);
    HelpLabel->SetAlign(alTop);
    HelpLabel->SetAlignment(taCenter);
    HelpLabel->SetCaption("How to use this program");
    TFont labelFont = HelpLabel->Font();
    labelFont.Name = "Verdana";
    labelFont.SetSize(12);
    labelFont.Style = fsBold;
    HelpLabel->SetFont(labelFont);

    HelpRich = new TRichEdit(this);
    HelpRich->SetName("HelpRich");
    HelpRich->SetParent(this);
    HelpRich->SetBounds(0, 24, 305, 73);
    HelpRich->SetReadOnly(true);
    HelpRich->SetScrollBars(ssVertical);
    HelpRich->SetColor(helpBackground);
    HelpRich->LoadFromString(helpDocument);

    StartButton = new TButton(this);
    StartButton->SetName("StartButton");
    StartButton->SetParent(this);
    StartButton->SetCaption("Start");
    // Only the top and size matter here; the left is set once the client width is final.
    StartButton->SetBounds(StartButton->Left(), 105, 173, 25);
    StartButton->SetDefault(true);
    StartButton->SetCancel(true);
    StartButton->TabOrder = 0;
    StartButton->OnClick = [this](TObject* sender) {
        StartButtonClick(sender);
    };
    SetActiveControl(StartButton);

    // Eight pixels are added below the fitted children as a bottom margin.
    SetClientWidth(HelpRich->Width());
    FitClientToChildren();
    SetClientHeight(ClientHeight() + 8);
    // The anchors are set after the layout, so the scaling below stretches the rich box and keeps
    // the button at the bottom edge.
    HelpRich->SetAnchors(akLeft | akTop | akRight | akBottom);
    StartButton->SetLeft((ClientWidth() - StartButton->Width()) / 2);
    StartButton->SetAnchors(akBottom);

    // The window only ever grows to suit a larger screen.
    double scale = ScreenScale();
    SetClientWidth(RoundHalfEven(ClientWidth() * scale));
    SetClientHeight(RoundHalfEven(ClientHeight() * scale));
}

double THelpForm::ScreenScale() {
    // For example, 1920 x 1080 gives min(2.4, 2.4) = 2.4, 1024 x 768 gives 1.28, and 640 x 480
    // gives 0.8, which is raised to 1.
    double scale = std::min(Screen->Height() / 450.0, Screen->Width() / 800.0);
    return scale >= 1.0 ? scale : 1.0;
}

void THelpForm::StartButtonClick(TObject*) {
    Hide();
    TForm* mainForm = Application->MainForm();
    if (mainForm == nullptr)
        return;
    // Only the main window's own controls are searched, and the tour starts at the first match
    // alone.
    for (int i = 0; i < mainForm->ControlCount(); ++i) {
        TControl* control = mainForm->Controls(i);
        if (control->InheritsFrom(TBoardImage::StaticClassName)) {
            control->Perform(WM_STARTTOUR, 0, 0);
            return;
        }
    }
}

