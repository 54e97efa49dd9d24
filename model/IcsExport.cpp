#include "IcsExport.h"

#include "CEvent.h"
#include "CVarnoletDoc.h"
#include "Calendar.h"
#include "ReminderText.h"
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

// The zone's changes of offset, each as an observance of its own; the first observance holds the
// offset in force before them.
void TimeZone(std::string& out, const IcsExport::Zone& zone) {
    Line(out, "BEGIN:VTIMEZONE");
    Line(out, "TZID:" + zone.tzid);
    const auto observance = [&](long before, const IcsExport::ZoneChange& after, const std::string& start) {
        const char* kind = after.daylight ? "DAYLIGHT" : "STANDARD";
        Line(out, std::string("BEGIN:") + kind);
        Line(out, "DTSTART:" + start);
        Line(out, "TZOFFSETFROM:" + Offset(before));
        Line(out, "TZOFFSETTO:" + Offset(after.after));
        if (!after.name.empty())
            Line(out, "TZNAME:" + after.name);
        Line(out, std::string("END:") + kind);
    };
    observance(zone.initial.after, zone.initial, "19700101T000000");
    for (const IcsExport::ZoneChange& change : zone.changes) {
        std::tm onset{};
        const auto wall = static_cast<std::time_t>(change.onset + change.before);
        gmtime_r(&wall, &onset); // the onset read on the clock as it was before the change
        observance(change.before, change, Stamp(onset));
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

// A name for the reminder that stays the same from one export to the next while it is unchanged,
// without "@varnolet"; each of its events adds its tag to it.
std::string UidStem(const CEvent& e, int number) {
    return "reminder-" + std::to_string(number) + "-" + IcsExport::ContentKey(e);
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

// One calendar event of a reminder: most reminders are one, a few take more (see Pieces).
struct Piece {
    std::string uidTag; // what tells it from the reminder's other pieces in its UID; "" for the first
    Date first;         // its first occurrence
    std::string rule;   // the RRULE value; empty for none
    std::vector<Date> exceptions;
    int onlyMonth = 0;    // its rule gives days of this month only (0: of any)
    int notMonth = 0;     // its rule gives no day of this month
    std::string startUtc; // DTSTART as a moment in UTC, for a reading the clocks repeat
    bool Holds(const Date& d) const {
        return (onlyMonth == 0 || d.month == onlyMonth) && d.month != notMonth;
    }
};

// The one event of most reminders.
Piece Plain(const Date& first, std::string rule) {
    return {"", first, std::move(rule), {}, 0, 0, ""};
}

bool Before(const Date& a, const Date& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

Date LastOfFebruary(int year) {
    return {year, 2, Calendar::DaysInMonth(year, 2)};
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
        return {Plain(next, "FREQ=DAILY")};
    case FREQ_WEEKLY:
        return {Plain(next, std::string("FREQ=WEEKLY;BYDAY=") + kWeekdayCodes[(e.m_nDay - 1 + 7) % 7])};
    case FREQ_MONTHLY: {
        if (e.m_nDay <= 28)
            return {Plain(next, "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(e.m_nDay))};
        if (e.m_nDay >= 31)
            return {Plain(next, "FREQ=MONTHLY;BYMONTHDAY=-1")};
        const bool inFebruary = next.month == 2;
        const Date day{next.year, inFebruary ? 3 : next.month, e.m_nDay};
        const Date february = LastOfFebruary(next.month <= 2 ? next.year : next.year + 1);
        return {{"",
                 day,
                 "FREQ=MONTHLY;BYMONTH=1,3,4,5,6,7,8,9,10,11,12;BYMONTHDAY=" + std::to_string(e.m_nDay),
                 {},
                 0,
                 2,
                 ""},
                {"-february", february, "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1", {}, 2, 0, ""}};
    }
    case FREQ_YEARLY: {
        const std::string onDate =
            "FREQ=YEARLY;BYMONTH=" + std::to_string(e.m_nMonth) + ";BYMONTHDAY=" + std::to_string(e.m_nDay);
        if (e.m_nMonth != 2 || e.m_nDay != 29)
            return {Plain(next, onDate)};
        int leap = next.year;
        while (!Calendar::IsLeapYear(leap) || Before(Date{leap, 2, 29}, next))
            ++leap;
        int common = next.year;
        while (Calendar::IsLeapYear(common) || Before(Date{common, 3, 1}, next))
            ++common;
        const int last = next.year + kYearsAhead;
        Piece march{"-march", {common, 3, 1}, "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=1", {}, 3, 0, ""};
        char until[32];
        std::snprintf(until, sizeof until, ";UNTIL=%04d1231T235959Z", last);
        march.rule += until;
        for (int year = common; year <= last; ++year)
            if (Calendar::IsLeapYear(year))
                march.exceptions.push_back({year, 3, 1});
        return {{"", {leap, 2, 29}, onDate, {}, 2, 0, ""}, march};
    }
    default:
        return {Plain(next, "")}; // once: no recurrence
    }
}

} // namespace

namespace IcsExport {

Zone LocalZone(const std::string& zoneName, CTimeValue now) {
    Zone zone;
    zone.tzid = zoneName.empty() ? "Varnolet-Local" : zoneName;
    const std::int64_t from = now.GetTime() - 366LL * 86400;
    const std::int64_t to = now.GetTime() + kYearsAhead * 366LL * 86400;
    const auto change = [](long before, const std::tm& after, std::int64_t onset) {
        return ZoneChange{onset, before, after.tm_gmtoff, after.tm_isdst > 0,
                          after.tm_zone != nullptr ? after.tm_zone : ""};
    };
    std::tm previous = Local(from);
    zone.initial = change(previous.tm_gmtoff, previous, from);
    for (std::int64_t day = from; day < to; day += 86400) {
        const std::tm next = Local(day + 86400);
        if (next.tm_gmtoff != previous.tm_gmtoff) {
            // The first second of the new offset, to the second.
            std::int64_t lo = day;
            std::int64_t hi = day + 86400;
            while (hi - lo > 1) {
                const std::int64_t mid = lo + (hi - lo) / 2;
                (Local(mid).tm_gmtoff == previous.tm_gmtoff ? lo : hi) = mid;
            }
            zone.changes.push_back(change(previous.tm_gmtoff, Local(hi), hi));
        }
        previous = next;
    }
    return zone;
}

std::vector<std::string> ReminderEvents(const CEvent& e, int number, const Zone& zone,
                                        const std::string& stamp) {
    return ReminderEvents(e, UidStem(e, number), zone, stamp);
}

std::vector<std::string> ReminderEvents(const CEvent& e, const std::string& uidStem, const Zone& zone,
                                        const std::string& stamp) {
    std::tm due{};
    if (!e.m_time.GetLocalTm(due))
        return {};
    const std::string text = MessageText(e);
    const std::string summary = e.m_astrMessage.empty() ? "Reminder" : Win1252ToUtf8(e.m_astrMessage.front());
    const auto reading = [&e](const Date& d) {
        return LocalStamp(d.year, d.month, d.day, e.m_nHour, e.m_nMinute);
    };
    std::vector<Piece> pieces = Pieces(e, {due.tm_year + 1900, due.tm_mon + 1, due.tm_mday});
    // A reading that the clocks going back repeat is due at its first occurrence (RFC 5545 says
    // so too), but some calendars take the second: such an occurrence is written as a moment in
    // UTC, an event of its own, and left out of the rule.
    std::vector<Piece> repeated;
    const std::int64_t dueWall =
        CTimeValue::WallSeconds(due.tm_year + 1900, due.tm_mon + 1, due.tm_mday, 0, 0, 0);
    for (const ZoneChange& change : zone.changes) {
        if (change.after >= change.before || change.onset + change.after < dueWall - 86400)
            continue;
        const std::int64_t firstWall = change.onset + change.after; // the repeated span's first reading
        for (const std::int64_t day :
             {firstWall - firstWall % 86400, firstWall - firstWall % 86400 + 86400}) {
            const std::int64_t wall = day + e.m_nHour * 3600LL + e.m_nMinute * 60LL;
            if (wall < firstWall || wall >= change.onset + change.before)
                continue;
            const std::int64_t moment = wall - change.before;
            auto probe = e.Clone();
            probe->ComputeNextAfter(CTimeValue(moment - 1));
            if (probe->m_time.GetTime() != moment)
                continue; // the reminder does not fire that day
            std::tm utc{};
            std::tm date{};
            const auto tMoment = static_cast<std::time_t>(moment);
            const auto tWall = static_cast<std::time_t>(wall);
            gmtime_r(&tMoment, &utc);
            gmtime_r(&tWall, &date);
            const Date d{date.tm_year + 1900, date.tm_mon + 1, date.tm_mday};
            for (Piece& piece : pieces) {
                if (!piece.Holds(d))
                    continue;
                if (piece.rule.empty()) {
                    if (Before(d, piece.first) || Before(piece.first, d))
                        break; // a one-time reminder fires on its one date only
                    piece.startUtc = Stamp(utc) + "Z";
                    break;
                }
                piece.exceptions.push_back(d);
                char tag[16];
                std::snprintf(tag, sizeof tag, "-%04d%02d%02d", d.year, d.month, d.day);
                repeated.push_back({tag, d, "", {}, 0, 0, Stamp(utc) + "Z"});
                break;
            }
        }
    }
    pieces.insert(pieces.end(), repeated.begin(), repeated.end());
    std::vector<std::string> events;
    for (const Piece& piece : pieces) {
        std::string out;
        Line(out, "BEGIN:VEVENT");
        Line(out, "UID:" + uidStem + piece.uidTag + "@varnolet");
        Line(out, "DTSTAMP:" + stamp);
        if (!piece.startUtc.empty())
            Line(out, "DTSTART:" + piece.startUtc);
        else
            Line(out, "DTSTART;TZID=" + zone.tzid + ":" + reading(piece.first));
        // For this program's import: the schedule whole on the first event, the others its parts.
        if (&piece == &pieces.front())
            Line(out, "X-VARNOLET-WHEN:" + EscapeText(ReminderText::When(e)));
        else
            Line(out, "X-VARNOLET-PART-OF:" + uidStem + "@varnolet");
        Line(out, "SUMMARY:" + EscapeText(summary));
        if (!text.empty())
            Line(out, "DESCRIPTION:" + EscapeText(text));
        if (!piece.rule.empty())
            Line(out, "RRULE:" + piece.rule);
        std::string exceptions;
        for (const Date& d : piece.exceptions)
            AppendListItem(exceptions, reading(d));
        if (!exceptions.empty())
            Line(out, "EXDATE;TZID=" + zone.tzid + ":" + exceptions);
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

std::string VTimeZone(const Zone& zone) {
    std::string out;
    TimeZone(out, zone);
    return out;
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

std::string ContentKey(const CEvent& e) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::string_view s) {
        for (char c : s)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    };
    mix(std::to_string(FrequencyWord(e.m_nFrequency)) + ":" + std::to_string(e.m_nMonth) + ":" +
        std::to_string(e.m_nDay) + ":" + std::to_string(e.m_nHour) + ":" + std::to_string(e.m_nMinute));
    for (const std::string& line : e.m_astrMessage)
        mix(line);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

bool IsExported(const CEvent& e) {
    return e.m_bEnabled && e.m_time.IsValid() && IsKnownFrequency(e.m_nFrequency);
}

std::string StampOf(CTimeValue now) {
    std::tm utc{};
    const auto tt = static_cast<std::time_t>(now.GetTime());
    gmtime_r(&tt, &utc);
    return Stamp(utc) + "Z";
}

std::string WholeCalendar(std::string_view vtimezone, std::string_view events) {
    std::string out;
    Line(out, "BEGIN:VCALENDAR");
    Line(out, "VERSION:2.0");
    Line(out, "PRODID:-//Varnolet//Varnolet reminders//EN");
    Line(out, "CALSCALE:GREGORIAN");
    out += vtimezone;
    out += events;
    Line(out, "END:VCALENDAR");
    return out;
}

std::string Export(const CVarnoletDoc& doc, CTimeValue now, const std::string& zoneName) {
    const Zone zone = LocalZone(zoneName, now);
    const std::string stamp = StampOf(now);
    std::string events;
    for (int i = 0; i < doc.GetEventCount(); ++i) {
        const CEvent& e = *doc.GetEvent(i);
        if (IsExported(e))
            for (const std::string& event : ReminderEvents(e, i + 1, zone, stamp))
                events += event;
    }
    return WholeCalendar(VTimeZone(zone), events);
}

} // namespace IcsExport
