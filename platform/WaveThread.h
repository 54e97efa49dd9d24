#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Plays wave files on a thread of its own, one after the other, so that a long sound holds up
// neither the clock nor the windows. The thread starts with the first sound.
class WaveThread {
public:
    // Plays path to its end, or until stop is set; false with the reason when it does not play.
    using Player =
        std::function<bool(const std::string& path, std::string& reason, const std::atomic<bool>& stop)>;
    // Told on the sound thread once a sound has ended or failed (never for a stopped one).
    using Ended = std::function<void(bool played, const std::string& reason)>;

    // The player is WavePlayer::Play unless a test gives its own.
    explicit WaveThread(Player player = {});
    // Stops.
    ~WaveThread();
    WaveThread(const WaveThread&) = delete;
    WaveThread& operator=(const WaveThread&) = delete;

    // Queues a sound behind the one playing, if any.
    void Play(std::string path, Ended ended);
    // Ends the sound playing now at once and drops the queued ones; when it returns, the thread
    // has finished and no Ended of theirs will be called. Play may be called again afterwards.
    void Stop();

private:
    struct Sound {
        std::string path;
        Ended ended;
    };
    void Run();

    Player m_player;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Sound> m_sounds; // guarded by m_mutex
    bool m_bQuit = false;       // guarded by m_mutex
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
