// Assistive technology reaches windowed controls through their Qt widgets. Graphic controls have
// no widget: each custom-painted window presents its visible graphic children that have an
// accessible role as children of its own, with their names, states and one press action.
#include "WidgetBridge.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QApplication>

#include <unordered_map>

namespace platform {

namespace {

// The interfaces handed out for graphic controls, by control, so each keeps one identity.
std::unordered_map<const TControl*, QAccessible::Id>& graphicInterfaces() {
    static std::unordered_map<const TControl*, QAccessible::Id> interfaces;
    return interfaces;
}

class GraphicControlAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit GraphicControlAccessible(TControl* control) : FControl(control) {}

    bool isValid() const override { return FControl && FControl->Parent() != nullptr; }
    QObject* object() const override { return nullptr; }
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
        return FControl->AccessibleRole() == arCheckBox ? QAccessible::CheckBox : QAccessible::Button;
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
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid() && FControl->Enabled())
            guarded([this] { FControl->AccessiblePress(); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TComponentLink<TControl> FControl;
};

QAccessibleInterface* interfaceOf(TControl* control) {
    auto& interfaces = graphicInterfaces();
    if (auto found = interfaces.find(control); found != interfaces.end())
        return QAccessible::accessibleInterface(found->second);
    auto* created = new GraphicControlAccessible(control);
    interfaces[control] = QAccessible::registerAccessibleInterface(created);
    return created;
}

// A custom-painted window: its widget children as Qt sees them, then its graphic children.
class PaintedWidgetAccessible : public QAccessibleWidget {
public:
    explicit PaintedWidgetAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Pane) {}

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
        if (kind == QAccessible::Name)
            if (TWinControl* control = controlOfWidget(widget()))
                return QString::fromStdString(control->AccessibleName());
        return QAccessibleWidget::text(kind);
    }

private:
    // The visible graphic children that have an accessible role, bottom first.
    std::vector<TControl*> graphics() const {
        std::vector<TControl*> list;
        TWinControl* control = controlOfWidget(widget());
        if (control == nullptr || control->IsDestroying())
            return list;
        for (int i = 0; i < control->ControlCount(); ++i) {
            TControl* child = control->Controls(i);
            if (dynamic_cast<TWinControl*>(child) == nullptr && child->Visible() &&
                child->AccessibleRole() != arNone)
                list.push_back(child);
        }
        return list;
    }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    if (auto* widget = dynamic_cast<PaintedWidget*>(object))
        return new PaintedWidgetAccessible(widget);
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

} // namespace platform
