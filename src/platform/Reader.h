// Reads a board definition: a text tree of components with their stored property values, in UTF-8
// (a UTF-8 byte-order mark at the start is skipped; line ends may be LF, CR LF or CR).
//
//   object Name: TClassName
//     Property = value        (integer, 'string', Identifier, [set, items], ( 'list' 'of' 'strings' ),
//                              or picture data: TGraphicKind('file name next to the definition'))
//
// Integers may be negative or hexadecimal ($8000000F, a 32-bit pattern); in strings '' is a quote,
// #13 a character by its Unicode code and + joins pieces, also across lines.
//     object Child: TChildClass ... end
//   end
//
// Components are created by class name with the root as owner, put under their parent and given
// their values in stored order; references and event wirings are resolved by name afterwards.
#pragma once

#include "Component.h"

#include <functional>
#include <string>

// An error in a board definition, naming the file, the line and, for faults in the text's encoding,
// the column ("file:line:column: message"). Bytes of the definition quoted in the message are shown
// as \xNN unless they are printable ASCII.
class EReadError : public Exception {
public:
    EReadError(const std::string& fileName, int line, const std::string& message);
    EReadError(const std::string& fileName, int line, int column, const std::string& message);
    int Line() const { return FLine; }
    int Column() const { return FColumn; } // 0 when the error is about a whole line or more

private:
    int FLine;
    int FColumn = 0;
};

class DefinitionReader {
public:
    // Loads the bytes of a file that a definition names; the default reads next to the definition.
    using FileLoader = std::function<std::vector<uint8_t>(const std::string& name)>;

    DefinitionReader(std::string text, std::string fileName, FileLoader loader = {});
    // Reads the definition into root, whose class must be the one the definition's root names.
    void ReadInto(TComponent* root);

    // Reads a whole file (a path or a Qt resource path such as ":/TMainForm.board"). Only a regular
    // file of at most LargestFile bytes is read; anything else raises an Exception saying why.
    static std::string ReadTextFile(const std::string& path);
    // The largest file of a board the reader takes, the definition or its photograph: far more than
    // any board's, and far less than would strain the memory of the machines it runs on.
    static constexpr uint64_t LargestFile = 32 * 1024 * 1024;

private:
    std::string FText;
    std::string FFileName;
    FileLoader FLoader;
};
