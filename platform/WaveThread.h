#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Plays wave files on a thread of its own, one after the other, so that a long sound holds up
// neither the clock nor the windows. The thread starts with the first sound.
class WaveThread {
public:
    // How long Stop waits for the thread. A player stuck in the kernel (a file on a hung mount)
    // cannot be stopped: it is left behind, so that the shutdown still writes the settings.
    static constexpr std::chrono::milliseconds kStopPatience{1000};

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
    // Ends the sound playing now and drops the queued ones; no Ended of theirs will be called.
    // When it returns the thread has finished, or, after kStopPatience, is left to end by itself
    // (one line on stderr says so). Play may be called again afterwards.
    void Stop();

private:
    struct Sound {
        std::string path;
        Ended ended;
    };
    // Shared with the thread, which outlives this object when it is left behind.
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable finished;
        std::deque<Sound> sounds; // guarded by mutex
        bool quit = false;        // guarded by mutex
        bool done = false;        // guarded by mutex: the thread has returned
        std::atomic<bool> stop{false};
    };
    static void Run(const std::shared_ptr<Queue>& queue, const Player& player);

    Player m_player;
    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
    std::thread m_thread;
};
