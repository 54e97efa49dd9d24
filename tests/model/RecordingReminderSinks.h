#pragma once

#include "CEvent.h"
#include "IReminderActions.h"
#include "IReminderPopup.h"
#include "IReminderStore.h"
#include "PendingPopups.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

// Doubles of the reminder scheduler's store and sinks that write down, in one shared list of
// lines, what the scheduler asked for and in which order:
//   "SaveReminders", "SavePending <first line>|<first line>*|..." (a '*' marks a reminder whose
//   actions are still due; "(none)" when nothing waits), "Show <first line>", "Hide", "Beep",
//   "PlayWave <path>", "StartProgram <command line>", "StopWave".
// A wave ends at once unless holdWaves is set; then EndWave() ends the one playing.
namespace remsinks {

inline std::string FirstLine(const CEvent& e) {
    return e.m_astrMessage.empty() ? std::string() : e.m_astrMessage.front();
}

struct Recorder {
    std::vector<std::string> calls;
    // Called after each line is written down, e.g. to look at the state at that moment.
    std::function<void(const std::string&)> onCall;

    void Record(std::string line) {
        calls.push_back(std::move(line));
        if (onCall) {
            onCall(calls.back());
        }
    }
    // The lines that start with prefix.
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            if (c.rfind(prefix, 0) == 0) {
                out.push_back(c);
            }
        }
        return out;
    }
};

class Store final : public IReminderStore {
public:
    explicit Store(Recorder& r) : m_r(r) {}
    void SaveReminders() override { m_r.Record("SaveReminders"); }
    void SavePending(std::span<const PendingPopups::Entry> waiting) override {
        std::string line;
        for (const PendingPopups::Entry& e : waiting) {
            line += (line.empty() ? "" : "|") + FirstLine(*e.reminder) + (e.actionsDue ? "*" : "");
        }
        m_r.Record("SavePending " + (line.empty() ? std::string("(none)") : line));
    }

private:
    Recorder& m_r;
};

class Popup final : public IReminderPopup {
public:
    explicit Popup(Recorder& r) : m_r(r) {}
    void ShowReminder(const CEvent& reminder) override {
        shown = FirstLine(reminder);
        m_r.Record("Show " + shown);
    }
    void HideReminder() override {
        shown.clear();
        m_r.Record("Hide");
    }
    std::string shown; // empty while hidden

private:
    Recorder& m_r;
};

class Actions final : public IReminderActions {
public:
    explicit Actions(Recorder& r) : m_r(r) {}
    void Beep() override { m_r.Record("Beep"); }
    void PlayWave(const std::string& path, std::function<void()> ended) override {
        m_r.Record("PlayWave " + path);
        if (holdWaves) {
            m_ended = std::move(ended);
        } else {
            ended();
        }
    }
    void StartProgram(const std::string& commandLine) override { m_r.Record("StartProgram " + commandLine); }
    void StopWave() override {
        m_r.Record("StopWave");
        m_ended = nullptr;
    }
    // The held wave ends; false when none plays.
    bool EndWave() {
        if (!m_ended) {
            return false;
        }
        auto ended = std::move(m_ended);
        m_ended = nullptr;
        ended();
        return true;
    }
    bool Playing() const { return static_cast<bool>(m_ended); }
    bool holdWaves = false;

private:
    Recorder& m_r;
    std::function<void()> m_ended;
};

} // namespace remsinks
