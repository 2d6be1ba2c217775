/*
 * Reads a board definition into an existing root component in stages that ReadInto runs in order.
 * A lexer turns the checked text into tokens, and a parser builds a tree of object and property
 * nodes before any component is touched. A builder then names the root, creates each child by
 * class name with the root as owner, parents it and hands it its stored values. A deferred
 * resolver settles component references and event handlers by name once every component exists,
 * and then each created component leaves its loading state and gets Loaded. Every fault surfaces
 * as an EReadError carrying the file and the line it concerns.
 */
#include "Reader.h"

#include "DefinitionText.h"
#include "Utf8.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

// The column stays 0 here, which the header defines as an error about a whole line or more.
EReadError::EReadError(const std::string& fileName, int line, const std::string& message)
    : Exception(fileName + ":" + std::to_string(line) + ": " + PrintableText(message)), FLine(line) {}

EReadError::EReadError(const std::string& fileName, int line, int column, const std::string& message)
    : Exception(fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                PrintableText(message)),
      FLine(line), FColumn(column) {}

namespace {

// Which value field counts depends on kind: Integer uses integer, Float uses floating, and
// Identifier, String and Symbol use text. Numbers also keep their source spelling in text for
// messages. End means the text is exhausted.
struct Token {
    enum class Kind { Identifier, Integer, Float, String, Symbol, End };
    Kind kind = Kind::End;
    std::string text;
    int64_t integer = 0;
    double floating = 0;
    int line = 1;
};

// Holds references to the text and the file name, so both must outlive the lexer. FPos and FLine
// always advance together.
class Lexer {
public:
    // The text has passed CheckDefinitionText; start is where it begins.
    Lexer(const std::string& text, size_t start, const std::string& fileName)
        : FText(text), FFileName(fileName), FPos(start) {}

    // Hands out one token per call, picking its kind from the first character after space and
    // comments; past the end it returns End, carrying the last line for end-of-file messages.
    Token next() {
        skipSpaceAndComments();
        Token token;
        // Set after skipping, so a token's line is the line of its first character.
        token.line = FLine;
        if (FPos >= FText.size())
            return token;
        char c = FText[FPos];
        // A '.' is allowed after the first character, so a dotted name such as Font.Size is read
        // as one identifier.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = FPos;
            while (FPos < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FPos])) ||
                                           FText[FPos] == '_' || FText[FPos] == '.'))
                ++FPos;
            token.kind = Token::Kind::Identifier;
            token.text = FText.substr(start, FPos - start);
            return token;
        }
        // A '-' always starts a number, so a lone '-' fails as "expected a number, found '-'".
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '$') {
            return number(token);
        }
        if (c == '\'' || c == '#')
            return string(token);
        // Counts the lead byte plus its continuation bytes (10xxxxxx), so the message quotes the
        // whole UTF-8 character rather than a fragment of it.
        if (static_cast<unsigned char>(c) >= 0x80) {
            size_t length = 1;
            while (FPos + length < FText.size() && (FText[FPos + length] & 0xC0) == 0x80)
                ++length;
            fail(token.line, "the character " + FText.substr(FPos, length) +
                                 " is allowed only inside a quoted string; names use the letters A to Z, "
                                 "digits and '_'");
        }
        // Every other character is a one-character symbol; the grammar has no longer symbols.
        ++FPos;
        token.kind = Token::Kind::Symbol;
        token.text = std::string(1, c);
        return token;
    }

    [[noreturn]] void fail(int line, const std::string& message) const {
        throw EReadError(FFileName, line, message);
    }

    // A definition begins with its root object. A file that begins with anything else is not a
    // definition at all (a source file, a note, another program's data), and its first message
    // says so rather than naming a fault somewhere inside it.
    void refuseAnythingButADefinition() {
        // Saves the position and line and restores them at the end, so this is only a look ahead:
        // the parser's first next() sees the same text.
        size_t start = FPos;
        int line = FLine;
        skipSpaceAndComments();
        size_t end = FPos;
        while (end < FText.size() &&
               (std::isalpha(static_cast<unsigned char>(FText[end])) || FText[end] == '_'))
            ++end;
        std::string_view word(FText.data() + FPos, end - FPos);
        // Empty text passes here, so the parser reports the missing object as an unexpected end of
        // file.
        bool definition = word == "object" || word == "inline" || word == "inherited" || FPos == FText.size();
        if (!definition) {
            size_t lineEnd = FText.find_first_of("\r\n", FPos);
            std::string_view begins(FText.data() + FPos, std::min(lineEnd, FText.size()) - FPos);
            // The excerpt is at most 40 bytes of the first line. When it is cut, trailing
            // continuation bytes and then their lead byte are dropped before "..." is added.
            constexpr size_t quoted = 40;
            std::string excerpt(begins.substr(0, quoted));
            // Never half a UTF-8 character.
            while (!excerpt.empty() && begins.size() > quoted && (excerpt.back() & 0xC0) == 0x80)
                excerpt.pop_back();
            if (!excerpt.empty() && begins.size() > quoted && (excerpt.back() & 0x80) != 0)
                excerpt.pop_back();
            fail(FLine,
                 "this is not a board definition, which begins with 'object Name: TClassName'; this file "
                 "begins with '" +
                     excerpt + (begins.size() > quoted ? "...'" : "'"));
        }
        FPos = start;
        FLine = line;
    }

private:
    // Only "//" line comments exist. The comment loop stops at the line end, so the next pass of
    // the outer loop still counts that line.
    void skipSpaceAndComments() {
        while (FPos < FText.size()) {
            char c = FText[FPos];
            if (c == '\n' || c == '\r') {
                // Lines end in LF, CR LF or, as old Mac editors save them, CR alone.
                FPos += c == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n' ? 2 : 1;
                ++FLine;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++FPos;
            } else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
                while (FPos < FText.size() && FText[FPos] != '\n' && FText[FPos] != '\r')
                    ++FPos;
            } else {
                break;
            }
        }
    }

    // Reads an optional '-', an optional '$', then a run of hex digits and dots, and only
    // afterwards decides the value. For example "-$FF" becomes negative, base 16, digits "FF", so
    // the value is -255.
    Token number(Token& token) {
        size_t start = FPos;
        bool negative = false;
        if (FText[FPos] == '-') {
            negative = true;
            ++FPos;
        }
        int base = 10;
        if (FPos < FText.size() && FText[FPos] == '$') {
            base = 16;
            ++FPos;
        }
        size_t digitsStart = FPos;
        // Hex letters are taken even in decimal, so "12AB" is consumed whole and then refused as
        // not a valid number, not split into a number and a name.
        while (FPos < FText.size() &&
               (std::isxdigit(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '.'))
            ++FPos;
        std::string digits = FText.substr(digitsStart, FPos - digitsStart);
        token.text = FText.substr(start, FPos - start);
        // Happens for "-" or "$" with nothing after them; the message quotes at least one
        // character.
        if (digits.empty())
            fail(token.line,
                 "expected a number, found '" + FText.substr(start, std::max<size_t>(1, FPos - start)) + "'");
        try {
            // Only decimal text with a dot is a float, so "1.5" is a Float while "$1.5" stops
            // parsing at the dot and is refused as not a valid number.
            if (base == 10 && digits.find('.') != std::string::npos) {
                token.kind = Token::Kind::Float;
                size_t used = 0;
                token.floating = std::stod(digits, &used);
                // stod may accept a prefix: for "1.2.3" it uses 3 of 5 characters, and this turns
                // that into "not a valid number".
                if (used != digits.size())
                    throw std::invalid_argument(digits);
                if (negative)
                    token.floating = -token.floating;
                return token;
            }
            size_t used = 0;
            uint64_t magnitude = std::stoull(digits, &used, base);
            if (used != digits.size())
                throw std::invalid_argument(digits);
            // The magnitude is checked before negation, so values run from -9223372036854775807 to
            // 9223372036854775807. Digit strings too long even for uint64 make stoull throw
            // out_of_range, which is reported below as not a valid number.
            if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                fail(token.line, "number " + token.text + " is out of range");
            // Hexadecimal values are bit patterns of 32-bit integers, as colours are stored.
            int64_t value = base == 16 && magnitude <= 0xFFFFFFFFull ? static_cast<int32_t>(magnitude)
                                                                     : static_cast<int64_t>(magnitude);
            token.kind = Token::Kind::Integer;
            token.integer = negative ? -value : value;
        } catch (const std::logic_error&) {
            fail(token.line, "'" + token.text + "' is not a valid number");
        }
        return token;
    }

    // 'text' with '' for a quote, #code for a character by code, adjacent pieces joined.
    Token string(Token& token) {
        token.kind = Token::Kind::String;
        while (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) {
            if (FText[FPos] == '#') {
                ++FPos;
                size_t start = FPos;
                while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos])))
                    ++FPos;
                if (start == FPos)
                    fail(FLine, "expected a character code after '#'");
                std::string code = FText.substr(start, FPos - start);
                // Codes are Unicode code points, kept as UTF-8 like the rest of the text.
                uint32_t point = 0;
                // Accumulation stops once the value passes 0x10FFFF, so a long run of digits
                // cannot overflow and is still reported as out of range.
                for (size_t i = 0; i < code.size() && point <= 0x10FFFF; ++i)
                    point = point * 10 + static_cast<uint32_t>(code[i] - '0');
                // Surrogate code points are refused, since UTF-8 cannot encode them on their own.
                if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
                    fail(FLine, "character code " + code + " is out of range");
                AppendUtf8(token.text, point);
                continue;
            }
            ++FPos;
            while (true) {
                if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
                    fail(token.line, "unterminated string");
                if (FText[FPos] == '\'') {
                    // A doubled quote inside a piece adds one quote and keeps reading; a single
                    // quote closes the piece.
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                        token.text += '\'';
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                token.text += FText[FPos++];
            }
        }
        return token;
    }

    // References only: the Lexer must not outlive the reader's text and file name.
    const std::string& FText;
    const std::string& FFileName;
    size_t FPos;
    int FLine = 1;
};

// Keeps the line of the property name, so errors found while building or resolving point back to
// it.
struct PropertyNode {
    std::string name;
    StoredValue value;
    int line;
};

// Children are owned through unique_ptr, so freeing the root frees the whole tree recursively.
struct ObjectNode {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<PropertyNode> properties;
    std::vector<std::unique_ptr<ObjectNode>> children;
};

// A recursive-descent parser with one token of lookahead in FToken. The constructor reads the
// first token, so FToken is always the next unconsumed token.
class Parser {
public:
    Parser(Lexer& lexer, const DefinitionReader::FileLoader& loader) : FLexer(lexer), FLoader(loader) {
        advance();
    }

    // A definition is exactly one root object; any token after its 'end' is an error.
    std::unique_ptr<ObjectNode> parseRoot() {
        auto root = parseObject();
        if (FToken.kind != Token::Kind::End)
            FLexer.fail(FToken.line, "unexpected '" + FToken.text + "' after the end of the definition");
        return root;
    }

private:
    void advance() { FToken = FLexer.next(); }

    [[noreturn]] void unexpected(const std::string& expected) {
        if (FToken.kind == Token::Kind::End)
            FLexer.fail(FToken.line, "unexpected end of file, expected " + expected);
        FLexer.fail(FToken.line, "expected " + expected + ", found '" + FToken.text + "'");
    }

    std::string expectIdentifier(const std::string& what) {
        if (FToken.kind != Token::Kind::Identifier)
            unexpected(what);
        std::string text = FToken.text;
        advance();
        return text;
    }

    void expectSymbol(const std::string& symbol) {
        if (FToken.kind != Token::Kind::Symbol || FToken.text != symbol)
            unexpected("'" + symbol + "'");
        advance();
    }

    // Other kinds of object a form file may hold, which the guide does not read.
    void refuseUnsupportedObject() {
        if (FToken.kind != Token::Kind::Identifier)
            return;
        if (FToken.text == "inline")
            FLexer.fail(FToken.line, "inline objects are not supported; write 'object Name: TClassName'");
        if (FToken.text == "inherited")
            FLexer.fail(FToken.line, "inherited objects are not supported; write 'object Name: TClassName'");
    }

    std::unique_ptr<ObjectNode> parseObject() {
        auto node = std::make_unique<ObjectNode>();
        // The object's line is the line of its 'object' keyword, used later for errors about the
        // component it creates.
        node->line = FToken.line;
        refuseUnsupportedObject();
        if (FToken.kind != Token::Kind::Identifier || FToken.text != "object")
            unexpected("'object'");
        // Objects are read, built and freed recursively: unbounded nesting would exhaust the stack.
        if (FNesting == maximumNesting)
            FLexer.fail(FToken.line,
                        "objects are nested more than " + std::to_string(maximumNesting) + " deep");
        // Each new name is checked against every other one, so the count is bounded too.
        if (FObjects == maximumObjects)
            FLexer.fail(FToken.line,
                        "the definition has more than " + std::to_string(maximumObjects) + " objects");
        ++FNesting;
        ++FObjects;
        advance();
        node->name = expectIdentifier("a component name");
        // "object TClassName" alone on its line: the name is missing, not the colon on the next line.
        if (!(FToken.kind == Token::Kind::Symbol && FToken.text == ":") && FToken.line != node->line)
            FLexer.fail(node->line,
                        "object " + node->name + " has no name; write 'object Name: " + node->name + "'");
        expectSymbol(":");
        node->className = expectIdentifier("a class name");
        // The body mixes properties and child objects in any order until 'end'. Both keep the
        // order they are written in, which the builder follows.
        while (true) {
            if (FToken.kind == Token::Kind::End)
                FLexer.fail(FToken.line, "unexpected end of file, expected 'end' of object " + node->name +
                                             " begun at line " + std::to_string(node->line));
            if (FToken.kind == Token::Kind::Identifier && FToken.text == "end") {
                advance();
                --FNesting;
                return node;
            }
            if (FToken.kind == Token::Kind::Identifier && FToken.text == "object") {
                node->children.push_back(parseObject());
                continue;
            }
            refuseUnsupportedObject();
            PropertyNode property;
            property.line = FToken.line;
            property.name = expectIdentifier("a property name, 'object' or 'end'");
            expectSymbol("=");
            property.value = parseValue();
            node->properties.push_back(std::move(property));
        }
    }

    // Consumes exactly one value and leaves FToken on what follows it. String values may go on
    // through '+' pieces.
    StoredValue parseValue() {
        StoredValue value;
        int line = FToken.line;
        switch (FToken.kind) {
        case Token::Kind::Integer:
            value.kind = StoredValue::Kind::Integer;
            value.integer = FToken.integer;
            advance();
            return value;
        case Token::Kind::Float:
            value.kind = StoredValue::Kind::Float;
            value.floating = FToken.floating;
            advance();
            return value;
        case Token::Kind::String:
            value.kind = StoredValue::Kind::String;
            value.text = parseConcatenatedString();
            return value;
        case Token::Kind::Identifier: {
            std::string identifier = FToken.text;
            advance();
            // An identifier followed by '(' is picture data. The loader runs during parsing, and
            // any error it throws is reported at the property's line.
            if (FToken.kind == Token::Kind::Symbol && FToken.text == "(") {
                // Picture data: the graphic kind and the file holding its bytes.
                advance();
                if (FToken.kind != Token::Kind::String)
                    unexpected("the name of the file holding the picture data");
                std::string file = FToken.text;
                advance();
                expectSymbol(")");
                value.kind = StoredValue::Kind::Data;
                value.text = identifier;
                try {
                    value.bytes = FLoader(file);
                } catch (const std::exception& error) {
                    FLexer.fail(line, DescribeError(error));
                }
                return value;
            }
            // Any other bare name is passed on unchanged, for the component's property setter to
            // interpret.
            value.kind = StoredValue::Kind::Identifier;
            value.text = identifier;
            return value;
        }
        case Token::Kind::Symbol:
            // Sets are comma-separated names. "[]" gives an empty set, and a trailing comma as in
            // "[a,]" is accepted because the loop condition then sees ']'.
            if (FToken.text == "[") {
                advance();
                value.kind = StoredValue::Kind::Set;
                while (!(FToken.kind == Token::Kind::Symbol && FToken.text == "]")) {
                    value.items.push_back(expectIdentifier("a set element or ']'"));
                    if (FToken.kind == Token::Kind::Symbol && FToken.text == ",")
                        advance();
                    else if (!(FToken.kind == Token::Kind::Symbol && FToken.text == "]"))
                        unexpected("',' or ']'");
                }
                advance();
                return value;
            }
            // List items are separated only by spacing or line ends, and each item may itself be
            // joined with '+'; "()" gives an empty list.
            if (FToken.text == "(") {
                advance();
                value.kind = StoredValue::Kind::StringList;
                while (!(FToken.kind == Token::Kind::Symbol && FToken.text == ")")) {
                    if (FToken.kind != Token::Kind::String)
                        unexpected("a string or ')'");
                    value.items.push_back(parseConcatenatedString());
                }
                advance();
                return value;
            }
            // Any other symbol, and the end of the text, is not a value. unexpected never returns,
            // so the switch needs no return after it.
            [[fallthrough]];
        default:
            unexpected("a value");
        }
    }

    // The lexer skips line ends, so 'ab' + on one line and 'cd' on the next still give "abcd".
    std::string parseConcatenatedString() {
        std::string text = FToken.text;
        advance();
        while (FToken.kind == Token::Kind::Symbol && FToken.text == "+") {
            advance();
            if (FToken.kind != Token::Kind::String)
                unexpected("a string after '+'");
            text += FToken.text;
            advance();
        }
        return text;
    }

    static constexpr int maximumNesting = 100;
    static constexpr int maximumObjects = 1000;

    Lexer& FLexer;
    // A reference to the reader's loader, so the parser must not outlive the DefinitionReader.
    const DefinitionReader::FileLoader& FLoader;
    Token FToken;
    int FNesting = 0;
    int FObjects = 0;
};

// Collects references and event wirings while the tree is read and resolves them afterwards.
class DeferredResolver : public PropertyResolver {
public:
    // The root and file name are not owned. Pending work captures this object, so resolveAll must
    // run while it lives.
    DeferredResolver(TComponent* root, const std::string& fileName) : FRoot(root), FFileName(fileName) {}

    // Called before each property is handed to a component, so every resolution recorded while
    // setting that property carries its line.
    void setLine(int line) { FLine = line; }

    void resolveReference(const std::string& name, std::string_view className,
                          std::function<void(TComponent*)> assign) override {
        // The class name is copied into a std::string because the string_view need not outlive
        // this call. The name is looked up as the root itself or among the root's components, so a
        // reference may name a component declared further down the file.
        FPending.push_back({FLine, [this, name, className = std::string(className), assign, line = FLine] {
                                TComponent* target =
                                    FRoot->Name() == name ? FRoot : FRoot->FindComponent(name);
                                if (target == nullptr)
                                    throw EReadError(FFileName, line, "unknown component '" + name + "'");
                                if (!target->InheritsFrom(className))
                                    throw EReadError(FFileName, line,
                                                     "'" + name + "' is a " + target->ClassName() +
                                                         ", expected a " + className);
                                assign(target);
                            }});
    }

    // Handlers are looked up only on the root, by method name; the assignment happens later, in
    // resolveAll.
    void resolveEvent(const std::string& methodName, std::function<void(TNotifyEvent)> assign) override {
        FPending.push_back({FLine, [this, methodName, assign, line = FLine] {
                                TNotifyEvent handler = FRoot->MethodAddress(methodName);
                                if (!handler)
                                    throw EReadError(FFileName, line,
                                                     std::string(FRoot->ClassName()) +
                                                         " has no handler named '" + methodName + "'");
                                assign(std::move(handler));
                            }});
    }

    // Resolves in the order properties were set and stops at the first failure. Errors that are
    // not already EReadError, such as those from assign, get the property's line.
    void resolveAll() {
        for (auto& pending : FPending) {
            try {
                pending.resolve();
            } catch (const EReadError&) {
                throw;
            } catch (const std::exception& error) {
                throw EReadError(FFileName, pending.line, DescribeError(error));
            }
        }
    }

private:
    struct Pending {
        int line;
        std::function<void()> resolve;
    };
    TComponent* FRoot;
    const std::string& FFileName;
    int FLine = 0;
    std::vector<Pending> FPending;
};

// FCreated and FLines are parallel: entry i of each describes the same component. The root comes
// first, then children depth-first in declaration order.
class TreeBuilder {
public:
    TreeBuilder(TComponent* root, const std::string& fileName, DeferredResolver& resolver)
        : FRoot(root), FFileName(fileName), FResolver(resolver) {}

    // The root is not created here: it must already exist, and its class name must equal the one
    // the definition names exactly.
    void build(const ObjectNode& node) {
        if (node.className != FRoot->ClassName())
            throw EReadError(FFileName, node.line,
                             "the definition is for a " + node.className + ", not a " + FRoot->ClassName());
        FRoot->SetLoading(true);
        FCreated.push_back(FRoot);
        FLines.push_back(node.line);
        setName(FRoot, node);
        setProperties(FRoot, node);
        for (const auto& child : node.children)
            buildChild(*child, FRoot);
    }

    const std::vector<TComponent*>& created() const { return FCreated; }
    // The line that declares a component the builder created; 0 for any other.
    int lineOf(const TComponent* component) const {
        auto found = std::find(FCreated.begin(), FCreated.end(), component);
        return found != FCreated.end() ? FLines[static_cast<size_t>(found - FCreated.begin())] : 0;
    }

private:
    // Each child is recorded in FCreated right after it is created, so if naming, parenting or a
    // property fails, ReadInto's handler still clears its loading flag.
    void buildChild(const ObjectNode& node, TComponent* parent) {
        TComponent* component = ClassRegistry::Create(node.className, FRoot);
        if (component == nullptr)
            throw EReadError(FFileName, node.line, "unknown class '" + node.className + "'");
        component->SetLoading(true);
        FCreated.push_back(component);
        FLines.push_back(node.line);
        setName(component, node);
        try {
            component->SetParentComponent(parent);
        } catch (const std::exception& error) {
            throw EReadError(FFileName, node.line, DescribeError(error));
        }
        setProperties(component, node);
        for (const auto& child : node.children)
            buildChild(*child, component);
    }

    void setName(TComponent* component, const ObjectNode& node) {
        try {
            component->SetName(node.name);
        } catch (const std::exception& error) {
            throw EReadError(FFileName, node.line, DescribeError(error));
        }
    }

    // Errors keep the property's line. An unknown property keeps its own message; any other error
    // is prefixed "invalid value for Name.Property: ".
    void setProperties(TComponent* component, const ObjectNode& node) {
        for (const PropertyNode& property : node.properties) {
            FResolver.setLine(property.line);
            try {
                component->SetStoredProperty(property.name, property.value, FResolver);
            } catch (const UnknownPropertyError& error) {
                throw EReadError(FFileName, property.line, error.what());
            } catch (const std::exception& error) {
                throw EReadError(FFileName, property.line,
                                 "invalid value for " + node.name + "." + property.name + ": " +
                                     DescribeError(error));
            }
        }
    }

    TComponent* FRoot;
    const std::string& FFileName;
    DeferredResolver& FResolver;
    std::vector<TComponent*> FCreated;
    std::vector<int> FLines; // the declaring line of each created component
};

// What a path names when it is not a regular file.
std::string kindOfFile(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Rounds up to whole mebibytes: 1 byte gives "1 MB", 33554432 bytes gives "32 MB" and 33554433
// bytes gives "33 MB".
std::string megabytes(uint64_t bytes) {
    return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024)) + " MB";
}

// Reads a file of the board (the definition, its photograph) from the disk. Only a regular file is
// read, and it is opened without blocking: a definition may name anything, and a pipe would hold
// the reader for ever, a device such as /dev/zero would feed it until memory runs out.
std::vector<uint8_t> readDiskFile(const std::string& path) {
    // Builds the exception rather than throwing it, so each exit reads as "throw failure(...)"
    // with the message "cannot read 'path': reason".
    auto failure = [&](const std::string& reason) {
        return Exception("cannot read '" + path + "': " + reason);
    };
    // O_NONBLOCK lets opening a named pipe with no writer return at once, so fstat can refuse it.
    // O_CLOEXEC keeps the descriptor out of any program this process starts.
    int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw failure(std::strerror(errno));
    // Closes the descriptor on every exit, including each throw below.
    std::unique_ptr<int, void (*)(int*)> closer(&descriptor, [](int* d) { close(*d); });
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        throw failure(std::strerror(errno));
    // The check is made on the open descriptor, so the file checked is the file read.
    if (!S_ISREG(status.st_mode))
        throw failure("it is " + kindOfFile(status.st_mode) + ", not a regular file");
    const auto size = static_cast<uint64_t>(status.st_size);
    // The size is checked before allocating, so nothing larger than LargestFile is ever reserved.
    if (size > DefinitionReader::LargestFile)
        throw failure("it holds " + megabytes(size) + ", more than the " +
                      megabytes(DefinitionReader::LargestFile) + " a file of a board may hold");
    std::vector<uint8_t> bytes(size);
    size_t done = 0;
    // Reads at most the size fstat gave, so growth after the check is ignored. A read interrupted
    // by a signal is retried.
    while (done < bytes.size()) {
        ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw failure(std::strerror(errno));
        if (got == 0)
            break; // cut short while being read: what is there is read
        done += static_cast<size_t>(got);
    }
    // Shrinks the buffer when the file ended early, so no zero bytes are returned in place of
    // missing data.
    bytes.resize(done);
    return bytes;
}

// A path such as ":/TMainForm.board" names a file built into the program.
std::vector<uint8_t> readBytes(const std::string& path) {
    // Paths starting with ':' are opened through Qt's resource system; all others go through
    // readDiskFile.
    if (!path.starts_with(":"))
        return readDiskFile(path);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("cannot read '" + path + "': " + file.errorString().toStdString());
    QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

// Completes a component once the whole definition is read. What it finds wrong is reported at the
// line that declares the component it concerns: itself, or the one it names.
void completeLoading(TComponent* component, const TreeBuilder& builder, const std::string& fileName) {
    try {
        component->Loaded();
    } catch (const EReadError&) {
        throw;
    } catch (const EDefinitionError& error) {
        throw EReadError(fileName, builder.lineOf(error.Component()), error.what());
    } catch (const std::exception& error) {
        throw EReadError(fileName, builder.lineOf(component), DescribeError(error));
    }
}

} // namespace

// Without a loader, named files are read relative to the definition's directory. For
// "boards/main.board", the name "photo.png" becomes "boards/photo.png".
DefinitionReader::DefinitionReader(std::string text, std::string fileName, FileLoader loader)
    : FText(std::move(text)), FFileName(std::move(fileName)), FLoader(std::move(loader)) {
    if (!FLoader) {
        std::string directory = QFileInfo(QString::fromStdString(FFileName)).path().toStdString();
        FLoader = [directory](const std::string& name) {
            return readBytes(directory + "/" + name);
        };
    }
}

// Checks the text, whose start offset skips a byte-order mark, then parses it completely before
// touching root, so syntax errors and unreadable picture files leave root as it was.
void DefinitionReader::ReadInto(TComponent* root) {
    size_t start = CheckDefinitionText(FText, FFileName);
    Lexer lexer(FText, start, FFileName);
    lexer.refuseAnythingButADefinition();
    Parser parser(lexer, FLoader);
    std::unique_ptr<ObjectNode> tree = parser.parseRoot();
    DeferredResolver resolver(root, FFileName);
    TreeBuilder builder(root, FFileName, resolver);
    try {
        builder.build(*tree);
        resolver.resolveAll();
        // Loading is cleared on every component before any Loaded call, so each Loaded sees all
        // the others already out of loading state. Loaded runs in creation order, root first.
        for (TComponent* component : builder.created())
            component->SetLoading(false);
        for (TComponent* component : builder.created())
            completeLoading(component, builder, FFileName);
    } catch (...) {
        for (TComponent* component : builder.created())
            component->SetLoading(false);
        throw;
    }
}

// Bytes are copied into the string unchanged; their encoding is checked only when the text is read
// by ReadInto.
std::string DefinitionReader::ReadTextFile(const std::string& path) {
    std::vector<uint8_t> bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}
