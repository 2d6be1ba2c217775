// Assistive technology reaches windowed controls through their Qt widgets. Graphic controls have
// no widget: each custom-painted window presents its visible graphic children that have an
// accessible role as children of its own, with their names, states and one action. A graphic tab
// stop is presented through the widget that holds the keyboard focus for it, so that the focus and
// the control are one object to a screen reader. A form's window is a frame (the main window) or a
// dialog (any window that belongs to it), named by its caption.
#include "Forms.h"
#include "qt/Accessibility.h"
#include "qt/WidgetBridge.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>

#include <unordered_map>

namespace platform {

namespace {

// The interfaces handed out for graphic controls without a focus widget, by control, so each keeps
// one identity.
std::unordered_map<const TControl*, QAccessible::Id>& graphicInterfaces() {
    static std::unordered_map<const TControl*, QAccessible::Id> interfaces;
    return interfaces;
}

bool hasAction(TAccessibleRole role) {
    return role == arButton || role == arCheckBox;
}

class GraphicControlAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // focusWidget: the widget that holds the keyboard focus for the control, or nullptr.
    GraphicControlAccessible(TControl* control, QWidget* focusWidget)
        : FControl(control), FFocusWidget(focusWidget) {}

    bool isValid() const override { return FControl && FControl->Parent() != nullptr; }
    QObject* object() const override { return FFocusWidget.data(); }
    QWindow* window() const override {
        return isValid() ? FControl->Parent()->Widget()->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return isValid() ? QAccessible::queryAccessibleInterface(FControl->Parent()->Widget()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        switch (kind) {
        case QAccessible::Name:
            return QString::fromStdString(FControl->AccessibleName());
        case QAccessible::Description:
            return QString::fromStdString(FControl->AccessibleDescription());
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        TPoint origin = FControl->ClientToScreen({0, 0});
        return {origin.X, origin.Y, FControl->Width(), FControl->Height()};
    }
    QAccessible::Role role() const override {
        if (!isValid())
            return QAccessible::NoRole;
        switch (FControl->AccessibleRole()) {
        case arCheckBox:
            return QAccessible::CheckBox;
        case arLabel:
            return QAccessible::StaticText;
        case arButton:
            return QAccessible::Button;
        case arNone:
            break;
        }
        return QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.invisible = !FControl->Showing();
        state.disabled = !FControl->Enabled();
        if (FControl->AccessibleRole() == arCheckBox) {
            state.checkable = true;
            state.checked = FControl->AccessibleChecked();
        }
        if (FControl->AccessibleExpandable()) {
            state.expandable = true;
            state.expanded = FControl->AccessibleExpanded();
        }
        if (auto* graphic = dynamic_cast<TGraphicControl*>(FControl.Get()); graphic && graphic->TabStop()) {
            state.focusable = true;
            state.focused = graphic->Focused();
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && isValid() && hasAction(FControl->AccessibleRole()))
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // A check box's action is Toggle, as Qt's own check boxes name it; Press does the same.
    QStringList actionNames() const override {
        QStringList names;
        if (!isValid())
            return names;
        names << (FControl->AccessibleRole() == arCheckBox ? toggleAction() : pressAction());
        if (FFocusWidget)
            names << setFocusAction();
        return names;
    }
    void doAction(const QString& name) override {
        if (!isValid() || !FControl->Enabled())
            return;
        if (name == pressAction() || name == toggleAction())
            guarded([this] { FControl->AccessiblePress(); });
        else if (name == setFocusAction())
            if (auto* graphic = dynamic_cast<TGraphicControl*>(FControl.Get()))
                graphic->SetFocus();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TComponentLink<TControl> FControl;
    QPointer<QWidget> FFocusWidget;
};

QAccessibleInterface* interfaceOf(TControl* control) {
    if (auto* graphic = dynamic_cast<TGraphicControl*>(control); graphic && graphic->FocusWidget())
        return QAccessible::queryAccessibleInterface(graphic->FocusWidget());
    auto& interfaces = graphicInterfaces();
    if (auto found = interfaces.find(control); found != interfaces.end())
        return QAccessible::accessibleInterface(found->second);
    auto* created = new GraphicControlAccessible(control, nullptr);
    interfaces[control] = QAccessible::registerAccessibleInterface(created);
    return created;
}

// The client area of a form: a plain container, named by the window around it.
bool isFormClient(const QWidget* widget) {
    return widget->parentWidget() != nullptr && formOfWindow(widget->parentWidget()) != nullptr;
}

// A custom-painted window: its widget children as Qt sees them, then its graphic children.
class PaintedWidgetAccessible : public QAccessibleWidget {
public:
    explicit PaintedWidgetAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Pane) {}

    QAccessible::Role role() const override {
        return isFormClient(widget()) ? QAccessible::Client : QAccessible::Pane;
    }
    int childCount() const override {
        return QAccessibleWidget::childCount() + static_cast<int>(graphics().size());
    }
    QAccessibleInterface* child(int index) const override {
        int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        std::vector<TControl*> list = graphics();
        index -= widgets;
        return index >= 0 && index < static_cast<int>(list.size()) ? interfaceOf(list[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        std::vector<TControl*> list = graphics();
        for (size_t i = 0; i < list.size(); ++i)
            if (interfaceOf(list[i]) == child)
                return QAccessibleWidget::childCount() + static_cast<int>(i);
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (TControl* control : graphics()) {
            QRect r = interfaceOf(control)->rect();
            if (r.contains(x, y))
                return interfaceOf(control);
        }
        return QAccessibleWidget::childAt(x, y);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            if (isFormClient(widget()))
                return {};
            if (TWinControl* control = controlOfWidget(widget()))
                return QString::fromStdString(control->AccessibleName());
        }
        return QAccessibleWidget::text(kind);
    }

private:
    // The visible graphic children that have an accessible role, bottom first; graphic tab stops
    // are among the widget children already, as their focus widgets.
    std::vector<TControl*> graphics() const {
        std::vector<TControl*> list;
        TWinControl* control = controlOfWidget(widget());
        if (control == nullptr || control->IsDestroying())
            return list;
        for (int i = 0; i < control->ControlCount(); ++i) {
            auto* child = dynamic_cast<TGraphicControl*>(control->Controls(i));
            if (child != nullptr && child->FocusWidget() == nullptr && child->Visible() &&
                child->AccessibleRole() != arNone)
                list.push_back(child);
        }
        return list;
    }
};

// A form's top-level window: the main window is a frame, every other window of the program a
// dialog that belongs to it.
class FormWindowAccessible : public QAccessibleWidget {
public:
    explicit FormWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QAccessible::Role role() const override {
        TForm* form = formOfWindow(widget());
        TForm* mainForm = Application != nullptr ? Application->MainForm() : nullptr;
        return form == nullptr || mainForm == nullptr || form == mainForm ? QAccessible::Window
                                                                          : QAccessible::Dialog;
    }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    if (auto* widget = dynamic_cast<PaintedWidget*>(object))
        return new PaintedWidgetAccessible(widget);
    if (TGraphicControl* graphic = graphicOfFocusWidget(object))
        return new GraphicControlAccessible(graphic, static_cast<QWidget*>(object));
    if (auto* widget = dynamic_cast<QWidget*>(object); widget != nullptr && formOfWindow(widget) != nullptr)
        return new FormWindowAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibility() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleFactory);
}

void forgetAccessible(const TControl* control) {
    auto& interfaces = graphicInterfaces();
    if (auto found = interfaces.find(control); found != interfaces.end()) {
        QAccessible::Id id = found->second;
        interfaces.erase(found);
        QAccessible::deleteAccessibleInterface(id);
    }
}

void accessibleCheckedChanged(TControl* control) {
    QAccessible::State changed;
    changed.checked = true;
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        QAccessibleStateChangeEvent event(windowed->Widget(), changed);
        QAccessible::updateAccessibility(&event);
    } else if (control->Parent() != nullptr && control->AccessibleRole() != arNone) {
        QAccessibleStateChangeEvent event(interfaceOf(control), changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace platform
