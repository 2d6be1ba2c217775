// The circles' side of the board's menus and of the guided tour: each circle lists itself in its
// type's menu as it first paints, its entry opens and pins its popup, and the popup's Previous and
// Next walk the menus in order.
#include "BoardHighlight.h"

#include "BoardImage.h"
#include "PopupForm.h"

#include "platform/Forms.h"
#include "platform/Menus.h"

#include <string>
#include <vector>

const char* TBoardHighlight::MenuCaptionOfType(THighlightType type) {
    switch (type) {
    case htOptions:
        return "&Options";
    case htCalibration:
        return "&Calibration";
    case htSettings:
        break;
    }
    return "&Settings";
}

namespace {
const char* MenuNameOfType(THighlightType type) {
    switch (type) {
    case htOptions:
        return "Options";
    case htCalibration:
        return "Calibration";
    case htSettings:
        break;
    }
    return "Settings";
}

// The top-level captions a new type menu goes before, so that the bar reads Settings,
// Calibration, Options, Help whatever order the circles first paint in.
std::vector<std::string> CaptionsAfterType(THighlightType type) {
    switch (type) {
    case htSettings:
        return {"&Calibration", "&Options", "&Help"};
    case htCalibration:
        return {"&Options", "&Help"};
    case htOptions:
        break;
    }
    return {"&Help"};
}
} // namespace

void TBoardHighlight::SetBoardMenu(TMainMenu* menu) {
    FBoardMenu = menu;
}

TMenuItem* TBoardHighlight::NewMenuItem(const std::string& stem) const {
    TComponent* owner = FBoardMenu->Owner();
    // A title without any letter gives no stem; its entry is still named as an identifier.
    const std::string base = stem.empty() ? "MenuItem" : stem;
    int k = 1;
    while (owner != nullptr && owner->FindComponent(base + std::to_string(k)) != nullptr)
        ++k;
    auto* item = new TMenuItem(owner);
    item->SetName(base + std::to_string(k));
    return item;
}

void TBoardHighlight::BuildMenuEntry() {
    if (FBoardMenu == nullptr)
        return;
    const std::string caption = MenuCaptionOfType(FHighlightType);
    TMenuItem* bar = FBoardMenu->Items();
    const int count = bar->Count();
    auto addEntry = [this](TMenuItem* typeMenu) {
        TMenuItem* entry = NewMenuItem(FNameStem);
        entry->SetCaption(FTitle);
        BindMenuEntry(entry);
        typeMenu->Add(entry);
    };
    for (int i = 0; i < count; ++i) {
        TMenuItem* typeMenu = bar->Items(i);
        if (typeMenu->Caption() != caption)
            continue;
        for (int j = 0; j < typeMenu->Count(); ++j) {
            // A linked circle has made the entry already.
            if (typeMenu->Items(j)->Caption() == FTitle)
                return;
        }
        if (!FTitle.empty())
            addEntry(typeMenu);
        return;
    }
    TMenuItem* typeMenu = NewMenuItem(MenuNameOfType(FHighlightType));
    typeMenu->SetCaption(caption);
    const std::vector<std::string> after = CaptionsAfterType(FHighlightType);
    int index = count;
    for (int i = 0; i < count; ++i) {
        if (std::find(after.begin(), after.end(), bar->Items(i)->Caption()) != after.end()) {
            index = i;
            break;
        }
    }
    bar->Insert(index, typeMenu);
    if (!FTitle.empty())
        addEntry(typeMenu);
}

TMenuItem* TBoardHighlight::OwnMenuEntry() const {
    if (FBoardMenu == nullptr)
        return nullptr;
    const std::string caption = MenuCaptionOfType(FHighlightType);
    TMenuItem* bar = FBoardMenu->Items();
    for (int i = 0; i < bar->Count(); ++i) {
        TMenuItem* typeMenu = bar->Items(i);
        if (typeMenu->Caption() != caption)
            continue;
        for (int j = 0; j < typeMenu->Count(); ++j)
            if (typeMenu->Items(j)->Caption() == FTitle)
                return typeMenu->Items(j);
    }
    return nullptr;
}

void TBoardHighlight::SetMenuCheck(bool checked) {
    if (TMenuItem* entry = OwnMenuEntry())
        entry->SetChecked(checked);
}

void TBoardHighlight::MenuItemClick(TObject* Sender) {
    if (auto* item = dynamic_cast<TMenuItem*>(Sender); item != nullptr && item->Checked()) {
        if (FPopup != nullptr)
            FPopup->Close();
        else if (ParentIsBoardImage())
            ForEachLinkedCircle([Sender](TBoardHighlight* circle) {
                if (circle->FPopup != nullptr)
                    circle->MenuItemClick(Sender);
            });
        return;
    }
    // As if the pointer came and went: the enter opens the group's popup, the pin keeps it.
    Perform(CM_MOUSEENTER, 0, 0);
    PinGroup();
    Perform(CM_MOUSELEAVE, 0, 0);
}

void TBoardHighlight::NextClick(TObject*) {
    StepThroughMenu(1);
}

void TBoardHighlight::PreviousClick(TObject*) {
    StepThroughMenu(-1);
}

void TBoardHighlight::StepThroughMenu(int step) {
    TMenuItem* entry = OwnMenuEntry();
    if (entry == nullptr)
        return;
    TMenuItem* typeMenu = entry->Parent();
    const int count = typeMenu->Count();
    TMenuItem* target = typeMenu->Items((entry->MenuIndex() + step + count) % count);
    if (FPopup != nullptr)
        FPopup->Close();
    // With this circle as the sender, the target's command always opens, never closes.
    if (TNotifyEvent handler = target->OnClick)
        handler(this);
}
