/*
 * Passes a reminder's actions on to Services(), with one flag, m_bPlaying, so that StopWave, which
 * the destructor also runs, stops background sound only while a wave started here is unfinished.
 */
#include "ReminderActions.h"

#include "IServices.h"
#include "Text.h"

#include <utility>

ReminderActions::~ReminderActions() {
    StopWave();
}

void ReminderActions::Beep() {
    Services().Beep();
}

void ReminderActions::PlayWave(const std::string& path, std::function<void()> ended) {
    m_bPlaying = true;
    Services().PlayWaveInBackground(ToQString(path), this, [this, ended = std::move(ended)](bool /*played*/) {
        // Cleared before ended runs, so that a wave started from within it keeps its flag.
        m_bPlaying = false;
        ended();
    });
}

void ReminderActions::StartProgram(const std::string& commandLine) {
    Services().StartProgram(ToQString(commandLine));
}

void ReminderActions::StopWave() {
    if (m_bPlaying) {
        m_bPlaying = false;
        Services().StopBackgroundWaves();
    }
}
