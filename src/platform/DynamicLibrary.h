// Loading dynamic libraries at run time by file name and looking up their exports. A library is
// never unloaded: its handle stays valid until the process ends.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Directories searched, in order, before the system's own search order. Empty in the program, so
// only the system's order applies and the current directory is never searched; tests point it
// at the folders holding their substitute libraries. A directory given here is searched even
// when it is the current one (".").
std::vector<std::string>& LibrarySearchPath();

} // namespace platform

// An opaque handle of a loaded library; nullptr when loading failed.
using HMODULE = void*;

// Loads the library by its plain file name, searched for as the system's dynamic linker does (or by
// a path, when the name has a slash). nullptr (silently) when it is missing, cannot be bound, or is
// not a complete shared library for this machine: a file that is cut short, corrupt, built for
// another processor, or not a regular file is never handed to the system's loader, which would
// crash or block on it. Every call that succeeds raises the system's load count.
HMODULE LoadLibrary(const std::string& fileName);
// The address of an export, or nullptr when the library has no such export.
void* GetProcAddress(HMODULE library, const std::string& exportName);
