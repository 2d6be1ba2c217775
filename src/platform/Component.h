// TComponent: owned, named, streamable objects. An owner frees what it owns, last first; a
// component freed by someone else leaves its owner's list. The class registry creates
// components by class name for the definition reader.
#pragma once

#include "StoredValue.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum TComponentStateFlag : uint8_t { csLoading = 1, csDesigning = 2, csDestroying = 4 };
enum TOperation : uint8_t { opInsert, opRemove };

class TStoredProperties;

class TComponent : public TObject {
    PLATFORM_CLASS(TComponent, TObject)
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; } // not owned

    // Asks for component to be told, through Notification(this, opRemove), when this component is
    // freed. The link is mutual: whichever of the two goes first tells the other. Every non-owning
    // reference between components is kept valid this way.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    const std::string& Name() const { return FName; }
    // Raises an error when the owner already has another component of that name.
    virtual void SetName(const std::string& name);
    intptr_t Tag = 0;

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(index); }
    TComponent* FindComponent(std::string_view name) const;

    uint8_t ComponentState() const { return FComponentState; }
    bool IsLoading() const { return FComponentState & csLoading; }
    bool IsDesigning() const { return FComponentState & csDesigning; }
    bool IsDestroying() const { return FComponentState & csDestroying; }
    void SetLoading(bool loading);

    // Stores one property value read from the board definition through the class's table of
    // published properties; a name the class does not publish raises UnknownPropertyError.
    void SetStoredProperty(const std::string& name, const StoredValue& value, PropertyResolver& resolver);
    // The properties the class publishes. A class with properties of its own overrides this with
    // a table that extends its base class's.
    virtual const TStoredProperties& StoredProperties() const;
    // Places the component under its parent in the board definition's tree. Components that are
    // not controls accept only their owner as parent, which places them nowhere.
    virtual void SetParentComponent(TComponent* parent);
    // Called on every component once the whole definition has been read and resolved.
    virtual void Loaded() {}
    // The root of a definition publishes its event handlers by name.
    virtual TNotifyEvent MethodAddress(const std::string& name) { return {}; }

    // Typed form of PropertyResolver::resolveReference.
    template <class T>
    static void ResolveReference(PropertyResolver& resolver, const StoredValue& value,
                                 std::function<void(T*)> assign) {
        resolver.resolveReference(value.asIdentifier(), T::StaticClassName,
                                  [assign](TComponent* c) { assign(dynamic_cast<T*>(c)); });
    }

protected:
    // Hears that component is being freed (opRemove); a class clears its references to it here.
    // The owner hears it of every component it owns, and so does every component that asked for it
    // through FreeNotification.
    virtual void Notification(TComponent* component, TOperation operation) {}
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Marks the object as being torn down and tells those who asked that it goes. Destructors call
    // it first thing, so no reference to the object outlives the start of its destruction.
    void BeginDestruction();

private:
    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;   // owned
    std::vector<TComponent*> FFreeNotifies; // not owned; told when this one goes, and vice versa
    uint8_t FComponentState = 0;
    bool FFreeNotified = false;
};

// The properties a class of component publishes to the board definition: for each name, what
// storing a value read for it does. A class's table extends its base class's table, and may
// withdraw some of the base's names. The reader sets every property through these tables, and the
// written reference of the format is checked against them, so what a board may hold is said once.
class TStoredProperties {
public:
    using Setter =
        std::function<void(TComponent& component, const StoredValue& value, PropertyResolver& resolver)>;
    struct Property {
        std::string Name;
        Setter Set;
    };
    // A setter of a class's own property, given the component as that class.
    template <class T>
    using TypedSetter = void (*)(T& component, const StoredValue& value, PropertyResolver& resolver);

    // className: the class that publishes the table; base: its base class's table, none for the
    // root of the classes; withdrawn: names of the base's that this class does not publish.
    TStoredProperties(std::string className, const TStoredProperties* base, std::vector<Property> own,
                      std::vector<std::string> withdrawn = {});

    // A property of class T, whose setter takes the component as a T.
    template <class T> static Property Published(const char* name, TypedSetter<T> set) {
        return {name, [set](TComponent& component, const StoredValue& value, PropertyResolver& resolver) {
                    set(static_cast<T&>(component), value, resolver);
                }};
    }
    // The table of class T, all of whose own properties have setters that take the component as a T.
    template <class T>
    static TStoredProperties Of(const TStoredProperties* base,
                                std::initializer_list<std::pair<const char*, TypedSetter<T>>> own,
                                std::vector<std::string> withdrawn = {}) {
        std::vector<Property> properties;
        for (const auto& [name, set] : own)
            properties.push_back(Published<T>(name, set));
        return TStoredProperties(T::StaticClassName, base, std::move(properties), std::move(withdrawn));
    }

    // Stores the value through the named property's setter; false when the class does not publish it.
    bool Set(TComponent& component, const std::string& name, const StoredValue& value,
             PropertyResolver& resolver) const;
    // Every name the class publishes: its base's first (less those withdrawn), then its own.
    std::vector<std::string> Names() const;
    bool Publishes(const std::string& name) const;

    const std::string& ClassName() const { return FClassName; }
    const TStoredProperties* Base() const { return FBase; } // not owned; tables live as long as the program
    const std::vector<Property>& Own() const { return FOwn; }
    const std::vector<std::string>& Withdrawn() const { return FWithdrawn; }

private:
    const Property* Find(const std::string& name) const;
    std::string FClassName;
    const TStoredProperties* FBase;
    std::vector<Property> FOwn;
    std::vector<std::string> FWithdrawn;
};

// A non-owning pointer to a component that becomes null when the component is freed: the
// type of every reference a component holds to another it does not own, and of the locals that
// code calling a handler which may free a control holds to find out afterwards. The link
// subscribes to the target's free notification when it is set and unsubscribes when it is set
// again or goes itself, so a holder never writes a Notification of its own for it. The optional
// callback runs once the link was cleared by the target's freeing, with the target that is going
// (still whole: its destructor has only begun), for holders whose reference going must do more
// than become null (a form letting go of its menu bar).
template <class T> class TComponentLink : private TComponent {
public:
    explicit TComponentLink(T* target = nullptr, std::function<void(T* going)> onCleared = {})
        : TComponent(nullptr), FOnCleared(std::move(onCleared)) {
        Reset(target);
    }
    ~TComponentLink() override { Reset(nullptr); }
    TComponentLink(const TComponentLink&) = delete;
    TComponentLink& operator=(const TComponentLink&) = delete;
    TComponentLink& operator=(T* target) {
        Reset(target);
        return *this;
    }

    T* Get() const { return FTarget; }
    T* operator->() const { return FTarget; }
    operator T*() const { return FTarget; }
    void Reset(T* target) {
        if (target == FTarget)
            return;
        if (FTarget != nullptr)
            static_cast<TComponent*>(FTarget)->RemoveFreeNotification(this);
        FTarget = target;
        if (FTarget != nullptr)
            static_cast<TComponent*>(FTarget)->FreeNotification(this);
    }

private:
    void Notification(TComponent* component, TOperation operation) override {
        if (operation != opRemove || component != static_cast<TComponent*>(FTarget))
            return;
        T* going = FTarget;
        FTarget = nullptr;
        if (FOnCleared)
            FOnCleared(going);
    }
    T* FTarget = nullptr; // not owned
    std::function<void(T*)> FOnCleared;
};

// An error about one component of a definition found once the whole definition is read (in a
// component's Loaded); the reader reports it at the line that declares that component. The
// component is used only to find its line, while the reader still holds it.
class EDefinitionError : public Exception {
public:
    EDefinitionError(const TComponent* component, const std::string& message)
        : Exception(message), FComponent(component) {}
    const TComponent* Component() const { return FComponent; }

private:
    const TComponent* FComponent; // not owned
};

// Creates components by class name, as the definition reader needs.
class ClassRegistry {
public:
    using Factory = std::function<TComponent*(TComponent* owner)>;
    static void Register(const std::string& className, Factory factory);
    template <class T> static void Register() {
        Register(T::StaticClassName, [](TComponent* owner) -> TComponent* { return new T(owner); });
    }
    static bool IsRegistered(const std::string& className);
    // The names of every registered class, in alphabetical order.
    static std::vector<std::string> Names();
    // Returns nullptr for a class that is not registered.
    static TComponent* Create(const std::string& className, TComponent* owner);
};

bool IsValidIdent(std::string_view text);
// Makes an identifier from a text: characters are dropped from the front until a letter or "_"
// leads, then every later character that is not a letter, digit or "_". Only ASCII letters count.
std::string MakeIdentifier(std::string_view text);
