// BoardPreview: the live preview of a board definition for card makers. It shows the board as the
// guide does (main window, menus, circles, popups, tour, help and support windows) and reads the
// definition and its photographs again whenever they change on disk. A definition that cannot be
// read shows its error in a window of its own, in the board's place, until it is mended. The
// preview keeps the window's place and the pinned popups of circles that are still there.
#pragma once

#include "template.h"

#include "platform/FileWatch.h"
#include "platform/Forms.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Where a pinned popup stood, by the name of the circle that made it.
struct PinnedPopup {
    std::string Circle;
    int Left = 0;
    int Top = 0;
};

class BoardPreview {
public:
    // What a read found: "file:line: error: ..." or the check's warnings, in its format.
    using ReloadedEvent = std::function<void(const std::vector<std::string>& findings)>;
    // Reads the definition at path and shows it (or its error); onReloaded hears of this read and
    // every later one. The application must exist.
    explicit BoardPreview(std::string path, ReloadedEvent onReloaded = {});
    ~BoardPreview();
    BoardPreview(const BoardPreview&) = delete;
    BoardPreview& operator=(const BoardPreview&) = delete;

    // Reads the definition again and shows the result in place of what is shown now.
    void Reload();

    // The board on screen, or nullptr while an error is shown.
    TMainForm* Board() const { return FBoard.Get(); }
    // The window that shows the error, or nullptr while a board is shown.
    TForm* ErrorWindow() const { return FErrorWindow.Get(); }
    // The error shown, "file:line: message"; empty while a board is shown.
    const std::string& Error() const { return FError; }
    // The files watched: the definition and the photographs it names.
    const std::vector<std::string>& WatchedFiles() const { return FWatch.Files(); }
    const TFileWatch& Watch() const { return FWatch; }

    // Called after every read, once the new board or error is on screen.
    ReloadedEvent OnReloaded;

private:
    // What the user set up on screen, kept across a reload.
    struct ScreenState {
        bool Known = false;
        int Left = 0, Top = 0, Width = 0, Height = 0;
        TWindowState WindowState = wsNormal;
        bool HelpShown = false;
        std::vector<PinnedPopup> Pinned;
    };
    void RememberScreen();
    void Show(TForm& window);
    void ShowError(const std::string& text);
    // Once the new board has painted: the supporter's set-up (with its help window only when it
    // was on screen before), then the pinned popups put back.
    void RestoreAfterFirstPaint();
    void RestorePinnedPopups();
    void WatchFiles(const std::string& text);

    std::string FPath;
    TComponentLink<TMainForm> FBoard;
    TComponentLink<TForm> FErrorWindow;
    std::string FError;
    ScreenState FScreen;
    bool FFirstLoad = true;
    TFileWatch FWatch;
};

// The files a definition names for its pictures, as paths beside the definition.
std::vector<std::string> PictureFilesOf(const std::string& definitionText, const std::string& definitionPath);
