#include "BoardRender.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "template.h"

#include "platform/Forms.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// Lets the program handle its events until condition holds; false when it has not after a while.
bool waitFor(const std::function<bool()>& condition) {
    using namespace std::chrono_literals;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::vector<TBoardHighlight*> circlesOf(const TForm& form) {
    std::vector<TBoardHighlight*> circles;
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* circle = TBoardHighlight::AsBoardHighlight(dynamic_cast<TControl*>(form.Components(i))))
            circles.push_back(circle);
    return circles;
}

// Linked circles share one popup, created by whichever of them was entered first.
TPopupForm* visiblePopupOfGroup(TBoardHighlight& circle) {
    if (circle.Popup() != nullptr && circle.Popup()->Visible())
        return circle.Popup();
    if (!circle.ParentIsBoardImage())
        return nullptr;
    for (int i = 0; i < circle.Parent()->ControlCount(); ++i) {
        TBoardHighlight* other = TBoardHighlight::AsBoardHighlight(circle.Parent()->Controls(i));
        if (other != nullptr && other->IsLinkedTo(&circle) && other->Popup() != nullptr &&
            other->Popup()->Visible())
            return other->Popup();
    }
    return nullptr;
}

std::string saveImage(const TForm& window, const std::string& directory, const std::string& name,
                      std::vector<std::string>& errors) {
    std::string fileName = (std::filesystem::path(directory) / (name + ".png")).string();
    if (window.SaveImage(fileName))
        return fileName;
    errors.push_back("cannot write " + fileName);
    return {};
}

} // namespace

std::vector<RenderedImage> RenderBoard(TMainForm& form, const std::string& directory,
                                       std::vector<std::string>& errors) {
    std::error_code failure;
    std::filesystem::create_directories(directory, failure);
    if (failure) {
        errors.push_back("cannot create " + directory + ": " + failure.message());
        return {};
    }

    std::vector<TBoardHighlight*> circles = circlesOf(form);
    form.Show();
    // A circle builds its looks from the photo beneath it at its first paint, after the board has
    // centred itself; the picture is worth taking only then.
    waitFor([&] {
        return std::all_of(circles.begin(), circles.end(), [](TBoardHighlight* circle) {
            return !circle->Showing() || circle->Initialized();
        });
    });
    Application->ProcessMessages();

    std::string name = form.Name().empty() ? std::string("MainForm") : form.Name();
    std::vector<RenderedImage> images{{name, saveImage(form, directory, name, errors)}};
    for (TBoardHighlight* circle : circles) {
        circle->Perform(CM_MOUSEENTER, 0, 0);
        TPopupForm* popup = visiblePopupOfGroup(*circle);
        if (popup == nullptr) {
            images.push_back({circle->Name(), {}});
            continue;
        }
        // The popup gives its panel the focus once shown; its circles then take the bright look.
        waitFor([&] { return popup->Active(); });
        Application->ProcessMessages();
        images.push_back({circle->Name(), saveImage(*popup, directory, circle->Name(), errors)});
        popup->Close();
        waitFor([&] { return !popup->Visible(); });
    }
    return images;
}
