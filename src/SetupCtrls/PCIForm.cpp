#include "PCIForm.h"

TPCIForm::TPCIForm(TComponent* owner) : TForm(owner) {}

void TPCIForm::CreateControls(TNotifyEvent closeClick) {
    PCIMemo = new TMemo(this);
    PCIMemo->SetName("PCIMemo");
    PCIMemo->SetParent(this);
    PCIMemo->SetBounds(8, 8, 305, 89);
    TFont memoFont = PCIMemo->Font();
    memoFont.Name = "Tahoma";
    memoFont.SetSize(10);
    memoFont.Style = fsBold;
    PCIMemo->SetFont(memoFont);
    PCIMemo->SetReadOnly(true);
    PCIMemo->SetScrollBars(ssVertical);

    CloseButton = new TButton(this);
    CloseButton->SetName("CloseButton");
    CloseButton->SetParent(this);
    // Centred on the window's outer width as it is before the fitting below, and not centred
    // again afterwards: the button ends up a little left of the middle.
    CloseButton->SetBounds((Width() - 73) / 2, 105, 73, 25);
    CloseButton->SetCancel(true);
    CloseButton->SetCaption("Close");
    CloseButton->TabOrder = 0;
    CloseButton->OnClick = std::move(closeClick);
    SetActiveControl(CloseButton);

    FitClientToChildren();
    PCIMemo->SetAnchors(akLeft | akTop | akRight | akBottom);
    CloseButton->SetAnchors(akBottom);
}

