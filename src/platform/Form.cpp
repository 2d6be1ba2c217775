#include "Form.h"

#include "Application.h"
#include "Reader.h"
#include "Services.h"
#include "qt/WidgetBridge.h"
#include "qt/WindowFrames.h"
#include "qt/X11Desktop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPixmap>
#include <QWindow>

#include <algorithm>
#include <map>
#include <utility>

namespace platform {

// The top-level Qt window of a form: the menu bar on top, the client widget below it.
void followActivation();

class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form) : FForm(form) {}
    void detach() { FForm = nullptr; }
    TForm* form() const { return FForm; }

protected:
    void showEvent(QShowEvent* event) override {
        // The control with the focus is always marked, not only once a key has moved the focus:
        // someone working the guide from the keyboard must see where the focus is from the start.
        // (A change of the window's flags clears the mark's attribute, so it is set at each show.)
        setAttribute(Qt::WA_KeyboardFocusChange);
        QWidget::showEvent(event);
    }
    void resizeEvent(QResizeEvent*) override { notifyGeometry(); }
    void moveEvent(QMoveEvent*) override { notifyGeometry(); }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange)
            followActivation();
    }
    void closeEvent(QCloseEvent* event) override {
        // The form decides what closing means (hide, or end the program), never Qt.
        event->ignore();
        if (FForm != nullptr)
            guarded([&] { FForm->WindowCloseRequested(); });
    }

private:
    void notifyGeometry() {
        if (FForm != nullptr)
            guarded([&] { FForm->WindowGeometryChanged(); });
    }
    TForm* FForm; // not owned: the form owns this window
};

TForm* formOfWindow(const QWidget* window) {
    auto* formWindow = dynamic_cast<const FormWindow*>(window);
    return formWindow != nullptr ? formWindow->form() : nullptr;
}

// The form whose window is the active one, as last told to the forms; cleared when it is freed.
TComponentLink<TForm>& activeForm() {
    static TComponentLink<TForm> form;
    return form;
}

// Qt tells the window that becomes active before the one that stops being it; the forms hear the
// old window's deactivation first, then the new window's activation.
void followActivation() {
    guarded([] {
        TForm* now = nullptr;
        if (auto* window = dynamic_cast<FormWindow*>(QApplication::activeWindow()))
            now = window->form();
        if (now != nullptr && now->IsDestroying())
            now = nullptr;
        TForm* previous = activeForm().Get();
        if (now == previous)
            return;
        activeForm().Reset(now);
        if (previous != nullptr)
            previous->WindowActivationChanged(false);
        // The deactivation's handlers may have freed the new form or activated yet another.
        if (now != nullptr && activeForm().Get() == now)
            now->WindowActivationChanged(true);
    });
}

} // namespace platform

// --- TForm ---

TForm::TForm(TComponent* owner)
    : TWinControl(owner, new platform::PaintedWidget()), FWindow(new platform::FormWindow(this)),
      FMenu(nullptr, [this](TMainMenu* going) {
          going->AttachTo(nullptr);
          MenuChanged();
      }) {
    Widget()->setParent(FWindow);
    Widget()->show();
    SetColor(clBtnFace);
    if (Application != nullptr)
        Application->AddForm(this);
    SetVisible(false);
    ApplyWindowFlags();
    SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
    BeginDestruction();
    if (Application != nullptr)
        Application->RemoveForm(this);
    if (FMenu != nullptr)
        FMenu->AttachTo(nullptr);
    FWindow->detach();
    QCoreApplication::removePostedEvents(FWindow, QEvent::MetaCall);
    FWindow->hide();
    // The child controls and the client widget go in the base destructors; the window after.
    Widget()->setParent(nullptr);
    // Deleted once control returns to the event loop: the window may be the one whose event or
    // signal is being handled right now.
    QWidget* window = FWindow;
    FWindow = nullptr;
    window->deleteLater();
}

QWidget* TForm::Window() const {
    return FWindow;
}

bool TForm::SaveImage(const std::string& fileName) const {
    return FWindow->grab().save(QString::fromStdString(fileName), "PNG");
}

void TForm::AttachWidget() {
    // A form is always a top-level window; its client widget stays inside it.
}

namespace {
// Minimized, maximized or full screen, as the desktop has the window now.
Qt::WindowStates desktopStateOf(const QWidget* window) {
    return window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
}

QMargins frameMarginsOf(const QWidget* window) {
    QRect inner = window->geometry(), outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}
} // namespace

// The window's own frame while the desktop shows it decorated, else the frame of its kind.
QMargins TForm::CurrentFrameMargins() const {
    // A hidden window has no frame; the one it gets when it shows again is its kind's.
    if (FWindow->isVisible() && FShownFrame != TMargins{})
        return QMargins(FShownFrame.Left, FShownFrame.Top, FShownFrame.Right, FShownFrame.Bottom);
    return KindFrameMargins();
}

// The frame of the window in its normal state, which its minimum size is for: a maximized window's
// frame is another.
QMargins TForm::NormalFrameMargins() const {
    if (FWindowState == wsNormal && !FMaximizedByDesktop)
        return CurrentFrameMargins();
    QMargins kind = KindFrameMargins();
    return kind.isNull() ? CurrentFrameMargins() : kind;
}

QMargins TForm::KindFrameMargins() const {
    return platform::WindowFrames::Of({FBorderStyle, BelongsToMainForm()}, FWindow->windowFlags())
        .value_or(QMargins());
}

TSize TForm::FrameExtra() const {
    QMargins m = CurrentFrameMargins();
    return {m.left() + m.right(), m.top() + m.bottom()};
}

int TForm::MenuBarHeight() const {
    // Not isVisible(): that is false until the window is shown, and the client area must not
    // change size (nor the bar be laid out at no height) just because the window appears.
    if (FMenuBar == nullptr || FMenuBar->isHidden())
        return 0;
    return FMenuBar->sizeHint().height();
}

int TForm::ClientWidth() const {
    return std::max(0, Width() - FrameExtra().Width);
}
int TForm::ClientHeight() const {
    return std::max(0, Height() - FrameExtra().Height - MenuBarHeight());
}

void TForm::SetClientWidth(int value) {
    SetWidth(value + FrameExtra().Width);
}
void TForm::SetClientHeight(int value) {
    SetHeight(value + FrameExtra().Height + MenuBarHeight());
}

void TForm::ApplyBounds() {
    if (FWindow == nullptr || FSyncingFromWindow)
        return;
    TSize extra = FrameExtra();
    QMargins m = CurrentFrameMargins();
    FAppliedMargins = {m.left(), m.top(), m.right(), m.bottom()};
    if (m.isNull() && !FShownOnce)
        FLaidOutWithoutFrame = true;
    if (!FWindow->isVisible() || desktopStateOf(FWindow) == Qt::WindowNoState)
        FRestoredBounds = BoundsRect();
    // Left and Top are the frame's. Before the window first appears Qt keeps the position as the
    // frame's and the desktop places the frame there once it has made it.
    FWindow->resize(std::max(1, Width() - extra.Width), std::max(1, Height() - extra.Height));
    FWindow->move(Left(), Top());
    LayoutWindow();
}

void TForm::LayoutWindow() {
    int menuHeight = MenuBarHeight();
    if (FMenuBar != nullptr)
        FMenuBar->setGeometry(0, 0, FWindow->width(), menuHeight);
    Widget()->setGeometry(0, menuHeight, FWindow->width(), std::max(0, FWindow->height() - menuHeight));
}

// The form's sizes were laid out while no frame was known, and the frame is known now: the client
// area the program laid its controls out in keeps its size, and the outer bounds and minimum size
// grow by the frame.
void TForm::GrowFrameAroundClient(const TMargins& margins) {
    int growX = margins.Horizontal();
    int growY = margins.Vertical();
    FLaidOutWithoutFrame = false;
    FAppliedMargins = margins;
    TSizeConstraints constraints = Constraints();
    if (constraints.MinWidth > 0)
        constraints.MinWidth += growX;
    if (constraints.MinHeight > 0)
        constraints.MinHeight += growY;
    // A window the program placed on the screen stays on it as it grows.
    auto keepOnScreen = [](int position, int size, int grow, int screen) {
        if (position + size <= screen && position + size + grow > screen)
            return std::max(0, screen - size - grow);
        return position;
    };
    int left = keepOnScreen(Left(), Width(), growX, Screen->Width());
    int top = keepOnScreen(Top(), Height(), growY, Screen->Height());
    SetBounds(left, top, Width() + growX, Height() + growY);
    SetConstraints(constraints);
    // A form that centres itself stays centred as it grows.
    if (Visible())
        PlaceByPosition();
    ApplyBounds();
    SetConstraintsToWindow();
}

void TForm::WindowGeometryChanged() {
    if (FWindow == nullptr)
        return;
    // The frame as the window manager says it is now; Qt reads it again only some time later.
    QMargins m = platform::x11::frameExtents(FWindow).value_or(frameMarginsOf(FWindow));
    FShownFrame = {m.left(), m.top(), m.right(), m.bottom()};
    QRect frame = FWindow->geometry().marginsAdded(m);
    bool maximizedByDesktop =
        FWindowState != wsMaximized &&
        (FWindow->isMaximized() || FWindow->isFullScreen() || platform::x11::isMaximized(FWindow));
    if (maximizedByDesktop)
        FMaximizedByDesktop = true;
    bool normal =
        FWindowState == wsNormal && desktopStateOf(FWindow) == Qt::WindowNoState && !maximizedByDesktop;
    if (normal && (FMaximizedByDesktop || FLeavingMaximized)) {
        // Back from the maximized state, the window has its kind's normal frame again, though the
        // window manager and Qt may announce the maximized one a little longer.
        if (auto kind = platform::WindowFrames::Known({FBorderStyle, BelongsToMainForm()})) {
            m = *kind;
            FShownFrame = {m.left(), m.top(), m.right(), m.bottom()};
            frame = FWindow->geometry().marginsAdded(m);
        }
        FMaximizedByDesktop = false;
        // Asked by the program, it goes back to where it last stood in its normal state, which the
        // window manager does not always remember.
        TRect bounds = FRestoredBounds;
        if (std::exchange(FLeavingMaximized, false) &&
            frame != QRect(bounds.Left, bounds.Top, bounds.Width(), bounds.Height())) {
            SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
            ApplyBounds();
            return;
        }
    } else if (!m.isNull()) {
        // A maximized window's frame (no borders, on most desktops) says nothing about the frame of
        // a normal window of its kind.
        if (normal)
            platform::WindowFrames::Learn({FBorderStyle, BelongsToMainForm()}, m);

        // The frame becomes known to the window itself only once it is shown. When it differs from
        // the one the form's sizes were laid out for, a form laid out without any frame keeps its
        // client area; otherwise the outer bounds the program asked for stay.
        TMargins margins{m.left(), m.top(), m.right(), m.bottom()};
        if (normal && (margins != FAppliedMargins || FLaidOutWithoutFrame)) {
            if (FLaidOutWithoutFrame)
                GrowFrameAroundClient(margins);
            else
                ApplyBounds();
            FPlacementPending = false;
            return;
        }
        // Where the desktop put the frame of a window it has just framed for the first time is not
        // always where the program asked for it (some place the window's own area there instead).
        if (FPlacementPending) {
            FPlacementPending = false;
            if (frame.topLeft() != QPoint(Left(), Top()) && normal) {
                ApplyBounds();
                return;
            }
        }
    }
    LayoutWindow();
    FSyncingFromWindow = true;
    try {
        SetBounds(frame.left(), frame.top(), frame.width(), frame.height());
    } catch (...) {
        FSyncingFromWindow = false;
        throw;
    }
    FSyncingFromWindow = false;
    // Where the window stands in its normal state is where it comes back to from the desktop's
    // maximized state.
    if (normal)
        FRestoredBounds = BoundsRect();
    RealignChildren();
}

void TForm::SetCaption(const std::string& value) {
    TControl::SetCaption(value);
    FWindow->setWindowTitle(QString::fromStdString(value));
    if (value.empty())
        platform::x11::clearTitle(FWindow);
}

void TForm::SetColor(TColor value) {
    TControl::SetColor(value);
    Invalidate();
}

void TForm::SetMenu(TMainMenu* menu) {
    if (menu == FMenu)
        return;
    if (FMenu != nullptr)
        FMenu->AttachTo(nullptr);
    FMenu = menu;
    MenuChanged();
}

void TForm::MenuChanged() {
    if (FMenu != nullptr) {
        if (FMenuBar == nullptr)
            FMenuBar = new QMenuBar(FWindow);
        FMenuBar->show();
        FMenu->AttachTo(FMenuBar);
    } else if (FMenuBar != nullptr) {
        FMenuBar->hide();
    }
    LayoutWindow();
    // The client area grew or shrank by the menu bar: aligned and anchored controls follow.
    RealignChildren();
}

void TForm::SetWindowState(TWindowState value) {
    FWindowState = value;
    if (!Visible())
        return;
    if (value == wsMaximized)
        FWindow->showMaximized();
    else if (value == wsMinimized)
        FWindow->showMinimized();
    else
        FWindow->showNormal();
}

void TForm::SetFormStyle(TFormStyle value) {
    FFormStyle = value;
    ApplyWindowFlags();
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    FBorderStyle = value;
    ApplyWindowFlags();
}

void TForm::SetPosition(TPosition value) {
    FPosition = value;
}

bool TForm::BelongsToMainForm() const {
    TForm* mainForm = Application != nullptr ? Application->MainForm() : nullptr;
    return mainForm != nullptr && mainForm != this;
}

void TForm::ApplyWindowFlags() {
    Qt::WindowFlags flags = Qt::Window;
    if (BelongsToMainForm())
        // A window that belongs to the main window is its transient on the desktop, which makes it
        // a dialog to the window manager; it keeps the buttons of its border.
        flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                Qt::WindowCloseButtonHint;
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
        // A small caption with a close box and nothing else.
        flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (FBorderStyle == bsDialog)
        flags = Qt::Dialog;
    if (FBorderStyle == bsFormNone)
        flags |= Qt::FramelessWindowHint;
    // A window that belongs to the main window stays above it as its transient; stay-on-top for it
    // means no more than that. Above every window of the desktop it would stay behind when the
    // main window is minimized (some window managers leave such windows on the screen).
    if (FFormStyle == fsStayOnTop && !BelongsToMainForm())
        flags |= Qt::WindowStaysOnTopHint;
    bool wasVisible = FWindow->isVisible();
    FWindow->setWindowFlags(flags);
    if (wasVisible)
        FWindow->show();
}

void TForm::SetConstraintsToWindow() {
    QMargins m = NormalFrameMargins();
    TSize extra{m.left() + m.right(), m.top() + m.bottom()};
    TSizeConstraints c = Constraints();
    FWindow->setMinimumSize(std::max(0, c.MinWidth - extra.Width), std::max(0, c.MinHeight - extra.Height));
}

void TForm::Show() {
    SetVisible(true);
    BringToFront();
}

void TForm::SetVisible(bool value) {
    if (value && !Visible() && FLaidOutWithoutFrame && !FShownOnce) {
        // Laid out while no frame was known, and another window of its kind has been framed since:
        // the window grows around its client area before it is placed.
        QMargins m = CurrentFrameMargins();
        if (!m.isNull())
            GrowFrameAroundClient({m.left(), m.top(), m.right(), m.bottom()});
    }
    if (value && !Visible())
        PlaceByPosition();
    bool changed = value != Visible();
    TControl::SetVisible(value);
    if (!changed)
        return;
    if (value && OnShow)
        OnShow(this);
    if (!value && OnHide && !IsDestroying())
        OnHide(this);
}

// Placement decided by the form itself, which happens when it is shown.
void TForm::PlaceByPosition() {
    if (FPosition == poScreenCenter || (FPosition == poMainFormCenter && Application->MainForm() == this)) {
        SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
    } else if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
        TForm* center = Application->MainForm();
        if (center != nullptr && center != this)
            SetBounds(center->Left() + (center->Width() - Width()) / 2,
                      center->Top() + (center->Height() - Height()) / 2, Width(), Height());
    }
}

void TForm::ApplyVisible() {
    if (FWindow == nullptr)
        return;
    if (!Visible()) {
        // The window leaves the screen once the current event has been handled, so one hidden and
        // shown again by the same handler (a popup closed and reopened by Next) never leaves it:
        // a window manager may drop a window's stay-on-top state when it is withdrawn and mapped
        // again at once.
        if (!FHidePending) {
            FHidePending = true;
            QMetaObject::invokeMethod(
                FWindow,
                [this] {
                    FHidePending = false;
                    if (!Visible()) {
                        FWindow->hide();
                        FShownFrame = {};
                    }
                },
                Qt::QueuedConnection);
        }
        return;
    }
    SetConstraintsToWindow();
    // A window placed by the system is left for the window manager to place when it first appears;
    // its Left and Top follow from where it puts it.
    bool placedBySystem = FPosition == poDefault || FPosition == poDefaultPosOnly;
    if (!FShownOnce && placedBySystem)
        FWindow->setAttribute(Qt::WA_Moved, false);
    if (!FShownOnce)
        FPlacementPending = FWindowState == wsNormal && !placedBySystem;
    FShownOnce = true;
    if (!FWindow->isVisible())
        PrepareWindowForDesktop();
    RestoreWindowState();
    if (FWindowState == wsMaximized)
        FWindow->showMaximized();
    else if (FWindowState == wsMinimized)
        FWindow->showMinimized();
    else
        FWindow->show();
}

// What the desktop must know of a window before it appears. A window of the program's other than
// its main window belongs to the main window: it leaves the screen and comes back with it, stays
// above it and has no entry of its own in the task bar.
void TForm::PrepareWindowForDesktop() {
    TForm* mainForm = Application != nullptr ? Application->MainForm() : nullptr;
    if (mainForm != nullptr && mainForm != this && mainForm->FWindow != nullptr) {
        mainForm->FWindow->winId();
        FWindow->winId();
        FWindow->windowHandle()->setTransientParent(mainForm->FWindow->windowHandle());
        platform::x11::skipTaskbar(FWindow);
    }
    if (Caption().empty())
        platform::x11::clearTitle(FWindow);
}

// Brings the window back from where the desktop's frame put it: out of the minimized and rolled-up
// states always, and out of the maximized state unless the form itself is maximized. A window that comes back
// from being maximized stands where it last stood in its normal state.
void TForm::RestoreWindowState() {
    Qt::WindowStates now = desktopStateOf(FWindow);
    bool onScreen = FWindow->isVisible();
    if (onScreen) {
        platform::x11::leaveShadedState(FWindow);
        // Qt hears of the desktop's states late (a maximized state after the new size), or not at
        // all (a minimized state on some desktops): the window itself says what they are.
        if (platform::x11::isMinimized(FWindow))
            now |= Qt::WindowMinimized;
        if (platform::x11::isMaximized(FWindow))
            now |= Qt::WindowMaximized;
    } else if (FMaximizedByDesktop) {
        now |= Qt::WindowMaximized;
    }
    Qt::WindowStates wanted = now & ~Qt::WindowMinimized;
    if (FWindowState != wsMaximized)
        wanted &= ~(Qt::WindowMaximized | Qt::WindowFullScreen);
    if (wanted == now)
        return;
    bool leavesMaximized = (now & ~wanted & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
    FWindow->setWindowState(wanted);
    if (onScreen && (now & Qt::WindowMinimized))
        platform::x11::leaveMinimizedState(FWindow);
    if (!leavesMaximized)
        return;
    // The window manager brings a window on the screen back from its maximized state by itself;
    // once it is back the form puts it where it last stood in its normal state, if the window
    // manager did not (see WindowGeometryChanged). Its frame's size is not known before then.
    FMaximizedByDesktop = false;
    FLeavingMaximized = true;
    if (onScreen) {
        platform::x11::leaveMaximizedState(FWindow);
        return;
    }
    TRect bounds = FRestoredBounds;
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    ApplyBounds();
}

void TForm::Invalidate() {
    Widget()->update();
}
void TForm::Repaint() {
    Widget()->repaint();
}

void TForm::BringToFront() {
    if (!Visible())
        return;
    RestoreWindowState();
    FWindow->raise();
}

bool TForm::SetAside() const {
    return FWindow->isMinimized() || platform::x11::isMinimized(FWindow) || platform::x11::isShaded(FWindow);
}

bool TForm::Active() const {
    return FWindow->isActiveWindow();
}

void TForm::ActivateWindow() {
    if (Visible())
        RestoreWindowState();
    FWindow->activateWindow();
    FWindow->raise();
}

void TForm::FocusFirstControlIn(TWinControl* container) {
    ActivateWindow();
    container->SelectFirst();
}

void TForm::FocusControl(TWinControl* control) {
    ActivateWindow();
    if (control != nullptr)
        control->SetFocus();
    else if (QWidget* last = FWindow->focusWidget())
        // The control that had, or was just given, the focus in this window gets it back, even
        // before the window has become active and told the controls.
        last->setFocus(Qt::OtherFocusReason);
    else
        Widget()->setFocus(Qt::OtherFocusReason);
}

void TForm::SetActiveControl(TWinControl* control) {
    FActiveControl = control;
    if (control != nullptr && Visible())
        control->SetFocus();
}

void TForm::SetFocusedControl(TWinControl* control) {
    FFocusedControl = control;
}

void TForm::Close() {
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    if (Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    if (action == caMinimize)
        FWindow->showMinimized();
    else
        Hide();
}

void TForm::WindowCloseRequested() {
    Close();
}

void TForm::WindowActivationChanged(bool active) {
    if (IsDestroying())
        return;
    TComponentLink<TForm> self(this);
    Perform(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    if (!self)
        return;
    if (active && OnActivate)
        OnActivate(this);
    else if (!active && OnDeactivate)
        OnDeactivate(this);
}

void TForm::WndProc(TMessage& message) {
    // A form's own handling of its activation is the events fired after this message.
    if (message.Msg == WM_ACTIVATE)
        return;
    TWinControl::WndProc(message);
}

void TForm::PaintWindow(TCanvas& canvas) {
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(canvas.ClipRect());
}

void TForm::FitClientToChildren() {
    bool any = false;
    TRect box;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        if (!control->Visible())
            continue;
        TRect r = control->BoundsRect();
        if (!any)
            box = r;
        box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
               std::max(box.Bottom, r.Bottom)};
        any = true;
    }
    if (!any)
        return;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        if (control->Visible())
            control->SetBounds(control->Left() - box.Left, control->Top() - box.Top, control->Width(),
                               control->Height());
    }
    SetClientWidth(box.Width());
    SetClientHeight(box.Height());
}

void TForm::DoCreate() {
    if (OnCreate)
        OnCreate(this);
}

void TForm::LoadDefinition(const std::string& text, const std::string& fileName) {
    DefinitionReader(text, fileName).ReadInto(this);
    DoCreate();
}

namespace {
const std::map<std::string, TWindowState> windowStateNames = {
    {"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}};
const std::map<std::string, TFormStyle> formStyleNames = {{"fsNormal", fsNormal},
                                                          {"fsStayOnTop", fsStayOnTop}};
const std::map<std::string, TPosition> positionNames = {{"poDesigned", poDesigned},
                                                        {"poDefault", poDefault},
                                                        {"poDefaultPosOnly", poDefaultPosOnly},
                                                        {"poScreenCenter", poScreenCenter},
                                                        {"poMainFormCenter", poMainFormCenter},
                                                        {"poOwnerFormCenter", poOwnerFormCenter}};
} // namespace

const TStoredProperties& TForm::StoredProperties() const {
    static const TStoredProperties properties = TStoredProperties::Of<TForm>(
        &TWinControl::StoredProperties(), {
                                              {"ClientWidth",
                                               [](TForm& form, const StoredValue& value, PropertyResolver&) {
                                                   form.SetClientWidth(CoordinateFromStored(value));
                                               }},
                                              {"ClientHeight",
                                               [](TForm& form, const StoredValue& value, PropertyResolver&) {
                                                   form.SetClientHeight(CoordinateFromStored(value));
                                               }},
                                              {"WindowState",
                                               [](TForm& form, const StoredValue& value, PropertyResolver&) {
                                                   form.SetWindowState(value.asEnum(windowStateNames));
                                               }},
                                              {"FormStyle",
                                               [](TForm& form, const StoredValue& value, PropertyResolver&) {
                                                   form.SetFormStyle(value.asEnum(formStyleNames));
                                               }},
                                              {"Position",
                                               [](TForm& form, const StoredValue& value, PropertyResolver&) {
                                                   form.SetPosition(value.asEnum(positionNames));
                                               }},
                                              {"Menu",
                                               [](TForm& form, const StoredValue& value,
                                                  PropertyResolver& resolver) {
                                                   ResolveReference<TMainMenu>(
                                                       resolver, value,
                                                       [&form](TMainMenu* menu) { form.SetMenu(menu); });
                                               }},
                                              {"OnCreate",
                                               [](TForm& form, const StoredValue& value,
                                                  PropertyResolver& resolver) {
                                                   resolver.resolveEvent(value.asIdentifier(),
                                                                         [&form](TNotifyEvent e) {
                                                                             form.OnCreate = std::move(e);
                                                                         });
                                               }},
                                              {"OnActivate",
                                               [](TForm& form, const StoredValue& value,
                                                  PropertyResolver& resolver) {
                                                   resolver.resolveEvent(value.asIdentifier(),
                                                                         [&form](TNotifyEvent e) {
                                                                             form.OnActivate = std::move(e);
                                                                         });
                                               }},
                                              {"OnDeactivate",
                                               [](
                                                   TForm& form,
                                                   const StoredValue& value, PropertyResolver& resolver) {
                                                   resolver.resolveEvent(value.asIdentifier(),
                                                                         [&form](TNotifyEvent e) {
                                                                             form.OnDeactivate = std::move(e);
                                                                         });
                                               }},
                                              // Handlers always run after loading; stored coordinates are
                                              // used as they are.
                                              {"OldCreateOrder",
                                               [](TForm&, const StoredValue& value, PropertyResolver&) {
                                                   (void)value.asBoolean();
                                               }},
                                              {"Scaled",
                                               [](TForm&, const StoredValue& value, PropertyResolver&) {
                                                   (void)value.asBoolean();
                                               }},
                                              {"PixelsPerInch",
                                               [](TForm&, const StoredValue& value, PropertyResolver&) {
                                                   (void)value.asInteger();
                                               }},
                                              {"TextHeight",
                                               [](TForm&, const StoredValue& value, PropertyResolver&) {
                                                   (void)value.asInteger();
                                               }},
                                          });
    return properties;
}
