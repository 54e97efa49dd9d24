#include "SettingsLocation.h"
#include "TestSupport.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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
}

// Without a home there is no place for the settings: none is made beside the executable (for an
// installed program, /usr/bin), and the line says why.
TEST(SettingsLocation, NoHomeMeansNoSettingsFile) {
    TempDir exe;
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative"}) {
        const SettingsFileChoice none = ChooseSettingsFile(exe.Path().string(), xdg, nullptr);
        EXPECT_EQ(none.path, "") << (xdg != nullptr ? xdg : "unset");
        EXPECT_EQ(none.note, kNoSettingsFolder);
        EXPECT_EQ(ChooseSettingsFile(exe.Path().string(), xdg, "").path, "") << "HOME empty";
    }
    EXPECT_EQ(exe.Listing(), "");
    // A portable copy of the user's own is still used.
    testsupport::WriteFile(exe / "varnolet.cfg", "portable");
    EXPECT_EQ(ChooseSettingsFile(exe.Path().string(), nullptr, nullptr).path, exe / "varnolet.cfg");
}

// A portable copy is the user's only when nobody else could have put it there: another user's file,
// or any file in a folder that others can write (a shared, sticky /tmp too), is passed over for
// the configuration folder, with the reason. Files of another user are made with chown (root).
TEST(SettingsLocation, PlantedPortableCopyIsNotUsed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making another user's files needs root";
    }
    constexpr uid_t kOther = 65534;
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        gid_t folderGroup;
        uid_t fileOwner;
        bool linkToOthers; // varnolet.cfg is the user's link to another user's file
        const char* reason;
    } cases[] = {
        {"another user's file", 0755, 0, 0, kOther, false, "it belongs to another user (uid 65534)"},
        {"the user's link to another's file", 0755, 0, 0, 0, true,
         "the file it links to belongs to another user (uid 65534)"},
        {"a shared sticky folder", 01777, 0, 0, 0, false, "its folder is writable by others"},
        {"a folder others can write", 0757, 0, 0, 0, false, "its folder is writable by others"},
        {"a folder of another group that can write", 0775, 0, kOther, 0, false,
         "its folder is writable by others"},
        {"another user's folder", 0755, kOther, kOther, 0, false,
         "its folder belongs to another user (uid 65534)"},
    };
    for (const Case& c : cases) {
        TempDir exe;
        TempDir xdg;
        TempDir elsewhere;
        const std::string file = exe / "varnolet.cfg";
        if (c.linkToOthers) {
            testsupport::WriteFile(elsewhere / "theirs.cfg", "planted");
            ASSERT_EQ(::chown((elsewhere / "theirs.cfg").c_str(), kOther, kOther), 0);
            ASSERT_EQ(::symlink((elsewhere / "theirs.cfg").c_str(), file.c_str()), 0);
        } else {
            testsupport::WriteFile(file, "planted");
            ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileOwner), 0);
        }
        ASSERT_EQ(::chown(exe.Path().c_str(), c.folderOwner, c.folderGroup), 0);
        ASSERT_EQ(::chmod(exe.Path().c_str(), c.folderMode), 0);
        const SettingsFileChoice choice =
            ChooseSettingsFile(exe.Path().string(), xdg.Path().c_str(), nullptr);
        const std::string want = xdg / "varnolet/varnolet.cfg";
        EXPECT_EQ(choice.path, want) << c.name;
        EXPECT_EQ(choice.note, file + " is not used: " + c.reason + "; the settings file is " + want)
            << c.name;
        ::chown(exe.Path().c_str(), 0, 0);
    }
    // Nowhere else to go: nothing is used, and the line says both.
    TempDir exe;
    testsupport::WriteFile(exe / "varnolet.cfg", "planted");
    ASSERT_EQ(::chown((exe / "varnolet.cfg").c_str(), kOther, kOther), 0);
    const SettingsFileChoice none = ChooseSettingsFile(exe.Path().string(), nullptr, nullptr);
    EXPECT_EQ(none.path, "");
    EXPECT_EQ(none.note, exe / "varnolet.cfg" + " is not used: it belongs to another user (uid 65534); " +
                             kNoSettingsFolder);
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
