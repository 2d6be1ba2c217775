/*
 * Gives components their owner tree: an owner frees its children last first and hears of each one
 * going, and mutual free-notification links let any component learn that another is going.
 * Property tables map stored names to setters, searching a class's own names before its base's. A
 * process-wide registry makes components from class names. Identifier checks back component names.
 */
#include "Component.h"

#include <algorithm>
#include <unordered_map>

// Joining the owner's list here is what lets the owner's destructor free this component later.
TComponent::TComponent(TComponent* owner) {
    if (owner != nullptr)
        owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Marking this component as destroying first means each child's BeginDestruction skips
    // notifying this owner about itself.
    BeginDestruction();
    while (!FComponents.empty())
        delete FComponents.back(); // the destructor removes it from the list
    if (FOwner != nullptr)
        FOwner->RemoveComponent(this);
}

void TComponent::BeginDestruction() {
    FComponentState |= csDestroying;
    // A derived destructor may already have called this, as TApplication's does; the base
    // destructor's second call then only sets the flag again.
    if (FFreeNotified)
        return;
    FFreeNotified = true;
    // Each one told forgets this component; a handler may add or remove links meanwhile.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // Taking this component off the other's list first means a handler that calls
        // RemoveFreeNotification(this) finds nothing left to remove.
        std::erase(other->FFreeNotifies, this);
        other->Notification(this, opRemove);
    }
    // An owner that is itself being torn down is freeing its children and needs no word of each
    // one.
    if (FOwner != nullptr && !FOwner->IsDestroying())
        FOwner->Notification(this, opRemove);
}

void TComponent::FreeNotification(TComponent* component) {
    if (component == nullptr || component == this)
        return;
    // Both lists are checked, so calling this twice for the same pair still leaves one entry on
    // each side.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
        FFreeNotifies.push_back(component);
    if (std::find(component->FFreeNotifies.begin(), component->FFreeNotifies.end(), this) ==
        component->FFreeNotifies.end())
        component->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (component == nullptr)
        return;
    std::erase(FFreeNotifies, component);
    std::erase(component->FFreeNotifies, this);
}

void TComponent::InsertComponent(TComponent* component) {
    component->FOwner = this;
    FComponents.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto found = std::find(FComponents.begin(), FComponents.end(), component);
    if (found != FComponents.end())
        FComponents.erase(found);
    // The owner is cleared even when the component was not in the list.
    component->FOwner = nullptr;
}

void TComponent::SetName(const std::string& name) {
    if (name == FName)
        return;
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError("\"" + name + "\" is not a valid component name");
    // Because FindComponent ignores case, renaming a sibling to "okbutton" fails when "OKButton"
    // already exists. An empty name never clashes.
    if (!name.empty() && FOwner != nullptr) {
        TComponent* other = FOwner->FindComponent(name);
        if (other != nullptr && other != this)
            throw EComponentError("A component named " + name + " already exists");
    }
    FName = name;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents) {
        // Component names compare without regard to case, as the streaming system does.
        if (c->FName.size() == name.size() &&
            std::equal(name.begin(), name.end(), c->FName.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return c;
    }
    return nullptr;
}

void TComponent::SetLoading(bool loading) {
    if (loading)
        FComponentState |= csLoading;
    else
        FComponentState &= ~csLoading;
}

void TComponent::SetStoredProperty(const std::string& name, const StoredValue& value,
                                   PropertyResolver& resolver) {
    if (!StoredProperties().Set(*this, name, value, resolver))
        throw UnknownPropertyError(std::string(ClassName()) + " has no property '" + name + "'");
}

const TStoredProperties& TComponent::StoredProperties() const {
    // Built once, on the first call; subclasses pass this table as their base.
    static const TStoredProperties properties = TStoredProperties::Of<TComponent>(
        nullptr, {
                     {"Name",
                      [](TComponent& component, const StoredValue& value, PropertyResolver&) {
                          component.SetName(value.asIdentifier());
                      }},
                     {"Tag",
                      [](TComponent& component, const StoredValue& value, PropertyResolver&) {
                          component.Tag = value.asInteger();
                      }},
                 });
    return properties;
}

// --- TStoredProperties ---

TStoredProperties::TStoredProperties(std::string className, const TStoredProperties* base,
                                     std::vector<Property> own, std::vector<std::string> withdrawn)
    : FClassName(std::move(className)), FBase(base), FOwn(std::move(own)), FWithdrawn(std::move(withdrawn)) {}

const TStoredProperties::Property* TStoredProperties::Find(const std::string& name) const {
    // A class's own names are searched before its base's, so an own property overrides a base
    // property of the same name. The withdrawn list hides only base names.
    for (const Property& property : FOwn)
        if (property.Name == name)
            return &property;
    if (FBase == nullptr || std::find(FWithdrawn.begin(), FWithdrawn.end(), name) != FWithdrawn.end())
        return nullptr;
    return FBase->Find(name);
}

bool TStoredProperties::Set(TComponent& component, const std::string& name, const StoredValue& value,
                            PropertyResolver& resolver) const {
    const Property* property = Find(name);
    if (property == nullptr)
        return false;
    property->Set(component, value, resolver);
    return true;
}

bool TStoredProperties::Publishes(const std::string& name) const {
    return Find(name) != nullptr;
}

std::vector<std::string> TStoredProperties::Names() const {
    std::vector<std::string> names;
    if (FBase != nullptr)
        for (std::string& name : FBase->Names())
            if (std::find(FWithdrawn.begin(), FWithdrawn.end(), name) == FWithdrawn.end())
                names.push_back(std::move(name));
    // A name that is both own and inherited keeps its base position, so it is listed once.
    for (const Property& property : FOwn)
        if (std::find(names.begin(), names.end(), property.Name) == names.end())
            names.push_back(property.Name);
    return names;
}

namespace {
std::unordered_map<std::string, ClassRegistry::Factory>& factories() {
    // A function-local static exists before its first use, so classes can register from any
    // translation unit at any point during start-up.
    static std::unordered_map<std::string, ClassRegistry::Factory> registry;
    return registry;
}
} // namespace

void ClassRegistry::Register(const std::string& className, Factory factory) {
    // Registering a name again replaces its factory.
    factories()[className] = std::move(factory);
}

bool ClassRegistry::IsRegistered(const std::string& className) {
    return factories().contains(className);
}

std::vector<std::string> ClassRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : factories())
        names.push_back(name);
    // Sorting is needed because an unordered_map gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

TComponent* ClassRegistry::Create(const std::string& className, TComponent* owner) {
    auto found = factories().find(className);
    return found == factories().end() ? nullptr : found->second(owner);
}

namespace {
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool CanStartIdentifier(char c) {
    return IsAsciiLetter(c) || c == '_';
}

bool CanContinueIdentifier(char c) {
    return CanStartIdentifier(c) || (c >= '0' && c <= '9');
}
} // namespace

bool IsValidIdent(std::string_view text) {
    // "_a1" is valid, while "1a" and "" are not.
    return !text.empty() && CanStartIdentifier(text[0]) &&
           std::all_of(text.begin() + 1, text.end(), CanContinueIdentifier);
}

std::string MakeIdentifier(std::string_view text) {
    // An identifier passes through unchanged, as every character of it is kept.
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // For "3-D View", '3' and '-' cannot start an identifier, 'D' does, the space is dropped,
        // and the result is "DView". A text with no letter or '_' gives "".
        if (result.empty() ? CanStartIdentifier(c) : CanContinueIdentifier(c))
            result += c;
    }
    return result;
}

void TComponent::SetParentComponent(TComponent* parent) {
    // Only null or the owner is accepted; any other parent raises an error.
    if (parent != nullptr && parent != FOwner)
        throw EComponentError(std::string(ClassName()) + " cannot be placed inside " + parent->Name());
}
