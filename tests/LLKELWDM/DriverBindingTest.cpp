/*
 * Checks how LoadDriverLibrary fills the table of 33 driver references and sets DriverLoaded, by
 * pointing the library search path at folders of built substitute drivers or at scratch files made
 * to look like one. The DriverBinding fixture clears the table and saves the search path before
 * each test, then restores both afterwards, so no test sees another's binding. Broken libraries
 * are made by cutting or patching the ELF header and program headers of the complete substitute.
 * One test runs the LoadDriver program in a new process, because the system loader reads
 * LD_LIBRARY_PATH only when a process starts.
 */
#include "LLKELWDM.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Holds one subfolder per substitute variant (complete, without-force-restart, card-count-only),
// each with its own KELWDM.dll.
const fs::path driversDirectory = SUBSTITUTE_DRIVERS_DIR;

// Every reference of the table with the export name it must hold.
struct NamedReference {
    const char* Name;
    const void* Address;
};

// Reads each reference's value at the time of the call, so it must be called after
// LoadDriverLibrary to see that call's result; the order must match DriverExportNames, which
// EachReferenceHoldsTheExportOfItsOwnName checks.
std::vector<NamedReference> allReferences() {
    // A generic lambda, so every reference converts to the same pointer type for comparison,
    // whatever its function type.
    auto address = [](auto function) {
        return reinterpret_cast<const void*>(function);
    };
    return {{"KelCardCount", address(KelCardCount)},
            {"KelCardInfo", address(KelCardInfo)},
            {"KelCardBase", address(KelCardBase)},
            {"KelIrqWait", address(KelIrqWait)},
            {"KelIrqWaitChange", address(KelIrqWaitChange)},
            {"KelDogIrq", address(KelDogIrq)},
            {"KelCancel", address(KelCancel)},
            {"KelCardRelease", address(KelCardRelease)},
            {"KelDogSetup", address(KelDogSetup)},
            {"KelDogPeriod", address(KelDogPeriod)},
            {"KelDogResetSpan", address(KelDogResetSpan)},
            {"KelDogFeed", address(KelDogFeed)},
            {"KelDogTemperature", address(KelDogTemperature)},
            {"KelDogState", address(KelDogState)},
            {"KelDogRun", address(KelDogRun)},
            {"KelDogHalt", address(KelDogHalt)},
            {"KelForceRestart", address(KelForceRestart)},
            {"KelRead8", address(KelRead8)},
            {"KelWrite8", address(KelWrite8)},
            {"KelRead16", address(KelRead16)},
            {"KelWrite16", address(KelWrite16)},
            {"KelRead32", address(KelRead32)},
            {"KelWrite32", address(KelWrite32)},
            {"KelRead32D", address(KelRead32D)},
            {"KelWrite32D", address(KelWrite32D)},
            {"KelOffRead8", address(KelOffRead8)},
            {"KelOffWrite8", address(KelOffWrite8)},
            {"KelOffRead16", address(KelOffRead16)},
            {"KelOffWrite16", address(KelOffWrite16)},
            {"KelOffRead32", address(KelOffRead32)},
            {"KelOffWrite32", address(KelOffWrite32)},
            {"KelOffRead32D", address(KelOffRead32D)},
            {"KelOffWrite32D", address(KelOffWrite32D)}};
}

// Starts every test from an empty table and a search path of its own, and gives it a scratch
// folder for files that only pretend to be the driver.
class DriverBinding : public testing::Test {
protected:
    void SetUp() override {
        // Forgets before saving, so a binding left by an earlier test cannot leak into this one.
        ForgetDriverBinding();
        FSavedPath = platform::LibrarySearchPath();
        // The process id and the test's name keep parallel runs and successive tests out of each
        // other's scratch files.
        FScratch =
            fs::temp_directory_path() / ("driver-binding-" + std::to_string(getpid()) + "-" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(FScratch);
    }
    void TearDown() override {
        platform::LibrarySearchPath() = FSavedPath;
        ForgetDriverBinding();
        fs::remove_all(FScratch);
    }
    // Replaces the whole search path, so only this one folder is searched.
    static void searchIn(const fs::path& directory) { platform::LibrarySearchPath() = {directory.string()}; }
    static fs::path variant(const std::string& name) { return driversDirectory / name; }
    // Sets the count the given substitute's KelCardCount returns.
    static void setCardCount(const std::string& variantName, int32_t count) {
        // The count lives inside the loaded library, so setting it here changes what that
        // library's KelCardCount returns once bound. An ASSERT failure in this void helper returns
        // only from the helper, not from the test.
        HMODULE library = LoadLibrary((variant(variantName) / "KELWDM.dll").string());
        ASSERT_NE(library, nullptr);
        auto setter = reinterpret_cast<void (*)(int32_t)>(GetProcAddress(library, "SubstituteSetCardCount"));
        ASSERT_NE(setter, nullptr);
        setter(count);
    }
    fs::path FScratch;

private:
    std::vector<std::string> FSavedPath;
};

// Writes a file that only pretends to be the driver.
void writeFakeDriver(const fs::path& directory, const std::string& content) {
    // Truncates any existing file of that name; empty content leaves a zero-byte file.
    std::ofstream(directory / "KELWDM.dll", std::ios::binary) << content;
}

// Returns at most length bytes from the start; gcount trims the result when the file is shorter.
std::string fileHead(const fs::path& file, size_t length) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(length, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

const fs::path completeDriver = driversDirectory / "complete" / "KELWDM.dll";

std::string wholeFile(const fs::path& file) {
    return fileHead(file, fs::file_size(file));
}

// The complete substitute driver with the ELF fields at the given offsets changed.
std::string patchedDriver(std::function<void(std::string& bytes, const Elf64_Ehdr& header)> patch) {
    // The header is copied out, so a patch that changes header fields must write into bytes
    // itself, as the processor and program-header cases do.
    std::string bytes = wholeFile(completeDriver);
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    patch(bytes, header);
    return bytes;
}

// The program headers of a library's loadable segments, in the file's order: the last reaches
// furthest into the file.
std::vector<Elf64_Phdr*> loadableSegments(std::string& bytes, const Elf64_Ehdr& header) {
    std::vector<Elf64_Phdr*> segments;
    for (size_t i = 0; i < header.e_phnum; ++i) {
        // Entry i sits at e_phoff + i * 56 bytes; with e_phoff 64, the third entry is at 176. The
        // pointers point into bytes, so writing through them patches the copy.
        auto* segment = reinterpret_cast<Elf64_Phdr*>(bytes.data() + header.e_phoff + i * sizeof(Elf64_Phdr));
        if (segment->p_type == PT_LOAD)
            segments.push_back(segment);
    }
    return segments;
}

struct LibraryCase {
    const char* Name;
    // Prepares the folder to search and returns it.
    std::function<fs::path(const fs::path& scratch)> Arrange;
    // The DriverLoaded value expected after binding from the arranged folder.
    bool Loaded;
    // Export names whose reference must stay empty; every other one must be found.
    std::vector<std::string> Missing;
};

TEST_F(DriverBinding, EachLibraryGivesTheTableItsExportsAndDriverLoadedOnlyWhenAll33AreFound) {
    const std::vector<std::string> everyName(DriverExportNames.begin(), DriverExportNames.end());
    const LibraryCase cases[] = {
        {"no library in the folder", [](const fs::path& scratch) { return scratch; }, false, everyName},
        {"a text file by the driver's name",
         [](const fs::path& scratch) {
             writeFakeDriver(scratch, "This is not a shared library.\n");
             return scratch;
         },
         false, everyName},
        {"an empty file",
         [](const fs::path& scratch) {
             writeFakeDriver(scratch, "");
             return scratch;
         },
         false, everyName},
        {"a shared library cut short",
         [](const fs::path& scratch) {
             // 200 bytes keep an ELF header that parses, with little of the library after it.
             writeFakeDriver(scratch, fileHead(variant("complete") / "KELWDM.dll", 200));
             return scratch;
         },
         false, everyName},
        // The loader would map the missing half and die touching it (SIGBUS).
        {"a shared library cut in half",
         [](const fs::path& scratch) {
             writeFakeDriver(scratch, fileHead(completeDriver, fs::file_size(completeDriver) / 2));
             return scratch;
         },
         false, everyName},
        {"a shared library cut one byte into its last loadable segment",
         [](const fs::path& scratch) {
             std::string bytes = wholeFile(completeDriver);
             Elf64_Ehdr header;
             std::memcpy(&header, bytes.data(), sizeof header);
             const Elf64_Phdr* last = loadableSegments(bytes, header).back();
             // The file stops one byte short of the last loadable segment's end: p_offset 8192
             // with p_filesz 256 gives a file of 8447 bytes.
             writeFakeDriver(scratch, bytes.substr(0, last->p_offset + last->p_filesz - 1));
             return scratch;
         },
         false, everyName},
        {"a segment said to reach past the end of the file",
         [](const fs::path& scratch) {
             writeFakeDriver(scratch, patchedDriver([](std::string& bytes, const Elf64_Ehdr& header) {
                                 Elf64_Phdr* segment = loadableSegments(bytes, header).front();
                                 // Both sizes are set, so the segment claims 4096 bytes more than
                                 // the whole file holds.
                                 segment->p_filesz = segment->p_memsz = bytes.size() + 4096;
                             }));
             return scratch;
         },
         false, everyName},
        {"a segment whose end overflows",
         [](const fs::path& scratch) {
             writeFakeDriver(scratch, patchedDriver([](std::string& bytes, const Elf64_Ehdr& header) {
                                 Elf64_Phdr* segment = loadableSegments(bytes, header).back();
                                 // Sets the offset to 2^64 - 16, so offset plus size wraps for any
                                 // p_filesz of 16 or more; a size of 16 gives exactly 0.
                                 segment->p_offset = ~uint64_t{0} - 15;
                             }));
             return scratch;
         },
         false, everyName},
        {"program headers past the end of the file",
         [](const fs::path& scratch) {
             writeFakeDriver(scratch, patchedDriver([](std::string& bytes, const Elf64_Ehdr&) {
                                 // Program headers would start exactly at the file's end, so none
                                 // of them lies inside it.
                                 reinterpret_cast<Elf64_Ehdr*>(bytes.data())->e_phoff = bytes.size();
                             }));
             return scratch;
         },
         false, everyName},
        {"a library for another processor",
         [](const fs::path& scratch) {
             writeFakeDriver(scratch, patchedDriver([](std::string& bytes, const Elf64_Ehdr&) {
                                 auto* header = reinterpret_cast<Elf64_Ehdr*>(bytes.data());
                                 // An AArch64 build becomes x86-64 and any other becomes AArch64,
                                 // so on either of those hosts the machine no longer matches.
                                 header->e_machine = header->e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
                             }));
             return scratch;
         },
         false, everyName},
        {"a library of the other word size",
         [](const fs::path& scratch) {
             writeFakeDriver(scratch, patchedDriver([](std::string& bytes, const Elf64_Ehdr&) {
                                 // Only the class byte changes; the rest keeps its 64-bit layout.
                                 bytes[EI_CLASS] = ELFCLASS32;
                             }));
             return scratch;
         },
         false, everyName},
        {"a folder by the driver's name",
         [](const fs::path& scratch) {
             fs::create_directory(scratch / "KELWDM.dll");
             return scratch;
         },
         false, everyName},
        // Opening a pipe waits for a writer that never comes.
        {"a pipe by the driver's name",
         [](const fs::path& scratch) {
             // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a lambda that
             // returns a path.
             EXPECT_EQ(mkfifo((scratch / "KELWDM.dll").c_str(), 0600), 0);
             return scratch;
         },
         false, everyName},
        {"KelCardCount alone", [](const fs::path&) { return variant("card-count-only"); }, false,
         std::vector<std::string>(everyName.begin() + 1, everyName.end())},
        {"all but KelForceRestart",
         [](const fs::path&) { return variant("without-force-restart"); },
         false,
         {"KelForceRestart"}},
        {"all 33 entry points", [](const fs::path&) { return variant("complete"); }, true, {}},
    };
    for (const LibraryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Earlier cases leave a file, folder or pipe named KELWDM.dll in the same scratch folder,
        // and remove_all clears any of them.
        ForgetDriverBinding();
        fs::remove_all(FScratch / "KELWDM.dll");
        searchIn(c.Arrange(FScratch));
        LoadDriverLibrary();
        EXPECT_EQ(DriverLoaded, c.Loaded);
        for (const NamedReference& reference : allReferences()) {
            SCOPED_TRACE(reference.Name);
            // A reference must be empty exactly when its name is listed in Missing, so the partial
            // variants prove the table keeps what it found even though DriverLoaded stays false.
            bool missing = std::find(c.Missing.begin(), c.Missing.end(), reference.Name) != c.Missing.end();
            EXPECT_EQ(reference.Address == nullptr, missing);
        }
    }
}

TEST_F(DriverBinding, EachReferenceHoldsTheExportOfItsOwnName) {
    searchIn(variant("complete"));
    LoadDriverLibrary();
    ASSERT_TRUE(DriverLoaded);
    // Loading the same file again is expected to give the same module, so its exports' addresses
    // can be compared with the table's.
    HMODULE library = LoadLibrary((variant("complete") / "KELWDM.dll").string());
    std::vector<NamedReference> references = allReferences();
    ASSERT_EQ(references.size(), DriverExportNames.size());
    for (size_t i = 0; i < references.size(); ++i) {
        SCOPED_TRACE(references[i].Name);
        EXPECT_STREQ(DriverExportNames[i], references[i].Name);
        EXPECT_EQ(references[i].Address, GetProcAddress(library, references[i].Name));
    }
}

// The count is seen through the table, and a later change shows without rebinding because the
// setter and KelCardCount share one library; -1 passes through unchanged.
TEST_F(DriverBinding, KelCardCountReturnsWhatTheDriverCounts) {
    setCardCount("complete", 3);
    searchIn(variant("complete"));
    LoadDriverLibrary();
    ASSERT_NE(KelCardCount, nullptr);
    EXPECT_EQ(KelCardCount(), 3);
    setCardCount("complete", -1);
    EXPECT_EQ(KelCardCount(), -1);
}

// After a complete binding, pointing the search at another variant leaves every reference as it
// was; the count 2, not 7, shows KelCardCount still reaches the complete variant.
TEST_F(DriverBinding, OnceEverythingIsFoundALaterCallChangesNothing) {
    setCardCount("complete", 2);
    setCardCount("card-count-only", 7);
    searchIn(variant("complete"));
    LoadDriverLibrary();
    ASSERT_TRUE(DriverLoaded);
    std::vector<NamedReference> before = allReferences();

    searchIn(variant("card-count-only"));
    LoadDriverLibrary();
    EXPECT_TRUE(DriverLoaded);
    std::vector<NamedReference> after = allReferences();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].Address, before[i].Address) << before[i].Name;
    EXPECT_EQ(KelCardCount(), 2);
}

// A partial binding leaves DriverLoaded false, so the next call searches again and replaces the
// references; the count moves from 1 to 4.
TEST_F(DriverBinding, WhileNotLoadedACallLoadsAndLooksUpAgain) {
    setCardCount("without-force-restart", 1);
    setCardCount("complete", 4);
    searchIn(variant("without-force-restart"));
    LoadDriverLibrary();
    ASSERT_FALSE(DriverLoaded);
    EXPECT_EQ(KelCardCount(), 1);

    searchIn(variant("complete"));
    LoadDriverLibrary();
    EXPECT_TRUE(DriverLoaded);
    EXPECT_NE(KelForceRestart, nullptr);
    EXPECT_EQ(KelCardCount(), 4);
}

// A file that fails to load keeps the references found by the earlier partial binding, so
// KelCardCount still returns 5.
TEST_F(DriverBinding, ALibraryThatCannotBeLoadedLeavesTheTableAsItWas) {
    setCardCount("card-count-only", 5);
    searchIn(variant("card-count-only"));
    LoadDriverLibrary();
    ASSERT_NE(KelCardCount, nullptr);

    writeFakeDriver(FScratch, "not a library");
    searchIn(FScratch);
    LoadDriverLibrary();
    EXPECT_FALSE(DriverLoaded);
    ASSERT_NE(KelCardCount, nullptr);
    EXPECT_EQ(KelCardCount(), 5);
}

// An empty search path does not fall back to the current directory; naming "." does. The working
// directory is process-wide, so it is put back at the end.
TEST_F(DriverBinding, ADriverInTheCurrentDirectoryIsLoadedOnlyWhenTheSearchPathNamesIt) {
    fs::copy_file(variant("complete") / "KELWDM.dll", FScratch / "KELWDM.dll");
    fs::path previous = fs::current_path();
    fs::current_path(FScratch);

    platform::LibrarySearchPath().clear();
    LoadDriverLibrary();
    EXPECT_FALSE(DriverLoaded);
    EXPECT_EQ(KelCardCount, nullptr);

    platform::LibrarySearchPath() = {"."};
    LoadDriverLibrary();
    EXPECT_TRUE(DriverLoaded);
    fs::current_path(previous);
}

// Binds the driver in a new process whose loader searches the given folders (LD_LIBRARY_PATH);
// returns what it printed, or how it ended when it did not end normally.
std::string bindInNewProcess(const std::string& folders) {
    // The folders are wrapped in single quotes for the shell, so they must not contain one. exec
    // replaces the shell, so pclose reports the program's own exit status or signal.
    std::string command = "LD_LIBRARY_PATH='" + folders + "' exec '" + LOAD_DRIVER_PATH + "'";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return "not started";
    char line[64] = {};
    // Keeps only the first line, up to 63 characters; the program prints a single word.
    std::string output = fgets(line, sizeof line, child) != nullptr ? line : "";
    int status = pclose(child);
    // A loader crash such as SIGBUS shows up here as its signal number rather than as output.
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "ended with status " + std::to_string(WEXITSTATUS(status));
    // Drops the newline puts added, leaving "loaded", "partly" or "missing".
    return output.substr(0, output.find('\n'));
}

// The empty scratch folder and each broken file on its own all report missing; listing all three
// folders shows the loader passing the cut file and the pipe to bind the good one.
TEST_F(DriverBinding, TheSystemsSearchPassesOverAFileThatIsNoCompleteDriverAsIfItWereMissing) {
    const fs::path cut = FScratch / "cut", pipe = FScratch / "pipe", good = FScratch / "good";
    for (const fs::path& folder : {cut, pipe, good})
        fs::create_directories(folder);
    writeFakeDriver(cut, fileHead(completeDriver, fs::file_size(completeDriver) / 2));
    ASSERT_EQ(mkfifo((pipe / "KELWDM.dll").c_str(), 0600), 0);
    fs::copy_file(completeDriver, good / "KELWDM.dll");

    const std::pair<std::string, const char*> cases[] = {
        {FScratch.string(), "missing"},
        {cut.string(), "missing"},
        {pipe.string(), "missing"},
        {good.string(), "loaded"},
        {cut.string() + ":" + pipe.string() + ":" + good.string(), "loaded"},
    };
    for (const auto& [folders, outcome] : cases) {
        SCOPED_TRACE(folders);
        EXPECT_EQ(bindInNewProcess(folders), outcome);
    }
}

// A failed load gives a null handle, and looking a name up in a null handle must give null rather
// than search anything.
TEST(DynamicLibrary, NothingIsLookedUpInALibraryThatFailedToLoad) {
    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "KelCardCount"), nullptr);
}

} // namespace
