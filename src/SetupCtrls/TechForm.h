// TTechForm: the technical-support window the setup supporter builds on the main window's first
// idle: how to reach the company's support, and a Close button. The main window owns it; closing
// it only hides it.
#pragma once

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <string>

class TTechForm : public TForm {
    PLATFORM_CLASS(TTechForm, TForm)
public:
    explicit TTechForm(TComponent* owner);

    // Built by CreateControls, which the window owns as components; each link empties when its
    // control is freed.
    TComponentLink<TMemo> TechMemo;
    TComponentLink<TButton> CloseButton;

    // Builds the memo showing supportText and the Close button, whose click runs closeClick, and
    // fits the client area around them.
    void CreateControls(const std::string& supportText, TNotifyEvent closeClick);
};
