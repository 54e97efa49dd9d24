#pragma once

#include <atomic>
#include <string>

// Plays a sound file to its end through ALSA's "default" device, which desktop sound servers
// take over. Plain C++ over libsndfile and alsa-lib, so that it is tested on its own; the two
// libraries are loaded with the first call (from any thread), and missing ones are a failure.
class WavePlayer {
public:
    // Blocks until the last sample has been played (drained). A file that cannot be opened or
    // decoded, or a device that cannot be opened, fails at once with the reason in `reason`.
    // Nothing is played in place of a file that fails.
    // With stop, setting it from another thread ends the sound within a tenth of a second or so:
    // what is still buffered is dropped, and Play fails with the reason "stopped".
    static bool Play(const std::string& path, std::string& reason, const std::atomic<bool>* stop = nullptr);

    // Whether path is a sound file that Play can decode (a regular file with sound in it), with
    // the reason when it is not. No device is touched: for checking a file before it is kept.
    static bool Decodes(const std::string& path, std::string& reason);

    // Whether the device Play uses opens now, with alsa-lib's reason when it does not.
    static bool DefaultDeviceOpens(std::string& reason);
};
