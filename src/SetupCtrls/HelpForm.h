// THelpForm: the help window the setup supporter builds on the main window's first idle. It
// explains the colours of the circles and its Start button begins the guided tour. The main
// window owns it; closing it only hides it.
#pragma once

#include "platform/Forms.h"
#include "platform/RichEdit.h"
#include "platform/StdCtrls.h"

#include <string>

class THelpForm : public TForm {
    PLATFORM_CLASS(THelpForm, TForm)
public:
    explicit THelpForm(TComponent* owner);

    // Built by CreateControls, which the window owns as components; each link empties when its
    // control is freed. The help window has no Close button: CloseButton stays empty.
    TComponentLink<TRichEdit> HelpRich;
    TComponentLink<TLabel> HelpLabel;
    TComponentLink<TButton> CloseButton;
    TComponentLink<TButton> StartButton;

    // Builds the heading, the rich-text box showing helpDocument (RTF) and the Start button, fits
    // the client area around them and scales it to the screen.
    void CreateControls(const std::string& helpDocument);

    // Hides the window and starts the tour at the first board image among the main window's own
    // controls; without one the window is merely hidden.
    void StartButtonClick(TObject* Sender);

    // The factor the help window's client area grows by on the current screen: the screen's size
    // against 800 x 450, never below 1.
    static double ScreenScale();
};
