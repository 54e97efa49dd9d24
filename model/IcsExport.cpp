#include "IcsExport.h"

#include "CEvent.h"
#include "CVarnoletDoc.h"
#include "Win1252.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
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

// A name for the reminder that stays the same from one export to the next while it is unchanged.
std::string Uid(const CEvent& e, int number) {
    return "reminder-" + std::to_string(number) + "-" + IcsExport::ContentKey(e) + "@varnolet";
}

// One more value of a comma-separated property value.
void AppendListItem(std::string& list, const std::string& item) {
    if (!list.empty())
        list += ',';
    list += item;
}

// The recurrence of e as a calendar expands it, and the dates no rule gives (RDATE).
void Recurrence(std::string& out, const CEvent& e, const std::tm& first, const std::string& tzid) {
    switch (e.m_nFrequency) {
    case FREQ_DAILY:
        Line(out, "RRULE:FREQ=DAILY");
        return;
    case FREQ_WEEKLY:
        Line(out, std::string("RRULE:FREQ=WEEKLY;BYDAY=") + kWeekdayCodes[(e.m_nDay - 1 + 7) % 7]);
        return;
    case FREQ_MONTHLY: {
        if (e.m_nDay <= 28) {
            Line(out, "RRULE:FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(e.m_nDay));
            return;
        }
        // The day where the month has it, else the month's last day: the last of 28..day.
        std::string days;
        for (int d = 28; d <= e.m_nDay; ++d)
            AppendListItem(days, std::to_string(d));
        Line(out, "RRULE:FREQ=MONTHLY;BYMONTHDAY=" + days + ";BYSETPOS=-1");
        return;
    }
    case FREQ_YEARLY: {
        const bool everyYear = e.m_nDay <= CEvent::DaysInMonth(e.m_nMonth, 2001);
        const bool leapOnly = !everyYear && e.m_nDay <= CEvent::DaysInMonth(e.m_nMonth, 2000);
        if (everyYear || leapOnly)
            Line(out, "RRULE:FREQ=YEARLY;BYMONTH=" + std::to_string(e.m_nMonth) +
                          ";BYMONTHDAY=" + std::to_string(e.m_nDay));
        if (everyYear)
            return;
        // The years without the date: the program rolls it into the next month.
        std::string dates;
        for (int year = first.tm_year + 1900; year <= first.tm_year + 1900 + kYearsAhead; ++year) {
            if (e.m_nDay <= CEvent::DaysInMonth(e.m_nMonth, static_cast<std::int16_t>(year)))
                continue;
            const CTimeValue t(year, e.m_nMonth, e.m_nDay, e.m_nHour, e.m_nMinute, 0);
            std::tm tm{};
            if (!t.GetLocalTm(tm))
                break;
            AppendListItem(dates, Stamp(tm));
        }
        if (!dates.empty())
            Line(out, "RDATE;TZID=" + tzid + ":" + dates);
        return;
    }
    default:
        return; // once: no recurrence
    }
}

void Event(std::string& out, const CEvent& e, const std::string& uid, const std::string& tzid,
           const std::string& stamp) {
    std::tm first{};
    if (!e.m_time.GetLocalTm(first))
        return;
    const std::string text = MessageText(e);
    const std::string summary = e.m_astrMessage.empty() ? "Reminder" : Win1252ToUtf8(e.m_astrMessage.front());
    Line(out, "BEGIN:VEVENT");
    Line(out, "UID:" + uid);
    Line(out, "DTSTAMP:" + stamp);
    Line(out, "DTSTART;TZID=" + tzid + ":" +
                  LocalStamp(first.tm_year + 1900, first.tm_mon + 1, first.tm_mday, e.m_nHour, e.m_nMinute));
    Line(out, "SUMMARY:" + EscapeText(summary));
    if (!text.empty())
        Line(out, "DESCRIPTION:" + EscapeText(text));
    Recurrence(out, e, first, tzid);
    Line(out, "BEGIN:VALARM");
    Line(out, "ACTION:DISPLAY");
    Line(out, "DESCRIPTION:" + EscapeText(text.empty() ? summary : text));
    Line(out, "TRIGGER:PT0S");
    Line(out, "END:VALARM");
    Line(out, "END:VEVENT");
}

} // namespace

namespace IcsExport {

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
    mix(std::to_string(e.m_nFrequency) + ":" + std::to_string(e.m_nMonth) + ":" + std::to_string(e.m_nDay) +
        ":" + std::to_string(e.m_nHour) + ":" + std::to_string(e.m_nMinute));
    for (const std::string& line : e.m_astrMessage)
        mix(line);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

bool IsExported(const CEvent& e) {
    return e.m_bEnabled != 0 && e.m_time.IsValid() && e.m_nFrequency >= FREQ_ONETIME &&
           e.m_nFrequency <= FREQ_YEARLY;
}

std::string Export(const CVarnoletDoc& doc, CTimeValue now, const std::string& zoneName) {
    const CalendarStart calendar(now, zoneName);
    std::string out = calendar.Begin();
    for (int i = 0; i < doc.GetEventCount(); ++i) {
        const CEvent& e = *doc.GetEvent(i);
        if (IsExported(e))
            Event(out, e, Uid(e, i + 1), calendar.tzid, calendar.stamp);
    }
    Line(out, "END:VCALENDAR");
    return out;
}

std::string ExportOne(const CEvent& e, const std::string& uid, const CalendarStart& calendar) {
    if (!IsExported(e))
        return {};
    std::string out = calendar.Begin();
    Event(out, e, uid, calendar.tzid, calendar.stamp);
    Line(out, "END:VCALENDAR");
    return out;
}

CalendarStart::CalendarStart(CTimeValue now, const std::string& zoneName)
    : tzid(zoneName.empty() ? "Varnolet-Local" : zoneName) {
    const std::int64_t t0 = now.GetTime();
    std::tm utc{};
    const auto tt = static_cast<std::time_t>(t0);
    gmtime_r(&tt, &utc);
    stamp = Stamp(utc) + "Z";
    Line(header, "BEGIN:VCALENDAR");
    Line(header, "VERSION:2.0");
    Line(header, "PRODID:-//Varnolet//Varnolet reminders//EN");
    Line(header, "CALSCALE:GREGORIAN");
    TimeZone(header, tzid, t0 - 366LL * 86400, t0 + kYearsAhead * 366LL * 86400);
}

} // namespace IcsExport
