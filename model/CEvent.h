#pragma once

#include "CTimeValue.h"
#include "Frequency.h"

#include <ctime>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CArchive;

// One scheduled reminder: when it recurs, what it does, and when it is next due.
// Strings are Windows-1252 bytes, as the settings file stores them.
class CEvent {
public:
    CEvent(); // defaults; m_time = the current moment
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    std::unique_ptr<CEvent> Clone() const;
    bool Copy(const CEvent& src);

    // Every stored field but m_time, which follows from the others (ComputeNext).
    bool operator==(const CEvent& other) const;
    bool operator!=(const CEvent& other) const { return !(*this == other); }

    // Due when the minute of m_time is not after the clock's current minute. The test changes
    // nothing: the scheduler takes m_time to its minute (TruncateToMinute) before it tests, so
    // that a reminder fires, and is stored, at the minute it was due.
    bool IsDue() const;
    // The same against a minute the caller took once for a whole list (MinuteOf of its now), so
    // that every reminder of the list is tested against the same minute.
    bool IsDueAsOfMinute(CTimeValue minute) const;
    // A valid moment taken to its minute, as the due test sees it.
    static CTimeValue MinuteOf(CTimeValue time);
    // Cuts the seconds off m_time; a moment of -1 or a frequency this program does not know
    // stays as it is.
    void TruncateToMinute();
    // Moves m_time to the next occurrence after the clock's now.
    void ComputeNext();
    // Moves m_time to the next occurrence after the given moment, as ComputeNext() would with the
    // clock at it (the agenda looks ahead with it).
    void ComputeNextAfter(CTimeValue moment);
    // The same, given also the moment's local breakdown (CTimeValue::GetLocalTm), which a caller
    // that walks a whole list makes once for all of it.
    void ComputeNextAfterLocalTm(CTimeValue moment, const std::tm& localMoment);
    // The next occurrence after t, in the zone in force, leaving m_time as it is (m_time itself
    // for a rule this program does not know or a moment without a breakdown).
    CTimeValue NextOccurrenceAfter(CTimeValue t) const;
    // Whether t, taken to its minute, is an occurrence of the rule in the zone in force: its
    // hour and minute on a day the rule allows (as ComputeNext builds them).
    bool OccursAt(CTimeValue t) const;
    // The days of a month (1-12) of a year (Calendar::DaysInMonth).
    static std::int16_t DaysInMonth(std::int16_t year, std::int16_t month);

    void Serialize(CArchive& ar);
    // The bytes Serialize stores, or a few more (never fewer), for reserving room before a large
    // write and for telling whether a file can take the reminder.
    std::size_t EstimatedBytes() const;

    // This record's identity while it lives: given at construction, never given twice in a run.
    // It is no part of the reminder: not stored, compared or copied, so a Clone is a record of
    // its own. Whoever holds copies can tell by it which of the document's reminders still
    // exist when others have been removed and positions have shifted.
    std::uint64_t Serial() const { return m_nSerial; }

    CTimeValue m_time;
    std::string m_strProgram;
    std::string m_strWorkDir;
    std::string m_strWavFile;
    Frequency m_nFrequency = FREQ_ONETIME;
    std::int16_t m_nMonth = 1;
    std::int16_t m_nDay = 1;
    std::int16_t m_nHour = 0;
    std::int16_t m_nMinute = 0;
    bool m_bEnabled = false;
    bool m_bPopUp = false;
    bool m_bBeep = false;
    bool m_bPlayWav = false;
    bool m_bLaunch = false;
    std::vector<std::string> m_astrMessage;
    // Two words the record layout has always had room for, with no meaning of their own. Every
    // reader keeps them as they are: they are copied, compared and stored with the rest, so that
    // a record comes back to the file with the bytes it came with. A snoozed copy keeps in them
    // when it was snoozed (a tag, and the minute of the day), for its "Snoozed at" line
    // (Snooze.h); an older program reads them as any other words.
    std::int16_t m_nReserved1 = 0;
    std::int16_t m_nReserved2 = 0;

private:
    // Every stored field, in the order of the settings file: writing, reading, copying,
    // comparing and the size estimate walk this one list.
    template <class Self> static auto FieldsOf(Self& self) {
        return std::tie(self.m_strProgram, self.m_strWorkDir, self.m_strWavFile, self.m_nMonth, self.m_nDay,
                        self.m_nHour, self.m_nMinute, self.m_nFrequency, self.m_bEnabled, self.m_bPopUp,
                        self.m_bBeep, self.m_bPlayWav, self.m_bLaunch, self.m_nReserved1, self.m_nReserved2,
                        self.m_time, self.m_astrMessage);
    }
    auto Fields() { return FieldsOf(*this); }
    auto Fields() const { return FieldsOf(*this); }
    CTimeValue NextOccurrenceAfterLocalTm(CTimeValue moment, const std::tm& localMoment) const;

    std::uint64_t m_nSerial;
};

// An ordered list that owns its reminders (the document's list, the dialogs' working lists,
// the pop-up queue).
using CEventArray = std::vector<std::unique_ptr<CEvent>>;
