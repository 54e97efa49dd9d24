/*
 * Runs CProfile against real ini files in a temporary directory. Most tests write through one
 * CProfile object or put raw text in place with WriteFile, then read back through a second object
 * or as plain text, so that what is checked comes from the disk and not from the writer's memory.
 * The failure cases use a FIFO and a path below a regular file, and compare what is said on
 * stderr. The last test touches no file: it changes environment variables and looks at the default
 * path.
 */
#include "CProfile.h"
#include "EnvironmentScope.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <sys/stat.h>

namespace {

// googletest builds a new fixture for each test, so each starts with its own empty directory and
// no profile in it.
class CProfileTest : public ::testing::Test {
protected:
    QString Path() const { return dir.filePath(QStringLiteral("varnolet.ini")); }
    // An unreadable file gives a marker text instead of a failure here: the caller's search then
    // fails and prints the marker.
    std::string FileText() const {
        QFile file(Path());
        if (!file.open(QIODevice::ReadOnly)) {
            return "<no file>";
        }
        return file.readAll().toStdString();
    }
    // Returns void because ASSERT_TRUE needs that. The QFile closes at the end of the function, so
    // the text is on disk before the caller makes its profile.
    void WriteFile(const char* text) const {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir dir;
};

TEST_F(CProfileTest, IntegersAreWrittenThroughAsDecimalText) {
    CProfile profile(Path());
    profile.WriteProfileInt(QStringLiteral("DESKTOP"), QStringLiteral("XPOS"), 120);
    profile.WriteProfileInt(QStringLiteral("DESKTOP"), QStringLiteral("YPOS"), -35);
    // Another reader sees it while the first profile is still open: nothing waits for exit.
    const std::string text = FileText();
    EXPECT_NE(text.find("[DESKTOP]"), std::string::npos) << text;
    EXPECT_NE(text.find("XPOS=120"), std::string::npos) << text;
    EXPECT_NE(text.find("YPOS=-35"), std::string::npos) << text;
    const CProfile reader(Path());
    // The default 0 differs from both stored numbers, so a lost value cannot pass for a read one.
    EXPECT_EQ(reader.GetProfileInt(QStringLiteral("DESKTOP"), QStringLiteral("XPOS"), 0), 120);
    EXPECT_EQ(reader.GetProfileInt(QStringLiteral("DESKTOP"), QStringLiteral("YPOS"), 0), -35);
}

TEST_F(CProfileTest, MissingFileAndKeyGiveTheDefault) {
    const CProfile profile(Path());
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("REMINDER"), QStringLiteral("WIDTH"), 250), 250);
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1"),
                                       QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_FALSE(QFile::exists(Path())) << "reading must not create the file";
}

TEST_F(CProfileTest, ValueThatIsNoIntegerGivesTheDefault) {
    // The whole value has to be a decimal int: 12abc is not cut to 12, 0x10 is not taken as 16,
    // 1.5 is not cut to 1, and 99999999999 does not fit 32 bits. Spaces around the number are
    // allowed, as E shows.
    WriteFile("[DESKTOP]\n"
              "A=12abc\n"
              "B=\n"
              "C=0x10\n"
              "D=99999999999\n"
              "E=  42  \n"
              "F=-7\n"
              "G=1.5\n");
    const CProfile profile(Path());
    const struct {
        const char* key;
        // The default asked for is -1, which no line holds, so a refused value is told apart from
        // the accepted 42 and -7.
        int expected;
    } cases[] = {{"A", -1}, {"B", -1}, {"C", -1}, {"D", -1}, {"E", 42}, {"F", -7}, {"G", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DESKTOP"), QString::fromLatin1(c.key), -1),
                  c.expected)
            << "key " << c.key;
    }
}

TEST_F(CProfileTest, DamagedLinesDoNotStopTheRest) {
    // Each \x escape ends at the next backslash; a hex digit written directly after one would
    // become part of it. The file's 300 differs from the default 250, so the section after the
    // damage was really read.
    WriteFile("garbage without a section\n[[[\n\x01\x02\n[REMINDER]\nWIDTH=300\n");
    const CProfile profile(Path());
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("REMINDER"), QStringLiteral("WIDTH"), 250), 300);
}

TEST_F(CProfileTest, StringsRoundTripWithSpacesCommasAndAccents) {
    // Each value strains something else: a path, commas that must not split it, characters outside
    // ASCII, spaces at both ends, and a null QString, which must come back as an empty text and
    // not as the default.
    const QString values[] = {QStringLiteral("C:/clock/varnolet.cfg"), QStringLiteral("a, b, c"),
                              QStringLiteral("Caf\u00E9 \u20AC"), QStringLiteral(" padded "), QString()};
    {
        // The inner scope destroys the writer before the reader below is made.
        CProfile profile(Path());
        int i = 0;
        for (const QString& v : values) {
            profile.WriteProfileString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(++i),
                                       v);
        }
    }
    const CProfile profile(Path());
    int i = 0;
    // Counts up again from File1, so each value meets the key it was written under.
    for (const QString& v : values) {
        EXPECT_EQ(profile.GetProfileString(QStringLiteral("Recent File List"),
                                           QStringLiteral("File%1").arg(++i), QStringLiteral("<missing>")),
                  v);
    }
}

TEST_F(CProfileTest, HandWrittenListIsOneText) {
    WriteFile("[Settings]\nName=one, two\n");
    const CProfile profile(Path());
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("Settings"), QStringLiteral("Name")),
              QStringLiteral("one, two"));
}

TEST_F(CProfileTest, RemoveKeyTakesItOut) {
    CProfile profile(Path());
    profile.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 1);
    profile.RemoveKey(QStringLiteral("Settings"), QStringLiteral("PreviewPages"));
    // Read through a new object while the first is still open: the default 9, not the stored 1,
    // shows that the removal reached the file.
    EXPECT_EQ(CProfile(Path()).GetProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 9),
              9);
}

TEST_F(CProfileTest, MissingDirectoryIsCreated) {
    // Neither config nor sub exists yet, so the write has to make both levels.
    const QString path = dir.filePath(QStringLiteral("config/sub/varnolet.ini"));
    CProfile profile(path);
    profile.WriteProfileInt(QStringLiteral("DESKTOP"), QStringLiteral("XPOS"), 5);
    EXPECT_EQ(CProfile(path).GetProfileInt(QStringLiteral("DESKTOP"), QStringLiteral("XPOS"), 0), 5);
}

// A FIFO where the profile should be would hold the program in its open at start: it is not
// read, not replaced, and said once.
TEST_F(CProfileTest, FifoInItsPlaceIsNotOpened) {
    ASSERT_EQ(::mkfifo(Path().toLocal8Bit().constData(), 0600), 0);
    // Opening a FIFO to read blocks until a writer comes, so the profile is used on another thread
    // and the test can time the wait. With std::launch::async the work starts at once; a deferred
    // call would never report ready.
    auto used = std::async(std::launch::async, [this] {
        // Capturing starts before the constructor runs, so a message from any of the three steps
        // is caught.
        testing::internal::CaptureStderr();
        CProfile profile(Path());
        profile.WriteProfileInt(QStringLiteral("DESKTOP"), QStringLiteral("XPOS"), 5);
        const int x = profile.GetProfileInt(QStringLiteral("DESKTOP"), QStringLiteral("XPOS"), 7);
        return std::make_pair(x, testing::internal::GetCapturedStderr());
    });
    ASSERT_EQ(used.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the profile waits on the FIFO";
    const auto [x, err] = used.get();
    EXPECT_EQ(x, 7) << "nothing kept";
    // Comparing the whole text also proves the message came once, although the profile was made,
    // written and read.
    EXPECT_EQ(err, "varnolet: profile " + Path().toStdString() +
                       ": it is a FIFO, not read; window places are not kept\n");
    struct stat st {};
    // lstat looks at the entry itself, so a link put in its place would not pass for the FIFO.
    ASSERT_EQ(::lstat(Path().toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "not replaced";
}

TEST_F(CProfileTest, UnwritableLocationIsSurvived) {
    // A regular file stands where the path needs a directory. This fails for every user, while
    // permission bits would not stop root.
    WriteFile("not a directory");
    const QString path = Path() + QStringLiteral("/varnolet.ini");
    CProfile profile(path);
    testing::internal::CaptureStderr();
    profile.WriteProfileInt(QStringLiteral("DESKTOP"), QStringLiteral("XPOS"), 5);
    profile.WriteProfileInt(QStringLiteral("DESKTOP"), QStringLiteral("YPOS"), 6);
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind from position 0 is a test for the beginning of the text.
    EXPECT_EQ(err.rfind("varnolet: cannot write the profile", 0), 0U) << err;
    // The first newline must be the last character, so two failed writes give one line. An empty
    // text would pass this check, as npos equals 0 - 1, but fails the one before.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line only: " << err;
}

TEST(CProfilePath, FollowsXdgConfigHome) {
    const EnvironmentScope xdg("XDG_CONFIG_HOME");
    const EnvironmentScope home("HOME");
    setenv("HOME", "/home/tester", 1);
    // Both variables are set here, so the result shows that XDG_CONFIG_HOME goes before HOME.
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(CProfile::DefaultPath(), QStringLiteral("/tmp/cfg/varnolet.ini"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(CProfile::DefaultPath(), QStringLiteral("/home/tester/.config/varnolet.ini"));
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(CProfile::DefaultPath(), QStringLiteral("/home/tester/.config/varnolet.ini"));
    // A relative directory is passed over in favour of HOME; otherwise the profile's place would
    // change with the working directory.
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    EXPECT_EQ(CProfile::DefaultPath(), QStringLiteral("/home/tester/.config/varnolet.ini"));
}

} // namespace
