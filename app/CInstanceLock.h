#pragma once

#include <string>

// The one-copy lock: an advisory lock (flock) on "<settings file>.lock", held for the program's
// whole life. The kernel drops it when the process ends however it ends, so a copy killed with
// SIGKILL never blocks the next start, and no two processes can ever write one settings file.
class CInstanceLock {
public:
    enum class Result {
        Acquired,      // this process is the running copy
        HeldElsewhere, // another process holds it: a copy runs for this settings file
        Unavailable,   // no lock file could be opened (reason says why)
    };

    CInstanceLock() = default;
    ~CInstanceLock(); // releases the lock
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // The settings file's path with its folder's symbolic links and "." resolved, so that every
    // way of naming the folder leads to one lock and one socket; a settings file that is itself a
    // link keeps its own name, and its lock is beside it. The path itself when its folder does
    // not exist.
    static std::string CanonicalPath(const std::string& settingsPath);
    static std::string LockPathFor(const std::string& canonicalSettingsPath);

    // Takes the lock without waiting; the holder's process id is written into the lock file.
    Result Acquire(const std::string& canonicalSettingsPath, std::string& reason);
    bool Held() const { return m_fd >= 0; }

    // Whether some process holds the lock now (for --check), and its process id when it said so.
    static bool IsHeld(const std::string& canonicalSettingsPath, long& pid);

private:
    int m_fd = -1;
};
