/*
 * Turns one line of text into a running, detached program. Start splits the line into words,
 * resolves the first one to a file, builds the argument array and forks twice; the grandchild
 * execs, and an errno sent through a pipe is how a failed exec gets back to the caller. Nothing is
 * kept between calls. QuoteWord works the other way, preparing text that has to come through the
 * splitting unbroken.
 */
#include "ProgramLauncher.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// QuoteWord's kSpecial lists these same six characters. The two must stay in step, or a word could
// be left unquoted there and then be split here.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The regular-file test is needed because access with X_OK also succeeds on a directory that may
// be searched. stat follows symbolic links, so a link to a program counts.
bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Only async-signal-safe calls between fork and exec: the process has Qt's threads.
[[noreturn]] void ExecGrandchild(const char* program, char* const* argv, int errorPipe) {
    // Blocked and ignored signals survive exec, so both the mask and the handlers are reset;
    // otherwise the program could start deaf to SIGTERM, for instance. SIGKILL and SIGSTOP refuse
    // the change, and that result is ignored.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        sigaction(sig, &defaultAction, nullptr);
    }
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        // With stdin closed beforehand, open itself returns 0; closing it then would take stdin
        // away again.
        if (devNull != STDIN_FILENO) {
            ::close(devNull);
        }
    }
    // Our descriptors (the X connection, the sound device, files) are not the program's.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(program, argv, environ);
    // Reached only when execve fails. The descriptors were marked close-on-exec rather than
    // closed, so the pipe still works here, while a successful exec closes it and sends nothing.
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
}

} // namespace

// A single pass in which word gathers characters and inWord tells whether a word has begun, so
// that '' gives an empty word and blanks give none. Quoted and bare stretches add to the same
// word: a'b c'"d" yields the one word "ab cd".
std::optional<std::vector<std::string>> ProgramLauncher::SplitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (IsSpace(c)) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= line.size()) {
                word.push_back('\\');
                inWord = true;
                ++i;
            } else if (line[i + 1] == '\n') {
                // inWord stays as it is: a continuation between blanks begins no word, and one
                // inside a word does not end it.
                i += 2;
            } else {
                word.push_back(line[i + 1]);
                inWord = true;
                i += 2;
            }
        } else if (c == '\'') {
            const std::size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            word.append(line.substr(i + 1, close - i - 1));
            inWord = true;
            i = close + 1;
        } else if (c == '"') {
            inWord = true;
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    return std::nullopt;
                }
                const char d = line[i];
                if (d == '"') {
                    ++i;
                    break;
                }
                // Before an ordinary letter the backslash is kept: "a\b" stays three characters,
                // the backslash added by the else branch and the b by the next round.
                if (d == '\\' && i + 1 < line.size() && std::strchr("$`\"\\\n", line[i + 1]) != nullptr) {
                    if (line[i + 1] != '\n') {
                        word.push_back(line[i + 1]);
                    }
                    i += 2;
                } else {
                    word.push_back(d);
                    ++i;
                }
            }
        } else {
            word.push_back(c);
            inWord = true;
            ++i;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

std::string ProgramLauncher::QuoteWord(std::string_view text) {
    constexpr std::string_view kSpecial = " \t\n\r\v\f'\"\\";
    if (text.find_first_of(kSpecial) == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the stretch is closed, an escaped
            // quote added and a new stretch opened: it's becomes 'it'\''s', which splits back into
            // one word.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::optional<std::string> ProgramLauncher::FindProgram(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return IsExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    const char* pathVariable = std::getenv("PATH");
    // The default list serves only an unset PATH. One that is set but empty holds a single empty
    // entry, and so searches the current directory alone.
    const std::string path = pathVariable != nullptr ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(':', start);
        std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry is the current directory, as the shell has it.
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
        if (end == std::string::npos) {
            return std::nullopt;
        }
        start = end + 1;
    }
}

// Double fork: the intermediate child starts a new session, forks the program and exits at
// once; we reap it, so the program is reparented to init (or the session's subreaper) and
// never becomes our zombie. A close-on-exec pipe tells whether its exec succeeded.
bool ProgramLauncher::Start(std::string_view commandLine, std::string& reason) {
    const std::optional<std::vector<std::string>> words = SplitCommandLine(commandLine);
    if (!words) {
        reason = "unbalanced quote";
        return false;
    }
    if (words->empty()) {
        reason = "empty command line";
        return false;
    }
    const std::optional<std::string> program = FindProgram(words->front());
    if (!program) {
        struct stat st {};
        // This stat only chooses the message: a path that exists was refused for its type or
        // permissions. A bare name always gives "no such program".
        reason = words->front().find('/') != std::string::npos && ::stat(words->front().c_str(), &st) == 0
                     ? "not an executable file"
                     : "no such program";
        return false;
    }

    // Everything the children need is prepared here, before fork.
    std::vector<std::string> args = *words;
    // The pointers lead into the strings of args, which must not change or go away before the
    // exec. argv[0] is the word as typed, not the path found, and execve needs the closing null.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // Setting close-on-exec in the same call keeps a program started meanwhile by another thread
    // from inheriting the write end and holding up the read below.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        reason = std::string("pipe: ") + std::strerror(errno);
        return false;
    }

    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        reason = std::string("fork: ") + std::strerror(error);
        return false;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ExecGrandchild(program->c_str(), argv.data(), pipeFds[1]);
        }
        // A failed second fork is reported through the same pipe as a failed exec, so the parent
        // has one place to look.
        if (grandchild < 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t ignored = ::write(pipeFds[1], &error, sizeof error);
        }
        ::_exit(0);
    }

    ::close(pipeFds[1]);
    // The parent's own write end has to be closed before this read, or end-of-file would never
    // come. The read lasts until the exec is decided: 0 bytes after a success, a whole int after a
    // failure.
    int execError = 0;
    ssize_t got = 0;
    do {
        got = ::read(pipeFds[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof execError)) {
        reason = std::strerror(execError);
        return false;
    }
    return true;
}
