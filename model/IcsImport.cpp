/*
 * Turns iCalendar text into reminders and adds them to a document. Read unfolds the text into
 * content lines, tracks nested components on a stack and hands each finished VEVENT or VTODO to
 * Convert, which fills an item with either a reminder or the reason it was left out. Convert first
 * tries the schedule this program's own export wrote, then falls back on DTSTART or DUE, RRULE and
 * the first VALARM. Times travel as seconds that are either a true moment or a local wall reading
 * counted as UTC, and a flag says which, so the two must not be mixed. Apply takes the items
 * afterwards, skips reminders the document already holds and reports a line for each item;
 * ReadFile supplies the text from disk.
 */
#include "IcsImport.h"

#include "CArchive.h"
#include "CVarnoletDoc.h"
#include "Calendar.h"
#include "ReminderText.h"
#include "Win1252.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

using IcsImport::Reading;

// ---- content lines -------------------------------------------------------------------------

struct Property {
    std::string name;                          // upper case
    std::map<std::string, std::string> params; // names upper case, values unquoted
    std::string value;
};

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 sequence pass through
// as they are.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// One unfolded content line: NAME *(;PARAM=VALUE) : VALUE, a parameter value quoted or not.
bool ParseLine(std::string_view line, Property& p) {
    std::size_t i = 0;
    // Reads from i up to the next ';', ':' or '=' and leaves i on that delimiter, so the callers
    // decide from line[i] what comes next. Both the property name and the parameter names are read
    // with it.
    const auto name = [&] {
        const std::size_t from = i;
        while (i < line.size() && line[i] != ';' && line[i] != ':' && line[i] != '=')
            ++i;
        return Upper(line.substr(from, i - from));
    };
    p.name = name();
    if (p.name.empty())
        return false;
    while (i < line.size() && line[i] == ';') {
        ++i;
        const std::string key = name();
        if (i >= line.size() || line[i] != '=')
            return false;
        ++i;
        std::string value;
        // Runs once for the first value and again for each comma that follows. The comma is kept,
        // so a parameter written as "a","b" is stored as a,b without its quotes.
        for (bool first = true; first || (i < line.size() && line[i] == ','); first = false) {
            if (!first)
                value += line[i++];
            if (i < line.size() && line[i] == '"') {
                // Within quotes ';', ':' and ',' are plain text, so the search goes straight to
                // the closing quote. Without one, the end of the value cannot be told and the line
                // is refused.
                const std::size_t end = line.find('"', i + 1);
                if (end == std::string_view::npos)
                    return false;
                value.append(line.substr(i + 1, end - i - 1));
                i = end + 1;
            } else {
                const std::size_t from = i;
                while (i < line.size() && line[i] != ';' && line[i] != ':' && line[i] != ',')
                    ++i;
                value.append(line.substr(from, i - from));
            }
        }
        // A parameter given twice keeps its first value, as emplace does not overwrite.
        p.params.emplace(key, value);
    }
    if (i >= line.size() || line[i] != ':')
        return false;
    // Everything after this first unquoted colon is the value, still escaped. Further colons
    // belong to it, and it may be empty.
    p.value = std::string(line.substr(i + 1));
    return true;
}

// TEXT values: \n a line break, \\ \; \, themselves; the other control characters are dropped
// (a tab is a blank), so that nothing invisible reaches the pop-up.
std::string Unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // A backslash that ends the text has nothing to escape and stays as it is. After any
        // other, the next character is taken literally, except n and N, which give a line break.
        if (c == '\\' && i + 1 < s.size()) {
            c = s[++i];
            if (c == 'n' || c == 'N')
                c = '\n';
        }
        if (c == '\t')
            c = ' ';
        // The cast matters: where char is signed, bytes from 0x80 up are negative and would be
        // dropped here as control characters, which would break UTF-8 text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n')
            continue;
        if (c == 0x7F)
            continue;
        out += c;
    }
    return out;
}

// Walks from lead byte to lead byte and checks that the continuation bytes each one announces are
// there. SetMessage calls this before the text is converted to Windows-1252.
bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80             ? 0
                          : (b & 0xE0) == 0xC0 ? 1
                          : (b & 0xF0) == 0xE0 ? 2
                          : (b & 0xF8) == 0xF0 ? 3
                                               : -1;
        // Lead bytes 0xC0 and 0xC1 could only spell ASCII in two bytes, so they are refused. The
        // second test catches a sequence cut off by the end: a two-byte lead at the last index
        // gives i + 1 == size. For a plain byte the added 1 makes that test false.
        if (extra < 0 || (extra == 1 && b < 0xC2) ||
            i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0))
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// ---- components ------------------------------------------------------------------------------

struct Component {
    std::string kind; // VEVENT, VTODO, ...
    int line = 0;
    std::vector<Property> props;
    std::vector<Component> alarms; // its VALARMs
    bool damaged = false;          // a line that could not be read

    // Gives the first property of that name, or null. The pointer goes into props, so it holds
    // only until props changes.
    const Property* Find(const std::string& name) const {
        for (const Property& p : props)
            if (p.name == name)
                return &p;
        return nullptr;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const Property& p : props)
            n += p.name == name ? 1 : 0;
        return n;
    }
};

// ---- times -------------------------------------------------------------------------------------

// A DATE or DATE-TIME value placed in time: a wall reading of the local zone (floating, or in
// the local zone's TZID), or a moment.
struct When {
    bool allDay = false;
    bool isMoment = false;
    std::int64_t seconds = 0; // the moment, or the wall reading counted as if it were UTC
    Reading source;           // the reading as written, in its own zone
};

// The number the n digits at from spell; one too large for an int reads as the largest int, which
// every range check refuses.
bool Digits(std::string_view s, std::size_t from, std::size_t n, int& out) {
    // The 64-bit value is capped after each digit, so the next step times ten cannot overflow
    // however many digits there are. With n of 0 the result is true and 0, so callers that need a
    // number must check for emptiness or range themselves.
    std::int64_t value = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9')
            return false;
        value = std::min<std::int64_t>(value * 10 + (s[i] - '0'), std::numeric_limits<int>::max());
    }
    out = static_cast<int>(value);
    return true;
}

std::int64_t AsWall(const Reading& r) {
    return CTimeValue::WallSeconds(r.year, r.month, r.day, r.hour, r.minute, r.second);
}

// Reads a property value by its length: 8 characters are a date, 15 a date and time, 16 the same
// with a closing Z for UTC. On false, reason is set and w may be partly filled, so it must not be
// used.
bool ReadWhen(const Property& p, const IcsImport::Options& options, When& w, std::string& reason) {
    const std::string& v = p.value;
    Reading r;
    const bool dateOk = Digits(v, 0, 4, r.year) && Digits(v, 4, 2, r.month) && Digits(v, 6, 2, r.day);
    w.allDay = v.size() == 8;
    bool utc = false;
    if (!w.allDay) {
        utc = v.size() == 16 && (v[15] == 'Z' || v[15] == 'z');
        // The length is tested first, so that the fixed positions read after it exist.
        if (!(v.size() == 15 || utc) || v[8] != 'T' || !Digits(v, 9, 2, r.hour) ||
            !Digits(v, 11, 2, r.minute) || !Digits(v, 13, 2, r.second)) {
            reason = p.name + " is no date and time: " + v.substr(0, 40);
            return false;
        }
    }
    // The order counts: the month is known to be 1 to 12 before DaysInMonth is asked about it. A
    // second of 60 is let through, as a leap second is written that way.
    if (!dateOk || r.year < 1970 || r.year > 2105 || r.month < 1 || r.month > 12 || r.day < 1 ||
        r.day > Calendar::DaysInMonth(r.year, r.month) || r.hour > 23 || r.minute > 59 || r.second > 60) {
        reason = p.name + " is no date and time: " + v.substr(0, 40);
        return false;
    }
    w.source = r;
    w.seconds = AsWall(r);
    w.isMoment = utc;
    const auto tz = p.params.find("TZID");
    // A TZID equal to the local zone leaves the value a wall reading, and so does having no TZID
    // at all. Dates without a time ignore the TZID and stay on the day as written.
    if (!utc && !w.allDay && tz != p.params.end() && tz->second != options.localZone) {
        std::string name = tz->second;
        if (!name.empty() && name.front() == '/')
            name.erase(0, 1); // "/Europe/Berlin", as some writers prefix it
        // The lookup turns a reading in a foreign zone into a moment. It is not asked when the
        // name turns out to be the local zone once its slash is gone, and without a lookup
        // function every foreign zone counts as unknown.
        const std::optional<std::int64_t> at =
            name == options.localZone || !options.lookup ? std::nullopt : options.lookup(name, r);
        if (name != options.localZone) {
            if (!at) {
                reason = "its time zone " + tz->second.substr(0, 60) + " is not known here";
                return false;
            }
            w.isMoment = true;
            w.seconds = *at;
        }
    }
    return true;
}

// A DURATION value: [+-]P nW | nD [T nH nM nS].
bool ReadDuration(std::string_view v, std::int64_t& seconds) {
    std::size_t i = 0;
    int sign = 1;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        sign = v[i++] == '-' ? -1 : 1;
    if (i >= v.size() || v[i++] != 'P')
        return false;
    seconds = 0;
    bool time = false;
    bool any = false;
    while (i < v.size()) {
        if (v[i] == 'T') {
            time = true;
            ++i;
            continue;
        }
        std::int64_t n = 0;
        const std::size_t from = i;
        // At most nine digits are taken, which keeps n * scale well within 64 bits. A tenth digit
        // is then read as the unit and refused.
        while (i < v.size() && v[i] >= '0' && v[i] <= '9' && i - from < 9)
            n = n * 10 + (v[i++] - '0');
        if (i == from || i >= v.size())
            return false;
        const char unit = v[i++];
        const std::int64_t scale = unit == 'W' && !time   ? 604800
                                   : unit == 'D' && !time ? 86400
                                   : unit == 'H' && time  ? 3600
                                   : unit == 'M' && time  ? 60
                                   : unit == 'S' && time  ? 1
                                                          : 0;
        if (scale == 0)
            return false;
        seconds += n * scale;
        // Tested after each part, so that the sum cannot grow towards an overflow however many
        // parts there are.
        if (seconds > 100LL * 366 * 86400)
            return false; // more than a century: no alarm of a reminder's
        any = true;
    }
    seconds *= sign;
    // A bare "P" or "PT" has no part and is refused.
    return any;
}

// The local reading of a moment, or of a wall count.
bool LocalReading(const When& w, std::int64_t seconds, std::tm& tm) {
    if (w.isMoment)
        return CTimeValue(seconds).GetLocalTm(tm);
    // A wall count was made as if it were UTC, so gmtime_r gives back the same clock reading.
    // Going through the local zone would shift it by the zone's offset.
    const auto t = static_cast<std::time_t>(seconds);
    return gmtime_r(&t, &tm) != nullptr;
}

// ---- the rule ------------------------------------------------------------------------------

constexpr const char* kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// What ReadRule understood of an RRULE. A weekday of -1 and a monthDay or month of 0 mean the rule
// did not say, and Convert then takes them from the start. Without an RRULE the defaults stand,
// which make a one-time reminder.
struct Rule {
    Frequency frequency = FREQ_ONETIME;
    int weekday = -1;  // WEEKLY: 0 = Sunday
    int monthDay = 0;  // MONTHLY, YEARLY: 1-31 (31 also for -1)
    int month = 0;     // YEARLY
    int count = 0;     // COUNT, 0 for none
    std::string until; // UNTIL as written
};

// Splits the rule into a map and takes out each key it understands. Whatever is left makes the
// whole rule refused, so a part the program cannot follow is reported and not dropped.
bool ReadRule(std::string_view value, Rule& rule, std::string& reason) {
    std::map<std::string, std::string> parts;
    for (std::size_t from = 0; from <= value.size();) {
        std::size_t end = value.find(';', from);
        if (end == std::string_view::npos)
            end = value.size();
        const std::string_view part = value.substr(from, end - from);
        const std::size_t eq = part.find('=');
        // Empty parts are skipped, so a semicolon at the end does no harm.
        if (!part.empty()) {
            if (eq == std::string_view::npos) {
                reason = "its RRULE cannot be read";
                return false;
            }
            parts[Upper(part.substr(0, eq))] = Upper(part.substr(eq + 1));
        }
        from = end + 1;
    }
    // Looking up a missing FREQ puts an empty entry into the map, so it is erased in either case.
    // An empty freq matches no branch below and ends in the last refusal.
    const std::string freq = parts["FREQ"];
    parts.erase("FREQ");
    // The first day of the week changes nothing when the rule repeats every week on one weekday,
    // so WKST can be dropped.
    parts.erase("WKST");
    if (parts.count("INTERVAL") != 0) {
        if (parts["INTERVAL"] != "1") {
            reason = "it repeats every " + parts["INTERVAL"].substr(0, 6) + " " + Upper(freq) +
                     " periods (INTERVAL): the program repeats every one";
            return false;
        }
        parts.erase("INTERVAL");
    }
    if (parts.count("COUNT") != 0) {
        int n = 0;
        // An empty COUNT reads as 0 and fails n < 1. Six digits at most keep the products in EndOf
        // far from overflowing.
        if (!Digits(parts["COUNT"], 0, parts["COUNT"].size(), n) || parts["COUNT"].size() > 6 || n < 1) {
            reason = "its RRULE COUNT cannot be read";
            return false;
        }
        rule.count = n;
        parts.erase("COUNT");
    }
    if (parts.count("UNTIL") != 0) {
        rule.until = parts["UNTIL"];
        parts.erase("UNTIL");
    }
    // Takes one key out of the map. A missing key is fine and leaves out empty; false means the
    // value is a list, which a reminder has no room for.
    const auto single = [&](const char* key, std::string& out) {
        const auto it = parts.find(key);
        if (it == parts.end())
            return true;
        out = it->second;
        parts.erase(it);
        return out.find(',') == std::string::npos;
    };
    std::string byDay, byMonthDay, byMonth;
    const bool one = single("BYDAY", byDay) && single("BYMONTHDAY", byMonthDay) && single("BYMONTH", byMonth);
    if (!parts.empty()) {
        reason = "its RRULE has " + parts.begin()->first.substr(0, 20) + ", which the program cannot hold";
        return false;
    }
    if (!one) {
        reason = "its RRULE lists more than one day or month: a reminder has one";
        return false;
    }
    int number = 0;
    if (freq == "DAILY" && byDay.empty() && byMonthDay.empty() && byMonth.empty()) {
        rule.frequency = FREQ_DAILY;
    } else if (freq == "WEEKLY" && byMonthDay.empty() && byMonth.empty()) {
        rule.frequency = FREQ_WEEKLY;
        // The match is exact, so BYDAY values with an ordinal, such as 1MO or -1FR, fit no weekday
        // and are refused below.
        for (int d = 0; d < 7 && !byDay.empty(); ++d)
            if (byDay == kDays[d])
                rule.weekday = d;
        if (!byDay.empty() && rule.weekday < 0) {
            reason = "its RRULE BYDAY=" + byDay.substr(0, 10) + " is not one weekday";
            return false;
        }
    } else if (freq == "MONTHLY" && byDay.empty() && byMonth.empty()) {
        rule.frequency = FREQ_MONTHLY;
        // The last day of the month is held as day 31, which the program fires on the last day of
        // shorter months.
        if (byMonthDay == "-1")
            rule.monthDay = 31;
        else if (!byMonthDay.empty() &&
                 (!Digits(byMonthDay, 0, byMonthDay.size(), number) || number < 1 || number > 31)) {
            reason = "its RRULE BYMONTHDAY=" + byMonthDay.substr(0, 10) + " is no day the program can hold";
            return false;
        } else {
            // number is still 0 when BYMONTHDAY is absent, which leaves the day to the start.
            rule.monthDay = number;
        }
    } else if (freq == "YEARLY" && byDay.empty()) {
        rule.frequency = FREQ_YEARLY;
        int m = 0;
        // The day is checked against the longest form of its month, not against one year's.
        // Without BYMONTH, January stands in for the month, so days up to 31 pass.
        if ((!byMonth.empty() && (!Digits(byMonth, 0, byMonth.size(), m) || m < 1 || m > 12)) ||
            (!byMonthDay.empty() && (!Digits(byMonthDay, 0, byMonthDay.size(), number) || number < 1 ||
                                     number > Calendar::LongestMonth(m == 0 ? 1 : m)))) {
            reason = "its yearly RRULE is on no date the program can hold";
            return false;
        }
        rule.month = m;
        rule.monthDay = number;
    } else {
        reason = "its RRULE (FREQ=" + freq.substr(0, 10) +
                 (byDay.empty() ? "" : ";BYDAY=" + byDay.substr(0, 10)) +
                 ") is no schedule the program can hold";
        return false;
    }
    return true;
}

// ---- one component to a reminder ---------------------------------------------------------------

bool Fail(std::string& reason, std::string said) {
    reason = std::move(said);
    return false;
}

std::string DateText(const std::tm& tm) {
    return ReminderText::ShortMonth(tm.tm_mon + 1) + " " + std::to_string(tm.tm_mday) + " " +
           std::to_string(tm.tm_year + 1900);
}

// The moment an UNTIL or COUNT ends the rule, roughly (for the year's test): seconds of its last
// occurrence, in the same count as the start.
std::int64_t EndOf(const Rule& rule, const When& start, const IcsImport::Options& options, bool& known) {
    known = true;
    if (!rule.until.empty()) {
        Property p;
        p.name = "UNTIL";
        p.value = rule.until;
        When u;
        std::string reason;
        // An UNTIL with only a date includes that whole day, so it is read as the day's last
        // second.
        if (rule.until.size() == 8) {
            p.value += "T235959";
        }
        if (!ReadWhen(p, options, u, reason)) {
            known = false;
            return 0;
        }
        return u.seconds; // a moment against a wall count is off by the zone's offset at most
    }
    // The first occurrence is the start, so COUNT=n leaves n - 1 steps. Months count as 28 days
    // and years as 365, their shortest, so the estimate does not come out later than the real end:
    // a monthly COUNT=13 gives 12 * 28 = 336 days.
    const std::int64_t n = rule.count - 1;
    switch (rule.frequency) {
    case FREQ_DAILY:
        return start.seconds + n * 86400;
    case FREQ_WEEKLY:
        return start.seconds + n * 7 * 86400;
    case FREQ_MONTHLY:
        return start.seconds + n * 28 * 86400;
    default:
        return start.seconds + n * 365 * 86400;
    }
}

// The message: the SUMMARY, then the DESCRIPTION's lines. False, with reason, for text the settings
// file cannot keep.
bool SetMessage(const Component& c, CEvent& e, std::string& reason) {
    std::vector<std::string> lines;
    // Splits at line breaks. The <= lets an empty text give one empty line and a closing break an
    // empty last line, so lines is not empty after any call.
    const auto addLines = [&lines](const std::string& text) {
        for (std::size_t from = 0; from <= text.size();) {
            std::size_t end = text.find('\n', from);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(from, end - from));
            from = end + 1;
        }
    };
    const Property* summary = c.Find("SUMMARY");
    const Property* description = c.Find("DESCRIPTION");
    if (summary != nullptr)
        addLines(Unescape(summary->value));
    if (description != nullptr) {
        // A DESCRIPTION that repeats the SUMMARY as its first line (as this program's export
        // writes it) gives that line once.
        std::string more = Unescape(description->value);
        // The match must end at a line break or at the end of the text, so a SUMMARY "Call" does
        // not cut into "Callback". With "Call" and then "Bring notes" as the DESCRIPTION, the
        // message is those two lines. The extra 1 in erase takes the break, and erase stops at the
        // end if there is none.
        if (!lines.empty() && more.compare(0, lines.front().size(), lines.front()) == 0 &&
            (more.size() == lines.front().size() || more[lines.front().size()] == '\n'))
            more.erase(0, lines.front().size() + 1);
        if (!more.empty())
            addLines(more);
    }
    // Only empty lines at the end go; those between lines of text stay. A text of nothing but line
    // breaks ends up empty and is refused.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.empty())
        return Fail(reason, "it has no SUMMARY or DESCRIPTION to show");
    if (lines.size() > 0xFFFF)
        return Fail(reason, "its text has more lines than the settings file keeps");
    for (const std::string& line : lines) {
        // This has to come before the two conversions, which then get well-formed sequences.
        if (!ValidUtf8(line))
            return Fail(reason, "its text is not UTF-8");
        if (line.size() > 0xFFFF)
            return Fail(reason, "a line of its text is longer than the settings file keeps");
        // Characters that Windows-1252 lacks refuse the whole reminder, with the characters named
        // in the reason, so that no message is stored altered. The lines added to e before that
        // are discarded with it by the caller.
        const std::string lost = CharactersWin1252Loses(line);
        if (!lost.empty())
            return Fail(reason, ReminderText::CannotKeep("message", lost));
        e.m_astrMessage.push_back(Utf8ToWin1252(line));
    }
    return true;
}

// This program's own export names each reminder's schedule (X-VARNOLET-WHEN) on its first event;
// taken when it still fires at the event's start, so that an export comes back as it went.
std::unique_ptr<CEvent> OwnReminder(const Component& c, const When& start,
                                    const IcsImport::Options& options) {
    // Null from here means "not usable", not an error: Convert goes on and reads the event like
    // any other.
    const Property* own = c.Find("X-VARNOLET-WHEN");
    if (own == nullptr || start.allDay)
        return nullptr;
    auto e = std::make_unique<CEvent>();
    std::string reason;
    if (!ReminderText::ParseWhen(Unescape(own->value), *e, reason))
        return nullptr;
    const Reading& r = start.source;
    const CTimeValue moment =
        start.isMoment ? CTimeValue(start.seconds) : CTimeValue(r.year, r.month, r.day, r.hour, r.minute, 0);
    // The test runs on a copy, so that the reminder handed back is as ParseWhen left it. A
    // repeating one is asked for its next time from one second before the start and must give the
    // start itself. A one-time one is asked from now, so it passes only while the event is still
    // its next occurrence.
    auto probe = e->Clone();
    probe->ComputeNextAfter(e->m_nFrequency == FREQ_ONETIME ? options.now : CTimeValue(moment.GetTime() - 1));
    return probe->m_time == moment ? std::move(e) : nullptr;
}

// Leaves item with either a reminder or a reason. Each refusal goes through leave and returns at
// once, so item.reminder stays empty, which is how Apply tells the two apart.
void Convert(const Component& c, const IcsImport::Options& options, IcsImport::Item& item) {
    const bool todo = c.kind == "VTODO";
    const auto leave = [&item](std::string reason) { item.reason = std::move(reason); };
    // Comes first, because the unreadable line could have been any property, even one that changes
    // the schedule.
    if (c.damaged)
        return leave("it has a line that cannot be read");
    if (c.Find("RECURRENCE-ID") != nullptr)
        return leave("it changes one occurrence of another event");
    const Property* status = c.Find("STATUS");
    if (status != nullptr && Upper(status->value) == "CANCELLED")
        return leave("it is cancelled");
    if (todo &&
        ((status != nullptr && Upper(status->value) == "COMPLETED") || c.Find("COMPLETED") != nullptr))
        return leave("it is done");
    // A to-do is placed by when it is due; its DTSTART is not looked at.
    const Property* at = c.Find(todo ? "DUE" : "DTSTART");
    if (at == nullptr)
        return leave(todo ? "a to-do without a due time (DUE)" : "it has no start (DTSTART)");
    std::string reason;
    When start;
    if (!ReadWhen(*at, options, start, reason))
        return leave(reason);
    // Must come before the general reading: the first event already carries the full schedule, so
    // this one would add a second reminder for some of the same days.
    if (const Property* part = c.Find("X-VARNOLET-PART-OF"); part != nullptr)
        return leave("it is a part of the reminder of " + part->value.substr(0, 80) +
                     ", which brings it whole");
    // Tried before the rule and the alarm are read, so an event of this program's own is taken
    // from its named schedule, even where its RRULE alone would say less.
    if (auto own = OwnReminder(c, start, options)) {
        if (!SetMessage(c, *own, reason))
            return leave(reason);
        own->m_bEnabled = true;
        own->m_bPopUp = true;
        item.reminder = std::move(own);
        return;
    }
    if (c.Count("RRULE") > 1)
        return leave("it has more than one RRULE");
    if (c.Find("RDATE") != nullptr)
        return leave("it has extra dates (RDATE) besides its rule");
    if (c.Find("EXDATE") != nullptr)
        return leave("it leaves dates out of its rule (EXDATE)");
    Rule rule;
    if (const Property* rr = c.Find("RRULE"); rr != nullptr && !ReadRule(rr->value, rule, reason))
        return leave(reason);

    // The alarm moves the time; an all-day event needs one to have a time at all.
    std::int64_t offset = 0;
    // Only the first VALARM counts, as a reminder has one time.
    if (!c.alarms.empty()) {
        const Property* trigger = c.alarms.front().Find("TRIGGER");
        if (trigger == nullptr)
            return leave("its VALARM has no TRIGGER");
        const auto value = trigger->params.find("VALUE");
        if (value != trigger->params.end() && Upper(value->second) == "DATE-TIME") {
            When alarm;
            if (!ReadWhen(*trigger, options, alarm, reason))
                return leave(reason);
            if (alarm.isMoment != start.isMoment && !start.isMoment)
                return leave("its alarm is at a moment in UTC while the event is in local time");
            // Kept as a distance from the start, like a duration, so that it can be applied to
            // each occurrence of a repeating event.
            offset = alarm.seconds - start.seconds;
        } else if (!ReadDuration(trigger->value, offset)) {
            return leave("its VALARM TRIGGER cannot be read: " + trigger->value.substr(0, 30));
        }
        const auto related = trigger->params.find("RELATED");
        // An alarm tied to the end needs the event's length: from DTEND, else DURATION, else one
        // day for an all-day event. For 10:00 to 11:00 and -PT15M the offset is 3600 - 900 = 2700,
        // so 10:45. A to-do is skipped because its DUE is the end already.
        if (related != trigger->params.end() && Upper(related->second) == "END" && !todo) {
            std::int64_t length = 0;
            When end;
            if (const Property* dtend = c.Find("DTEND");
                dtend != nullptr && ReadWhen(*dtend, options, end, reason) && end.isMoment == start.isMoment)
                length = end.seconds - start.seconds;
            else if (const Property* d = c.Find("DURATION"); d != nullptr && ReadDuration(d->value, length))
                ;
            else if (start.allDay)
                length = 86400;
            offset += length;
        }
    } else if (start.allDay) {
        return leave("an all-day " + std::string(todo ? "to-do" : "event") + " without an alarm has no time");
    }
    const std::int64_t seconds = start.seconds + offset;
    std::tm local{};
    // The same kind of count as the start goes in, so the flag in start still tells LocalReading
    // how to take it.
    if (!LocalReading(start, seconds, local))
        return leave("its time is out of range");
    const std::int64_t localWall =
        CTimeValue::WallSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0);
    // How many days the reminder's local day lies from the day written in the file, through the
    // zone, the alarm or both. 23:30 UTC on the 5th is 00:30 on the 6th one hour further east, so
    // shift is 1. The rule's weekday and month day are meant in the file's days and have to move
    // by it.
    const auto shift = static_cast<int>(
        Calendar::DaysOfWall(localWall) -
        Calendar::DaysOfWall(AsWall({start.source.year, start.source.month, start.source.day, 0, 0, 0})));

    // The hour and minute are final here. Month and day suit a one-time reminder; the weekly,
    // monthly and yearly cases below replace the day with what their rule says.
    auto e = std::make_unique<CEvent>();
    e->m_nFrequency = rule.frequency;
    e->m_nHour = static_cast<std::int16_t>(local.tm_hour);
    e->m_nMinute = static_cast<std::int16_t>(local.tm_min);
    e->m_nMonth = static_cast<std::int16_t>(local.tm_mon + 1);
    e->m_nDay = static_cast<std::int16_t>(local.tm_mday);
    const int startDay = start.source.day;
    switch (rule.frequency) {
    case FREQ_ONETIME: {
        // A one-time reminder has no year: it comes at the next such date.
        e->ComputeNextAfter(options.now);
        std::tm next{};
        // Its next date from now must be the event's own, year included. A day of last month would
        // next come a year later, so the years differ and it is refused as past.
        if (!e->m_time.GetLocalTm(next) || next.tm_year != local.tm_year || next.tm_mon != local.tm_mon ||
            next.tm_mday != local.tm_mday) {
            const CTimeValue moment = start.isMoment
                                          ? CTimeValue(seconds)
                                          : CTimeValue(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                       local.tm_hour, local.tm_min, 0);
            return leave(DateText(local) +
                         (moment > options.now
                              ? " is more than a year ahead: a one-time reminder comes within the year"
                              : " is past"));
        }
        break;
    }
    case FREQ_DAILY:
        break;
    case FREQ_WEEKLY: {
        const std::int64_t days =
            Calendar::DaysOfWall(AsWall({start.source.year, start.source.month, start.source.day, 0, 0, 0}));
        const int sourceWeekday = Calendar::WeekdayOfDays(days);
        // shift % 7 keeps its sign in C++, so 7 is added before the last remainder. Monday (1)
        // with a shift of -2 gives (1 - 2 + 7) % 7 = 6, Saturday.
        const int weekday = ((rule.weekday < 0 ? sourceWeekday : rule.weekday) + shift % 7 + 7) % 7;
        // m_nDay holds the weekday from 1 for Sunday to 7 for Saturday in a weekly reminder, not a
        // day of the month.
        e->m_nDay = static_cast<std::int16_t>(weekday + 1);
        break;
    }
    case FREQ_MONTHLY:
    case FREQ_YEARLY: {
        const int day = rule.monthDay != 0 ? rule.monthDay : startDay;
        const int month = rule.month != 0 ? rule.month : start.source.month;
        // A moved day must stay within 1 to 28, where every month has it. The 10th with a shift of
        // -1 becomes the 9th, but the 1st would become the last day of the month before, whose
        // number varies. Without a shift the day is kept, even past the 28th.
        if (shift != 0 && (day > 28 || day + shift < 1 || day + shift > 28))
            return leave("at this zone's time or its alarm's it falls on another day of the month");
        e->m_nDay = static_cast<std::int16_t>(day + shift);
        e->m_nMonth = static_cast<std::int16_t>(month);
        if (rule.frequency == FREQ_MONTHLY && day >= 29 && day <= 31)
            item.note = day == 31 ? "on each month's last day"
                                  : "in shorter months on their last day, as the program does";
        if (rule.frequency == FREQ_YEARLY && month == 2 && day == 29)
            item.note = "on Mar 1 in common years, as the program does";
        break;
    }
    default:
        break;
    }
    if (rule.count != 0 || !rule.until.empty()) {
        bool known = false;
        const std::int64_t end = EndOf(rule, start, options, known);
        // The program's reminders have no end, so a rule that ends is taken only when that lies
        // beyond the next 366 days. A wall count can run up to 14 hours ahead of the moment it
        // stands for, in the zones furthest east, so the limit is raised by as much for one.
        const std::int64_t yearOn = options.now.GetTime() + 366LL * 86400 + (start.isMoment ? 0 : 14 * 3600);
        if (!known)
            return leave("its RRULE UNTIL cannot be read");
        if (end < yearOn)
            return leave(std::string("its rule ends within the year (") +
                         (rule.count != 0 ? "COUNT" : "UNTIL") + "): the program's reminders go on");
        // Joined to a note about the month's last day if there is one, so that neither is lost.
        item.note += std::string(item.note.empty() ? "" : "; ") + "it goes on past its end (" +
                     (rule.count != 0 ? "COUNT" : "UNTIL") + ")";
    }

    if (!SetMessage(c, *e, reason))
        return leave(reason);
    e->m_bEnabled = true;
    e->m_bPopUp = true;
    item.reminder = std::move(e);
}

// The most reminders the settings file stores (it counts them in a signed 16-bit word).
constexpr int kMaxReminders = std::numeric_limits<std::int16_t>::max();

// What makes two reminders the same: every stored field but the due moment, as stored.
std::string StoredKey(const CEvent& e) {
    auto copy = e.Clone();
    // The due moment moves on as time passes, so with it the same reminder would look new at the
    // next import. It is cleared on a copy, and e keeps its own.
    copy->m_time = CTimeValue(0);
    auto ar = CArchive::ForStoring();
    copy->Serialize(ar);
    return std::string(ar.Bytes());
}

// Gives the first line of a summary for the report, at most 60 bytes before the quotes.
std::string Quoted(const std::string& summary) {
    std::string s = summary.substr(0, summary.find('\n'));
    if (s.size() > 60) {
        // 57 bytes and three dots make 60. If the byte at the cut continues a UTF-8 character, the
        // cut moves back to that character's first byte, so the character is left out whole and
        // the result still passes ValidUtf8.
        std::size_t cut = 57;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        s = s.substr(0, cut) + "...";
    }
    return ValidUtf8(s) ? "\"" + s + "\"" : "(text not UTF-8)";
}

} // namespace

namespace IcsImport {

// False means the text as a whole was refused, and items is then as it was before the call.
// Components that cannot become reminders do not fail it; they are appended with their reason.
bool Read(std::string_view text, const Options& options, std::vector<Item>& items, std::string& reason) {
    if (text.size() > kMaxFileBytes) {
        reason = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    // A UTF-8 byte order mark would otherwise become part of the first property's name, and
    // BEGIN:VCALENDAR would not be recognised.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Components: VCALENDAR, within it VEVENT, VTODO and the others, within those VALARM. Each is
    // turned into its item as soon as it ends, so that only the items are kept.
    std::vector<std::string> open;
    std::optional<Component> current;
    // Points into current->alarms. Adding an alarm can move the others, so it is set anew after
    // each push_back, and it must be cleared whenever current is.
    Component* alarm = nullptr;
    bool calendar = false;
    // Ends the current component and appends its item; without one it does nothing, so it can be
    // called at any end.
    const auto flush = [&] {
        if (!current)
            return;
        const Component& c = *current;
        Item item;
        item.line = c.line;
        if (const Property* summary = c.Find("SUMMARY"); summary != nullptr)
            item.summary = Unescape(summary->value);
        if (c.kind == "VEVENT" || c.kind == "VTODO")
            Convert(c, options, item);
        else
            item.reason = "a " + c.kind.substr(0, 20) + " is neither an event nor a to-do";
        items.push_back(std::move(item));
        current.reset();
        alarm = nullptr;
    };
    const std::size_t before = items.size();
    // One unfolded content line, starting on line `line` of the file; false ends the reading.
    const auto handle = [&](int line, const std::string& content) {
        Property p;
        if (!ParseLine(content, p)) {
            // The line is remembered as damage to the component around it, and reading goes on
            // with the next one. Outside an event or the like it has no effect.
            if (current)
                current->damaged = true;
            return true;
        }
        if (p.name == "BEGIN") {
            const std::string kind = Upper(p.value);
            if (open.size() >= 8) {
                reason = "components are nested too deep (line " + std::to_string(line) + ")";
                return false;
            }
            open.push_back(kind);
            if (open.size() == 1 && kind == "VCALENDAR") {
                // A VTIMEZONE gets no item, as it is not something the user could miss; its lines
                // are passed over.
                calendar = true;
            } else if (open.size() == 2 && calendar && kind != "VTIMEZONE") {
                current = Component{kind, line, {}, {}, false};
            } else if (open.size() == 3 && current && kind == "VALARM") {
                current->alarms.push_back(Component{kind, line, {}, {}, false});
                alarm = &current->alarms.back();
            }
            return true;
        }
        if (p.name == "END") {
            const std::string kind = Upper(p.value);
            // An END that does not match marks the component as damaged. With END:VEVENT while a
            // VALARM is still open, the alarm is popped here and the event below, so the next
            // event starts at the right depth. If the name is not open at all, the stack runs
            // empty and the component is closed.
            if (open.empty() || open.back() != kind) {
                if (current)
                    current->damaged = true;
                // Closes up to the component it names, if it is open at all.
                while (!open.empty() && open.back() != kind)
                    open.pop_back();
                if (open.empty()) {
                    flush();
                    return true;
                }
            }
            open.pop_back();
            if (open.size() < 3)
                alarm = nullptr;
            if (open.size() < 2)
                flush();
            return true;
        }
        // Properties of other components nested in an event match neither branch and are dropped,
        // so that they are not taken for the event's own.
        if (alarm != nullptr && open.size() == 3)
            alarm->props.push_back(std::move(p));
        else if (current && open.size() == 2)
            current->props.push_back(std::move(p));
        return true;
    };
    // The lines unfolded (a line that starts with a blank or a tab goes on the one before).
    std::string pending;
    // 0 means no line is waiting, as line numbers start at 1. A content line is handled only when
    // the next one shows that it is complete.
    int pendingLine = 0;
    int number = 0;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Just one blank is the fold mark; any further ones belong to the text. A blank at the
        // start of the very first line has nothing to continue, so that line is read as it is.
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && pendingLine != 0) {
            pending.append(line.substr(1));
            continue;
        }
        if (line.empty())
            continue;
        if (pendingLine != 0 && !handle(pendingLine, pending)) {
            items.resize(before);
            return false;
        }
        pending.assign(line);
        pendingLine = number;
    }
    // The last content line has no line after it to set it off.
    if (pendingLine != 0 && !handle(pendingLine, pending)) {
        items.resize(before);
        return false;
    }
    flush(); // a component the file does not close
    if (!calendar) {
        reason = "this is no iCalendar file (no BEGIN:VCALENDAR)";
        items.resize(before);
        return false;
    }
    return true;
}

// Reads the whole of a regular file. On false, reason says why and text may hold a part of the
// file, so it must not be used.
bool ReadFile(const std::string& path, std::string& text, std::string& reason) {
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, as the file type can only
    // be checked afterwards. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Asks about the open descriptor and not the path, so the answer is for the very file that is
    // read below.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        reason = path + " is not a regular file";
    else if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        reason = path + " is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        ok = false;
    }
    text.clear();
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = "cannot read " + path + ": " + std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
            // The size is checked again while reading, since the file can grow after fstat.
            reason = path + " is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
            ok = false;
        } else {
            text.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return ok;
}

std::string Outcome::Summary(bool dryRun) const {
    return std::string(dryRun ? "would add " : "added ") + std::to_string(added) + ", " +
           std::to_string(present) + " already there, " + std::to_string(leftOut) + " left out" +
           (dryRun ? " (nothing written)" : "");
}

// Adds the items' reminders to doc, or with dryRun only reports what would be added. A real run
// moves the added reminders out of items, so those entries are empty afterwards.
Outcome Apply(CVarnoletDoc& doc, std::vector<Item>& items, bool dryRun) {
    Outcome out;
    std::unordered_map<std::string, int> known; // each reminder's stored fields, and its number
    // Reminders are numbered from 1 for the user. Where doc holds equal ones, emplace keeps the
    // number of the first.
    for (int i = 0; i < doc.GetEventCount(); ++i)
        known.emplace(StoredKey(*doc.GetEvent(i)), i + 1);
    int next = doc.GetEventCount() + 1;
    for (Item& item : items) {
        const std::string where = "line " + std::to_string(item.line) + " " + Quoted(item.summary);
        std::string line;
        // An item without a reminder gets end() and so falls to the "left out" branch. Duplicates
        // are looked for before the limit is tested, so one is still reported as already there
        // when the list is full.
        const auto same = item.reminder ? known.find(StoredKey(*item.reminder)) : known.end();
        if (same != known.end()) {
            line = "already there as reminder " + std::to_string(same->second) + ": " + where;
            ++out.present;
        } else if (!item.reminder || next > kMaxReminders) {
            if (item.reminder) {
                item.reminder.reset();
                item.reason = "the list is full (" + std::to_string(kMaxReminders) + " reminders)";
            }
            line = "left out " + where + ": " + item.reason;
            ++out.leftOut;
        } else {
            item.reminder->ComputeNextAfter(CTimeValue::GetCurrentTime());
            // Also done in a dry run, so that a second equal event in the same file counts as
            // already there and both runs report the same numbers.
            known.emplace(StoredKey(*item.reminder), next);
            // The text must be built before AddEvent, which takes the reminder away from the item.
            line = std::string(dryRun ? "would add" : "added") + " reminder " + std::to_string(next++) +
                   ": " + ReminderText::When(*item.reminder) + ", next " +
                   ReminderText::LocalMoment(item.reminder->m_time) + ": " + where +
                   (item.note.empty() ? "" : " (" + item.note + ")");
            ++out.added;
            if (!dryRun)
                doc.AddEvent(std::move(item.reminder));
        }
        out.lines.push_back(std::move(line));
    }
    return out;
}

} // namespace IcsImport
