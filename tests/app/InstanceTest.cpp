#include "CInstanceChannel.h"
#include "CInstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

std::string Std(const QString& s) {
    return QFile::encodeName(s).toStdString();
}

TEST(InstanceLock, OneHolderPerSettingsFileAndReleasedWithIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string cfg = Std(dir.filePath(QStringLiteral("varnolet.cfg")));
    std::string error;
    long pid = 0;
    EXPECT_FALSE(CInstanceLock::IsHeld(cfg, pid)) << "no lock file yet";
    {
        CInstanceLock first;
        ASSERT_EQ(first.Acquire(cfg, error), CInstanceLock::Result::Acquired) << error;
        EXPECT_TRUE(first.Held());
        // A second open of the lock file is kept out like another process would be.
        CInstanceLock second;
        EXPECT_EQ(second.Acquire(cfg, error), CInstanceLock::Result::HeldElsewhere);
        EXPECT_FALSE(second.Held());
        EXPECT_TRUE(CInstanceLock::IsHeld(cfg, pid));
        EXPECT_EQ(pid, static_cast<long>(::getpid()));
        CInstanceLock other;
        EXPECT_EQ(other.Acquire(Std(dir.filePath(QStringLiteral("other.cfg"))), error),
                  CInstanceLock::Result::Acquired)
            << "another settings file has its own lock";
    }
    EXPECT_FALSE(CInstanceLock::IsHeld(cfg, pid)) << "released with its holder";
    CInstanceLock again;
    EXPECT_EQ(again.Acquire(cfg, error), CInstanceLock::Result::Acquired) << error;
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("varnolet.cfg.lock"))));
}

TEST(InstanceLock, NoLockFileIsSaidNotHidden) {
    CInstanceLock lock;
    std::string error;
    EXPECT_EQ(lock.Acquire("/no-such-dir/varnolet.cfg", error), CInstanceLock::Result::Unavailable);
    EXPECT_NE(error.find("/no-such-dir/varnolet.cfg.lock"), std::string::npos) << error;
}

// Every way of naming one file leads to one lock and one socket.
TEST(InstanceLock, CanonicalPathResolvesLinks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = QDir(dir.path()).canonicalPath() + QStringLiteral("/real");
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, dir.filePath(QStringLiteral("link"))));
    const std::string want = Std(real + QStringLiteral("/varnolet.cfg"));
    EXPECT_EQ(CInstanceLock::CanonicalPath(Std(dir.filePath(QStringLiteral("link/varnolet.cfg")))), want)
        << "a file not made yet, in a linked folder";
    EXPECT_EQ(CInstanceLock::CanonicalPath(Std(dir.filePath(QStringLiteral("link/../real/./varnolet.cfg")))),
              want);
    QFile file(real + QStringLiteral("/varnolet.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(CInstanceLock::CanonicalPath("/no-such-dir/varnolet.cfg"), "/no-such-dir/varnolet.cfg");
}

// A settings file that is a link has its lock beside the link, where the user keeps it, and not
// beside its target: for a link into /dev a root clock would make a file there.
TEST(InstanceLock, LockOfALinkedSettingsFileIsBesideTheLink) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/mine")));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/target")));
    struct Case {
        const char* name;
        QString target;
    } cases[] = {
        {"a link to a file elsewhere", home + QStringLiteral("/target/varnolet.cfg")},
        {"a link into /dev", QStringLiteral("/dev/null")},
    };
    for (const Case& c : cases) {
        const QString link = home + QStringLiteral("/mine/varnolet.cfg");
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(c.target, link)) << c.name;
        const std::string canonical = CInstanceLock::CanonicalPath(Std(link));
        EXPECT_EQ(canonical, Std(link)) << c.name;
        CInstanceLock lock;
        std::string error;
        ASSERT_EQ(lock.Acquire(canonical, error), CInstanceLock::Result::Acquired) << c.name << ": " << error;
        EXPECT_TRUE(QFileInfo::exists(link + QStringLiteral(".lock"))) << c.name;
    }
    EXPECT_EQ(QDir(home + QStringLiteral("/target")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList())
        << "nothing beside the target";
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/dev/null.lock")));
}

// Nor is a lock made in a folder of another user's.
TEST(InstanceLock, NoLockFileInAnotherUsersFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making another user's folder needs root";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), 65534, 65534), 0);
    CInstanceLock lock;
    std::string error;
    EXPECT_EQ(lock.Acquire(Std(dir.filePath(QStringLiteral("varnolet.cfg"))), error),
              CInstanceLock::Result::Unavailable);
    EXPECT_NE(error.find("its folder belongs to another user (uid 65534)"), std::string::npos) << error;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST(InstanceChannel, ServerNameInTheRuntimeFolderFromTheSettingsPath) {
    const QString a =
        CInstanceChannel::ServerNameFor(QStringLiteral("/home/u/.config/varnolet/varnolet.cfg"));
    const QString b = CInstanceChannel::ServerNameFor(QStringLiteral("/home/u/portable/varnolet.cfg"));
    EXPECT_EQ(a, CInstanceChannel::ServerNameFor(QStringLiteral("/home/u/.config/varnolet/varnolet.cfg")));
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                             QStringLiteral("/varnolet-")))
        << a.toStdString();
    EXPECT_TRUE(a.endsWith(QStringLiteral(".socket")));
}

// The client blocks, as a second start does; the running copy answers from its event loop.
class Channel : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        name = dir.filePath(QStringLiteral("test.socket"));
    }
    std::optional<QByteArray> AskFromAnotherThread(const QByteArray& command, QString& error) {
        std::optional<QByteArray> reply;
        std::atomic<bool> done{false};
        std::thread client([&] {
            reply = CInstanceChannel::Ask(name, command, 3000, error);
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
        client.join();
        return reply;
    }

    QTemporaryDir dir;
    QString name;
    QByteArrayList received;
    CInstanceChannel channel{[this](const QByteArray& command) {
        received << command;
        return command == "raise" ? QByteArrayLiteral("ok") : QByteArrayLiteral("error unknown command");
    }};
};

TEST_F(Channel, OneCommandLineOneReplyLine) {
    QString error;
    ASSERT_TRUE(channel.Listen(name, error)) << error.toStdString();
    EXPECT_EQ(AskFromAnotherThread("raise", error), std::optional<QByteArray>("ok")) << error.toStdString();
    EXPECT_EQ(AskFromAnotherThread("list", error), std::optional<QByteArray>("error unknown command"));
    EXPECT_EQ(received, (QByteArrayList{"raise", "list"}));
}

TEST_F(Channel, ALineTooLongIsRefused) {
    QString error;
    ASSERT_TRUE(channel.Listen(name, error)) << error.toStdString();
    EXPECT_EQ(AskFromAnotherThread(QByteArray(CInstanceChannel::kMaxLineBytes + 10, 'x'), error),
              std::nullopt);
    EXPECT_TRUE(received.isEmpty());
}

// A copy killed with SIGKILL leaves its socket file: the next holder of the lock listens anyway.
TEST_F(Channel, AStaleSocketDoesNotBlock) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof addr.sun_path);
    std::copy(path.begin(), path.end(), addr.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd); // the file stays, nobody listens
    ASSERT_TRUE(QFile::exists(name));
    QString error;
    EXPECT_FALSE(CInstanceChannel::Ask(name, "raise", 500, error).has_value())
        << "nobody answers a stale socket";
    ASSERT_TRUE(channel.Listen(name, error)) << error.toStdString();
    EXPECT_EQ(AskFromAnotherThread("raise", error), std::optional<QByteArray>("ok")) << error.toStdString();
}

TEST_F(Channel, NothingListeningIsNoAnswer) {
    QString error;
    EXPECT_FALSE(CInstanceChannel::Ask(name, "raise", 500, error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
