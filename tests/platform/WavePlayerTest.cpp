/*
 * Plays generated wave files through alsa-lib and compares what reaches the device with the
 * samples that were written. The fixture makes the ALSA "default" device a file writer over a null
 * sink, so no sound hardware is needed. The configuration and the capture path travel through
 * environment variables, which have to be set before the playback that uses them. The first tests
 * call WavePlayer directly; the last two go through RealServices and also check its stderr line
 * and the callbacks of background sounds.
 */
#include "WavePlayer.h"
#include "EnvironmentScope.h"
#include "RealServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Appends the low bytes of value, lowest first whatever the byte order of the machine: 0x1234 in 2
// bytes becomes 34 12. Bytes above the given count are dropped.
void PutLE(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

// A canonical 16-bit PCM RIFF/WAVE file; the sample bytes are returned for comparison.
std::vector<char> WriteWave(const std::string& path, int channels, int rate, int frames) {
    std::vector<char> data;
    for (int f = 0; f < frames; ++f) {
        for (int ch = 0; ch < channels; ++ch) {
            // Distinct, sign-changing values in every frame and channel.
            const auto sample = static_cast<std::int16_t>((f * 37 + ch * 1000) % 65536 - 32768);
            // The unsigned cast keeps the bit pattern of a negative sample. Frame 0 of channel 0
            // is -32768, which is 0x8000 and goes out as 00 80.
            PutLE(data, static_cast<std::uint16_t>(sample), 2);
        }
    }
    std::vector<char> file;
    const auto dataSize = static_cast<std::uint32_t>(data.size());
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows this field: the 44 header bytes less the first 8, plus the
    // samples. One mono frame gives 38.
    PutLE(file, 36 + dataSize, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(file, 16, 4);
    PutLE(file, 1, 2); // PCM
    PutLE(file, static_cast<std::uint32_t>(channels), 2);
    PutLE(file, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame, must agree with the fields before them: stereo at
    // 8000 Hz gives 32000 and 4.
    PutLE(file, static_cast<std::uint32_t>(rate * channels * 2), 4);
    PutLE(file, static_cast<std::uint32_t>(channels * 2), 2);
    PutLE(file, 16, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    PutLE(file, dataSize, 4);
    file.insert(file.end(), data.begin(), data.end());
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a caller plays it.
    std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    return data;
}

// A file that is missing gives an empty vector, which CapturedEquals then reports as 0 bytes
// captured.
std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each case gets its own ALSA configuration: alsa-lib reads ALSA_CONFIG_PATH when its
// global configuration is (re)loaded, so that is dropped before and after.
class WavePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        snd_config_update_free_global();
    }
    void TearDown() override { snd_config_update_free_global(); }

    std::string Dir() const { return dir.path().toStdString(); }
    std::string Capture() const { return Dir() + "/capture.raw"; }

    // "default" writes every sample it is given to the capture file, over the null sink.
    std::string CaptureConfig() const {
        const std::string path = Dir() + "/capture.conf";
        // The capture path is taken from the environment when alsa-lib evaluates this text.
        // Without VARNOLET_TEST_CAPTURE the samples go to /dev/null, so a test that compares them
        // must set it first.
        std::ofstream(path)
            << "pcm.!default {\n"
               "  type file\n"
               "  slave.pcm { type null }\n"
               "  file { @func getenv vars [ VARNOLET_TEST_CAPTURE ] default \"/dev/null\" }\n"
               "  format \"raw\"\n"
               "}\n";
        return path;
    }

    // Each test has its own folder, removed with the fixture together with the waves,
    // configurations and captures in it.
    QTemporaryDir dir;
};

// Samples equal the file's, possibly followed by the silence that fills the last period.
::testing::AssertionResult CapturedEquals(const std::vector<char>& captured,
                                          const std::vector<char>& expected) {
    if (captured.size() < expected.size()) {
        return ::testing::AssertionFailure()
               << "captured " << captured.size() << " bytes, the file has " << expected.size();
    }
    for (std::size_t i = 0; i < captured.size(); ++i) {
        // Past the end of the file's samples only zero bytes pass: the 2 bytes of a single mono
        // frame may be followed by silence, but not by a stray sample.
        const char want = i < expected.size() ? expected[i] : '\0';
        if (captured[i] != want) {
            return ::testing::AssertionFailure()
                   << "byte " << i << " is " << int(captured[i]) << ", expected " << int(want);
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(WavePlayerTest, PlaysEverySampleToTheEnd) {
    // The cases give 80000, 1554 and 2 bytes of samples, from a long sound down to the shortest
    // one that has any.
    const struct {
        const char* name;
        int channels;
        int rate;
        int frames;
    } cases[] = {
        {"stereo 8 kHz", 2, 8000, 20000}, {"mono 22.05 kHz", 1, 22050, 777}, {"one frame", 1, 11025, 1}};
    const EnvironmentScope config("ALSA_CONFIG_PATH", CaptureConfig());
    for (const auto& c : cases) {
        const std::string wave = Dir() + "/sound.wav";
        const std::vector<char> samples = WriteWave(wave, c.channels, c.rate, c.frames);
        // The cases share one capture path, so the old file goes first; otherwise a case that
        // wrote nothing could be compared with bytes of the case before.
        std::remove(Capture().c_str());
        snd_config_update_free_global();
        const EnvironmentScope capture("VARNOLET_TEST_CAPTURE", Capture());
        std::string reason;
        EXPECT_TRUE(WavePlayer::Play(wave, reason)) << c.name << ": " << reason;
        EXPECT_TRUE(CapturedEquals(ReadBytes(Capture()), samples)) << c.name;
    }
}

TEST_F(WavePlayerTest, WhatIsNoSoundFailsWithoutTouchingTheDevice) {
    const EnvironmentScope config("ALSA_CONFIG_PATH", CaptureConfig());
    const EnvironmentScope capture("VARNOLET_TEST_CAPTURE", Capture());
    const std::string text = Dir() + "/readme.wav";
    std::ofstream(text) << "This is not a sound at all, only some text in a file.\n";
    const std::string empty = Dir() + "/empty.wav";
    // The braces make a temporary that creates the file. With parentheses the line would declare a
    // variable named empty instead.
    std::ofstream{empty};
    // Wrong content, no content, no file and a folder: each must return false and also give a
    // reason.
    for (const std::string& path : {text, empty, Dir() + "/missing.wav", Dir()}) {
        std::string reason;
        EXPECT_FALSE(WavePlayer::Play(path, reason)) << path;
        EXPECT_FALSE(reason.empty()) << path;
    }
    // No default sound in place of a file that fails: the device was never opened.
    EXPECT_NE(access(Capture().c_str(), F_OK), 0);
}

TEST_F(WavePlayerTest, NoDeviceFailsAtOnce) {
    const std::string wave = Dir() + "/sound.wav";
    WriteWave(wave, 1, 8000, 100);
    const struct {
        const char* name;
        const char* config;
    } cases[] = {{"nonexistent card", "pcm.!default { type hw card 57 device 0 }\n"},
                 {"unknown plugin", "pcm.!default { type varnolet_no_such_plugin }\n"},
                 {"no default at all", "# nothing\n"}};
    for (const auto& c : cases) {
        const std::string path = Dir() + "/nodevice.conf";
        std::ofstream(path) << c.config;
        const EnvironmentScope config("ALSA_CONFIG_PATH", path);
        // Each case rewrites the same configuration path, so the loaded configuration is dropped
        // to make alsa-lib read the new text.
        snd_config_update_free_global();
        std::string reason;
        testing::internal::CaptureStderr();
        const bool played = WavePlayer::Play(wave, reason);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(played) << c.name;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; what follows the prefix is left open.
        EXPECT_EQ(reason.rfind("no sound device", 0), 0U) << c.name << ": " << reason;
        EXPECT_EQ(err, "") << c.name << ": alsa-lib's own messages are kept quiet";
    }
}

// The user interface stays silent about a sound that fails: one line on stderr says it.
TEST_F(WavePlayerTest, ServiceSaysOneLineWhenASoundFails) {
    const EnvironmentScope config("ALSA_CONFIG_PATH", CaptureConfig());
    const std::string missing = Dir() + "/missing.wav";
    RealServices services;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(services.PlayWave(QString::fromStdString(missing)));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("varnolet: cannot play " + missing + ": ", 0), 0U) << err;
    // The first newline must be the last character, so a second line fails. Empty output would
    // pass here, since npos equals 0 - 1, but the prefix check above rejects it.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// In the background the sound plays whole on the sound thread, and the caller hears of its end
// through its own event loop; a failure is the same one line on stderr, and nobody is told of a
// sound whose context has gone.
TEST_F(WavePlayerTest, BackgroundSoundPlaysWholeAndItsEndComesThroughTheEventLoop) {
    const EnvironmentScope config("ALSA_CONFIG_PATH", CaptureConfig());
    const EnvironmentScope capture("VARNOLET_TEST_CAPTURE", Capture());
    const std::string wave = Dir() + "/sound.wav";
    const std::vector<char> samples = WriteWave(wave, 2, 8000, 4000);
    const std::string missing = Dir() + "/missing.wav";
    RealServices services;
    QObject context;
    std::vector<std::string> ended;
    testing::internal::CaptureStderr();
    services.PlayWaveInBackground(QString::fromStdString(wave), &context,
                                  [&](bool played) { ended.push_back(played ? "played" : "failed"); });
    // Asked for while the first sound may still be playing. The expected order, played and then
    // failed, shows that the quick failure does not overtake it.
    services.PlayWaveInBackground(QString::fromStdString(missing), &context,
                                  [&](bool played) { ended.push_back(played ? "played" : "failed"); });
    EXPECT_TRUE(ended.empty()) << "told before the event loop ran";
    QElapsedTimer timer;
    timer.start();
    // Ends as soon as both callbacks have come; the ten seconds only keep a lost callback from
    // hanging the test.
    while (ended.size() < 2 && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ended, (std::vector<std::string>{"played", "failed"}));
    // Compared before the next playback starts, because that one uses the same capture file.
    EXPECT_TRUE(CapturedEquals(ReadBytes(Capture()), samples));
    EXPECT_EQ(err.rfind("varnolet: cannot play " + missing + ": ", 0), 0U) << err;

    auto gone = std::make_unique<QObject>();
    bool told = false;
    services.PlayWaveInBackground(QString::fromStdString(wave), gone.get(), [&](bool) { told = true; });
    // The context goes right after the request and before any event is processed, so a callback
    // already queued for it must be dropped as well.
    gone.reset();
    timer.restart();
    // A callback that must not come gives nothing to wait for, so the loop runs its full half
    // second.
    while (timer.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(told);
}

} // namespace
