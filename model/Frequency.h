#pragma once

#include <cstdint>

// How often a reminder comes due. The settings file stores it as a 16-bit word with these values,
// which are also the positions of the Scheduled Reminder dialog's Frequency list. A word outside
// them (only from a foreign file) is kept as it is, in the record and in the file: such a
// reminder is never due and its moment never moves (IsKnownFrequency).
enum class Frequency : std::int16_t {
    FREQ_ONETIME = 0,
    FREQ_DAILY = 1,
    FREQ_WEEKLY = 2,
    FREQ_MONTHLY = 3,
    FREQ_YEARLY = 4,
};
using enum Frequency;

// The number of frequencies this program knows, the entries of the dialog's list.
inline constexpr int kFrequencyCount = 5;

constexpr bool IsKnownFrequency(Frequency f) {
    return f >= FREQ_ONETIME && f <= FREQ_YEARLY;
}

// The stored word, and the frequency a stored word or a list position stands for.
constexpr std::int16_t FrequencyWord(Frequency f) {
    return static_cast<std::int16_t>(f);
}
constexpr Frequency FrequencyOfWord(int word) {
    return static_cast<Frequency>(static_cast<std::int16_t>(word));
}
