#pragma once

#include "CEvent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace remtest {

// When a reminder recurs: how often, and on which month, day (the weekday for Weekly, 1 = Sunday),
// hour and minute. The defaults are a daily reminder at 09:00.
struct Rule {
    Frequency frequency = FREQ_DAILY;
    std::int16_t month = 1;
    std::int16_t day = 1;
    std::int16_t hour = 9;
    std::int16_t minute = 0;
};

// An enabled reminder of the rule, due at the current moment (a new reminder's) until the model
// works its moment out.
inline std::unique_ptr<CEvent> MakeReminder(const Rule& rule) {
    auto e = std::make_unique<CEvent>();
    e->m_nFrequency = rule.frequency;
    e->m_nMonth = rule.month;
    e->m_nDay = rule.day;
    e->m_nHour = rule.hour;
    e->m_nMinute = rule.minute;
    e->m_bEnabled = true;
    return e;
}

// The same, due at a moment (seconds since 1970) already worked out.
inline std::unique_ptr<CEvent> MakeReminder(const Rule& rule, std::int64_t due) {
    auto e = MakeReminder(rule);
    e->m_time = CTimeValue(due);
    return e;
}

// A reminder named by its first message line; its wave file and program carry the name, so
// that the recorded calls say whose action ran.
struct Reminder {
    std::string name;
    std::int64_t due = 0; // seconds since 1970
    Frequency frequency = FREQ_ONETIME;
    bool enabled = true;
    bool popUp = false;
    bool beep = false;
    bool wav = false;
    bool launch = false;
    std::int16_t hour = 0;
    std::int16_t minute = 0;
};

inline std::unique_ptr<CEvent> Make(const Reminder& r) {
    auto e = std::make_unique<CEvent>();
    e->m_astrMessage = {r.name};
    e->m_time = CTimeValue(r.due);
    e->m_nFrequency = r.frequency;
    e->m_bEnabled = r.enabled;
    e->m_bPopUp = r.popUp;
    e->m_bBeep = r.beep;
    e->m_bPlayWav = r.wav;
    e->m_bLaunch = r.launch;
    e->m_strWavFile = "/snd/" + r.name + ".wav";
    e->m_strWorkDir = "/opt/";
    e->m_strProgram = r.name;
    e->m_nHour = r.hour;
    e->m_nMinute = r.minute;
    return e;
}

} // namespace remtest
