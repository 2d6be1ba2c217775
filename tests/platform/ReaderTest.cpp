/*
 * Tests DefinitionReader, which parses nested "object Name: TClass ... end" blocks into components
 * owned by the root it is given. Classes are looked up in ClassRegistry, which the fixture fills
 * once per suite. Each property line goes to an entry of the class's StoredProperties table, while
 * references and handler names pass through a PropertyResolver and are settled after the whole
 * tree is read, before Loaded runs. Picture files come from a callback such as testFile, or from
 * the definition's folder when none is given. Every failure must be an EReadError naming the file
 * and line, and must leave the root not loading.
 */
#include "platform/Reader.h"
#include "template.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TwoJumper.h"
#include "platform/Controls.h"
#include "platform/Menus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

namespace {

// Values for the Shape property, read by identifier through the shapeNames table.
enum TProbeShape { shCircle, shSquare };

// A small component with one property of every kind the reader knows.
class TProbeItem : public TComponent {
    PLATFORM_CLASS(TProbeItem, TComponent)
public:
    explicit TProbeItem(TComponent* owner) : TComponent(owner) {}

    std::string Text;
    int Number = 0;
    double Ratio = 0;
    std::vector<std::string> Items;
    // An empty anchor set until an Anchors line is read.
    TAnchors Anchors = 0;
    TColor Color = clNone;
    TProbeShape Shape = shCircle;
    TProbeItem* Buddy = nullptr;      // not owned
    TMainMenu* Menu = nullptr;        // not owned
    TComponent* ParentItem = nullptr; // not owned
    TNotifyEvent OnPing;
    TPicture Picture;

    // Built once, on the first call, into a static table. Of<TProbeItem> chains TComponent's
    // table, which is where the Tag read on B comes from. The reader matches a property line's
    // whole name, dots included, so "Items.Strings" and "Picture.Data" are single entries; a name
    // found in neither table gives "TProbeItem has no property". Each setter receives the item,
    // the parsed value, and a resolver for values that can be settled only later.
    const TStoredProperties& StoredProperties() const override {
        // asEnum maps an identifier through this table; any other identifier, such as shTriangle,
        // is an "unknown value" error.
        static const std::map<std::string, TProbeShape> shapeNames{{"shCircle", shCircle},
                                                                   {"shSquare", shSquare}};
        static const TStoredProperties
            properties =
                TStoredProperties::
                    Of<
                        TProbeItem>(&TComponent::StoredProperties(),
                                    {
                                        {"Text",
                                         [](TProbeItem& item, const StoredValue& value, PropertyResolver&) {
                                             item.Text = value.asString();
                                         }},
                                        {"Number",
                                         [](TProbeItem& item, const StoredValue& value, PropertyResolver&) {
                                             // asInteger rejects a string as "expected an integer,
                                             // found a string", and a number outside the 32-bit
                                             // range as out of range.
                                             item.Number = value.asInteger();
                                         }},
                                        {"Ratio",
                                         [](TProbeItem& item, const StoredValue& value, PropertyResolver&) {
                                             item.Ratio = value.asFloat();
                                         }},
                                        {"Items.Strings",
                                         [](TProbeItem& item, const StoredValue& value, PropertyResolver&) {
                                             item.Items = value.asStringList();
                                         }},
                                        {"Anchors",
                                         [](TProbeItem& item, const StoredValue& value, PropertyResolver&) {
                                             // Reads a bracketed set such as [akLeft, akRight]; an
                                             // element that is not an anchor name is reported as
                                             // "unknown anchor".
                                             item.Anchors = AnchorsFromStored(value);
                                         }},
                                        {"Color",
                                         [](TProbeItem& item, const StoredValue& value, PropertyResolver&) {
                                             item.Color = ColorFromStored(value);
                                         }},
                                        {"Shape",
                                         [](TProbeItem& item, const StoredValue& value, PropertyResolver&) {
                                             item.Shape = value.asEnum(shapeNames);
                                         }},
                                        {"Buddy",
                                         [](TProbeItem& item, const StoredValue& value,
                                            PropertyResolver& resolver) {
                                             // The callback runs only once the whole tree is read,
                                             // which is why Buddy = B may name an object defined
                                             // further down. A name that matches nothing, or a
                                             // component of another class, is reported at this
                                             // property's line.
                                             ResolveReference<TProbeItem>(
                                                 resolver, value,
                                                 [&item](TProbeItem* buddy) { item.Buddy = buddy; });
                                         }},
                                        {"Menu",
                                         [](TProbeItem& item, const StoredValue& value, PropertyResolver& resolver) {
                                             ResolveReference<TMainMenu>(
                                                 resolver, value,
                                                 [&item](TMainMenu* menu) { item.Menu = menu; });
                                         }},
                                        {"OnPing",
                                         [](TProbeItem& item, const StoredValue& value,
                                            PropertyResolver& resolver) {
                                             // The identifier is looked up through the root's
                                             // MethodAddress; an empty result is reported as the
                                             // root having no handler of that name.
                                             resolver.resolveEvent(
                                                 value.asIdentifier(),
                                                 [&item](TNotifyEvent e) { item.OnPing = std::move(e); });
                                         }},
                                        {"Picture.Data",
                                         [](TProbeItem& item, const StoredValue& value, PropertyResolver&) {
                                             // By the time this runs, the reader has already
                                             // fetched the file's bytes through the file callback,
                                             // so a missing file fails before this point.
                                             // LoadFromData rejects data it cannot decode or a
                                             // picture kind it does not know.
                                             item.Picture.LoadFromData(value.text, value.bytes);
                                         }},
                                        {"FailWhenLoaded",
                                         [](TProbeItem& item, const StoredValue& value, PropertyResolver&) {
                                             // Only recorded here; the failure happens in Loaded,
                                             // after the whole definition is read.
                                             item.FailWhenLoaded = value.asString();
                                         }},
                                        {"FailWhenSet",
                                         [](TProbeItem&, const StoredValue& value, PropertyResolver&) {
                                             // Fails while the property is being set, so the
                                             // reader reports it at this line with the "invalid
                                             // value for A.FailWhenSet" prefix.
                                             failAs(value.asString());
                                         }},
                                    });
        return properties;
    }
    // The reader calls this with the object enclosing each one in the text: the root for A, and A
    // for B in the first test.
    void SetParentComponent(TComponent* parent) override { ParentItem = parent; }

    // How the item fails once the whole definition is read: as the standard library fails, or with
    // an error about its buddy.
    std::string FailWhenLoaded;
    // Runs after the whole definition is read and its references are settled. An error thrown here
    // is reported at the line of the object that failed. An EDefinitionError naming Buddy is
    // instead reported at the line where the buddy object begins.
    void Loaded() override {
        if (FailWhenLoaded == "buddy")
            throw EDefinitionError(Buddy, "the buddy does not fit");
        failAs(FailWhenLoaded);
    }

private:
    // Turns a word into a standard error. "memory" gives bad_alloc, "length" the length_error of
    // reserving more than max_size, and "index" the out_of_range of at() on an empty vector.
    // "text" gives a plain Exception. Any other word does nothing, so an item that sets neither
    // Fail property loads normally.
    static void failAs(const std::string& how) {
        if (how == "memory")
            throw std::bad_alloc();
        if (how == "length")
            std::string().reserve(std::string().max_size() + 1);
        if (how == "index")
            (void)std::vector<int>().at(3);
        if (how == "text")
            throw Exception("the item is out of sorts");
    }
};

// The root of the test definitions; publishes one handler, Ping.
class TProbeRoot : public TComponent {
    PLATFORM_CLASS(TProbeRoot, TComponent)
public:
    TProbeRoot() : TComponent(nullptr) {}
    int Pings = 0;
    // Gives the reader the handler behind a name in the definition. Only "Ping" is known; the
    // empty TNotifyEvent returned for any other name is what the reader reports as a missing
    // handler. The handler captures this root, so it must not be called after the root is gone.
    TNotifyEvent MethodAddress(const std::string& name) override {
        if (name == "Ping")
            return [this](TObject*) {
                ++Pings;
            };
        return {};
    }
    // nullptr when no component has that name or when it is not a TProbeItem.
    TProbeItem* Item(const char* name) const { return dynamic_cast<TProbeItem*>(FindComponent(name)); }
};

// Reads a file, here a Qt resource path starting with ":/", through the reader's own file routine
// and returns its bytes.
std::vector<uint8_t> resourceBytes(const std::string& path) {
    std::string text = DefinitionReader::ReadTextFile(path);
    return {text.begin(), text.end()};
}

// Serves the picture files the test definitions name.
std::vector<uint8_t> testFile(const std::string& name) {
    if (name == "photo.jpg")
        return resourceBytes(":/TQ5210.jpg");
    // Bytes for the CorruptPictureData case.
    if (name == "corrupt.jpg")
        return {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00, 0xFF, 0xD9};
    // Bytes for the NotAJPEGFile case.
    if (name == "notjpeg.jpg")
        return {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4};
    // Any other name fails with an Exception whose text the reader must pass on; the
    // MissingPictureFile case expects "cannot read 'missing.jpg'".
    throw Exception("cannot read '" + name + "': No such file");
}

class Reader : public testing::Test {
protected:
    // Runs once before the suite's first test, so the definitions can create TProbeItem and
    // TMainMenu by class name. The root needs no registration: it is the object passed to
    // ReadInto.
    static void SetUpTestSuite() {
        ClassRegistry::Register<TProbeItem>();
        ClassRegistry::Register<TMainMenu>();
    }
    // Reads a definition whose root object (line 1) is "object Root: TProbeRoot".
    void read(const std::string& body) {
        DefinitionReader("object Root: TProbeRoot\n" + body + "end\n", "probe.board", testFile)
            .ReadInto(&root);
    }
    // Reads one item "A" with one stored property into a fresh root, for tables of values.
    static TProbeItem* readSingleItem(TProbeRoot& into, const std::string& propertyLine) {
        DefinitionReader("object Root: TProbeRoot\nobject A: TProbeItem\n" + propertyLine + "\nend\nend\n",
                         "probe.board", testFile)
            .ReadInto(&into);
        return into.Item("A");
    }
    // A fresh root for every test, since googletest builds a new fixture for each test.
    TProbeRoot root;
};

TEST_F(Reader, ReadsEveryKindOfValueIntoATreeOfComponents) {
    // The text covers every value kind: a doubled quote stands for one quote, #13#10 are character
    // codes, and + joins strings even across lines. A list is a parenthesised column of strings,
    // Buddy names B before B appears, and // starts a comment.
    read("  object A: TProbeItem\n"
         "    Text = 'It''s a'#13#10'test' + ' joined'\n"
         "    Number = -42\n"
         "    Ratio = 0.825\n"
         "    Color = $00FF8000\n"
         "    Anchors = [akLeft, akRight]\n"
         "    Items.Strings = (\n"
         "      'first'\n"
         "      ''\n"
         "      'third' +\n"
         "        ' part')\n"
         "    Shape = shSquare\n"
         "    Buddy = B // references may point forward\n"
         "    OnPing = Ping\n"
         "    object B: TProbeItem\n"
         "      Tag = 7\n"
         "      Menu = Menu1\n"
         "      Picture.Data = TJPEGImage('photo.jpg')\n"
         "    end\n"
         "  end\n"
         "  object Menu1: TMainMenu\n"
         "  end\n");
    // Every object is owned by the root however deeply it is nested, in the order read: A, B, then
    // Menu1.
    ASSERT_EQ(root.ComponentCount(), 3);
    TProbeItem* a = root.Item("A");
    TProbeItem* b = root.Item("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(root.Components(0), a);
    EXPECT_EQ(root.Components(1), b);
    EXPECT_EQ(a->Text, "It's a\r\ntest joined");
    EXPECT_EQ(a->Number, -42);
    EXPECT_DOUBLE_EQ(a->Ratio, 0.825);
    EXPECT_EQ(a->Color, 0x00FF8000);
    EXPECT_EQ(a->Anchors, akLeft | akRight);
    EXPECT_EQ(a->Items, (std::vector<std::string>{"first", "", "third part"}));
    EXPECT_EQ(a->Shape, shSquare);
    EXPECT_EQ(a->Buddy, b);
    EXPECT_EQ(a->ParentItem, &root);
    EXPECT_EQ(b->ParentItem, a);
    EXPECT_EQ(b->Tag, 7);
    EXPECT_EQ(b->Menu, root.FindComponent("Menu1"));
    // The size of the picture served as photo.jpg.
    EXPECT_EQ(b->Picture.Width(), 600);
    EXPECT_EQ(b->Picture.Height(), 495);
    ASSERT_TRUE(a->OnPing);
    a->OnPing(a);
    EXPECT_EQ(root.Pings, 1);
    // Reading leaves no component in its loading state.
    EXPECT_FALSE(a->IsLoading());
}

TEST_F(Reader, ReadsNumbers) {
    // -2147483647 - 1 spells the smallest int, since 2147483648 does not fit in int as a literal.
    // A hexadecimal number is taken as a 32-bit pattern, so $FFFFFFFF is -1 and $8000000F is the
    // value of clBtnFace, while -$10 negates 16.
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$10", 16},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1}, // hexadecimal is the bit pattern of a 32-bit value, as colours are stored
        {"$8000000F", static_cast<int>(clBtnFace)},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        TProbeRoot fresh;
        EXPECT_EQ(readSingleItem(fresh, "Number = " + std::string(text))->Number, expected);
    }
}

TEST_F(Reader, ReadsStrings) {
    // A doubled quote inside a string is one quote, #n inserts character n, and + joins pieces,
    // even across a line break. Character codes are Unicode, so #233 becomes two bytes of UTF-8.
    // Ampersands are kept as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"''", ""},
        {"'a''b'", "a'b"},
        {"''''", "'"},
        {"#13#10", "\r\n"},
        {"'x'#9'y'", "x\ty"},
        {"'ab' + 'cd' + #33", "abcd!"},
        {"'multi' +\n  'line'", "multiline"},
        {"'caf'#233", "caf\xC3\xA9"}, // character codes are Unicode, kept as UTF-8
        {"'Input &Filters'", "Input &Filters"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        TProbeRoot fresh;
        EXPECT_EQ(readSingleItem(fresh, "Text = " + std::string(text))->Text, expected);
    }
}

struct BadInput {
    const char* what;
    std::string body; // the lines after "object Root: TProbeRoot"
    int line;
    const char* message;
};
// A failing row is shown by its name.
void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.what;
}

class ReaderErrors : public Reader, public testing::WithParamInterface<BadInput> {};

// Besides the line and the phrase, the message must start with "probe.board:<line>: " and contain
// none of the names the standard library gives its exceptions.
TEST_P(ReaderErrors, NameTheFileTheLineAndTheFault) {
    const BadInput& input = GetParam();
    try {
        DefinitionReader("object Root: TProbeRoot\n" + input.body, "probe.board", testFile).ReadInto(&root);
        FAIL() << "no error raised";
    } catch (const EReadError& error) {
        std::string message = error.what();
        EXPECT_EQ(error.Line(), input.line) << message;
        EXPECT_EQ(message.rfind("probe.board:" + std::to_string(input.line) + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(input.message), std::string::npos) << message;
        // Never the standard library's bare words ("std::bad_alloc", "vector::_M_range_check").
        for (const char* bare : {"std::", "basic_string", "vector::", "_M_"})
            EXPECT_EQ(message.find(bare), std::string::npos) << message;
    }
    // Even a failed read must leave the root out of its loading state.
    EXPECT_FALSE(root.IsLoading());
}

const std::string itemOpen = "object A: TProbeItem\n";
// Closes A and then the root.
const std::string closeAll = "end\nend\n";

// Objects opened inside each other far deeper than a recursive reader's stack allows.
std::string deeplyNested() {
    std::string text;
    for (int level = 0; level < 100000; ++level)
        text += itemOpen;
    return text;
}

// The root and a thousand items, one more object than a definition may have.
std::string thousandItems() {
    std::string text;
    for (int item = 0; item < 1000; ++item)
        text += "object A" + std::to_string(item) + ": TProbeItem\nend\n";
    return text + "end\n";
}

INSTANTIATE_TEST_SUITE_P(
    Reader, ReaderErrors,
    testing::Values(
        BadInput{"UnknownClass", "object A: TNoSuchThing\nend\nend\n", 2, "unknown class 'TNoSuchThing'"},
        BadInput{"UnknownProperty", itemOpen + "Colour = 5\n" + closeAll, 3,
                 "TProbeItem has no property 'Colour'"},
        BadInput{"UnknownEnumerationValue", itemOpen + "Shape = shTriangle\n" + closeAll, 3,
                 "unknown value 'shTriangle'"},
        BadInput{"UnknownSetElement", itemOpen + "Anchors = [akLeft, akMiddle]\n" + closeAll, 3,
                 "unknown anchor 'akMiddle'"},
        BadInput{"UnknownReference", itemOpen + "Buddy = Nobody\n" + closeAll, 3,
                 "unknown component 'Nobody'"},
        BadInput{"ReferenceOfTheWrongClass", itemOpen + "\nMenu = A\n" + closeAll, 4,
                 "'A' is a TProbeItem, expected a TMainMenu"},
        // Resolved after the whole tree is read, yet reported at the line that named them.
        BadInput{"UnknownReferenceBeforeOtherProperties",
                 itemOpen + "Buddy = Nobody\nNumber = 1\nText = 'x'\n" + closeAll, 3,
                 "unknown component 'Nobody'"},
        BadInput{"UnknownHandlerBeforeOtherProperties", itemOpen + "OnPing = Pong\nNumber = 1\n" + closeAll,
                 3, "TProbeRoot has no handler named 'Pong'"},
        BadInput{"UnknownReferenceBeforeAnotherObject",
                 itemOpen + "Buddy = Nobody\nobject B: TProbeItem\nNumber = 1\nend\n" + closeAll, 3,
                 "unknown component 'Nobody'"},
        BadInput{"UnknownHandler", itemOpen + "OnPing = Pong\n" + closeAll, 3,
                 "TProbeRoot has no handler named 'Pong'"},
        BadInput{"ValueOfTheWrongKind", itemOpen + "Number = 'five'\n" + closeAll, 3,
                 "invalid value for A.Number: expected an integer, found a string"},
        BadInput{"NumberOutOfRange", itemOpen + "Number = 2147483648\n" + closeAll, 3, "out of range"},
        BadInput{"NumberTooLargeForAnyInteger", itemOpen + "Number = 18446744073709551615\n" + closeAll, 3,
                 "18446744073709551615"},
        BadInput{"MostNegativeNumber", itemOpen + "Number = -9223372036854775808\n" + closeAll, 3,
                 "9223372036854775808"},
        BadInput{"MalformedNumber", itemOpen + "Number = 12ab\n" + closeAll, 3,
                 "'12ab' is not a valid number"},
        BadInput{"MissingEquals", itemOpen + "Number 5\n" + closeAll, 3, "expected '=', found '5'"},
        BadInput{"StrayCharacter", itemOpen + "Number = @\n" + closeAll, 3, "expected a value, found '@'"},
        BadInput{"UnterminatedString", itemOpen + "Text = 'open\n" + closeAll, 3, "unterminated string"},
        BadInput{"CharacterCodeTooLarge", itemOpen + "Text = #99999999999999999999\n" + closeAll, 3,
                 "character code"},
        BadInput{"DuplicateName", itemOpen + "end\nobject A: TProbeItem\n" + closeAll, 4,
                 "A component named A already exists"},
        BadInput{"InvalidName", "object A.B: TProbeItem\nend\nend\n", 2, "not a valid component name"},
        BadInput{"MissingEnd", itemOpen + "Number = 1\nend\n", 5,
                 "unexpected end of file, expected 'end' of object Root begun at line 1"},
        BadInput{"TruncatedAfterEquals", itemOpen + "Number =", 3,
                 "unexpected end of file, expected a value"},
        BadInput{"NestedTooDeeply", deeplyNested(), 101, "objects are nested more than 100 deep"},
        BadInput{"TooManyObjects", thousandItems(), 2000, "the definition has more than 1000 objects"},
        BadInput{"TextAfterTheEnd", "end\nobject B: TProbeItem\nend\n", 3, "after the end of the definition"},
        BadInput{"MissingPictureFile", itemOpen + "Picture.Data = TJPEGImage('missing.jpg')\n" + closeAll, 3,
                 "cannot read 'missing.jpg'"},
        BadInput{"CorruptPictureData", itemOpen + "Picture.Data = TJPEGImage('corrupt.jpg')\n" + closeAll, 3,
                 "invalid value for A.Picture.Data: The picture data is not a valid JPEG image"},
        BadInput{"NotAJPEGFile", itemOpen + "Picture.Data = TJPEGImage('notjpeg.jpg')\n" + closeAll, 3,
                 "Not a JPEG file"},
        BadInput{"UnknownGraphicKind", itemOpen + "Picture.Data = TGIFImage('photo.jpg')\n" + closeAll, 3,
                 "Unknown picture kind 'TGIFImage'"},
        // The standard library's own errors are told in words, at the line they arose from: a
        // property's, or that of the component completing itself once everything is read.
        BadInput{"OutOfMemoryInAProperty", itemOpen + "FailWhenSet = 'memory'\n" + closeAll, 3,
                 "invalid value for A.FailWhenSet: not enough memory"},
        BadInput{"TooLongInAProperty", itemOpen + "FailWhenSet = 'length'\n" + closeAll, 3,
                 "invalid value for A.FailWhenSet: too large to be held in memory"},
        BadInput{"IndexOutOfRangeInAProperty", itemOpen + "FailWhenSet = 'index'\n" + closeAll, 3,
                 "invalid value for A.FailWhenSet: a number or position out of range"},
        BadInput{"OutOfMemoryOnceRead",
                 "object Z: TProbeItem\nend\n" + itemOpen + "FailWhenLoaded = 'memory'\n" + closeAll, 4,
                 "not enough memory"},
        BadInput{"ErrorOnceRead", itemOpen + "FailWhenLoaded = 'text'\n" + closeAll, 2,
                 "the item is out of sorts"},
        BadInput{"ErrorAboutAnotherComponentOnceRead",
                 itemOpen + "Buddy = B\nFailWhenLoaded = 'buddy'\nend\nobject B: TProbeItem\n" + closeAll, 6,
                 "the buddy does not fit"}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.what); });

// Whole files as editors and other tools save them, each with the exact message it gives.
struct SavedFile {
    const char* what;
    std::string text;
    const char* message; // the whole message, after "probe.board:"
};
void PrintTo(const SavedFile& input, std::ostream* out) {
    *out << input.what;
}

class ReaderSavedFiles : public Reader, public testing::WithParamInterface<SavedFile> {};

// The message is compared whole, so its wording, its line and any column are all fixed by the
// table.
TEST_P(ReaderSavedFiles, GiveAReadableMessageAtTheFaultsLineAndColumn) {
    const SavedFile& input = GetParam();
    try {
        DefinitionReader(input.text, "probe.board", testFile).ReadInto(&root);
        FAIL() << "no error raised";
    } catch (const EReadError& error) {
        EXPECT_EQ(std::string(error.what()), std::string("probe.board:") + input.message);
    }
    EXPECT_FALSE(root.IsLoading());
}

// The root line, which each text in this table must include itself.
const std::string probeRoot = "object Root: TProbeRoot\n";
using namespace std::string_literals;

// Encoding faults give line:column and end with the shared UTF-8 advice; other faults give only
// the line. Columns count characters from 1. In Latin1InAString the bad byte follows the 13
// characters of the indented "Text = '" and "Caf", hence column 14. In
// Latin1AfterUtf8OnTheSameLine a two-byte character counts once, giving 11. A lone CR ends a line
// as LF does. A file that is no definition is reported at its first line that is neither blank nor
// a comment, quoted without its leading spaces and cut after 40 characters with "...".
INSTANTIATE_TEST_SUITE_P(
    Reader, ReaderSavedFiles,
    testing::Values(
        SavedFile{
            "Utf16LittleEndian", "\xFF\xFEo\0b\0j\0"s,
            "1:1: the file starts with a UTF-16 byte-order mark: a board definition must be saved as UTF-8"},
        SavedFile{
            "Utf16BigEndian", "\xFE\xFF\0o\0b\0j"s,
            "1:1: the file starts with a UTF-16 byte-order mark: a board definition must be saved as UTF-8"},
        SavedFile{
            "Utf32", "\xFF\xFE\0\0o\0\0\0"s,
            "1:1: the file starts with a UTF-32 byte-order mark: a board definition must be saved as UTF-8"},
        SavedFile{"Latin1InAString", probeRoot + itemOpen + "  Text = 'Caf\xE9'\n" + closeAll,
                  "3:14: the byte \\xE9 is not UTF-8: a board definition must be saved as UTF-8"},
        SavedFile{"Latin1InAName", probeRoot + "object Caf\xE9: TProbeItem\n" + closeAll,
                  "2:11: the byte \\xE9 is not UTF-8: a board definition must be saved as UTF-8"},
        SavedFile{"Latin1AfterUtf8OnTheSameLine",
                  probeRoot + itemOpen + "Text = '\xC3\xA9t\xE9'\n" + closeAll, // columns count characters
                  "3:11: the byte \\xE9 is not UTF-8: a board definition must be saved as UTF-8"},
        SavedFile{"TruncatedUtf8Sequence", probeRoot + itemOpen + "Text = '\xE2\x82'\n" + closeAll,
                  "3:9: the byte \\xE2 is not UTF-8: a board definition must be saved as UTF-8"},
        SavedFile{"EncodedSurrogate", probeRoot + itemOpen + "Text = '\xED\xA0\x80'\n" + closeAll,
                  "3:9: the byte \\xED is not UTF-8: a board definition must be saved as UTF-8"},
        // Overlong forms spell a character in more bytes than it needs ("/" here), which lets text
        // slip past checks that look for the short form.
        SavedFile{"OverlongUtf8SequenceOfTwoBytes", probeRoot + itemOpen + "Text = '\xC0\xAF'\n" + closeAll,
                  "3:9: the byte \\xC0 is not UTF-8: a board definition must be saved as UTF-8"},
        SavedFile{"OverlongUtf8SequenceOfThreeBytes",
                  probeRoot + itemOpen + "Text = 'a\xE0\x80\xAF'\n" + closeAll,
                  "3:10: the byte \\xE0 is not UTF-8: a board definition must be saved as UTF-8"},
        SavedFile{"OverlongUtf8SequenceOfFourBytes",
                  probeRoot + itemOpen + "Text = '\xF0\x80\x80\xAF'\n" + closeAll,
                  "3:9: the byte \\xF0 is not UTF-8: a board definition must be saved as UTF-8"},
        SavedFile{"Utf8BeyondTheLastCharacter",
                  probeRoot + itemOpen + "Text = '\xF4\x90\x80\x80'\n" + closeAll,
                  "3:9: the byte \\xF4 is not UTF-8: a board definition must be saved as UTF-8"},
        SavedFile{"NulInAString", probeRoot + itemOpen + "Text = 'ab\0cd'\n"s + closeAll,
                  "3:11: a NUL byte (\\x00), which a text file does not hold: a board definition must be "
                  "saved as UTF-8"},
        SavedFile{"BinaryFile", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s,
                  "1:1: this is a binary file, not a board definition saved as UTF-8 text"},
        SavedFile{"NonAsciiCharacterInAName", probeRoot + "object Caf\xC3\xA9: TProbeItem\n" + closeAll,
                  "2: the character \\xC3\\xA9 is allowed only inside a quoted string; names use the "
                  "letters A to Z, digits and '_'"},
        SavedFile{"ControlCharacterOutsideAString", probeRoot + itemOpen + "Number = \x01\n" + closeAll,
                  "3: expected a value, found '\\x01'"},
        SavedFile{"ControlCharacterInAQuotedString", probeRoot + itemOpen + "Number 'a'#27\n" + closeAll,
                  "3: expected '=', found 'a\\x1B'"},
        SavedFile{"ByteOrderMarkThenAnError",
                  "\xEF\xBB\xBF" + probeRoot + itemOpen + "Colour = 5\n" + closeAll,
                  "3: TProbeItem has no property 'Colour'"},
        SavedFile{"CarriageReturnLineEnds",
                  "// saved with CR line ends\robject Root: TProbeRoot\robject A: TProbeItem\rColour = "
                  "5\rend\rend\r",
                  "4: TProbeItem has no property 'Colour'"},
        SavedFile{"UnterminatedStringBeforeACarriageReturn",
                  probeRoot + "object A: TProbeItem\rText = 'open\rend\rend\r", "3: unterminated string"},
        SavedFile{"UnnamedObject", probeRoot + "object TProbeItem\n  Number = 1\n" + closeAll,
                  "2: object TProbeItem has no name; write 'object Name: TProbeItem'"},
        SavedFile{"InlineObject", probeRoot + "inline Frame1: TProbeItem\n" + closeAll,
                  "2: inline objects are not supported; write 'object Name: TClassName'"},
        SavedFile{"InlineRoot", "inline Root: TProbeRoot\nend\n",
                  "1: inline objects are not supported; write 'object Name: TClassName'"},
        SavedFile{"InheritedObject", probeRoot + "inherited A: TProbeItem\n" + closeAll,
                  "2: inherited objects are not supported; write 'object Name: TClassName'"},
        // Files that are no definition at all say so first, not what their first fault would be.
        SavedFile{"SourceFile", "#include \"template.h\"\n\nint main() { return 0; }\n",
                  "1: this is not a board definition, which begins with 'object Name: TClassName'; this "
                  "file begins with '#include \"template.h\"'"},
        SavedFile{"TextAfterAComment",
                  "// Notes for the card maker\n\n  Remember to photograph the board from above before "
                  "sending it\r\n",
                  "3: this is not a board definition, which begins with 'object Name: TClassName'; this "
                  "file begins with 'Remember to photograph the board from ab...'"},
        SavedFile{"SettingsFile", "[Board]\nName=TQ-5210\n",
                  "1: this is not a board definition, which begins with 'object Name: TClassName'; this "
                  "file begins with '[Board]'"},
        SavedFile{"ObjectLaterInTheFile", "Name=TQ-5210\n" + probeRoot + "end\n",
                  "1: this is not a board definition, which begins with 'object Name: TClassName'; this "
                  "file begins with 'Name=TQ-5210'"}),
    [](const testing::TestParamInfo<SavedFile>& info) { return std::string(info.param.what); });

// What editors on Windows and elsewhere save, and correctly encoded text beyond ASCII, reads as
// the same definition.
TEST_F(Reader, ReadsTheSameDefinitionWithAByteOrderMarkAnyLineEndsAndUtf8Text) {
    // The comment and the string hold characters of two, three and four bytes, so every length of
    // UTF-8 sequence is read.
    const std::string body = "object Root: TProbeRoot\n"
                             "  object A: TProbeItem // caf\xC3\xA9 in a comment\n"
                             "    Text = 'Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x8C'\n"
                             "  end\n"
                             "end\n";
    // Rewrites every LF of the body as the given line end, leaving everything else as it is.
    auto withLineEnds = [&](const std::string& lineEnd) {
        std::string text;
        for (char c : body)
            text += c == '\n' ? lineEnd : std::string(1, c);
        return text;
    };
    // Each variant must read to the same Text as the plain LF file.
    const std::pair<const char*, std::string> files[] = {
        {"LF", body},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + body},
        {"CR LF", withLineEnds("\r\n")},
        {"CR", withLineEnds("\r")},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF" + withLineEnds("\r\n")},
    };
    for (const auto& [what, text] : files) {
        SCOPED_TRACE(what);
        TProbeRoot fresh;
        DefinitionReader(text, "probe.board", testFile).ReadInto(&fresh);
        ASSERT_NE(fresh.Item("A"), nullptr);
        EXPECT_EQ(fresh.Item("A")->Text, "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x8C");
    }
}

TEST_F(Reader, TheRootMustBeOfTheDefinitionsClass) {
    TComponent other(nullptr);
    try {
        DefinitionReader("object Root: TProbeRoot\nend\n", "probe.board", testFile).ReadInto(&other);
        FAIL() << "no error raised";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Line(), 1);
        EXPECT_NE(std::string(error.what()).find("the definition is for a TProbeRoot, not a TComponent"),
                  std::string::npos);
    }
}

// Positions and sizes must lie within -32768 to 32767, checked both on nested controls and on the
// form's own properties. The bounds themselves are accepted, as the last read shows.
TEST(FormDefinition, PositionsAndSizesFarOutsideAnyScreenAreReadErrors) {
    const std::pair<const char*, int> cases[] = {
        {"  object P: TPanel\n    Height = 2147483647\n  end\n", 3},
        {"  object P: TPanel\n    Left = -32769\n  end\n", 3},
        {"  object P: TPanel\n    Constraints.MaxWidth = 32768\n  end\n", 3},
        {"  ClientWidth = 2147483647\n", 2},
    };
    for (const auto& [body, line] : cases) {
        SCOPED_TRACE(body);
        TForm form(nullptr);
        try {
            // Read without a file callback, which these definitions never need.
            DefinitionReader("object F: TForm\n" + std::string(body) + "end\n", "form.board").ReadInto(&form);
            ADD_FAILURE() << "no error raised";
        } catch (const EReadError& error) {
            EXPECT_EQ(error.Line(), line);
            EXPECT_NE(std::string(error.what()).find("is out of range (-32768 to 32767)"), std::string::npos)
                << error.what();
        }
    }
    TForm form(nullptr);
    DefinitionReader("object F: TForm\n  object P: TPanel\n    Left = -32768\n    Top = 32767\n  end\nend\n",
                     "form.board")
        .ReadInto(&form);
    // nullptr if P is missing or is not a control.
    auto* panel = dynamic_cast<TControl*>(form.FindComponent("P"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Left(), -32768);
    EXPECT_EQ(panel->Top(), 32767);
}

TEST_F(Reader, ReadsPictureFilesNextToTheDefinitionByDefault) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    QFile photo(directory.filePath("photo.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    std::vector<uint8_t> bytes = resourceBytes(":/TQ5210.jpg");
    photo.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    photo.close();
    std::string fileName = directory.filePath("board.board").toStdString();

    DefinitionReader("object Root: TProbeRoot\nobject A: TProbeItem\nPicture.Data = TJPEGImage('photo.jpg')\n"
                     "end\nend\n",
                     fileName)
        .ReadInto(&root);
    EXPECT_EQ(root.Item("A")->Picture.Width(), 600);

    TProbeRoot other;
    try {
        DefinitionReader(
            "object Root: TProbeRoot\nobject A: TProbeItem\n\nPicture.Data = TJPEGImage('gone.jpg')\n"
            "end\nend\n",
            fileName)
            .ReadInto(&other);
        FAIL() << "no error raised";
    } catch (const EReadError& error) {
        std::string message = error.what();
        EXPECT_EQ(message.rfind(fileName + ":4: ", 0), 0u) << message;
        EXPECT_NE(message.find("gone.jpg"), std::string::npos) << message;
    }
}

// A definition may name any path as its photograph. Only a regular file of at most 32 MB is read,
// without blocking; anything else is an error at the line naming it, saying which limit it hit.
TEST_F(Reader, ReadsOnlyRegularFilesOfAtMost32MegabytesWithoutBlocking) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QDir folder(directory.path());
    // A named pipe, whose plain open for reading waits for a writer; the test expects it to be
    // refused instead.
    ASSERT_EQ(mkfifo(folder.filePath("pipe.jpg").toLocal8Bit().constData(), 0600), 0);
    // A symbolic link to /dev/zero, a character device that never ends.
    ASSERT_TRUE(QFile::link("/dev/zero", folder.filePath("zero.jpg")));
    ASSERT_TRUE(folder.mkdir("folder.jpg"));
    // Resizing an empty file sets its size without writing data; the content reads as zeros.
    auto sparseFile = [&](const char* name, qint64 size) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    };
    // Exactly 32 MB (33,554,432 bytes) is allowed; one byte more is refused and reported as 33 MB.
    sparseFile("largest.jpg", 32 * 1024 * 1024);
    sparseFile("larger.jpg", 32 * 1024 * 1024 + 1);
    const std::string definition = folder.filePath("board.board").toStdString();

    const std::pair<const char*, std::string> cases[] = {
        {"pipe.jpg", "it is a named pipe, not a regular file"},
        {"zero.jpg", "it is a character device, not a regular file"},
        {"folder.jpg", "it is a folder, not a regular file"},
        {"larger.jpg", "it holds 33 MB, more than the 32 MB a file of a board may hold"},
        {"largest.jpg", "invalid value for A.Picture.Data: "}, // read, and then not a JPEG
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        TProbeRoot fresh;
        try {
            DefinitionReader("object Root: TProbeRoot\nobject A: TProbeItem\n\nPicture.Data = TJPEGImage('" +
                                 std::string(name) + "')\nend\nend\n",
                             definition)
                .ReadInto(&fresh);
            ADD_FAILURE() << "no error raised";
        } catch (const EReadError& error) {
            EXPECT_EQ(error.Line(), 4);
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
    // The definition itself, likewise.
    for (const char* name : {"pipe.jpg", "zero.jpg", "larger.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(DefinitionReader::ReadTextFile(folder.filePath(name).toStdString()), Exception);
    }
}

// The program's own board definition, read into the main window class.
struct ExpectedComponent {
    const char* name;
    const char* className;
    const char* parent; // the parent control or menu item; "" for components placed nowhere
    int left, top, width, height;
};

// Names where a component sits: a control's parent control, or a menu item's parent item. The
// top-level items' parent has no owner and is reported as "MainMenu1". Anything else, or an item
// with no parent, gives "".
std::string parentName(TComponent* component) {
    if (auto* control = dynamic_cast<TControl*>(component))
        return control->Parent() != nullptr ? control->Parent()->Name() : "";
    if (auto* item = dynamic_cast<TMenuItem*>(component)) {
        if (item->Parent() == nullptr)
            return "";
        return item->Parent()->Owner() != nullptr ? item->Parent()->Name() : "MainMenu1";
    }
    return "";
}

TEST(BoardDefinition, LoadsIntoTheMainWindowAsTheTreeItDescribes) {
    // Saved because creating the form installs an idle handler; restored near the end.
    TIdleEvent previousIdle = Application->OnIdle;
    // Constructing TMainForm reads the program's board definition into it.
    auto form = std::make_unique<TMainForm>(nullptr);
    // In definition order, which is why FilterCheck3 comes before FilterCheck2. Non-controls have
    // zero bounds here, and those bounds are not checked.
    const ExpectedComponent expected[] = {
        {"BoardImage1", "TBoardImage", "MainForm", 158, 18, 400, 330},
        {"BaseHighlight", "TBoardHighlight", "BoardImage1", 240, 152, 33, 73},
        {"FilterPanel", "TRadioPanel", "MainForm", 472, 118, 177, 163},
        {"FJ7", "TTwoJumper", "FilterPanel", 116, 16, 34, 18},
        {"FJ0", "TTwoJumper", "FilterPanel", 116, 128, 34, 18},
        {"FJ1", "TTwoJumper", "FilterPanel", 116, 112, 34, 18},
        {"FJ2", "TTwoJumper", "FilterPanel", 116, 96, 34, 18},
        {"FJ3", "TTwoJumper", "FilterPanel", 116, 80, 34, 18},
        {"FJ4", "TTwoJumper", "FilterPanel", 116, 64, 34, 18},
        {"FJ5", "TTwoJumper", "FilterPanel", 116, 48, 34, 18},
        {"FJ6", "TTwoJumper", "FilterPanel", 116, 32, 34, 18},
        {"FilterCheck0", "TCheckBox", "FilterPanel", 16, 128, 73, 17},
        {"FilterCheck1", "TCheckBox", "FilterPanel", 16, 112, 73, 17},
        {"FilterCheck3", "TCheckBox", "FilterPanel", 16, 80, 73, 17},
        {"FilterCheck2", "TCheckBox", "FilterPanel", 16, 96, 73, 17},
        {"FilterCheck4", "TCheckBox", "FilterPanel", 16, 64, 73, 17},
        {"FilterCheck5", "TCheckBox", "FilterPanel", 16, 48, 73, 17},
        {"FilterCheck7", "TCheckBox", "FilterPanel", 16, 16, 73, 17},
        {"FilterCheck6", "TCheckBox", "FilterPanel", 16, 32, 73, 17},
        {"MainMenu1", "TMainMenu", "", 0, 0, 0, 0},
        {"File1", "TMenuItem", "MainMenu1", 0, 0, 0, 0},
        {"Exit2", "TMenuItem", "File1", 0, 0, 0, 0},
        {"Help1", "TMenuItem", "MainMenu1", 0, 0, 0, 0},
        {"Howtousethisprogram1", "TMenuItem", "Help1", 0, 0, 0, 0},
        {"TechnicalSupport1", "TMenuItem", "Help1", 0, 0, 0, 0},
        {"SetSup", "TSetupSupporter", "", 0, 0, 0, 0},
    };
    // The count must match exactly, so no component may be added or dropped.
    ASSERT_EQ(form->ComponentCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < form->ComponentCount(); ++i) {
        const ExpectedComponent& e = expected[i];
        TComponent* component = form->Components(i);
        SCOPED_TRACE(e.name);
        EXPECT_EQ(component->Name(), e.name);
        EXPECT_STREQ(component->ClassName(), e.className);
        EXPECT_EQ(parentName(component), e.parent);
        if (auto* control = dynamic_cast<TControl*>(component)) {
            EXPECT_EQ(control->BoundsRect(), Bounds(e.left, e.top, e.width, e.height));
        }
        // No component may be left in its loading state after the form is built.
        EXPECT_FALSE(component->IsLoading());
    }

    EXPECT_EQ(form->Name(), "MainForm");
    EXPECT_EQ(form->BoundsRect(), Bounds(198, 78, 812, 612));
    EXPECT_EQ(form->Caption(), "Setup");
    EXPECT_EQ(form->Color(), clWhite);
    EXPECT_EQ(form->Font().Name, "MS Sans Serif");
    EXPECT_EQ(form->Font().Height, -11);
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->Menu(), form->MainMenu1);

    // The fields follow the components by name.
    EXPECT_EQ(form->BoardImage1, dynamic_cast<TBoardImage*>(form->FindComponent("BoardImage1")));
    EXPECT_EQ(form->FJ3, dynamic_cast<TTwoJumper*>(form->FindComponent("FJ3")));
    EXPECT_EQ(form->FilterCheck6, dynamic_cast<TCheckBox*>(form->FindComponent("FilterCheck6")));
    EXPECT_NE(form->SetSup, nullptr);

    ASSERT_NE(form->BoardImage1, nullptr);
    EXPECT_EQ(form->BoardImage1->Picture().Width(), 600);
    EXPECT_EQ(form->BoardImage1->Picture().Height(), 495);
    EXPECT_FALSE(form->BoardImage1->AutoSize());
    EXPECT_EQ(form->BoardImage1->Constraints().MaxWidth, 400);
    EXPECT_EQ(form->BoardImage1->Constraints().MaxHeight, 400);
    EXPECT_TRUE(form->BoardImage1->Stretch());
    EXPECT_EQ(form->BoardImage1->First(), form->BaseHighlight);
    EXPECT_EQ(form->BoardImage1->Menu(), form->MainMenu1);

    // The circle and the option panel it shows.
    ASSERT_NE(form->BaseHighlight, nullptr);
    EXPECT_EQ(form->BaseHighlight->RadioPanel(), form->FilterPanel);
    EXPECT_EQ(form->BaseHighlight->Title(), "Input &Filters");
    EXPECT_EQ(form->BaseHighlight->HighlightType(), htSettings);
    EXPECT_TRUE(form->BaseHighlight->CreatePopup());
    EXPECT_EQ(form->FilterPanel->Lines(),
              (std::vector<std::string>{"Select which manual filters to enable, then set the card's filter "
                                        "jumpers to match the one on the right.",
                                        "",
                                        "Filters must be selected for AC inputs. They are also valuable with "
                                        "slow DC inputs in a noisy environment."}));
    EXPECT_EQ(form->FilterPanel->BevelOuter(), bvNone);
    EXPECT_FALSE(form->FilterPanel->Visible());

    // The supporter's settings: the stored ones, and the defaults of those left unstored.
    ASSERT_NE(form->SetSup, nullptr);
    const TSetupSupporter& supporter = *form->SetSup;
    EXPECT_EQ(supporter.CompanyName, "Norvane");
    EXPECT_EQ(supporter.CardNameA, "TQ-5210");
    EXPECT_EQ(supporter.CardNameB, "TQ-5210");
    EXPECT_FALSE(supporter.UseCardNameB);
    EXPECT_EQ(supporter.CallHow, "between 8 am and 5 pm Pacific Time at (503) 555-0147");
    EXPECT_FALSE(supporter.MultiPort);
    EXPECT_EQ(supporter.Channels, 0);
    EXPECT_TRUE(supporter.ChangeButtons);
    EXPECT_TRUE(supporter.bSeries);

    // Menus: captions exactly as stored, in order.
    TMenuItem* bar = form->MainMenu1->Items();
    ASSERT_EQ(bar->Count(), 2);
    EXPECT_EQ(bar->Items(0)->Caption(), "&File");
    ASSERT_EQ(bar->Items(0)->Count(), 1);
    EXPECT_EQ(bar->Items(0)->Items(0)->Caption(), "&Exit");
    EXPECT_EQ(bar->Items(1)->Caption(), "&Help");
    ASSERT_EQ(bar->Items(1)->Count(), 2);
    EXPECT_EQ(bar->Items(1)->Items(0)->Caption(), "H&ow to use this program");
    EXPECT_EQ(bar->Items(1)->Items(1)->Caption(), "&Technical Support");

    // Check boxes: captions, tags, tab order, unchecked, wired.
    const std::array<TCheckBox*, 8> checks = {form->FilterCheck0, form->FilterCheck1, form->FilterCheck2,
                                              form->FilterCheck3, form->FilterCheck4, form->FilterCheck5,
                                              form->FilterCheck6, form->FilterCheck7};
    // Check box n has caption "Filter n", Tag n and TabOrder n, starts unchecked, and has a click
    // handler.
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(checks[n], nullptr);
        EXPECT_EQ(checks[n]->Caption(), "Filter " + std::to_string(n));
        EXPECT_EQ(checks[n]->Tag, n);
        EXPECT_EQ(checks[n]->TabOrder, n);
        EXPECT_FALSE(checks[n]->Checked());
        EXPECT_TRUE(checks[n]->OnClick);
    }
    // Each jumper has a click handler too.
    for (const char* jumper : {"FJ0", "FJ1", "FJ2", "FJ3", "FJ4", "FJ5", "FJ6", "FJ7"})
        EXPECT_TRUE(dynamic_cast<TControl*>(form->FindComponent(jumper))->OnClick) << jumper;
    EXPECT_TRUE(form->FilterPanel->OnEnter);
    EXPECT_EQ(form->FilterPanel->TabOrder, 1);
    EXPECT_TRUE(form->Howtousethisprogram1->OnClick);
    EXPECT_TRUE(form->TechnicalSupport1->OnClick);
    EXPECT_FALSE(form->File1->OnClick);

    // The wiring, by its effect: entering the panel fills the filter tables; then a check box and
    // its jumper drawing follow each other.
    form->FilterPanel->OnEnter(form->FilterPanel);
    form->FilterCheck3->SetChecked(true);
    EXPECT_TRUE(form->FJ3->Closed());
    EXPECT_FALSE(form->FJ2->Closed());
    EXPECT_FALSE(form->FJ4->Closed());
    form->FJ5->Click();
    EXPECT_TRUE(form->FilterCheck5->Checked());
    EXPECT_FALSE(form->FilterCheck4->Checked());
    // The tables are the program's globals; they must not keep this form's controls.
    FilterJumpers = {};
    FilterChecks = {};

    // OnCreate ran FormCreate, which installs the supporter's idle handler.
    EXPECT_TRUE(Application->OnIdle);
    Application->OnIdle = previousIdle;

    // File > Exit closes the window (this one is not the application's main form, so it hides).
    form->Show();
    ASSERT_TRUE(form->Visible());
    form->Exit2->Click();
    EXPECT_FALSE(form->Visible());
}

} // namespace
