#include "BoardRender.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "template.h"

#include "platform/Forms.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

constexpr int waitSeconds = 5;

// Lets the program handle its events until condition holds; false when it has not after a while.
bool waitFor(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string describeSize(const TControl& control) {
    return std::to_string(control.Width()) + " x " + std::to_string(control.Height()) + " pixels";
}

// A circle of no width or no height is never painted and cannot be pointed at.
bool hasArea(const TControl& control) {
    return control.Width() > 0 && control.Height() > 0;
}

// Whether any of the control lies within what its parents, up to the window, show of their own
// client areas; only there is it painted.
bool withinItsWindow(const TControl& control) {
    TRect rect = control.BoundsRect();
    for (const TWinControl* parent = control.Parent(); parent != nullptr; parent = parent->Parent()) {
        TRect client = parent->ClientRect();
        rect = {std::max(rect.Left, client.Left), std::max(rect.Top, client.Top),
                std::min(rect.Right, client.Right), std::min(rect.Bottom, client.Bottom)};
        if (rect.Left >= rect.Right || rect.Top >= rect.Bottom)
            return false;
        if (parent->Parent() == nullptr)
            break;
        rect = {rect.Left + parent->Left(), rect.Top + parent->Top(), rect.Right + parent->Left(),
                rect.Bottom + parent->Top()};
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

// The longest file name the folder takes.
long longestFileName(const std::string& directory) {
    errno = 0;
    long longest = pathconf(directory.c_str(), _PC_NAME_MAX);
    return longest > 0 ? longest : 255;
}

// A window's picture is one image of 32-bit pixels, which cannot exceed 2 GB.
bool tooLargeForAPicture(const TForm& window) {
    return int64_t{window.Width()} * window.Height() * 4 > int64_t{2147483647};
}

class Renderer {
public:
    Renderer(TMainForm& form, const std::string& directory) : FForm(form), FDirectory(directory) {}

    RenderReport run() {
        std::error_code failure;
        std::filesystem::create_directories(FDirectory, failure);
        if (failure) {
            finding({}, "cannot create " + FDirectory + ": " + failure.message());
            return std::move(FReport);
        }
        // Errors raised while the board is shown would go to a message box; they are findings about
        // whatever is being shown at the time.
        auto previousBoxes = Services().MessageBox;
        Services().MessageBox = [this](const std::string& text, const std::string&, int) {
            finding(FShowing, text);
            return IDOK;
        };
        try {
            showMainWindow();
            for (TBoardHighlight* circle : circlesOf(FForm))
                showPopup(*circle);
        } catch (...) {
            Services().MessageBox = previousBoxes;
            throw;
        }
        Services().MessageBox = previousBoxes;
        return std::move(FReport);
    }

private:
    std::string formName() const { return FForm.Name().empty() ? std::string("MainForm") : FForm.Name(); }

    void finding(const std::string& component, const std::string& text, bool error = true) {
        FReport.Findings.push_back({component, text, error});
    }

    void showMainWindow() {
        FShowing = formName();
        // Painting a window larger than any picture would take the offscreen screen a long while,
        // for nothing.
        if (tooLargeForAPicture(FForm)) {
            FReport.Images.push_back(cannotWrite(formName(), tooLargeReason(FForm)));
            return;
        }
        std::vector<TBoardHighlight*> circles = circlesOf(FForm);
        FForm.Show();
        // A circle builds its looks from the photo beneath it at its first paint, after the board has
        // centred itself; the picture is worth taking only then. Circles that cannot paint are not
        // waited for: those of no size, and those outside what the window shows.
        std::vector<TBoardHighlight*> awaited;
        for (TBoardHighlight* circle : circles) {
            if (!circle->Showing() || !hasArea(*circle))
                continue;
            if (!withinItsWindow(*circle)) {
                finding(circle->Name(),
                        "circle " + circle->Name() + " lies outside the main window's client area (" +
                            std::to_string(FForm.ClientWidth()) + " x " +
                            std::to_string(FForm.ClientHeight()) + " pixels), so " + formName() +
                            ".png does not show it",
                        false);
                continue;
            }
            awaited.push_back(circle);
        }
        auto drawn = [](TBoardHighlight* circle) {
            return circle->Initialized();
        };
        if (!waitFor([&] { return std::all_of(awaited.begin(), awaited.end(), drawn); })) {
            for (TBoardHighlight* circle : awaited)
                if (!drawn(circle))
                    finding(circle->Name(),
                            "circle " + circle->Name() + " was not drawn within " +
                                std::to_string(waitSeconds) + " seconds; " + formName() +
                                ".png shows the window as it was",
                            false);
        }
        Application->ProcessMessages();
        FReport.Images.push_back(save(FForm, formName()));
    }

    void showPopup(TBoardHighlight& circle) {
        FShowing = circle.Name();
        // The pointer cannot enter a circle of no size, so nothing opens its popup.
        if (!hasArea(circle)) {
            FReport.Images.push_back({circle.Name(),
                                      {},
                                      "no popup to render: the circle is " + describeSize(circle) +
                                          ", which no pointer can enter"});
            return;
        }
        circle.Perform(CM_MOUSEENTER, 0, 0);
        TPopupForm* popup = visiblePopupOfGroup(circle);
        if (popup == nullptr) {
            FReport.Images.push_back(
                {circle.Name(),
                 {},
                 circle.CreatePopup() ? "no popup to render" : "no popup to render: CreatePopup is False"});
            return;
        }
        if (tooLargeForAPicture(*popup)) {
            popup->Close();
            FReport.Images.push_back(cannotWrite(circle.Name(), tooLargeReason(*popup)));
            return;
        }
        // The popup gives its panel the focus once shown; its circles then take the bright look.
        if (!waitFor([&] { return popup->Active(); }))
            finding(circle.Name(),
                    "the popup of circle " + circle.Name() + " did not become the active window within " +
                        std::to_string(waitSeconds) + " seconds; " + circle.Name() +
                        ".png shows it as it was",
                    false);
        Application->ProcessMessages();
        FReport.Images.push_back(save(*popup, circle.Name()));
        popup->Close();
        if (!waitFor([&] { return !popup->Visible(); }))
            finding(circle.Name(),
                    "the popup of circle " + circle.Name() + " did not close within " +
                        std::to_string(waitSeconds) + " seconds",
                    false);
    }

    std::string fileNameOf(const std::string& name) const {
        return (std::filesystem::path(FDirectory) / (name + ".png")).string();
    }

    static std::string tooLargeReason(const TForm& window) {
        return "the window is " + describeSize(window) + ", more than one picture can hold";
    }

    RenderedImage cannotWrite(const std::string& name, const std::string& reason) {
        finding(name, "cannot write " + fileNameOf(name) + ": " + reason);
        return {name, {}, "not written"};
    }

    // Saves the window as <name>.png, or says why it cannot.
    RenderedImage save(const TForm& window, const std::string& name) {
        const std::string fileName = fileNameOf(name);
        auto cannot = [&](const std::string& reason) {
            return cannotWrite(name, reason);
        };
        const long longest = longestFileName(FDirectory);
        if (static_cast<long>(name.size() + 4) > longest)
            return cannot("the name " + name.substr(0, 20) + "... is " + std::to_string(name.size()) +
                          " characters long, and with \".png\" a file name here may have at most " +
                          std::to_string(longest));
        if (tooLargeForAPicture(window))
            return cannot(tooLargeReason(window));
        // The system says best why a file cannot be made: no permission, no space, a folder by that name.
        if (FILE* probe = std::fopen(fileName.c_str(), "wb"))
            std::fclose(probe);
        else
            return cannot(std::strerror(errno));
        if (!window.SaveImage(fileName))
            return cannot("the window could not be taken as a picture");
        return {name, fileName, {}};
    }

    TMainForm& FForm;
    std::string FDirectory;
    std::string FShowing; // the component being shown
    RenderReport FReport;
};

} // namespace

RenderReport RenderBoard(TMainForm& form, const std::string& directory) {
    return Renderer(form, directory).run();
}
