/*
 * Checks how the autostart entry is located, written and removed. The first tests feed plain
 * strings to the helpers that choose the entry's path and escape its values, and compare the exact
 * text that comes back. The fixture tests then run SetAutostart on a temporary folder, reading
 * back both the file and the one-line message it hands out. Messages are compared in full, so a
 * change of wording in SetAutostart has to be made here too.
 */
#include "Autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {
// A file that cannot be opened reads as empty, so a missing entry shows up as a failed content
// check rather than an error of its own.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(AutostartEntryPath, FollowsXdgConfigHome) {
    EXPECT_EQ(AutostartEntryPath("/x/conf", "/home/u").toStdString(), "/x/conf/autostart/varnolet.desktop");
    EXPECT_EQ(AutostartEntryPath(nullptr, "/home/u").toStdString(),
              "/home/u/.config/autostart/varnolet.desktop");
    // An empty variable counts as unset and falls back to the home folder, just like a null one.
    EXPECT_EQ(AutostartEntryPath("", "/home/u").toStdString(), "/home/u/.config/autostart/varnolet.desktop");
    // A relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
    EXPECT_EQ(AutostartEntryPath("conf", "/home/u").toStdString(),
              "/home/u/.config/autostart/varnolet.desktop");
    // With neither folder known the path is empty, which is the value NoConfigFolderAtAllIsSaid
    // hands to SetAutostart.
    EXPECT_TRUE(AutostartEntryPath(nullptr, nullptr).isEmpty());
}

TEST(DesktopExecArgument, QuotesAndEscapesAsTheDesktopEntryRulesAsk) {
    struct Case {
        const char* name;
        const char* program;
        const char* want; // as it stands in the file
    };
    // Two layers of escaping add up here. Quoting puts a backslash before a double quote, dollar,
    // backtick or backslash, then the string rules double every backslash. So one backslash in the
    // path becomes two, then four in the file, and a double quote ends up behind two backslashes.
    // A percent sign is doubled instead.
    const std::vector<Case> cases = {
        {"plain path", "/usr/bin/varnolet", "/usr/bin/varnolet"},
        {"space", "/opt/my clock/varnolet", "\"/opt/my clock/varnolet\""},
        {"double quote", "/opt/a\"b/varnolet", "\"/opt/a\\\\\"b/varnolet\""},
        {"dollar and backtick", "/opt/$x`y`/v", "\"/opt/\\\\$x\\\\`y\\\\`/v\""},
        {"backslash", "/opt/a\\b/v", "\"/opt/a\\\\\\\\b/v\""},
        {"percent is not a field code", "/opt/100%/v", "\"/opt/100%%/v\""},
        {"single quote", "/opt/it's/v", "\"/opt/it's/v\""},
        {"UTF-8 letters stay plain", "/opt/h\u00e9/v", "/opt/h\u00e9/v"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.program)).toStdString(), c.want) << c.name;
    }
}

TEST(DesktopStringValue, EscapesWhatAStringKeyCannotHold) {
    EXPECT_EQ(DesktopStringValue(QStringLiteral("/opt/it's \"here\"/v")).toStdString(),
              "/opt/it's \"here\"/v");
    // Only the string layer applies to such a key: one backslash becomes two, where the Exec
    // argument needs four.
    EXPECT_EQ(DesktopStringValue(QStringLiteral("/opt/a\\b/v")).toStdString(), "/opt/a\\\\b/v");
    EXPECT_EQ(DesktopStringValue(QStringLiteral("/opt/a\nb")).toStdString(), "/opt/a\\nb");
    // A leading space is written as \s because readers of the file ignore blanks after the equals
    // sign.
    EXPECT_EQ(DesktopStringValue(QStringLiteral(" lead")).toStdString(), "\\slead");
}

class SetAutostartTest : public testing::Test {
protected:
    QTemporaryDir dir;
    // Neither config nor autostart exists at first, so switching on has to create both folders.
    QString entry() const { return dir.filePath(QStringLiteral("config/autostart/varnolet.desktop")); }
};

TEST_F(SetAutostartTest, OnWritesTheEntryAndOffRemovesIt) {
    ASSERT_TRUE(dir.isValid());
    QString message;
    ASSERT_TRUE(SetAutostart(true, QStringLiteral("/opt/my clock/varnolet"), entry(), message))
        << message.toStdString();
    EXPECT_EQ(message.toStdString(),
              "autostart is on: " + entry().toStdString() + " starts /opt/my clock/varnolet at login");
    const QByteArray text = Read(entry());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    // The line breaks on both sides make each check match a whole line; without the leading one,
    // an Exec check could also match inside TryExec.
    EXPECT_TRUE(text.contains("\nType=Application\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nName=Varnolet\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nExec=\"/opt/my clock/varnolet\"\n")) << text.toStdString();
    // TryExec is a plain string (no quotes): the program as it lies on disk.
    EXPECT_TRUE(text.contains("\nTryExec=/opt/my clock/varnolet\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nIcon=org.varnolet.Varnolet\n")) << text.toStdString();
    // Nothing but the entry is left in the folder: the temporary file was renamed into place.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("config/autostart"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("varnolet.desktop")});

    // On again replaces the entry with the program's present place.
    ASSERT_TRUE(SetAutostart(true, QStringLiteral("/usr/bin/varnolet"), entry(), message));
    EXPECT_TRUE(Read(entry()).contains("\nExec=/usr/bin/varnolet\n"));

    // Switching off needs only the entry's path, so the program is left empty.
    ASSERT_TRUE(SetAutostart(false, QString(), entry(), message)) << message.toStdString();
    EXPECT_FALSE(QFile::exists(entry()));
    EXPECT_EQ(message.toStdString(), "autostart is off: removed " + entry().toStdString());
    // Off when it is off already is no failure.
    ASSERT_TRUE(SetAutostart(false, QString(), entry(), message));
    EXPECT_EQ(message.toStdString(), "autostart is off (there was no " + entry().toStdString() + ")");
}

TEST_F(SetAutostartTest, AFolderThatCannotBeMadeIsOneLineAndTouchesNothing) {
    ASSERT_TRUE(dir.isValid());
    // "config" is a file, so config/autostart cannot be a folder.
    QFile blocker(dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("mine");
    blocker.close();
    QString message;
    EXPECT_FALSE(SetAutostart(true, QStringLiteral("/usr/bin/varnolet"), entry(), message));
    EXPECT_EQ(message.toStdString(),
              "varnolet: cannot create the folder " + dir.filePath("config/autostart").toStdString());
    // The file in the way must survive the failed attempt with its content unchanged.
    EXPECT_EQ(Read(blocker.fileName()), QByteArray("mine"));
}

TEST_F(SetAutostartTest, NoConfigFolderAtAllIsSaid) {
    QString message;
    EXPECT_FALSE(SetAutostart(true, QStringLiteral("/usr/bin/varnolet"), QString(), message));
    EXPECT_EQ(message.toStdString(),
              "varnolet: cannot find the autostart folder: neither XDG_CONFIG_HOME nor HOME is set");
}
