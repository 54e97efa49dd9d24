/*
 * Runs a blocking player on one worker thread that takes sounds in order from a queue under a
 * mutex. Play appends a sound and wakes the worker; Stop raises the flags, waits a bounded time
 * and then puts a fresh queue in place. The worker has its own reference to the queue and its own
 * copy of the player, so it never touches the WaveThread object.
 */
#include "WaveThread.h"

#include "StderrLine.h"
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
    const std::lock_guard lock(m_queue->mutex);
    m_queue->sounds.push_back({std::move(path), std::move(ended)});
    // After Stop the thread is joined or detached, neither of which is joinable, so the next sound
    // starts a new one.
    if (!m_thread.joinable()) {
        m_thread = std::thread(&WaveThread::Run, m_queue, m_player);
    }
    m_queue->wake.notify_one();
}

void WaveThread::Stop() {
    Queue& queue = *m_queue;
    {
        const std::lock_guard lock(queue.mutex);
        queue.sounds.clear();
        queue.quit = true;
        // quit ends a worker that waits for a sound; stop reaches one inside the player, which
        // reads it without the mutex.
        queue.stop = true;
    }
    queue.wake.notify_one();
    if (m_thread.joinable()) {
        bool ended = false;
        {
            std::unique_lock lock(queue.mutex);
            ended = queue.finished.wait_for(lock, kStopPatience, [&queue] { return queue.done; });
        }
        if (ended) {
            m_thread.join();
        } else {
            SayOnStderr("the sound does not stop (its file does not answer); not waited for");
            m_thread.detach();
        }
    }
    // A thread left behind keeps the queue it had; the next sound gets a thread and queue of its own.
    m_queue = std::make_shared<Queue>();
}

void WaveThread::Run(const std::shared_ptr<Queue>& queue, const Player& player) {
    for (;;) {
        Sound sound;
        {
            std::unique_lock lock(queue->mutex);
            queue->wake.wait(lock, [&queue] { return queue->quit || !queue->sounds.empty(); });
            if (queue->quit) {
                break;
            }
            // Taken out under the lock but played without it, so Play and Stop never wait for a
            // sound.
            sound = std::move(queue->sounds.front());
            queue->sounds.pop_front();
        }
        std::string reason;
        const bool played = player(sound.path, reason, queue->stop);
        if (queue->stop) {
            break; // stopped: nobody waits for this one any more
        }
        if (sound.ended) {
            sound.ended(played, reason);
        }
    }
    const std::lock_guard lock(queue->mutex);
    queue->done = true;
    queue->finished.notify_all();
}
