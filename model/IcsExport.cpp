#include "IcsExport.h"

#include "CEvent.h"
#include "CVarnoletDoc.h"
#include "Calendar.h"
#include "Win1252.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

constexpr const char* kWeekdayCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
// How far ahead the zone's changes and the dates no rule can give are written out.
constexpr int kYearsAhead = 40;

std::tm Local(std::int64_t t) {
    std::tm tm{};
    const auto tt = static_cast<std::time_t>(t);
    localtime_r(&tt, &tm);
    return tm;
}

std::string Stamp(const std::tm& tm) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// A local date with the reminder's own clock reading: a reading that a daylight-saving change
// skips is left for the calendar to place, as RFC 5545 says (an hour later, as the program does).
std::string LocalStamp(int year, int month, int day, int hour, int minute) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d00", year, month, day, hour, minute);
    return buf;
}

std::string Offset(long seconds) {
    const char sign = seconds < 0 ? '-' : '+';
    const long a = seconds < 0 ? -seconds : seconds;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%02ld%02ld", sign, a / 3600, (a / 60) % 60);
    return buf;
}

std::string EscapeText(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\':
        case ';':
        case ',':
            out += '\\';
            out += c;
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One content line, folded at 75 octets without splitting a UTF-8 character.
void Line(std::string& out, std::string_view line) {
    std::size_t limit = 75;
    while (line.size() > limit) {
        std::size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        limit = 74; // the leading blank of a continuation counts
    }
    out.append(line);
    out += "\r\n";
}

// The zone's changes of offset from `from` on, each as an observance of its own; the first
// observance holds the offset in force before them.
void TimeZone(std::string& out, const std::string& tzid, std::int64_t from, std::int64_t to) {
    Line(out, "BEGIN:VTIMEZONE");
    Line(out, "TZID:" + tzid);
    const auto observance = [&](const std::tm& before, const std::tm& after, const std::string& start) {
        const char* kind = after.tm_isdst > 0 ? "DAYLIGHT" : "STANDARD";
        Line(out, std::string("BEGIN:") + kind);
        Line(out, "DTSTART:" + start);
        Line(out, "TZOFFSETFROM:" + Offset(before.tm_gmtoff));
        Line(out, "TZOFFSETTO:" + Offset(after.tm_gmtoff));
        if (after.tm_zone != nullptr)
            Line(out, std::string("TZNAME:") + after.tm_zone);
        Line(out, std::string("END:") + kind);
    };
    std::tm previous = Local(from);
    observance(previous, previous, "19700101T000000");
    for (std::int64_t day = from; day < to; day += 86400) {
        const std::tm next = Local(day + 86400);
        if (next.tm_gmtoff == previous.tm_gmtoff) {
            previous = next;
            continue;
        }
        // The first second of the new offset, to the second.
        std::int64_t lo = day;
        std::int64_t hi = day + 86400;
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (Local(mid).tm_gmtoff == previous.tm_gmtoff ? lo : hi) = mid;
        }
        std::tm onset{};
        const auto wall = static_cast<std::time_t>(hi + previous.tm_gmtoff);
        gmtime_r(&wall, &onset); // the onset read on the clock as it was before the change
        observance(previous, Local(hi), Stamp(onset));
        previous = next;
    }
    Line(out, "END:VTIMEZONE");
}

std::string MessageText(const CEvent& e) {
    std::string text;
    for (std::size_t i = 0; i < e.m_astrMessage.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += Win1252ToUtf8(e.m_astrMessage[i]);
    }
    return text;
}

// A name for the reminder that stays the same from one export to the next while it is unchanged;
// tag tells its second event from its first.
std::string Uid(const CEvent& e, int number, const char* tag) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::string_view s) {
        for (char c : s)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    };
    mix(std::to_string(e.m_nFrequency) + ":" + std::to_string(e.m_nMonth) + ":" + std::to_string(e.m_nDay) +
        ":" + std::to_string(e.m_nHour) + ":" + std::to_string(e.m_nMinute));
    for (const std::string& line : e.m_astrMessage)
        mix(line);
    char buf[64];
    std::snprintf(buf, sizeof buf, "reminder-%d-%016llx%s@varnolet", number,
                  static_cast<unsigned long long>(h), tag);
    return buf;
}

// One more value of a comma-separated property value.
void AppendListItem(std::string& list, const std::string& item) {
    if (!list.empty())
        list += ',';
    list += item;
}

// A local date, as the reminder's DTSTART and exceptions name it.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};

// One calendar event of a reminder: most reminders are one, a few take two (see Pieces).
struct Piece {
    const char* uidTag; // what tells it from the reminder's other piece in its UID; "" for the first
    Date first;         // its first occurrence
    std::string rule;   // the RRULE value; empty for none
    std::vector<Date> exceptions;
};

bool Before(const Date& a, const Date& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

Date LastOfFebruary(int year) {
    return {year, 2, Calendar::DaysInMonth(2, year)};
}

// The events that fire on exactly the program's days, written so that calendars that leave the
// rarer parts of RFC 5545 out (calcurse has no RDATE, BYSETPOS or BYYEARDAY) read them the same:
// - monthly on the 31st: the month's last day, BYMONTHDAY=-1;
// - monthly on the 29th or 30th: that day in every month but February, and a yearly event on
//   February's last day;
// - yearly on 29 February: that date in leap years, and 1 March in the common years up to the
//   end of what is written out, the leap years' 1 March excepted. Each event's DTSTART is one of
//   its own occurrences.
std::vector<Piece> Pieces(const CEvent& e, const Date& next) {
    switch (e.m_nFrequency) {
    case FREQ_DAILY:
        return {{"", next, "FREQ=DAILY", {}}};
    case FREQ_WEEKLY:
        return {{"", next, std::string("FREQ=WEEKLY;BYDAY=") + kWeekdayCodes[(e.m_nDay - 1 + 7) % 7], {}}};
    case FREQ_MONTHLY: {
        if (e.m_nDay <= 28)
            return {{"", next, "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(e.m_nDay), {}}};
        if (e.m_nDay >= 31)
            return {{"", next, "FREQ=MONTHLY;BYMONTHDAY=-1", {}}};
        const bool inFebruary = next.month == 2;
        const Date day{next.year, inFebruary ? 3 : next.month, e.m_nDay};
        const Date february = LastOfFebruary(next.month <= 2 ? next.year : next.year + 1);
        return {{"",
                 day,
                 "FREQ=MONTHLY;BYMONTH=1,3,4,5,6,7,8,9,10,11,12;BYMONTHDAY=" + std::to_string(e.m_nDay),
                 {}},
                {"-february", february, "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1", {}}};
    }
    case FREQ_YEARLY: {
        const std::string onDate =
            "FREQ=YEARLY;BYMONTH=" + std::to_string(e.m_nMonth) + ";BYMONTHDAY=" + std::to_string(e.m_nDay);
        if (e.m_nMonth != 2 || e.m_nDay != 29)
            return {{"", next, onDate, {}}};
        int leap = next.year;
        while (!Calendar::IsLeapYear(leap) || Before(Date{leap, 2, 29}, next))
            ++leap;
        int common = next.year;
        while (Calendar::IsLeapYear(common) || Before(Date{common, 3, 1}, next))
            ++common;
        const int last = next.year + kYearsAhead;
        Piece march{"-march", {common, 3, 1}, "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=1", {}};
        char until[32];
        std::snprintf(until, sizeof until, ";UNTIL=%04d1231T235959Z", last);
        march.rule += until;
        for (int year = common; year <= last; ++year)
            if (Calendar::IsLeapYear(year))
                march.exceptions.push_back({year, 3, 1});
        return {{"", {leap, 2, 29}, onDate, {}}, march};
    }
    default:
        return {{"", next, "", {}}}; // once: no recurrence
    }
}

} // namespace

namespace IcsExport {

std::vector<std::string> ReminderEvents(const CEvent& e, int number, const std::string& tzid,
                                        const std::string& stamp) {
    std::tm due{};
    if (!e.m_time.GetLocalTm(due))
        return {};
    const std::string text = MessageText(e);
    const std::string summary = e.m_astrMessage.empty() ? "Reminder" : Win1252ToUtf8(e.m_astrMessage.front());
    const auto reading = [&e](const Date& d) {
        return LocalStamp(d.year, d.month, d.day, e.m_nHour, e.m_nMinute);
    };
    std::vector<std::string> events;
    for (const Piece& piece : Pieces(e, {due.tm_year + 1900, due.tm_mon + 1, due.tm_mday})) {
        std::string out;
        Line(out, "BEGIN:VEVENT");
        Line(out, "UID:" + Uid(e, number, piece.uidTag));
        Line(out, "DTSTAMP:" + stamp);
        Line(out, "DTSTART;TZID=" + tzid + ":" + reading(piece.first));
        Line(out, "SUMMARY:" + EscapeText(summary));
        if (!text.empty())
            Line(out, "DESCRIPTION:" + EscapeText(text));
        if (!piece.rule.empty())
            Line(out, "RRULE:" + piece.rule);
        std::string exceptions;
        for (const Date& d : piece.exceptions)
            AppendListItem(exceptions, reading(d));
        if (!exceptions.empty())
            Line(out, "EXDATE;TZID=" + tzid + ":" + exceptions);
        Line(out, "BEGIN:VALARM");
        Line(out, "ACTION:DISPLAY");
        Line(out, "DESCRIPTION:" + EscapeText(text.empty() ? summary : text));
        Line(out, "TRIGGER:PT0S");
        Line(out, "END:VALARM");
        Line(out, "END:VEVENT");
        events.push_back(std::move(out));
    }
    return events;
}

std::string LocalZoneName() {
    const auto fromPath = [](const std::string& path) -> std::string {
        const std::size_t at = path.find("zoneinfo/");
        return at == std::string::npos ? std::string() : path.substr(at + 9);
    };
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
        std::string name = *tz == ':' ? tz + 1 : tz;
        if (!name.empty() && name.front() == '/')
            return fromPath(name);
        // A zone name has a '/' ("Europe/Berlin") or is one of the plain names ("UTC").
        return name.find_first_of(",+-0123456789") == std::string::npos ? name : std::string();
    }
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", ec);
    return ec ? std::string() : fromPath(target.string());
}

std::string Export(const CVarnoletDoc& doc, CTimeValue now, const std::string& zoneName) {
    const std::string tzid = zoneName.empty() ? "Varnolet-Local" : zoneName;
    const std::int64_t t0 = now.GetTime();
    std::tm utc{};
    const auto tt = static_cast<std::time_t>(t0);
    gmtime_r(&tt, &utc);
    const std::string stamp = Stamp(utc) + "Z";

    std::string out;
    Line(out, "BEGIN:VCALENDAR");
    Line(out, "VERSION:2.0");
    Line(out, "PRODID:-//Varnolet//Varnolet reminders//EN");
    Line(out, "CALSCALE:GREGORIAN");
    TimeZone(out, tzid, t0 - 366LL * 86400, t0 + kYearsAhead * 366LL * 86400);
    for (int i = 0; i < doc.GetEventCount(); ++i) {
        const CEvent& e = *doc.GetEvent(i);
        if (e.m_bEnabled != 0 && e.m_time.IsValid() && e.m_nFrequency >= FREQ_ONETIME &&
            e.m_nFrequency <= FREQ_YEARLY)
            for (const std::string& event : ReminderEvents(e, i + 1, tzid, stamp))
                out += event;
    }
    Line(out, "END:VCALENDAR");
    return out;
}

} // namespace IcsExport
