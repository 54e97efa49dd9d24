// Writes a few settings files into a directory, as the settings fuzzer's seed corpus: the
// defaults, a document with reminders of every frequency, and one with long strings; and, into a
// second directory when given, calendars for the import's fuzzer: the export of those reminders
// and a hand-written one with the import's corners.
#include "CArchive.h"
#include "CVarnoletDoc.h"
#include "IClock.h"
#include "IcsExport.h"

#include <cstdio>
#include <string>

namespace {

// Serialize() both loads and stores, so it is not const; the storing archive makes the cast a
// matter of writing doc out. The directory must exist already, as fopen creates none.
bool Write(const std::string& path, const CVarnoletDoc& doc) {
    auto ar = CArchive::ForStoring();
    const_cast<CVarnoletDoc&>(doc).Serialize(ar);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(ar.Bytes().data(), 1, ar.Bytes().size(), f) == ar.Bytes().size();
    // fclose comes first so that the file is closed even after a short write, and so that a
    // failure to flush the last bytes counts too.
    return std::fclose(f) == 0 && ok;
}

// Binary mode keeps the calendar's CRLF line ends as they are on every platform.
bool WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// The first event starts on a Monday but repeats on Thursdays, and has an escaped comma, a folded
// summary and a quoted zone. Its alarm counts back from an end given only after it: 10:00Z on 15
// March less one day and two hours is 08:00Z on 14 March. The to-do has a date without a time and
// an alarm at a fixed moment; the last event repeats on each month's last day.
const char kCalendar[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY;LANGUAGE=en:Caf\xC3\xA9\\, tea\\n\r\n  "
    "folded\r\nDTSTART;TZID=\"America/New_York\":20270315T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=TH;UNTIL=20"
    "300101T000000Z\r\nBEGIN:VALARM\r\nTRIGGER;RELATED=END:-P1DT2H\r\nEND:VALARM\r\nDTEND:"
    "20270315T100000Z\r\n"
    "END:VEVENT\r\nBEGIN:VTODO\r\nDUE;VALUE=DATE:20270401\r\nDESCRIPTION:x\r\nBEGIN:VALARM\r\nTRIGGER;VALUE="
    "DATE-TIME:20270331T080000Z\r\nEND:VALARM\r\nEND:VTODO\r\nBEGIN:VEVENT\r\nDTSTART:20270131T090000\r\n"
    "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1;COUNT=40\r\nSUMMARY:m\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s corpus-dir [calendar-corpus-dir]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // Set before the first document is made, so that whatever takes the current time gets the same
    // moment in each run.
    ManualClock clock(1'700'000'000);
    ClockScope scope(clock);

    CVarnoletDoc defaults;
    CVarnoletDoc reminders;
    // every frequency and one this program does not know
    for (std::int16_t f = 0; f <= kFrequencyCount; ++f) {
        auto e = std::make_unique<CEvent>();
        e->m_nFrequency = FrequencyOfWord(f);
        e->m_nDay = static_cast<std::int16_t>(f + 1);
        e->m_nHour = 8;
        e->m_bEnabled = true;
        e->m_strProgram = "xterm";
        e->m_astrMessage = {"a", ""};
        reminders.AddEvent(std::move(e));
    }
    CVarnoletDoc longStrings;
    longStrings.m_strBigEventCaption = std::string(300, 'c');
    auto e = std::make_unique<CEvent>();
    e->m_strWavFile = std::string(254, 'w');
    e->m_astrMessage = {std::string(255, 'm')};
    longStrings.AddEvent(std::move(e));

    // Stops at the first file that fails; those written before it stay.
    const bool ok = Write(dir + "/defaults.cfg", defaults) && Write(dir + "/reminders.cfg", reminders) &&
                    Write(dir + "/long-strings.cfg", longStrings);
    if (!ok) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write into %s\n", dir.c_str());
        return 1;
    }
    if (argc == 3) {
        const std::string calendars = argv[2];
        for (int i = 0; i < reminders.GetEventCount(); ++i) {
            // The reminder at index kFrequencyCount wraps round to word 0, so the export meets
            // known frequencies only. The settings file with the unknown one is already written by
            // now.
            reminders.GetEvent(i)->m_nFrequency = FrequencyOfWord(i % kFrequencyCount);
            // Follows the change of frequency, so that the next time is worked out from the new
            // one.
            reminders.GetEvent(i)->ComputeNext();
        }
        if (!WriteText(calendars + "/export.ics",
                       IcsExport::Export(reminders, CTimeValue::GetCurrentTime(), "UTC")) ||
            !WriteText(calendars + "/corners.ics", kCalendar)) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write into %s\n", calendars.c_str());
            return 1;
        }
    }
    return 0;
}
