// The zone's kept spans against localtime_r itself: every reading, both ways, in the zones with
// the changes that matter (daylight saving north and south, half an hour, none, a day skipped),
// from 1968 to past 2106, in whatever order the moments are asked.
#include "LocalZone.h"
#include "Agenda.h"
#include "CTimeValue.h"
#include "CVarnoletDoc.h"
#include "ReminderText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using testsupport::TzScope;
using testsupport::Utc;

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

bool Direct(std::int64_t t, std::tm& tm) {
    const auto tt = static_cast<std::time_t>(t);
    return localtime_r(&tt, &tm) != nullptr;
}

std::string Shown(const std::tm& tm) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d wday %d yday %d dst %d gmtoff %ld %s",
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday,
                  tm.tm_yday, tm.tm_isdst, tm.tm_gmtoff, tm.tm_zone != nullptr ? tm.tm_zone : "(none)");
    return buf;
}

// The moments from..to where localtime_r's reading changes (offset, flag or name), found from
// readings twelve hours apart and pinned to the second by halving.
std::vector<std::int64_t> Changes(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> changes;
    std::tm prev{};
    Direct(from, prev);
    for (std::int64_t t = from + 12 * kHour; t <= to; t += 12 * kHour) {
        std::tm now{};
        Direct(t, now);
        if (now.tm_gmtoff == prev.tm_gmtoff && now.tm_isdst == prev.tm_isdst &&
            std::strcmp(now.tm_zone, prev.tm_zone) == 0) {
            continue;
        }
        std::int64_t same = t - 12 * kHour;
        std::int64_t other = t;
        while (other - same > 1) {
            const std::int64_t mid = same + (other - same) / 2;
            std::tm m{};
            Direct(mid, m);
            (m.tm_gmtoff == prev.tm_gmtoff && m.tm_isdst == prev.tm_isdst &&
                     std::strcmp(m.tm_zone, prev.tm_zone) == 0
                 ? same
                 : other) = mid;
        }
        changes.push_back(other);
        prev = now;
    }
    return changes;
}

// A grid over the whole range, and around each change its seconds, quarter hours and days.
std::vector<std::int64_t> Moments(const std::vector<std::int64_t>& changes) {
    std::vector<std::int64_t> moments;
    for (std::int64_t t = Utc(1968, 1, 1, 0, 0, 0); t < Utc(2200, 1, 1, 0, 0, 0); t += 3 * kDay + 3607) {
        moments.push_back(t);
    }
    for (std::int64_t c : changes) {
        for (std::int64_t d = -3; d <= 3; ++d) {
            moments.push_back(c + d);
        }
        for (std::int64_t q = -16; q <= 16; ++q) {
            moments.push_back(c + q * 900);
        }
        for (std::int64_t d = 1; d <= 3; ++d) {
            moments.push_back(c - d * kDay);
            moments.push_back(c + d * kDay);
        }
    }
    return moments;
}

// Each moment read through the kept spans and by localtime_r; the first few that differ.
std::vector<std::string> Differences(const std::vector<std::int64_t>& moments) {
    std::vector<std::string> differences;
    for (std::int64_t t : moments) {
        std::tm kept{};
        std::tm direct{};
        const bool keptOk = LocalZone::Breakdown(t, kept);
        const bool directOk = Direct(t, direct);
        const std::string a = keptOk ? Shown(kept) : "none";
        const std::string b = directOk ? Shown(direct) : "none";
        if (a != b && differences.size() < 5) {
            differences.push_back(std::to_string(t) + ": kept " + a + ", localtime_r " + b);
        }
    }
    return differences;
}

class LocalZoneIn : public testing::TestWithParam<const char*> {};

const char* const kZones[] = {"Europe/Berlin", "America/New_York",  "Australia/Lord_Howe", "Asia/Tokyo",
                              "UTC",           "America/Sao_Paulo", "Pacific/Apia"};

std::string ZoneName(const testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

TEST_P(LocalZoneIn, ReadsEveryMomentAsLocaltimeDoesInAnyOrder) {
    const TzScope zone(GetParam());
    const std::vector<std::int64_t> changes = Changes(Utc(1968, 1, 1, 0, 0, 0), Utc(2110, 1, 1, 0, 0, 0));
    const std::string name = GetParam();
    EXPECT_EQ(changes.empty(), name == "UTC" || name == "Asia/Tokyo") << changes.size() << " changes";
    std::vector<std::int64_t> moments = Moments(changes);
    std::sort(moments.begin(), moments.end());
    EXPECT_EQ(Differences(moments), std::vector<std::string>()) << "forward";
    LocalZone::Forget();
    std::reverse(moments.begin(), moments.end());
    EXPECT_EQ(Differences(moments), std::vector<std::string>()) << "backward";
    LocalZone::Forget();
    std::shuffle(moments.begin(), moments.end(), std::mt19937(20270102));
    EXPECT_EQ(Differences(moments), std::vector<std::string>()) << "in no order";
    // The walk in order again, over spans the shuffle left: what the agenda does.
    std::sort(moments.begin(), moments.end());
    EXPECT_EQ(Differences(moments), std::vector<std::string>()) << "forward over kept spans";
}

// Local readings to moments, with and without the kept spans: the quarter hours around each
// change on both offsets (readings the clocks skip and readings they show twice), and a grid.
TEST_P(LocalZoneIn, BuildsEveryLocalReadingAsLocaltimeDoes) {
    const TzScope zone(GetParam());
    std::vector<std::int64_t> walls;
    for (std::int64_t c : Changes(Utc(1969, 1, 1, 0, 0, 0), Utc(2107, 1, 1, 0, 0, 0))) {
        std::tm before{};
        std::tm after{};
        Direct(c - 1, before);
        Direct(c, after);
        for (std::int64_t q = -8; q <= 8; ++q) {
            walls.push_back(c + before.tm_gmtoff + q * 900);
            walls.push_back(c + after.tm_gmtoff + q * 900);
        }
    }
    for (std::int64_t w = Utc(1969, 12, 29, 0, 0, 0); w < Utc(2106, 2, 10, 0, 0, 0);
         w += 5 * kDay + 3 * kHour + 60) {
        walls.push_back(w);
    }
    std::sort(walls.begin(), walls.end());
    int differences = 0;
    for (std::int64_t w : walls) {
        std::tm r{};
        const auto tt = static_cast<std::time_t>(w);
        gmtime_r(&tt, &r);
        const auto build = [&] {
            return CTimeValue(r.tm_year + 1900, r.tm_mon + 1, r.tm_mday, r.tm_hour, r.tm_min, r.tm_sec);
        };
        const CTimeValue kept = build();
        CTimeValue direct;
        {
            const LocalZone::DirectScope uncached;
            direct = build();
        }
        if (kept != direct && ++differences <= 5) {
            ADD_FAILURE() << "the reading " << w << " (as UTC: " << Shown(r) << ") builds " << kept.GetTime()
                          << " from the kept spans, " << direct.GetTime() << " from localtime_r";
        }
    }
    EXPECT_EQ(differences, 0);
}

// A year of the agenda over reminders at readings a change moves, with and without the spans.
TEST_P(LocalZoneIn, TheAgendaIsTheSameWithAndWithoutTheKeptSpans) {
    const TzScope zone(GetParam());
    const testsupport::FixedNow now(Utc(2027, 1, 2, 12, 0, 0));
    const char* const rules[] = {"daily 02:30",        "daily 01:45",         "daily 00:00",
                                 "daily 23:59",        "weekly Sunday 02:00", "monthly day 31 03:00",
                                 "yearly Feb 29 02:30"};
    CVarnoletDoc doc;
    for (const char* rule : rules) {
        auto e = std::make_unique<CEvent>();
        std::string error;
        ASSERT_TRUE(ReminderText::ParseWhen(rule, *e, error)) << error;
        e->m_bEnabled = 1;
        e->ComputeNext();
        doc.AddEvent(std::move(e));
    }
    const auto lines = [&] {
        std::vector<std::string> out;
        for (const AgendaEntry& entry : BuildAgenda(doc, CTimeValue::GetCurrentTime(), 800)) {
            std::string line = std::to_string(entry.reminder) + " " + std::to_string(entry.when.GetTime()) +
                               " " + Shown(entry.local);
            for (const std::string& note : entry.notes) {
                line += " | " + note;
            }
            out.push_back(line);
        }
        return out;
    };
    const std::vector<std::string> kept = lines();
    std::vector<std::string> direct;
    {
        const LocalZone::DirectScope uncached;
        direct = lines();
    }
    EXPECT_GT(kept.size(), 2000u);
    EXPECT_EQ(kept, direct);
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalZoneIn, testing::ValuesIn(kZones), ZoneName);

long KeptOffset(std::int64_t t) {
    long offset = 0;
    EXPECT_TRUE(LocalZone::Offset(t, offset));
    return offset;
}

// Forget drops the spans of every thread: a zone with the same names and rule (Paris after
// Berlin) differs only in its history, which the spans kept from Berlin would go on giving.
TEST(LocalZone, ForgetDropsTheSpansOfEveryThread) {
    const TzScope zone("Europe/Berlin");
    const std::int64_t t1977 = Utc(1977, 7, 1, 12, 0, 0); // Paris kept summer time that year, Berlin not
    std::mutex m;
    std::condition_variable cv;
    int stage = 0;
    long otherBefore = 0;
    long otherAfter = 0;
    std::thread other([&] {
        otherBefore = KeptOffset(t1977);
        std::unique_lock lock(m);
        stage = 1;
        cv.notify_all();
        cv.wait(lock, [&] { return stage == 2; });
        otherAfter = KeptOffset(t1977);
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return stage == 1; });
    }
    EXPECT_EQ(KeptOffset(t1977), kHour);
    ::setenv("TZ", "Europe/Paris", 1);
    ::tzset();
    LocalZone::Forget();
    EXPECT_EQ(KeptOffset(t1977), 2 * kHour);
    {
        std::lock_guard lock(m);
        stage = 2;
    }
    cv.notify_all();
    other.join();
    EXPECT_EQ(otherBefore, kHour);
    EXPECT_EQ(otherAfter, 2 * kHour) << "the other thread's spans went too";
}

// A zone with leap seconds breaks moments down otherwise than by its offset: it is read directly.
TEST(LocalZone, AZoneWithLeapSecondsIsReadDirectly) {
    // Counted before the zone is set: timegm itself counts the leap seconds of a "right/" zone.
    std::vector<std::int64_t> moments;
    for (std::int64_t t = Utc(1972, 6, 30, 23, 59, 0); t < Utc(1972, 7, 1, 0, 1, 0); ++t) {
        moments.push_back(t);
    }
    for (std::int64_t t = Utc(2016, 12, 31, 0, 0, 0); t < Utc(2017, 1, 2, 0, 0, 0); t += 611) {
        moments.push_back(t);
    }
    const std::int64_t new2020 = Utc(2020, 1, 1, 0, 0, 0);
    const TzScope zone("right/UTC");
    std::tm probe{};
    ASSERT_TRUE(Direct(new2020, probe));
    if (probe.tm_sec == 0) {
        GTEST_SKIP() << "no leap-second zones installed";
    }
    EXPECT_EQ(Differences(moments), std::vector<std::string>());
}

} // namespace
