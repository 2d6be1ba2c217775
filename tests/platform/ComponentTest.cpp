/*
 * Tests the component layer: ownership, component names, run-time class names and checked casts,
 * MakeIdentifier, and the tables of stored properties that registered classes publish. Probe
 * writes its label into a shared log from its destructor, so the log's order is the order in which
 * components were destroyed. The last two tests walk ClassRegistry and use refusesAsUnknown to
 * tell an unknown property name apart from a value the setter refuses.
 */
#include "platform/Component.h"
#include "platform/Controls.h"

#include <gtest/gtest.h>

namespace {

// Counts its own destruction so ownership can be observed.
class Probe : public TComponent {
public:
    // The log is held by reference, so it must outlive every Probe that writes to it.
    Probe(TComponent* owner, std::vector<std::string>& log, std::string label)
        : TComponent(owner), FLog(log), FLabel(std::move(label)) {}
    ~Probe() override { FLog.push_back(FLabel); }

private:
    std::vector<std::string>& FLog;
    std::string FLabel;
};

TEST(Component, OwnerFreesOwnedComponentsLastFirst) {
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        // Created with new and never deleted here: the owner frees them when it goes out of scope.
        new Probe(&owner, log, "a");
        new Probe(&owner, log, "b");
        new Probe(&owner, log, "c");
        EXPECT_EQ(owner.ComponentCount(), 3);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
}

TEST(Component, FreedComponentLeavesItsOwnersList) {
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* first = new Probe(&owner, log, "a");
    new Probe(&owner, log, "b");
    // Deleting an owned component directly takes it off the owner's list, so the owner does not
    // free it a second time.
    delete first;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST(Component, NamesAreUniqueWithinTheOwnerAndMustBeIdentifiers) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Settings1");
    // The comparison ignores case, so "settings1" clashes with "Settings1". A leading digit is not
    // allowed in an identifier.
    EXPECT_THROW(b->SetName("settings1"), EComponentError);
    EXPECT_THROW(b->SetName("1Settings"), EComponentError);
    b->SetName("Settings2");
    // The lookup also ignores case.
    EXPECT_EQ(owner.FindComponent("SETTINGS2"), b);
    EXPECT_EQ(owner.FindComponent("Settings3"), nullptr);
}

TEST(Component, ClassNamesFollowTheInheritanceChain) {
    TComponent owner(nullptr);
    TGraphicControl control(&owner);
    EXPECT_STREQ(control.ClassName(), "TGraphicControl");
    EXPECT_TRUE(control.InheritsFrom("TControl"));
    EXPECT_TRUE(control.InheritsFrom("TComponent"));
    EXPECT_FALSE(control.InheritsFrom("TWinControl"));
    // A cast to a class the object does not inherit from throws EInvalidCast rather than returning
    // null.
    EXPECT_THROW(CheckedCast<TWinControl>(&control), EInvalidCast);
}

TEST(MakeIdentifier, KeepsLettersDigitsAndUnderscoresAfterALeadingLetter) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // "&" marks are dropped, and leading characters are dropped until a letter or underscore. So
    // "3D &Jumpers" loses its 3 and gives "DJumpers", and "12 34", having no letter, gives "". The
    // two bytes outside ASCII in the last case are dropped like the space.
    const Case cases[] = {
        {"Input &Filters", "InputFilters"},
        {"3D &Jumpers", "DJumpers"},
        {"A&&B", "AB"},
        {"Filters", "Filters"},
        {"_Gain2", "_Gain2"},
        {"", ""},
        {"12 34", ""},
        {"\xC3\x84nderung 2", "nderung2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakeIdentifier(c.text), c.expected);
    }
}

} // namespace

namespace {
// A resolver that resolves nothing: the tables' setters only ask it to.
class IgnoringResolver : public PropertyResolver {
public:
    // Both methods do nothing, so no reference or event is ever resolved.
    void resolveReference(const std::string&, std::string_view, std::function<void(TComponent*)>) override {}
    void resolveEvent(const std::string&, std::function<void(TNotifyEvent)>) override {}
};

// Returns true only for UnknownPropertyError. Any other std::exception means the setter knew the
// name but refused the value.
bool refusesAsUnknown(TComponent& component, const std::string& name) {
    IgnoringResolver resolver;
    // A value of a kind no property takes: the setter may refuse it, but only an unknown name
    // gives UnknownPropertyError.
    StoredValue value;
    value.kind = StoredValue::Kind::StringList;
    try {
        component.SetStoredProperty(name, value, resolver);
    } catch (const UnknownPropertyError&) {
        return true;
    } catch (const std::exception&) {
    }
    return false;
}
} // namespace

// The names a class lists are the ones its SetStoredProperty takes, for every registered class:
// the reference of the board format is checked against the lists.
TEST(Component, EveryRegisteredClassTakesExactlyThePropertiesItLists) {
    // For each class: every listed name is known; three names are never known (a made-up one,
    // "Font" as a whole, and a dotted name under Left); and every name withdrawn at any level of
    // the base chain is refused.
    for (const std::string& className : ClassRegistry::Names()) {
        SCOPED_TRACE(className);
        TComponent owner(nullptr);
        TComponent* component = ClassRegistry::Create(className, &owner);
        ASSERT_NE(component, nullptr);
        const TStoredProperties& table = component->StoredProperties();
        for (const std::string& name : table.Names()) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(refusesAsUnknown(*component, name));
        }
        for (const std::string& name : {"NoSuchProperty", "Font", "Left.Value"})
            EXPECT_TRUE(refusesAsUnknown(*component, name)) << name;
        for (const TStoredProperties* level = &table; level != nullptr; level = level->Base())
            for (const std::string& withdrawn : level->Withdrawn())
                EXPECT_TRUE(refusesAsUnknown(*component, withdrawn)) << withdrawn;
    }
}

TEST(Component, AClassPublishesItsBasesPropertiesLessThoseItWithdraws) {
    TComponent owner(nullptr);
    auto* panel = ClassRegistry::Create("TRadioPanel", &owner);
    ASSERT_NE(panel, nullptr);
    std::vector<std::string> names = panel->StoredProperties().Names();
    auto has = [&](const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Its own, a panel's, a windowed control's, a control's and a component's.
    for (const char* name : {"RadioEnabled", "BevelOuter", "TabOrder", "Left", "Name"})
        EXPECT_TRUE(has(name)) << name;
    for (const char* name : {"Anchors", "Caption", "Font.Name", "Font.Style"})
        EXPECT_FALSE(has(name)) << name;
    // Left is published at several levels of the chain, yet the merged list holds it once.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Left"), 1);
}
