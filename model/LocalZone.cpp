#include "LocalZone.h"

#include "Calendar.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

namespace {

constexpr std::int64_t kDay = 86400;

// How far apart the probes that stretch a span lie. Two probes that read alike are taken to read
// alike all the way between them, so a reading held for less than this between two probes would
// go unseen. The shortest any zone has held one since 1968 is almost seven days (tzdata 2025b:
// America/Cambridge_Bay's in 2000, then Boa Vista's, Noronha's and Recife's; Gaza's rule gives as
// short ones from 2040), so a day leaves room and keeps a stretch over half a year to some 200
// probes.
constexpr std::int64_t kProbeStep = kDay;
// A moment this near a span's end stretches the span; a farther one starts a span of its own.
constexpr std::int64_t kStretchReach = 8 * kDay;
// Moments beyond some 35,000 years either side are read directly: the probes need headroom.
constexpr std::int64_t kKeptRange = std::int64_t{1} << 40;
// The agenda's moments lie around one point in time and the year after it (a yearly rule's next
// candidate); a daylight-saving change splits each in two.
constexpr std::size_t kSpans = 4;

// What localtime_r gives alike for every moment of a span. The zone name is compared by address:
// glibc keeps one copy of each name and hands out that copy (two copies would only split a span).
struct Reading {
    long offset = 0;
    int isDst = 0;
    const char* zone = nullptr;
    bool operator==(const Reading&) const = default;
};

struct Span {
    std::int64_t first = 0; // every moment from first to last, both included, reads r
    std::int64_t last = 0;
    Reading r;
    bool changeBefore = false; // the moment before first reads otherwise
    bool changeAfter = false;  // the moment after last reads otherwise
    std::uint64_t used = 0;    // when it was last looked at, for replacing the longest unused
};

struct Spans {
    std::array<Span, kSpans> span{};
    std::size_t count = 0;
    std::size_t recent = 0; // the span last looked at, looked at first
    std::uint64_t clock = 0;
    std::uint64_t generation = 0;
    bool unkept = false; // the zone counts leap seconds: its readings are not plain arithmetic
};

// Bumped by Forget; each thread's spans hold the count they were found under. The spans are
// each thread's own, so that a reading takes no lock.
std::atomic<std::uint64_t> g_generation{0};
constinit thread_local Spans t_spans;
constinit thread_local int t_direct = 0;

bool Ask(std::int64_t t, std::tm& tm) {
    const auto tt = static_cast<std::time_t>(t);
    return localtime_r(&tt, &tm) != nullptr;
}

std::int64_t WallOf(const std::tm& tm) {
    return Calendar::DaysFromCivil(tm.tm_year + std::int64_t{1900}, tm.tm_mon + 1, tm.tm_mday) * kDay +
           tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

// localtime_r at p. A breakdown that is not t + offset counted out on the calendar (only a zone
// with leap seconds, one of the "right/" zones, gives one) leaves the zone to localtime_r.
bool Probe(Spans& s, std::int64_t p, Reading& r) {
    std::tm tm{};
    if (!Ask(p, tm)) {
        return false;
    }
    if (WallOf(tm) != p + tm.tm_gmtoff) {
        s.unkept = true;
        return false;
    }
    r = {tm.tm_gmtoff, tm.tm_isdst, tm.tm_zone};
    return true;
}

// A local date's fields, for a count of days from 1970-01-01 (by default 1970-01-01's own).
struct Day {
    std::int64_t days = 0;
    int mday = 1, mon = 0, year = 70, wday = 4, yday = 0;
};

Day DayOf(std::int64_t days) {
    const Calendar::CivilDate date = Calendar::CivilFromDays(days);
    return {days,
            date.day,
            date.month - 1,
            static_cast<int>(date.year - 1900),
            Calendar::WeekdayOfDays(days),
            static_cast<int>(days - Calendar::DaysFromCivil(date.year, 1, 1))};
}

// The last two days broken down on this thread: the agenda reads an occurrence and the day after
// it, over and over.
constinit thread_local std::array<Day, 2> t_days{};

// localtime_r's breakdown, counted out from the offset.
void Fill(std::int64_t t, const Reading& r, std::tm& tm) {
    const std::int64_t wall = t + r.offset;
    const std::int64_t days = Calendar::DaysOfWall(wall);
    const auto seconds = static_cast<int>(wall - days * kDay);
    if (t_days[0].days != days) {
        std::swap(t_days[0], t_days[1]);
        if (t_days[0].days != days) {
            t_days[0] = DayOf(days);
        }
    }
    const Day& day = t_days[0];
    tm.tm_sec = seconds % 60;
    tm.tm_min = seconds / 60 % 60;
    tm.tm_hour = seconds / 3600;
    tm.tm_mday = day.mday;
    tm.tm_mon = day.mon;
    tm.tm_year = day.year;
    tm.tm_wday = day.wday;
    tm.tm_yday = day.yday;
    tm.tm_isdst = r.isDst;
    tm.tm_gmtoff = r.offset;
    tm.tm_zone = r.zone;
}

void Add(Spans& s, const Span& span) {
    std::size_t at = s.count;
    if (s.count < kSpans) {
        ++s.count;
    } else {
        at = 0;
        for (std::size_t i = 1; i < kSpans; ++i) {
            at = s.span[i].used < s.span[at].used ? i : at;
        }
    }
    s.span[at] = span;
    s.span[at].used = ++s.clock;
    s.recent = at;
}

// Moves an end of span i toward t a probe step at a time. Where a probe reads otherwise, the
// change between it and the end is found by halving: the span ends there, and what lies past the
// change up to the probe becomes a span of its own. False when a probe could not be read.
bool Stretch(Spans& s, std::size_t i, std::int64_t t) {
    const bool forward = t > s.span[i].last;
    const std::int64_t step = forward ? kProbeStep : -kProbeStep;
    const Reading r = s.span[i].r;
    std::int64_t& end = forward ? s.span[i].last : s.span[i].first;
    while (forward ? end < t : end > t) {
        const std::int64_t probe = end + step;
        Reading seen;
        if (!Probe(s, probe, seen)) {
            return false;
        }
        if (seen == r) {
            end = probe;
            continue;
        }
        std::int64_t same = end;
        std::int64_t other = probe;
        Reading atOther = seen;
        while (forward ? other - same > 1 : same - other > 1) {
            const std::int64_t mid = same + (other - same) / 2;
            Reading m;
            if (!Probe(s, mid, m)) {
                return false;
            }
            if (m == r) {
                same = mid;
            } else {
                other = mid;
                atOther = m;
            }
        }
        end = same;
        (forward ? s.span[i].changeAfter : s.span[i].changeBefore) = true;
        // No second change fits within a probe step, so from the change to the probe reads alike.
        const std::int64_t far = atOther == seen ? probe : other;
        Span past;
        past.first = forward ? other : far;
        past.last = forward ? far : other;
        past.r = atOther;
        (forward ? past.changeBefore : past.changeAfter) = true;
        Add(s, past);
        return true;
    }
    return true;
}

// Look's way when t is not in the span last looked at: the other spans, stretched or added to.
[[gnu::noinline]] bool LookFurther(std::int64_t t, Reading& out) {
    Spans& s = t_spans;
    const std::uint64_t generation = g_generation.load(std::memory_order_acquire);
    if (s.generation != generation) {
        s = Spans{};
        s.generation = generation;
    }
    if (s.unkept || t_direct > 0 || t < -kKeptRange || t > kKeptRange) {
        return false;
    }
    // A stretch ends at t or at a change, past which the next round looks; a moment within the
    // reach has at most two changes before it.
    for (int round = 0; round < 4; ++round) {
        std::size_t nearest = kSpans;
        std::int64_t gap = kStretchReach + 1;
        for (std::size_t i = 0; i < s.count; ++i) {
            Span& span = s.span[i];
            if (t >= span.first && t <= span.last) {
                span.used = ++s.clock;
                s.recent = i;
                out = span.r;
                return true;
            }
            const bool after = t > span.last;
            if (after ? span.changeAfter : span.changeBefore) {
                continue;
            }
            const std::int64_t away = after ? t - span.last : span.first - t;
            if (away < gap) {
                gap = away;
                nearest = i;
            }
        }
        if (nearest == kSpans) {
            break;
        }
        s.span[nearest].used = ++s.clock;
        if (!Stretch(s, nearest, t)) {
            return false;
        }
    }
    Reading r;
    if (!Probe(s, t, r)) {
        return false;
    }
    Span own;
    own.first = t;
    own.last = t;
    own.r = r;
    Add(s, own);
    out = r;
    return true;
}

// The reading of t from the spans, stretching or adding one as needed; false where t is to be
// read directly. The agenda asks about a moment and the day after it, over and over: mostly in
// the span it asked about last, which is looked at here without more ado.
bool Look(std::int64_t t, Reading& out) {
    const Spans& s = t_spans;
    const Span& recent = s.span[s.recent];
    if (s.count > 0 && t >= recent.first && t <= recent.last && t_direct == 0 &&
        s.generation == g_generation.load(std::memory_order_acquire)) {
        out = recent.r;
        return true;
    }
    return LookFurther(t, out);
}

} // namespace

namespace LocalZone {

bool Breakdown(std::int64_t t, std::tm& out) {
    Reading r;
    if (!Look(t, r)) {
        return Ask(t, out);
    }
    Fill(t, r, out);
    return true;
}

bool Offset(std::int64_t t, long& offset) {
    Reading r;
    if (Look(t, r)) {
        offset = r.offset;
        return true;
    }
    std::tm tm{};
    if (!Ask(t, tm)) {
        return false;
    }
    offset = tm.tm_gmtoff;
    return true;
}

void Forget() {
    g_generation.fetch_add(1, std::memory_order_release);
}

void Reread() {
    ::tzset();
    Forget();
}

DirectScope::DirectScope() {
    ++t_direct;
}

DirectScope::~DirectScope() {
    --t_direct;
}

} // namespace LocalZone
