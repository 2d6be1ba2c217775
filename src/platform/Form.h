// TForm: a top-level window. Left, Top, Width and Height are its outer frame; ClientWidth and
// ClientHeight the area below the menu bar, where its controls stand.
#pragma once

#include "Controls.h"
#include "Menus.h"

#include <functional>

class QMargins;
class QMenuBar;
class QWidget;
namespace platform {
class FormWindow;
} // namespace platform

enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle : uint8_t { fsNormal, fsStayOnTop };
enum TFormBorderStyle : uint8_t {
    bsFormNone,
    bsFormSingle,
    bsSizeable,
    bsDialog,
    bsToolWindow,
    bsSizeToolWin
};
enum TPosition : uint8_t {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poScreenCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

class TForm : public TWinControl {
    PLATFORM_CLASS(TForm, TWinControl)
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;
    bool PaintsPlainFill() const override { return true; }

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int value);
    void SetClientHeight(int value);
    void SetCaption(const std::string& value) override;
    void SetColor(TColor value) override;

    TMainMenu* Menu() const { return FMenu; } // not owned
    void SetMenu(TMainMenu* menu);
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle value);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value);
    bool AutoScroll = false;

    // Shows the form and brings it to the front, back in its own state if the desktop minimized,
    // maximized or rolled it up.
    void Show();
    void Hide() { SetVisible(false); }
    // Asks OnClose what to do, then hides the form; closing the main form ends the program.
    void Close();
    bool Active() const;
    // Whether the desktop has the window minimized or rolled up into its caption (the user did so
    // from its frame or the task bar): its contents are not on the screen.
    bool SetAside() const;
    // Makes the form the active window and puts the focus on control, or without one back on the
    // control that last had it in this window (or on the form).
    void FocusControl(TWinControl* control);
    // Makes the form the active window and puts the focus on the first control inside container
    // that takes it in tab order, or on container itself when none does.
    void FocusFirstControlIn(TWinControl* container);
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    // The control inside this form that last had the focus; not owned.
    TWinControl* FocusedControl() const { return FFocusedControl; }
    void SetFocusedControl(TWinControl* control);

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;

    const TStoredProperties& StoredProperties() const override;
    void WndProc(TMessage& message) override;
    void SetVisible(bool value) override;
    void Invalidate() override;
    void Repaint() override;
    void BringToFront() override;

    // Fits the client area to the bounding box of the visible child controls, moving the children
    // so that the box starts at the client area's origin.
    void FitClientToChildren();

    // Reads the form's content from a board definition and then runs OnCreate.
    void LoadDefinition(const std::string& text, const std::string& fileName);
    // Renders the window as it would paint now, menu bar included and frame excluded, and saves it
    // as a PNG file; returns whether the file was written.
    bool SaveImage(const std::string& fileName) const;

    // Platform use.
    QWidget* Window() const;
    void WindowGeometryChanged();
    // The window became the active one, or stopped being it: WM_ACTIVATE through the window
    // procedure, then OnActivate or OnDeactivate, which fire even where a form handles WM_ACTIVATE
    // itself without passing it on.
    void WindowActivationChanged(bool active);
    void WindowCloseRequested();
    void SetConstraintsToWindow();

protected:
    // A form fills itself with its colour; a class that paints more overrides both.
    void PaintWindow(TCanvas& canvas) override;
    bool IsCustomPainted() const override { return true; }
    void ApplyBounds() override;
    void ApplyVisible() override;
    void AttachWidget() override;
    virtual void DoCreate();

private:
    void ApplyWindowFlags();
    // Brings the window back from the desktop's states, raised, and asks for it to be made active.
    void ActivateWindow();
    // Any form but the main form, once there is one: it stays with the main window on the desktop.
    bool BelongsToMainForm() const;
    void LayoutWindow();
    // Shows the menu bar with the form's menu, or hides it when there is none.
    void MenuChanged();
    void GrowFrameAroundClient(const TMargins& margins);
    void PlaceByPosition();
    void PrepareWindowForDesktop();
    void RestoreWindowState();
    int MenuBarHeight() const;
    TSize FrameExtra() const;
    QMargins CurrentFrameMargins() const;
    QMargins NormalFrameMargins() const;
    QMargins KindFrameMargins() const;

    platform::FormWindow* FWindow;          // owned; holds the menu bar and the client widget
    QMenuBar* FMenuBar = nullptr;           // owned by FWindow
    TComponentLink<TMainMenu> FMenu;
    TComponentLink<TWinControl> FActiveControl;
    TComponentLink<TWinControl> FFocusedControl;
    TWindowState FWindowState = wsNormal;
    TFormStyle FFormStyle = fsNormal;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TPosition FPosition = poDesigned;
    bool FSyncingFromWindow = false;
    bool FShownOnce = false;
    bool FPlacementPending = false; // shown for the first time; the frame is not placed yet
    bool FHidePending = false;      // hidden; the window leaves the screen after the current event
    // The frame margins the window's outer size was last computed with (left, top, right, bottom).
    TMargins FAppliedMargins;
    // The frame the window manager last said the shown window has (left, top, right, bottom).
    TMargins FShownFrame;
    // The outer size was computed with no frame known, before the window was first shown.
    bool FLaidOutWithoutFrame = false;
    // Where the window last stood in its normal state, neither minimized nor maximized.
    TRect FRestoredBounds;
    // The desktop maximized the window, which the form itself is not.
    bool FMaximizedByDesktop = false;
    // Asked out of the maximized state; its bounds are applied again once it has left it.
    bool FLeavingMaximized = false;
};
