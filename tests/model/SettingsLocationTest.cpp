#include "SettingsLocation.h"
#include "TestSupport.h"

#include <filesystem>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

TEST(SettingsLocation, BesideTheExecutableWhenItsDirectoryIsWritable) {
    TempDir exe;
    TempDir home;
    EXPECT_EQ(SettingsFilePath(exe.Path().string(), nullptr, home.Path().c_str()), exe / "varnolet.cfg");
    EXPECT_EQ(SettingsFilePath(exe.Path().string() + "/", "/x", "/y"), exe / "varnolet.cfg");
    EXPECT_FALSE(fs::exists(home.Path() / ".config")) << "nothing is created";
}

TEST(SettingsLocation, ConfigDirectoryOtherwiseAndCreatedWhenNeeded) {
    TempDir home;
    TempDir xdg;
    const std::string noExe = (home.Path() / "no-such-dir").string();
    struct Case {
        const char* name;
        const char* xdg;
        std::string expected;
    } cases[] = {
        {"XDG_CONFIG_HOME set", xdg.Path().c_str(), xdg / "varnolet/varnolet.cfg"},
        {"XDG_CONFIG_HOME unset", nullptr, home / ".config/varnolet/varnolet.cfg"},
        {"XDG_CONFIG_HOME empty", "", home / ".config/varnolet/varnolet.cfg"},
        {"XDG_CONFIG_HOME relative is ignored", "rel/dir", home / ".config/varnolet/varnolet.cfg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsFilePath(noExe, c.xdg, home.Path().c_str()), c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(fs::path(c.expected).parent_path())) << c.name;
    }
    // A file where the executable's directory should be is no writable directory either.
    testsupport::WriteFile(home / "file", "x");
    EXPECT_EQ(SettingsFilePath(home / "file", xdg.Path().c_str(), nullptr), xdg / "varnolet/varnolet.cfg");
    EXPECT_EQ(SettingsFilePath(noExe, nullptr, nullptr), noExe + "/varnolet.cfg") << "no better place";
}

TEST(SettingsLocation, ProfileFile) {
    EXPECT_EQ(ProfileFilePath("/cfg", "/home/u"), "/cfg/varnolet.ini");
    EXPECT_EQ(ProfileFilePath(nullptr, "/home/u"), "/home/u/.config/varnolet.ini");
    EXPECT_EQ(ProfileFilePath("", "/home/u/"), "/home/u/.config/varnolet.ini");
    EXPECT_EQ(ProfileFilePath(nullptr, nullptr), "");
}

} // namespace
