/*
 * Plays queued sounds in order on one worker thread, which the first Play starts and Stop ends;
 * m_mutex guards the queue and m_bQuit, while m_stop is handed to the player to cut a sound short.
 */
#include "WaveThread.h"

#include "WavePlayer.h"

#include <utility>

WaveThread::WaveThread(Player player) : m_player(std::move(player)) {
    if (!m_player) {
        m_player = [](const std::string& path, std::string& reason, const std::atomic<bool>& stop) {
            return WavePlayer::Play(path, reason, &stop);
        };
    }
}

WaveThread::~WaveThread() {
    Stop();
}

void WaveThread::Play(std::string path, Ended ended) {
    const std::lock_guard lock(m_mutex);
    m_sounds.push_back({std::move(path), std::move(ended)});
    // Also true after Stop has joined, so a later Play starts a new thread.
    if (!m_thread.joinable()) {
        m_thread = std::thread(&WaveThread::Run, this);
    }
    m_wake.notify_one();
}

void WaveThread::Stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_sounds.clear();
        m_bQuit = true;
        m_stop = true;
    }
    m_wake.notify_one();
    // Joined without the lock, which Run needs to see m_bQuit.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    const std::lock_guard lock(m_mutex);
    // Cleared only once the thread is gone; otherwise Run could miss them.
    m_bQuit = false;
    m_stop = false;
}

void WaveThread::Run() {
    for (;;) {
        Sound sound;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bQuit || !m_sounds.empty(); });
            if (m_bQuit) {
                return;
            }
            sound = std::move(m_sounds.front());
            m_sounds.pop_front();
        }
        std::string reason;
        // Played unlocked, so that Play can queue and Stop can interrupt meanwhile.
        const bool played = m_player(sound.path, reason, m_stop);
        if (m_stop) {
            return; // stopped: nobody waits for this one any more
        }
        if (sound.ended) {
            sound.ended(played, reason);
        }
    }
}
