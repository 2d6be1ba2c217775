#include "DynamicLibrary.h"

#include <dlfcn.h>

namespace platform {

std::vector<std::string>& LibrarySearchPath() {
    static std::vector<std::string> directories;
    return directories;
}

} // namespace platform

namespace {
// RTLD_NOW: a library with unresolved symbols fails here, not later inside a call through it.
// RTLD_LOCAL: its symbols never stand in for the program's own.
HMODULE openLibrary(const std::string& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}
} // namespace

HMODULE LoadLibrary(const std::string& fileName) {
    if (fileName.empty())
        return nullptr;
    for (const std::string& directory : platform::LibrarySearchPath()) {
        if (HMODULE library = openLibrary(directory + "/" + fileName))
            return library;
    }
    // A name without a slash makes the dynamic linker use the system's search order, which does
    // not include the current directory.
    return openLibrary(fileName);
}

void* GetProcAddress(HMODULE library, const std::string& exportName) {
    if (library == nullptr)
        return nullptr;
    return dlsym(library, exportName.c_str());
}
