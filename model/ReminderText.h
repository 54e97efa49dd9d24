#pragma once

#include "CEvent.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// How a reminder reads on the command line, in both directions. The schedule ("the when"):
//   once Dec 31 23:59     daily 07:30     weekly Thursday 18:00
//   monthly day 31 09:00  yearly Feb 29 08:00
// Month and weekday names are English, as the dialogs show them, and are read in any case, whole
// or by their first three letters.
namespace ReminderText {

// "once", "daily", "weekly", "monthly", "yearly"; "frequency N" for a value the program does not
// know (a foreign settings file).
std::string FrequencyName(Frequency frequency);

// The schedule of e in the form above.
std::string When(const CEvent& e);

// Reads a schedule in the form above into e's frequency, month, day, hour and minute, leaving
// every other field alone. False, with one line saying what is wrong in reason, for anything else;
// e is then unchanged.
bool ParseWhen(std::string_view when, CEvent& e, std::string& reason);

// The actions that are on, in the order they run: "popup", "beep", "wav", "run".
std::vector<std::string> Actions(const CEvent& e);

// Why a text is refused: "the message has characters the settings file cannot keep: 中" (what
// names the text, lost holds the characters).
std::string CannotKeep(std::string_view what, std::string_view lost);

// "Mon", "Jan": the English short names (weekday 1 = Sunday, month 1 = January).
std::string ShortWeekday(int weekday);
std::string ShortMonth(int month);

// "07:30": a clock reading with two digits each.
std::string ClockReading(int hour, int minute);

// A local moment as the command line shows it: "Thu Dec 24 2026 07:30".
std::string LocalMoment(CTimeValue t);
// The same of a local reading (localtime_r's).
std::string LocalReading(const std::tm& tm);

} // namespace ReminderText
