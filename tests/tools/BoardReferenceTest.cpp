// The written reference of the board format (docs/board-definition.md) against what the reader
// accepts: every class a definition may name, every property each class takes, every handler an
// event may be wired to. The reference lists each class under "### TClass" in its Classes section,
// with "Inherits: `TBase`", an optional "Withdraws: `A`, `B`" and a table whose rows begin with the
// property's name in backquotes; the Handlers section lists the handlers the same way.
#include "template.h"

#include "platform/Component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

struct DocumentedClass {
    std::string Base;
    std::set<std::string> Own;
    std::set<std::string> Withdrawn;
};

struct Reference {
    std::map<std::string, DocumentedClass> Classes;
    std::set<std::string> Handlers;
};

std::set<std::string> backquoted(const std::string& text) {
    std::set<std::string> names;
    static const std::regex quoted("`([^`]+)`");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

Reference readReference(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << "cannot read " << path;
    Reference reference;
    enum class Section { Other, Classes, Handlers } section = Section::Other;
    DocumentedClass* current = nullptr;
    static const std::regex tableRow(R"(^\|\s*`([^`]+)`\s*\|)");
    std::string line;
    while (std::getline(file, line)) {
        if (line.starts_with("## ")) {
            section = line == "## Classes"    ? Section::Classes
                      : line == "## Handlers" ? Section::Handlers
                                              : Section::Other;
            current = nullptr;
            continue;
        }
        if (section == Section::Classes && line.starts_with("### ")) {
            std::string name = line.substr(4);
            EXPECT_EQ(reference.Classes.count(name), 0u) << name << " is described twice";
            current = &reference.Classes[name];
            continue;
        }
        std::smatch row;
        if (section == Section::Handlers && std::regex_search(line, row, tableRow)) {
            reference.Handlers.insert(row[1]);
            continue;
        }
        if (current == nullptr)
            continue;
        if (line.starts_with("Inherits: ")) {
            std::set<std::string> base = backquoted(line);
            EXPECT_EQ(base.size(), 1u) << line;
            if (!base.empty())
                current->Base = *base.begin();
        } else if (line.starts_with("Withdraws: ")) {
            current->Withdrawn = backquoted(line);
        } else if (std::regex_search(line, row, tableRow)) {
            EXPECT_TRUE(current->Own.insert(row[1]).second) << row[1] << " is listed twice";
        }
    }
    return reference;
}

// The names a documented class takes: its base's (less those it withdraws) and its own.
std::set<std::string> documentedProperties(const Reference& reference, const std::string& className,
                                           int depth = 0) {
    auto found = reference.Classes.find(className);
    if (found == reference.Classes.end() || depth > 20)
        return {};
    std::set<std::string> names;
    if (!found->second.Base.empty())
        names = documentedProperties(reference, found->second.Base, depth + 1);
    for (const std::string& withdrawn : found->second.Withdrawn)
        names.erase(withdrawn);
    names.insert(found->second.Own.begin(), found->second.Own.end());
    return names;
}

std::set<std::string> asSet(const std::vector<std::string>& names) {
    return {names.begin(), names.end()};
}

// What the first set has and the second lacks.
std::set<std::string> without(const std::set<std::string>& first, const std::set<std::string>& second) {
    std::set<std::string> rest;
    std::set_difference(first.begin(), first.end(), second.begin(), second.end(),
                        std::inserter(rest, rest.end()));
    return rest;
}

// The two ways a reference goes out of step, each named, so a failure says what to write or remove.
void expectSameNames(const std::set<std::string>& documented, const std::set<std::string>& accepted) {
    EXPECT_EQ(without(accepted, documented), std::set<std::string>{})
        << "accepted but missing from the reference";
    EXPECT_EQ(without(documented, accepted), std::set<std::string>{}) << "in the reference but not accepted";
}

// Every class the reader creates by name, and the main window, which is the root of every file;
// with each one's property table.
std::map<std::string, const TStoredProperties*> acceptedClasses(TComponent& owner) {
    std::map<std::string, const TStoredProperties*> classes;
    for (const std::string& name : ClassRegistry::Names()) {
        TComponent* component = ClassRegistry::Create(name, &owner);
        classes[name] = &component->StoredProperties();
    }
    auto* mainForm = new TMainForm(&owner, "object MainForm: TMainForm\nend\n", "empty.board");
    classes[TMainForm::StaticClassName] = &mainForm->StoredProperties();
    // The tables a class's own is built on, under their own names.
    for (auto [name, table] : std::map(classes))
        for (const TStoredProperties* level = table; level != nullptr; level = level->Base())
            classes.emplace(level->ClassName(), level);
    return classes;
}

TEST(BoardReference, NamesEveryClassAndPropertyTheReaderAcceptsAndNoOther) {
    Reference reference = readReference(BOARD_REFERENCE_PATH);
    TComponent owner(nullptr);
    std::map<std::string, const TStoredProperties*> accepted = acceptedClasses(owner);

    std::set<std::string> acceptedNames, documentedNames;
    for (const auto& [name, table] : accepted)
        acceptedNames.insert(name);
    for (const auto& [name, documented] : reference.Classes)
        documentedNames.insert(name);
    {
        SCOPED_TRACE("classes");
        expectSameNames(documentedNames, acceptedNames);
    }

    for (const auto& [name, table] : accepted) {
        SCOPED_TRACE(name);
        if (!reference.Classes.contains(name))
            continue;
        expectSameNames(documentedProperties(reference, name), asSet(table->Names()));
    }
}

TEST(BoardReference, NamesEveryHandlerAnEventMayBeWiredTo) {
    Reference reference = readReference(BOARD_REFERENCE_PATH);
    expectSameNames(reference.Handlers, asSet(TMainForm::HandlerNames()));
}

} // namespace
