#pragma once

#include <functional>
#include <string>

// The actions of a fired reminder that reach outside the program. Failures are quiet here (the
// implementation says one line on stderr); the scheduler carries on either way.
class IReminderActions {
public:
    virtual ~IReminderActions() = default;
    virtual void Beep() = 0;
    // Starts playing a wave file to its end without holding the caller; ended is called on the
    // caller's thread once it has ended or failed, possibly before PlayWave returns.
    virtual void PlayWave(const std::string& path, std::function<void()> ended) = 0;
    // Starts a command line; does not wait for the program.
    virtual void StartProgram(const std::string& commandLine) = 0;
    // Stops the wave playing now at once; its ended is never called afterwards.
    virtual void StopWave() = 0;
};
