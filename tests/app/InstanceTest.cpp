#include "CInstanceChannel.h"
#include "CInstanceLock.h"
#include "EnvironmentScope.h"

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
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Gives the bytes the file system uses for the name, so a path built with Qt and one handled as
// std::string mean the same file.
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
        // This block bounds the lives of the locks: first lets go at the closing brace, and the
        // IsHeld check after it depends on that.
        CInstanceLock first;
        ASSERT_EQ(first.Acquire(cfg, error), CInstanceLock::Result::Acquired) << error;
        EXPECT_TRUE(first.Held());
        // A second open of the lock file is kept out like another process would be.
        CInstanceLock second;
        EXPECT_EQ(second.Acquire(cfg, error), CInstanceLock::Result::HeldElsewhere);
        EXPECT_FALSE(second.Held());
        EXPECT_TRUE(CInstanceLock::IsHeld(cfg, pid));
        // The holder is this very process, so the pid reported has to be its own.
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
    // The folder does not exist, so no lock file can be made there. Unavailable keeps this apart
    // from HeldElsewhere, which would mean that another copy is running.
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
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const EnvironmentScope env("XDG_RUNTIME_DIR", Std(runtime.path()));
    const QString a =
        CInstanceChannel::ServerNameFor(QStringLiteral("/home/u/.config/varnolet/varnolet.cfg"));
    const QString b = CInstanceChannel::ServerNameFor(QStringLiteral("/home/u/portable/varnolet.cfg"));
    EXPECT_EQ(a, CInstanceChannel::ServerNameFor(QStringLiteral("/home/u/.config/varnolet/varnolet.cfg")));
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(runtime.path() + QStringLiteral("/varnolet-"))) << a.toStdString();
    EXPECT_TRUE(a.endsWith(QStringLiteral(".socket")));
}

// Without XDG_RUNTIME_DIR the sockets go in a folder of the user's own under TMPDIR, made private;
// one that someone else made first, or made open to others, or a link, is refused and named.
TEST(InstanceChannel, TheFallbackFolderIsTheUsersOwnOrNone) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const EnvironmentScope noRuntime("XDG_RUNTIME_DIR");
    ::unsetenv("XDG_RUNTIME_DIR");
    const EnvironmentScope tmpdir("TMPDIR", Std(tmp.path()));
    const QString folder = tmp.path() + QStringLiteral("/varnolet-") + QString::number(::getuid());
    QString problem;
    EXPECT_EQ(CInstanceChannel::SocketFolder(problem), folder) << problem.toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(CInstanceChannel::ServerNameFor(QStringLiteral("/x/varnolet.cfg")).startsWith(folder + '/'));

    const QByteArray path = QFile::encodeName(folder);
    struct Squat {
        const char* name;
        std::function<bool()> make;
        const char* said;
    };
    const std::vector<Squat> squats = {
        {"open to others",
         [&] { return ::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), 0755) == 0; },
         "has mode 0755; it must be 0700"},
        {"another user's",
         [&] { return ::mkdir(path.constData(), 0700) == 0 && ::chown(path.constData(), 65534, 65534) == 0; },
         "belongs to uid 65534"},
        {"a link to a folder of the user's",
         [&] {
             const QByteArray target = QFile::encodeName(tmp.filePath(QStringLiteral("elsewhere")));
             return ::mkdir(target.constData(), 0700) == 0 &&
                    ::symlink(target.constData(), path.constData()) == 0;
         },
         "is a symbolic link"},
        {"a file", [&] { return QFile(folder).open(QIODevice::WriteOnly); }, "is not a folder"},
    };
    for (const Squat& squat : squats) {
        ::unlink(path.constData());
        ::rmdir(path.constData());
        if (!squat.make()) {
            if (errno == EPERM) {
                std::printf("%s: not tried, this user may not give a folder away\n", squat.name);
                continue;
            }
            ADD_FAILURE() << squat.name << ": cannot be set up here (" << std::strerror(errno) << ")";
            continue;
        }
        problem.clear();
        EXPECT_TRUE(CInstanceChannel::SocketFolder(problem).isEmpty()) << squat.name;
        EXPECT_NE(problem.indexOf(QString::fromUtf8(squat.said)), -1)
            << squat.name << ": " << problem.toStdString();
        EXPECT_TRUE(problem.contains(folder)) << problem.toStdString();
        QString why;
        EXPECT_TRUE(CInstanceChannel::ServerNameFor(QStringLiteral("/x/varnolet.cfg"), &why).isEmpty());
        EXPECT_EQ(why, problem);
    }
}

// The client blocks, as a second start does; the running copy answers from its event loop.
class Channel : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        name = dir.filePath(QStringLiteral("test.socket"));
    }
    // The asking thread is started first and asks once `prepare` has run here: a test can take
    // the descriptors away from a thread that has all it needs to run.
    std::optional<QByteArray> AskFromAnotherThread(const QByteArray& command, QString& error,
                                                   const std::function<void()>& prepare = {}) {
        std::optional<QByteArray> reply;
        std::atomic<bool> go{false};
        std::atomic<bool> done{false};
        std::thread client([&] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            reply = CInstanceChannel::Ask(name, command, 3000, error);
            done = true;
        });
        if (prepare) {
            prepare();
        }
        go = true;
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
        client.join();
        return reply;
    }

    QTemporaryDir dir;
    QString name;
    QByteArrayList received;
    // Declared after received, so the list the handler appends to is built before the channel and
    // destroyed after it.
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
    // The handler was not called either: the line is dropped before it counts as a command.
    EXPECT_TRUE(received.isEmpty());
}

// A copy killed with SIGKILL leaves its socket file: the next holder of the lock listens anyway.
TEST_F(Channel, AStaleSocketDoesNotBlock) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    // Strictly less, so that the zeroed address keeps a terminating zero after the path.
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof addr.sun_path);
    std::copy(path.begin(), path.end(), addr.sun_path);
    // bind alone creates the socket file; listen is never called on it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd); // the file stays, nobody listens
    ASSERT_TRUE(QFile::exists(name));
    QString error;
    EXPECT_FALSE(CInstanceChannel::Ask(name, "raise", 500, error).has_value())
        << "nobody answers a stale socket";
    ASSERT_TRUE(channel.Listen(name, error)) << error.toStdString();
    EXPECT_EQ(AskFromAnotherThread("raise", error), std::optional<QByteArray>("ok")) << error.toStdString();
}

// A client connected to name that sends nothing; -1 when it could not connect.
// The listener runs in this thread's event loop: a full queue is waited out with the loop running.
int IdleClient(const QString& name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::copy(path.begin(), path.end(), addr.sun_path);
    for (int tries = 0; fd >= 0 && tries < 5000; ++tries) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            return fd;
        }
        if (errno != EAGAIN) {
            break;
        }
        QTest::qWait(1);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

// Whether the running copy has closed its end of fd.
bool ClosedByTheOtherEnd(int fd) {
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    return ::poll(&p, 1, 0) == 1 && ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

// A client that connects and says nothing keeps no one else waiting, and is closed in time.
TEST_F(Channel, ASilentClientIsClosedAndBlocksNoOne) {
    QString error;
    ASSERT_TRUE(channel.Listen(name, error)) << error.toStdString();
    const int silent = IdleClient(name);
    ASSERT_GE(silent, 0);
    ASSERT_EQ(::send(silent, "rai", 3, MSG_NOSIGNAL), 3); // half a line, then nothing
    QTest::qWait(50);
    EXPECT_EQ(AskFromAnotherThread("raise", error), std::optional<QByteArray>("ok")) << error.toStdString();
    EXPECT_FALSE(ClosedByTheOtherEnd(silent)) << "closed before its time was up";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ClosedByTheOtherEnd(silent); },
                                CInstanceChannel::kLineTimeoutMs + 2000));
    EXPECT_EQ(received, (QByteArrayList{"raise"}));
    ::close(silent);
}

// A crowd of idle clients: only a few dozen are held open at once, and a real one is answered.
TEST_F(Channel, ACrowdOfIdleClientsIsHeldToAFewDozen) {
    QString error;
    ASSERT_TRUE(channel.Listen(name, error)) << error.toStdString();
    std::vector<int> idle;
    for (int i = 0; i < 300; ++i) {
        const int fd = IdleClient(name);
        ASSERT_GE(fd, 0) << "client " << i;
        idle.push_back(fd);
    }
    EXPECT_EQ(AskFromAnotherThread("raise", error), std::optional<QByteArray>("ok")) << error.toStdString();
    QTest::qWait(50);
    const auto open =
        std::count_if(idle.begin(), idle.end(), [](int fd) { return !ClosedByTheOtherEnd(fd); });
    EXPECT_LE(open, CInstanceChannel::kMaxConnections + 128) << "held open, or still in the queue";
    EXPECT_LT(open, 300 - 100) << "most of the crowd is closed";
    for (const int fd : idle) {
        ::close(fd);
    }
}

// With no file descriptor left for a new connection the listener lets the oldest idle client go,
// or waits a moment, and goes on; it is never lost.
TEST_F(Channel, NoDescriptorsLeftIsAPauseNotTheEnd) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers check a pointer by writing the memory into a pipe of their own: with no
    // descriptor left they cannot, and report every virtual call as a fault. The plain build runs it.
    GTEST_SKIP() << "needs descriptors for the sanitizers' own checks";
#endif
    QString error;
    ASSERT_TRUE(channel.Listen(name, error)) << error.toStdString();
    std::vector<int> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(IdleClient(name));
        ASSERT_GE(idle.back(), 0);
    }
    QTest::qWait(50); // taken by the listener: one descriptor each on its side
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Every descriptor up to the highest in use is taken: nothing is left for the listener's side.
    const int probe = ::dup(0);
    ASSERT_GE(probe, 0);
    ::close(probe);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(probe) + 1; // the client's one socket, and no more
    // Taken away once the asking thread runs (a thread's start may want a descriptor of its own,
    // as the sanitizers' checks do), and given back once it has its answer.
    const auto askWithNoneLeft = [&] {
        const std::optional<QByteArray> answer =
            AskFromAnotherThread("raise", error, [&] { EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0); });
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
        return answer;
    };
    const std::optional<QByteArray> reply = askWithNoneLeft();
    const std::optional<QByteArray> again = askWithNoneLeft();
    EXPECT_EQ(reply, std::optional<QByteArray>("ok")) << error.toStdString();
    EXPECT_EQ(again, std::optional<QByteArray>("ok")) << error.toStdString();
    for (const int fd : idle) {
        ::close(fd);
    }
    // With descriptors again, everything as before.
    EXPECT_EQ(AskFromAnotherThread("raise", error), std::optional<QByteArray>("ok")) << error.toStdString();
}

TEST_F(Channel, NothingListeningIsNoAnswer) {
    QString error;
    EXPECT_FALSE(CInstanceChannel::Ask(name, "raise", 500, error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
