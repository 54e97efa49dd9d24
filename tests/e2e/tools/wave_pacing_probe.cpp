// wave_pacing_probe FILE.wav
// Plays FILE.wav with the program's own WavePlayer and prints one line:
//   "played ok=1 ms=N"  or  "played ok=0 ms=N reason=..."
// N is the time Play took (monotonic clock, milliseconds), so that a test can show that the
// player returns only once the sound has been heard. Exit status 0 when it played, 1 when it
// failed, 2 on a usage error.
#include "WavePlayer.h"

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: wave_pacing_probe FILE.wav\n", stderr);
        return 2;
    }
    std::string reason;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = WavePlayer::Play(argv[1], reason);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const auto ms = static_cast<long long>(elapsed.count());
    if (ok) {
        std::printf("played ok=1 ms=%lld\n", ms);
    } else {
        std::printf("played ok=0 ms=%lld reason=%s\n", ms, reason.c_str());
    }
    return ok ? 0 : 1;
}
