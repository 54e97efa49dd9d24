#pragma once

#include "IClock.h"
#include "LocalZone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// Puts the process in a time zone for a scope; the suite never depends on the machine's zone.
class TzScope {
public:
    explicit TzScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            m_had = true;
            m_old = old;
        }
        ::setenv("TZ", zone, 1);
        LocalZone::Reread();
    }
    ~TzScope() {
        if (m_had) {
            ::setenv("TZ", m_old.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        LocalZone::Reread();
    }
    TzScope(const TzScope&) = delete;
    TzScope& operator=(const TzScope&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

// A clock fixed at a moment, installed for a scope.
class FixedNow {
public:
    explicit FixedNow(std::int64_t seconds) : m_clock(seconds), m_scope(m_clock) {}
    void Set(std::int64_t seconds) { m_clock.SetSeconds(seconds); }
    void Advance(std::int64_t seconds) { m_clock.AdvanceSeconds(seconds); }
    std::int64_t Seconds() const { return m_clock.NowMilliseconds() / 1000; }

private:
    ManualClock m_clock;
    ClockScope m_scope;
};

// The run time's own conversion of a local reading, as a reference independent of the model.
inline std::int64_t LibcLocal(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

inline std::int64_t Utc(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<std::int64_t>(::timegm(&tm));
}

// A row's description as a test name ("daily before its time: today" reads
// "daily_before_its_time_today"): letters and digits kept, every run of anything else one
// underscore. Each row of a table is then a test of its own, run and reported by that name.
inline std::string RowName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (kept) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for rows that carry their description in a
// member `name`.
struct RowNamed {
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        return RowName(row.param.name);
    }
};

// "2024-03-10 08:00:00 EDT": how a moment reads on the local clock.
inline std::string LocalReading(std::int64_t t) {
    if (t < 0) {
        return "invalid (" + std::to_string(t) + ")";
    }
    const auto tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %Z", &tm);
    return buf;
}

inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (!out.empty()) {
            out.push_back(' ');
        }
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Where two byte strings first differ, for failure messages.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        ++i;
    }
    if (i == a.size() && i == b.size()) {
        return "identical";
    }
    std::ostringstream os;
    os << "first difference at byte " << i << ": ";
    os << (i < a.size() ? Hex(a.substr(i, 8)) : "<end>") << " vs "
       << (i < b.size() ? Hex(b.substr(i, 8)) : "<end>");
    os << " (sizes " << a.size() << " and " << b.size() << ")";
    return os.str();
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::string out;
    if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            out.append(buf, n);
        }
        std::fclose(f);
    }
    return out;
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs body in a child process without root's privileges (as "nobody" when the tests run as root,
// else as the user they run as), so that file permissions hold as they do for a user: root reads a
// mode 000 file and writes into any folder. The child's status: body's return value, 125 when the
// privileges could not be dropped. Paths that body uses must be open to that user.
inline int RunUnprivileged(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                ::setresuid(kNobody, kNobody, kNobody) != 0) {
                ::_exit(125);
            }
        }
        const int rc = body();
        std::fflush(nullptr);
        ::_exit(rc);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// A fresh directory, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "varnolet-test-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        m_path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

    // Names of the files in the directory, sorted, for checks on what was left behind.
    std::string Listing() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& n : names) {
            out += (out.empty() ? "" : " ") + n;
        }
        return out;
    }

private:
    std::filesystem::path m_path;
};

} // namespace testsupport
