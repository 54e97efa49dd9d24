#pragma once

#include "CTimeValue.h"

#include <ctime>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CArchive;

inline constexpr std::int16_t FREQ_ONETIME = 0;
inline constexpr std::int16_t FREQ_DAILY = 1;
inline constexpr std::int16_t FREQ_WEEKLY = 2;
inline constexpr std::int16_t FREQ_MONTHLY = 3;
inline constexpr std::int16_t FREQ_YEARLY = 4;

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

    // Due when the minute of m_time is not after the current minute. The test changes nothing:
    // the scheduler takes m_time to its minute (TruncateToMinute) before it tests, so that a
    // reminder fires, and is stored, at the minute it was due.
    bool IsDue() const;
    // The same against a current moment the caller read once for a whole list.
    bool IsDueAt(CTimeValue now) const;
    // The same against that moment's minute, taken there once for the whole list (a valid
    // moment at its minute: MinuteOf).
    bool IsDueAtMinute(CTimeValue nowMinute) const;
    // A valid moment taken to its minute, as the due test sees it.
    static CTimeValue MinuteOf(CTimeValue time);
    // Cuts the seconds off m_time; a moment of -1 or a frequency this program does not know
    // stays as it is.
    void TruncateToMinute();
    // Moves m_time to the next occurrence after now.
    void ComputeNext();
    // Moves m_time to the next occurrence after the given moment, as ComputeNext() would at it
    // (the agenda looks ahead with it).
    void ComputeNextAfter(CTimeValue now);
    // The same from a current moment and its local breakdown that the caller made once for a
    // whole list.
    void ComputeNextAt(CTimeValue now, const std::tm& localNow);
    // The next occurrence after t, in the zone in force, leaving m_time as it is (m_time itself
    // for a rule this program does not know or a moment without a breakdown).
    CTimeValue NextAfter(CTimeValue t) const;
    // Whether t, taken to its minute, is an occurrence of the rule in the zone in force: its
    // hour and minute on a day the rule allows (as ComputeNext builds them).
    bool OccursAt(CTimeValue t) const;
    static std::int16_t DaysInMonth(std::int16_t month, std::int16_t year);

    void Serialize(CArchive& ar);
    // About the bytes Serialize stores, for reserving room before a large write.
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
    std::int16_t m_nFrequency = FREQ_ONETIME;
    std::int16_t m_nMonth = 1;
    std::int16_t m_nDay = 1;
    std::int16_t m_nHour = 0;
    std::int16_t m_nMinute = 0;
    std::int16_t m_bEnabled = 0;
    std::int16_t m_bPopUp = 0;
    std::int16_t m_bBeep = 0;
    std::int16_t m_bPlayWav = 0;
    std::int16_t m_bLaunch = 0;
    std::vector<std::string> m_astrMessage;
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
    CTimeValue NextAt(CTimeValue now, const std::tm& localNow) const;

    std::uint64_t m_nSerial;
};

// An ordered list that owns its reminders (the document's list, the dialogs' working lists,
// the pop-up queue).
using CEventArray = std::vector<std::unique_ptr<CEvent>>;
