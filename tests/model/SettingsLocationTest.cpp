/*
 * Pins down which path the settings functions return for a given executable folder, XDG folder and
 * home folder. These are passed as arguments, so the real environment is not consulted for them
 * here. Temporary directories stand in for the folders, and the tests check the returned path, the
 * note and what appears on disk. The unwritable-folder case runs in a child process without root's
 * privileges, since root could write there anyway.
 */
#include "SettingsLocation.h"
#include "TestSupport.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

TEST(SettingsLocation, BesideTheExecutableOnlyAsAPortableCopy) {
    TempDir exe;
    TempDir home;
    TempDir xdg;
    // A writable folder without a settings file is no reason to keep the user's data there.
    const SettingsFileChoice fresh =
        ChooseSettingsFile(exe.Path().string(), xdg.Path().c_str(), home.Path().c_str());
    EXPECT_EQ(fresh.path, xdg / "varnolet/varnolet.cfg");
    EXPECT_EQ(fresh.note, "");
    EXPECT_EQ(exe.Listing(), "") << "nothing is created beside the executable";

    testsupport::WriteFile(exe / "varnolet.cfg", "portable");
    const SettingsFileChoice portable =
        ChooseSettingsFile(exe.Path().string(), xdg.Path().c_str(), home.Path().c_str());
    EXPECT_EQ(portable.path, exe / "varnolet.cfg");
    EXPECT_EQ(portable.note, "");
    // The portable file wins over both other folders, and a trailing slash on the executable
    // folder makes no difference.
    EXPECT_EQ(SettingsFilePath(exe.Path().string() + "/", "/x", "/y"), exe / "varnolet.cfg");
    EXPECT_FALSE(fs::exists(home.Path() / ".config")) << "nothing is created";
}

// A portable copy in a folder the user cannot write (as root the test drops to "nobody"): the
// configuration folder is used, and one line says which file and why.
TEST(SettingsLocation, PortableCopyInAFolderThatIsNotWritable) {
    TempDir exe;
    TempDir xdg;
    testsupport::WriteFile(exe / "varnolet.cfg", "portable");
    // The temporary folder starts as 0700, so 0555 lets "nobody" enter and read it while denying
    // writes.
    ASSERT_EQ(::chmod(exe.Path().c_str(), 0555), 0);
    ASSERT_EQ(::chmod(xdg.Path().c_str(), 0777), 0);
    const std::string want = xdg / "varnolet/varnolet.cfg";
    const std::string wantNote =
        exe / "varnolet.cfg" + " is not used: its folder is not writable; the settings file is " + want;
    // The body runs in a forked child, where a failed EXPECT would not reach this process, so the
    // exit status carries the result.
    const int rc = testsupport::RunUnprivileged([&] {
        const SettingsFileChoice choice =
            ChooseSettingsFile(exe.Path().string(), xdg.Path().c_str(), nullptr);
        if (choice.path != want) {
            return 1;
        }
        return choice.note == wantNote ? 0 : 2;
    });
    ::chmod(exe.Path().c_str(), 0700);
    // Write permission is back before this check, which may return early: without it, a non-root
    // ~TempDir could not remove the file.
    ASSERT_NE(rc, 125) << "could not drop root's privileges";
    EXPECT_EQ(rc, 0) << "1: wrong file, 2: wrong note";
}

TEST(SettingsLocation, ConfigDirectoryOtherwiseAndCreatedWhenNeeded) {
    TempDir home;
    TempDir xdg;
    // The folder does not exist, so no portable copy can be found in it.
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
        // Only the first two cases show creation; the last two reuse the folder made under home by
        // the second.
        EXPECT_TRUE(fs::is_directory(fs::path(c.expected).parent_path())) << c.name;
    }
    EXPECT_EQ(SettingsFilePath(noExe, nullptr, nullptr), noExe + "/varnolet.cfg") << "no better place";
}

// Unlike the settings file, the profile sits directly in the configuration folder, and with
// neither folder given the path is empty.
TEST(SettingsLocation, ProfileFile) {
    EXPECT_EQ(ProfileFilePath("/cfg", "/home/u"), "/cfg/varnolet.ini");
    EXPECT_EQ(ProfileFilePath(nullptr, "/home/u"), "/home/u/.config/varnolet.ini");
    EXPECT_EQ(ProfileFilePath("", "/home/u/"), "/home/u/.config/varnolet.ini");
    EXPECT_EQ(ProfileFilePath(nullptr, nullptr), "");
}

} // namespace
