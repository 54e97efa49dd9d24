#pragma once

#include "IReminderActions.h"

#include <QObject>

// A reminder's actions carried out by the program's services (IServices): the desktop's bell, the
// wave file on the sound thread, the program started detached. Its wave's end comes back through
// this object's thread; once it is gone, nothing comes back.
class ReminderActions final : public QObject, public IReminderActions {
    Q_OBJECT
public:
    ReminderActions() = default;
    // Stops a wave still playing.
    ~ReminderActions() override;
    ReminderActions(const ReminderActions&) = delete;
    ReminderActions& operator=(const ReminderActions&) = delete;

    void Beep() override;
    void PlayWave(const std::string& path, std::function<void()> ended) override;
    void StartProgram(const std::string& commandLine) override;
    void StopWave() override;

private:
    bool m_bPlaying = false;
};
