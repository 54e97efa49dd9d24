#include "WaveThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A player that "plays" until it is let go or stopped, and writes down what happened.
class FakePlayer {
public:
    bool Play(const std::string& path, std::string& reason, const std::atomic<bool>& stop) {
        std::unique_lock lock(m_mutex);
        m_log.push_back("start " + path);
        m_changed.notify_all();
        // The stop flag is the thread's own: looked at again every few milliseconds.
        while (!stop && m_release == 0) {
            m_changed.wait_for(lock, 5ms);
        }
        if (stop) {
            m_log.push_back("stopped " + path);
            reason = "stopped";
            return false;
        }
        --m_release;
        m_log.push_back("end " + path);
        reason = path == "bad" ? "no such file" : "";
        return path != "bad";
    }
    // Lets the playing sound end.
    void Release() {
        const std::lock_guard lock(m_mutex);
        ++m_release;
        m_changed.notify_all();
    }
    // Waits until the log has n lines.
    std::vector<std::string> WaitFor(std::size_t n) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 5s, [&] { return m_log.size() >= n; });
        return m_log;
    }
    void Note(const std::string& line) {
        const std::lock_guard lock(m_mutex);
        m_log.push_back(line);
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_log;
    int m_release = 0;
};

class WaveThreadTest : public ::testing::Test {
protected:
    FakePlayer m_player;
    WaveThread m_thread{[this](const std::string& p, std::string& r, const std::atomic<bool>& s) {
        return m_player.Play(p, r, s);
    }};
    WaveThread::Ended Told(const std::string& name) {
        return [this, name](bool played, const std::string& reason) {
            m_player.Note("told " + name + (played ? " played" : " failed: " + reason));
        };
    }
};

// Play returns at once; the sounds play one after the other, each told when it has ended.
TEST_F(WaveThreadTest, SoundsPlayOneAfterTheOtherWithoutHoldingTheCaller) {
    const auto before = std::chrono::steady_clock::now();
    m_thread.Play("a", Told("a"));
    m_thread.Play("bad", Told("bad"));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s) << "Play waited for the sound";
    EXPECT_EQ(m_player.WaitFor(1), std::vector<std::string>{"start a"}) << "the second must wait";
    m_player.Release();
    m_player.WaitFor(3);
    m_player.Release();
    EXPECT_EQ(m_player.WaitFor(6), (std::vector<std::string>{"start a", "end a", "told a played", "start bad",
                                                             "end bad", "told bad failed: no such file"}));
}

// A stop ends the playing sound at once, drops the queued ones and tells nobody.
TEST_F(WaveThreadTest, StopEndsThePlayingSoundAtOnceAndTellsNobody) {
    m_thread.Play("long", Told("long"));
    m_thread.Play("queued", Told("queued"));
    m_player.WaitFor(1);
    const auto before = std::chrono::steady_clock::now();
    m_thread.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_EQ(m_player.WaitFor(2), (std::vector<std::string>{"start long", "stopped long"}));

    // And it plays again afterwards.
    m_thread.Play("again", Told("again"));
    m_player.WaitFor(3);
    m_player.Release();
    EXPECT_EQ(m_player.WaitFor(5), (std::vector<std::string>{"start long", "stopped long", "start again",
                                                             "end again", "told again played"}));
}

// A player stuck where no stop reaches it (an open on a hung mount): Stop gives up on it after a
// bounded wait, so that the shutdown goes on, and the next sound still plays.
TEST(WaveThreadStuck, StopDoesNotWaitWithoutBoundForAPlayerThatNeverReturns) {
    std::promise<void> unstick;
    std::shared_future<void> stuck = unstick.get_future().share();
    FakePlayer after;
    WaveThread thread([stuck, &after](const std::string& p, std::string& r, const std::atomic<bool>& s) {
        if (p == "fifo") {
            stuck.wait(); // deaf to the stop flag
            return false;
        }
        return after.Play(p, r, s);
    });
    // Shared: the thread left behind may outlive this test.
    const auto told = std::make_shared<std::atomic<int>>(0);
    thread.Play("fifo", [told](bool, const std::string&) { ++*told; });
    auto stopping = std::async(std::launch::async, [&thread] { thread.Stop(); });
    ASSERT_EQ(stopping.wait_for(WaveThread::kStopPatience + 10s), std::future_status::ready)
        << "Stop waits for the stuck player";

    thread.Play("next", {});
    EXPECT_EQ(after.WaitFor(1), std::vector<std::string>{"start next"}) << "a sound after the stuck one";
    unstick.set_value();
    thread.Stop();
    std::this_thread::sleep_for(100ms); // the thread left behind returns now
    EXPECT_EQ(*told, 0) << "the stuck sound is told to nobody once it returns";
}

} // namespace
