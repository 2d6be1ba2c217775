/*
 * Mirrors a tree of menu items onto Qt. Each item owns a QAction, and an item with children also
 * owns a QMenu attached as that action's menu. Insert and Remove update the child list and parent
 * links, then call SyncAction and Rebuild. Rebuild clears and refills Qt's actions in stored
 * order: into the menu bar for a TMainMenu root given one by AttachTo, otherwise into the item's
 * submenu. Triggering an action first copies the item's state back onto it, then runs Click. Every
 * submenu shares one MenuCheckStyle, and StoredProperties maps definition values onto the setters.
 */
#include "Menus.h"

#include "Forms.h"
#include "qt/WidgetBridge.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {
// Every command of a menu can carry a check mark, so the menu keeps its check column and nothing
// moves when a mark comes or goes; an unchecked command is drawn with an empty column, as on the
// desktop the program was made for, rather than with an empty box.
class MenuCheckStyle : public QProxyStyle {
public:
    // Only unchecked, non-exclusive menu items are changed, and only in a copy of the option; all
    // other drawing passes through unchanged.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem) {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (item != nullptr && item->checkType == QStyleOptionMenuItem::NonExclusive && !item->checked) {
                QStyleOptionMenuItem unchecked(*item);
                unchecked.checkType = QStyleOptionMenuItem::NotCheckable;
                QProxyStyle::drawControl(element, &unchecked, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

QStyle* menuCheckStyle() {
    // Created on the first call and parented to the application object, which deletes it; every
    // submenu shares this one instance.
    static auto* style = [] {
        auto* created = new MenuCheckStyle;
        created->setParent(qApp);
        return created;
    }();
    return style;
}
} // namespace

// The action has no Qt parent; the destructor releases it with deleteLater.
TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), FAction(new QAction()) {
    QObject::connect(FAction, &QAction::triggered, [this] {
        // Qt flips a checkable action by itself; the item's own state is what counts.
        SyncAction();
        platform::guarded([this] { Click(); });
    });
}

TMenuItem::~TMenuItem() {
    BeginDestruction();
    // Clearing the children's links keeps their later destructors from calling Remove on this item
    // once it is gone.
    for (TMenuItem* child : FItems)
        child->FParent = nullptr;
    // Removing this item from its parent rebuilds the parent's Qt list without this action.
    if (FParent != nullptr)
        FParent->Remove(this);
    // The item may be freed by its own click handler, inside the action's signal: Qt's objects go
    // once control is back in the event loop.
    FAction->disconnect();
    if (FSubMenu != nullptr)
        FSubMenu->deleteLater();
    FAction->deleteLater();
}

void TMenuItem::SetCaption(const std::string& value) {
    if (value == FCaption)
        return;
    FCaption = value;
    SyncAction();
}

void TMenuItem::SetChecked(bool value) {
    if (value == FChecked)
        return;
    FChecked = value;
    SyncAction();
}

// Unlike the caption and the check mark, this syncs even when the value is unchanged.
void TMenuItem::SetEnabled(bool value) {
    FEnabled = value;
    SyncAction();
}

void TMenuItem::SetVisible(bool value) {
    FVisible = value;
    SyncAction();
}

void TMenuItem::SyncAction() {
    FAction->setText(QString::fromStdString(FCaption));
    // Only a leaf that is not a separator is checkable. That is why Insert and Remove sync the
    // parent, since gaining or losing children changes this.
    FAction->setCheckable(FItems.empty() && FCaption != "-");
    FAction->setChecked(FChecked);
    FAction->setEnabled(FEnabled);
    FAction->setVisible(FVisible);
    FAction->setSeparator(FCaption == "-");
}

int TMenuItem::MenuIndex() const {
    if (FParent == nullptr)
        return -1;
    auto& siblings = FParent->FItems;
    // FParent is set only where the item is also put into the parent's list, so the search finds
    // it.
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    // An index equal to Count appends.
    if (index < 0 || index > Count())
        throw EComponentError("Menu index out of range");
    // An item already in a menu must be removed before it is placed elsewhere.
    if (item->FParent != nullptr)
        throw EComponentError("Menu inserted twice");
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    SyncAction();
    Rebuild();
}

void TMenuItem::Remove(TMenuItem* item) {
    auto found = std::find(FItems.begin(), FItems.end(), item);
    if (found == FItems.end())
        return;
    FItems.erase(found);
    item->FParent = nullptr;
    // While this item is being destroyed, its Qt objects are left as they are.
    if (!IsDestroying()) {
        SyncAction();
        Rebuild();
    }
}

// Created on first use. Setting it as the action's menu makes the item open as a submenu.
QMenu* TMenuItem::SubMenu() {
    if (FSubMenu == nullptr) {
        FSubMenu = new QMenu();
        FSubMenu->setStyle(menuCheckStyle());
        FAction->setMenu(FSubMenu);
    }
    return FSubMenu;
}

void TMenuItem::Rebuild() {
    // Qt's lists are laid out again from the items so they always mirror the stored order.
    if (FMenuBar != nullptr) {
        for (QAction* action : FMenuBar->actions())
            FMenuBar->removeAction(action);
        for (TMenuItem* item : FItems) {
            // A child with children gets its submenu before its action is added, so the bar opens
            // it as a menu.
            if (item->Count() > 0)
                item->SubMenu();
            FMenuBar->addAction(item->FAction);
        }
        return;
    }
    // A leaf never gets a QMenu. An item that had one and lost its last child keeps it, emptied
    // below.
    if (FItems.empty() && FSubMenu == nullptr)
        return;
    QMenu* menu = SubMenu();
    // removeAction only unlists the action; the items keep owning their actions.
    for (QAction* action : menu->actions())
        menu->removeAction(action);
    for (TMenuItem* item : FItems)
        menu->addAction(item->FAction);
}

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

// Built once and chained to the base component's properties.
const TStoredProperties& TMenuItem::StoredProperties() const {
    static const TStoredProperties properties = TStoredProperties::Of<TMenuItem>(
        &TComponent::StoredProperties(),
        {
            {"Caption",
             [](TMenuItem& item, const StoredValue& value, PropertyResolver&) {
                 item.SetCaption(value.asString());
             }},
            {"Checked",
             [](TMenuItem& item, const StoredValue& value, PropertyResolver&) {
                 item.SetChecked(value.asBoolean());
             }},
            {"Enabled",
             [](TMenuItem& item, const StoredValue& value, PropertyResolver&) {
                 item.SetEnabled(value.asBoolean());
             }},
            {"Visible",
             [](TMenuItem& item, const StoredValue& value, PropertyResolver&) {
                 item.SetVisible(value.asBoolean());
             }},
            {"OnClick",
             [](TMenuItem& item, const StoredValue& value, PropertyResolver& resolver) {
                 // The handler is looked up by name through the resolver, which hands it back to
                 // be stored in OnClick.
                 resolver.resolveEvent(value.asIdentifier(),
                                       [&item](TNotifyEvent e) { item.OnClick = std::move(e); });
             }},
        });
    return properties;
}

// The root item has no owner component; this menu owns it and deletes it in its destructor.
TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), FItems(new TMenuItem(nullptr)) {}

TMainMenu::~TMainMenu() {
    // Tells the form that shows this menu, which lets go of it.
    BeginDestruction();
    delete FItems;
}

// With nullptr no rebuild runs; only the links are cleared.
void TMainMenu::AttachTo(QMenuBar* bar) {
    FMenuBar = bar;
    FItems->FMenuBar = bar;
    if (bar != nullptr)
        FItems->Rebuild();
}

// A definition places an item under another item, or under the main menu's root; any other parent
// goes to the base behaviour.
void TMenuItem::SetParentComponent(TComponent* parent) {
    if (auto* item = dynamic_cast<TMenuItem*>(parent))
        item->Add(this);
    else if (auto* menu = dynamic_cast<TMainMenu*>(parent))
        menu->Items()->Add(this);
    else
        TComponent::SetParentComponent(parent);
}

void RegisterMenuClasses() {
    ClassRegistry::Register<TMainMenu>();
    ClassRegistry::Register<TMenuItem>();
}
