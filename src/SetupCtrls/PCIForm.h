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

    // Built by CreateControls; not owned here (the window owns them as components).
    TMemo* PCIMemo = nullptr;
    TButton* CloseButton = nullptr;

    // Builds the (empty) card memo and the Close button, whose click runs closeClick, and fits the
    // client area around them.
    void CreateControls(TNotifyEvent closeClick);

protected:
    void Notification(TComponent* component, TOperation operation) override;
};
