/*
 * Keeps a live preview of one board definition, watching that file and the picture files it names.
 * On every change, Reload notes what is on screen, deletes the board or error window, reads and
 * checks the file again, and shows either the new board or a window with the read error.
 * RememberScreen records the window's place and state, the pinned popups and their positions, and
 * whether help was open. An idle handler set during Reload restores these after the new board's
 * first idle. Every reload hands its error and warning lines to OnReloaded, including the first
 * one, which the constructor runs.
 */
#include "BoardPreview.h"

#include "BoardCheck.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/SetupSupporter.h"

#include "platform/Reader.h"
#include "platform/StdCtrls.h"

#include <filesystem>
#include <regex>

namespace {

template <class T> T* exactly(TComponent* component) {
    if (component == nullptr || std::string_view(component->ClassName()) != T::StaticClassName)
        return nullptr;
    return static_cast<T*>(component);
}

// Finds components by ownership and by exact class name, in component order.
template <class T> std::vector<T*> componentsOf(TComponent& owner) {
    std::vector<T*> found;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        if (T* component = exactly<T>(owner.Components(i)))
            found.push_back(component);
    return found;
}

} // namespace

// Any identifier followed by a quoted name in parentheses counts, wherever it appears in the text.
// The names are resolved against the definition's folder, normalised and deduplicated in
// first-seen order: cards/a/board.txt with TJPEGImage('../board.jpg') gives cards/board.jpg.
std::vector<std::string> PictureFilesOf(const std::string& definitionText,
                                        const std::string& definitionPath) {
    // Picture data is written as a graphic kind and the file that holds its bytes: TJPEGImage('board.jpg').
    static const std::regex pictureData(R"([A-Za-z_][A-Za-z0-9_]*\s*\(\s*'([^']+)'\s*\))");
    std::filesystem::path folder = std::filesystem::path(definitionPath).parent_path();
    std::vector<std::string> files;
    for (auto it = std::sregex_iterator(definitionText.begin(), definitionText.end(), pictureData);
         it != std::sregex_iterator(); ++it) {
        std::string file = (folder / std::string((*it)[1])).lexically_normal().string();
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    }
    return files;
}

BoardPreview::BoardPreview(std::string path, ReloadedEvent onReloaded)
    : OnReloaded(std::move(onReloaded)), FPath(std::move(path)) {
    // This is set before the first Reload, because that Reload's WatchFiles starts the watch.
    FWatch.OnChange = [this](const std::vector<std::string>&) {
        Reload();
    };
    Reload();
}

BoardPreview::~BoardPreview() {
    // Cleared first so that no change can start a reload while the windows are being deleted.
    FWatch.OnChange = nullptr;
    // The idle handler a reload left may still be waiting for the board's first paint.
    Application->OnIdle = nullptr;
    delete FBoard.Get();
    delete FErrorWindow.Get();
}

void BoardPreview::RememberScreen() {
    // The board wins when both exist; the error window's geometry is used only when no board is
    // loaded.
    TForm* shown = FBoard ? static_cast<TForm*>(FBoard.Get()) : FErrorWindow.Get();
    if (shown == nullptr)
        return;
    FScreen.Known = true;
    FScreen.Left = shown->Left();
    FScreen.Top = shown->Top();
    FScreen.Width = shown->Width();
    FScreen.Height = shown->Height();
    FScreen.WindowState = shown->WindowState();
    if (!FBoard)
        return; // an error shown: the board's popups and help window are remembered from before it
    // Rebuilt from scratch, so a popup closed or unpinned since the last reload is not restored.
    FScreen.Pinned.clear();
    FScreen.HelpShown = false;
    for (TBoardHighlight* circle : componentsOf<TBoardHighlight>(*FBoard.Get())) {
        TPopupForm* popup = circle->Popup();
        // Only popups that are both pinned and visible are recorded, with their position but not
        // their size.
        if (popup != nullptr && circle->Pinned() && popup->Visible())
            FScreen.Pinned.push_back({circle->Name(), popup->Left(), popup->Top()});
    }
    for (TSetupSupporter* supporter : componentsOf<TSetupSupporter>(*FBoard.Get()))
        if (supporter->HelpForm() != nullptr && supporter->HelpForm()->Visible())
            FScreen.HelpShown = true;
}

void BoardPreview::Reload() {
    // This must run before the deletes below, while the old windows still exist.
    RememberScreen();
    // The old board goes first: its windows, popups and timers with it, and the tables the main
    // window's handlers fill, which a new main window's creation would share.
    delete FBoard.Get();
    delete FErrorWindow.Get();
    FError.clear();

    // Restored on failure, since creation may have replaced OnIdle before throwing; on success the
    // handler it set is kept and wrapped below.
    TIdleEvent idleBefore = Application->OnIdle;
    std::string text;
    std::vector<std::string> findings;
    try {
        text = DefinitionReader::ReadTextFile(FPath);
        FBoard.Reset(new TMainForm(Application, text, FPath));
    } catch (const std::exception& error) {
        Application->OnIdle = idleBefore;
        FError = FormatFinding(FPath, FindingOf(error, FPath), "error");
        findings.push_back(FError);
    }
    // This runs even on failure: if the file could not be read, text is empty and only the
    // definition is watched; if building failed, its pictures are watched too.
    WatchFiles(text);

    if (!FBoard) {
        ShowError(FError);
    } else {
        for (const BoardWarning& warning : CheckBoard(*FBoard.Get()))
            findings.push_back(FormatFinding(
                FPath, {DefinitionLineOf(text, warning.Component), 0, warning.Text}, "warning"));
        // The creation handler left the supporter's set-up to the first idle, once the window has
        // painted; the preview runs it then, and puts back what the user had on screen.
        TIdleEvent setup = Application->OnIdle;
        // Copied because FFirstLoad is cleared below, before the idle handler runs.
        const bool firstLoad = FFirstLoad;
        // The handler clears itself first, so it runs once. On the first load nothing has been
        // remembered, so nothing is restored.
        Application->OnIdle = [this, setup, firstLoad](TObject* sender, bool& done) {
            Application->OnIdle = nullptr;
            if (setup)
                setup(sender, done);
            if (!firstLoad)
                RestoreAfterFirstPaint();
        };
        Show(*FBoard.Get());
    }
    FFirstLoad = false;
    if (OnReloaded)
        OnReloaded(findings);
}

void BoardPreview::Show(TForm& window) {
    Application->SetMainForm(&window);
    if (FScreen.Known) {
        // Switching to the normal state first makes SetBounds set the normal bounds, and the
        // remembered maximised or minimised state is then put back on top.
        window.SetWindowState(wsNormal);
        window.SetBounds(FScreen.Left, FScreen.Top, FScreen.Width, FScreen.Height);
        window.SetWindowState(FScreen.WindowState);
    }
    window.Show();
}

void BoardPreview::ShowError(const std::string& text) {
    auto* window = new TForm(Application);
    // Kept in FErrorWindow so the next Reload deletes it.
    FErrorWindow.Reset(window);
    window->SetName("PreviewError");
    window->SetCaption("Setup - " + std::filesystem::path(FPath).filename().string() + " cannot be read");
    window->SetBounds(100, 100, 640, 240);
    auto* message = new TMemo(window);
    message->SetParent(window);
    message->SetAlign(alClient);
    message->SetReadOnly(true);
    message->SetLines(
        {text, "", "The preview shows the board again as soon as the file is mended and saved."});
    Show(*window);
}

void BoardPreview::RestoreAfterFirstPaint() {
    if (!FBoard)
        return;
    for (TSetupSupporter* supporter : componentsOf<TSetupSupporter>(*FBoard.Get())) {
        // When help was not open before the reload, its pending opening is cancelled and the timer
        // is updated to match.
        if (!FScreen.HelpShown && supporter->HelpPending) {
            supporter->HelpPending = false;
            supporter->UpdateTimer();
        }
    }
    RestorePinnedPopups();
}

void BoardPreview::RestorePinnedPopups() {
    for (const PinnedPopup& pinned : FScreen.Pinned) {
        // Opening a popup runs the board's own handlers, which may change the board: each circle
        // is looked up again by name.
        if (!FBoard)
            return;
        auto* circle = exactly<TBoardHighlight>(FBoard->FindComponent(pinned.Circle));
        // Circles that no longer exist or that make no popup are skipped.
        if (circle == nullptr || !circle->CreatePopup())
            continue;
        // The link shows whether the click below destroyed the circle.
        TComponentLink<TBoardHighlight> link(circle);
        circle->MenuItemClick(circle);
        if (!link)
            continue;
        if (TPopupForm* popup = link->GroupPopup())
            popup->SetBounds(pinned.Left, pinned.Top, popup->Width(), popup->Height());
    }
}

void BoardPreview::WatchFiles(const std::string& text) {
    std::vector<std::string> files{FPath};
    for (const std::string& picture : PictureFilesOf(text, FPath))
        files.push_back(picture);
    // The watch is reset only when the list of files actually changes.
    if (files != FWatch.Files())
        FWatch.SetFiles(files);
}
