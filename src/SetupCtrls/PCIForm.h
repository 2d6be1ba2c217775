// TPCIForm: the installed-card window, listing one line per card of the family found in the
// computer. The setup supporter builds it when its host supplies card texts. The main window owns
// it; closing it only hides it.
#pragma once

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

class TPCIForm : public TForm {
    PLATFORM_CLASS(TPCIForm, TForm)
public:
    explicit TPCIForm(TComponent* owner);

    // Built by CreateControls, which the window owns as components; each link empties when its
    // control is freed.
    TComponentLink<TMemo> PCIMemo;
    TComponentLink<TButton> CloseButton;

    // Builds the (empty) card memo and the Close button, whose click runs closeClick, and fits the
    // client area around them.
    void CreateControls(TNotifyEvent closeClick);
};
