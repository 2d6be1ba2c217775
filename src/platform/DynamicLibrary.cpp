#include "DynamicLibrary.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace platform {

std::vector<std::string>& LibrarySearchPath() {
    static std::vector<std::string> directories;
    return directories;
}

} // namespace platform

namespace {

// The ELF machine this program is built for; a library must be built for the same one.
#if defined(__x86_64__)
constexpr uint16_t thisMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t thisMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t thisMachine = EM_386;
#elif defined(__arm__)
constexpr uint16_t thisMachine = EM_ARM;
#elif defined(__powerpc64__)
constexpr uint16_t thisMachine = EM_PPC64;
#elif defined(__s390x__)
constexpr uint16_t thisMachine = EM_S390;
#elif defined(__mips__)
constexpr uint16_t thisMachine = EM_MIPS;
#elif defined(__riscv)
constexpr uint16_t thisMachine = EM_RISCV;
#else
#error "the ELF machine of this processor is not known here"
#endif
constexpr unsigned char thisClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char thisByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : FDescriptor(descriptor) {}
    ~FileDescriptor() {
        if (FDescriptor >= 0)
            close(FDescriptor);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return FDescriptor; }

private:
    int FDescriptor;
};

bool readExactly(int descriptor, void* buffer, size_t length, uint64_t offset) {
    auto* bytes = static_cast<char*>(buffer);
    while (length > 0) {
        ssize_t got = pread(descriptor, bytes, length, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        bytes += got;
        length -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

// Whether offset + length bytes lie within a file of the given size, without overflowing.
bool withinFile(uint64_t offset, uint64_t length, uint64_t fileSize) {
    return offset <= fileSize && length <= fileSize - offset;
}

// Whether the file at path is a complete shared library for this machine, as far as the loader
// reads it before it runs anything: the ELF header, the program headers, and every segment it maps
// from the file. The loader maps segments without checking that the file holds them, and touching
// a page past the end of a file that was cut short kills the process (SIGBUS), so such a file must
// never reach it. Anything that is not a regular file (a directory, a pipe, a device) is refused
// without blocking.
bool isCompleteLibrary(const std::string& path) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return false;
    struct stat status {};
    if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const auto fileSize = static_cast<uint64_t>(status.st_size);

    ElfW(Ehdr) header{};
    if (!readExactly(file.get(), &header, sizeof header, 0))
        return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != thisClass ||
        header.e_ident[EI_DATA] != thisByteOrder || header.e_ident[EI_VERSION] != EV_CURRENT ||
        header.e_type != ET_DYN || header.e_machine != thisMachine || header.e_version != EV_CURRENT)
        return false;
    // PN_XNUM (more headers than the field holds) is a core-file form a library never has.
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 || header.e_phnum == PN_XNUM)
        return false;
    const uint64_t tableSize = uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
    if (!withinFile(header.e_phoff, tableSize, fileSize))
        return false;
    auto segments = std::make_unique<ElfW(Phdr)[]>(header.e_phnum);
    if (!readExactly(file.get(), segments.get(), tableSize, header.e_phoff))
        return false;

    bool loadable = false;
    for (size_t i = 0; i < header.e_phnum; ++i) {
        const ElfW(Phdr)& segment = segments[i];
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC)
            continue;
        if (!withinFile(segment.p_offset, segment.p_filesz, fileSize))
            return false;
        if (segment.p_type == PT_LOAD) {
            if (segment.p_filesz > segment.p_memsz)
                return false;
            loadable = true;
        }
    }
    return loadable;
}

// RTLD_NOW: a library with unresolved symbols fails here, not later inside a call through it.
// RTLD_LOCAL: its symbols never stand in for the program's own.
HMODULE openCheckedLibrary(const std::string& path) {
    if (!isCompleteLibrary(path))
        return nullptr;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// The directories the dynamic linker searches for a plain file name, in its order: the program's
// run paths and LD_LIBRARY_PATH, then the system's directories. Its cache is left out: it lists
// only libraries named lib*.so*, never a driver by another name.
std::vector<std::string> systemSearchPath() {
    std::vector<std::string> directories;
    void* program = dlopen(nullptr, RTLD_NOW);
    if (program == nullptr)
        return directories;
    Dl_serinfo size{};
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
        // The list is written into one block, which must be aligned as Dl_serinfo is.
        auto block = std::make_unique<Dl_serinfo[]>(size.dls_size / sizeof(Dl_serinfo) + 1);
        Dl_serinfo* info = block.get();
        *info = size;
        if (dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            for (unsigned i = 0; i < info->dls_cnt; ++i)
                directories.emplace_back(info->dls_serpath[i].dls_name);
        }
    }
    dlclose(program);
    return directories;
}

} // namespace

HMODULE LoadLibrary(const std::string& fileName) {
    if (fileName.empty())
        return nullptr;
    if (fileName.find('/') != std::string::npos)
        return openCheckedLibrary(fileName);
    // Each file found by the name is checked before the loader sees it; one that is not a complete
    // library for this machine is passed over as if it were not there. The current directory is
    // searched only where a search path names it.
    for (const std::string& directory : platform::LibrarySearchPath()) {
        if (HMODULE library = openCheckedLibrary(directory + "/" + fileName))
            return library;
    }
    for (const std::string& directory : systemSearchPath()) {
        if (HMODULE library = openCheckedLibrary(directory + "/" + fileName))
            return library;
    }
    return nullptr;
}

void* GetProcAddress(HMODULE library, const std::string& exportName) {
    if (library == nullptr)
        return nullptr;
    return dlsym(library, exportName.c_str());
}
