// The program as installed: `cmake --install` into a scratch prefix (or an unpacked Debian package,
// when TQ5210_INSTALLED_ROOT names one), the desktop entry and the icons in place, and the installed
// program, started the way its desktop entry says, shows its main window.
#include "VirtualDesktop.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Generous, since the program runs much slower under the address sanitizer; each wait ends as
// soon as its condition holds.
constexpr std::chrono::milliseconds startTimeout = 180s;

const int iconSizes[] = {16, 32, 48, 64, 128, 256};

// The keys and values of the [Desktop Entry] group.
std::map<std::string, std::string> ReadDesktopEntry(const fs::path& path) {
    std::map<std::string, std::string> entry;
    std::ifstream file(path);
    std::string line;
    bool inEntry = false;
    while (std::getline(file, line)) {
        if (line.starts_with("["))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.find('=') != std::string::npos)
            entry[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    return entry;
}

class InstalledProgram : public testing::Test {
protected:
    void SetUp() override {
        if (const char* given = std::getenv("TQ5210_INSTALLED_ROOT"); given != nullptr && *given != '\0') {
            prefix = fs::path(given) / "usr";
            return;
        }
        scratch = fs::temp_directory_path() / ("tq5210-install-" + std::to_string(getpid()));
        prefix = scratch / "usr";
        CommandResult installed =
            RunCommand({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix.string()}, {}, 120s);
        ASSERT_EQ(installed.ExitStatus, 0) << installed.Output << installed.Errors;
    }

    void TearDown() override {
        if (!scratch.empty())
            fs::remove_all(scratch);
    }

    fs::path scratch;
    fs::path prefix;
};

TEST_F(InstalledProgram, HasAValidDesktopEntryWhoseCommandAndIconAreInstalled) {
    fs::path desktopFile = prefix / "share/applications/tq5210-settings.desktop";
    ASSERT_TRUE(fs::is_regular_file(desktopFile)) << desktopFile;
    CommandResult validation = RunCommand({"desktop-file-validate", desktopFile.string()});
    EXPECT_EQ(validation.ExitStatus, 0) << validation.Output << validation.Errors;

    auto entry = ReadDesktopEntry(desktopFile);
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_FALSE(entry["Name"].empty());
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / entry["Exec"])) << "Exec=" << entry["Exec"];
    for (int size : iconSizes) {
        SCOPED_TRACE(size);
        std::string folder = std::to_string(size) + "x" + std::to_string(size);
        fs::path icon = prefix / "share/icons/hicolor" / folder / "apps" / (entry["Icon"] + ".png");
        QImage image(QString::fromStdString(icon.string()));
        EXPECT_EQ(image.width(), size) << icon;
        EXPECT_EQ(image.height(), size) << icon;
        EXPECT_TRUE(image.hasAlphaChannel()) << icon;
    }
}

TEST_F(InstalledProgram, StartsFromItsDesktopEntryAndShowsItsMainWindow) {
    auto entry = ReadDesktopEntry(prefix / "share/applications/tq5210-settings.desktop");
    ASSERT_FALSE(entry["Exec"].empty());
    VirtualDesktop desktop;
    ProgramOnDesktop program(desktop, (prefix / "bin" / entry["Exec"]).string());
    EXPECT_TRUE(ShowsMainWindow(desktop, program, startTimeout))
        << "no window captioned Setup appeared; the program said:\n"
        << program.Log();
}

} // namespace
