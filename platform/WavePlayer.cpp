#include "WavePlayer.h"

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// alsa-lib prints its own complaints on stderr; ours is the one line the caller writes.
void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

void InstallSilentAlsaErrors() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(SilentAlsaErrors); });
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};

// The device Play uses, opened non-blocking so that a busy device fails instead of waiting.
std::unique_ptr<snd_pcm_t, PcmCloser> OpenDefaultDevice(std::string& reason) {
    InstallSilentAlsaErrors();
    snd_pcm_t* pcm = nullptr;
    const int err = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0) {
        reason = snd_strerror(err);
        return nullptr;
    }
    return std::unique_ptr<snd_pcm_t, PcmCloser>(pcm);
}

constexpr unsigned kLatencyMicroseconds = 200000;
constexpr sf_count_t kChunkFrames = 4096;
// A write blocks while the device's buffer is full; this many writes a second at the least keep
// a stop request from waiting long, whatever the rate.
constexpr unsigned kWritesPerSecond = 20;

} // namespace

bool WavePlayer::Play(const std::string& path, std::string& reason, const std::atomic<bool>* stop) {
    // The whole file is checked before the device is touched: a bad file fails at once.
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        reason = sf_strerror(nullptr);
        return false;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        reason = "no sound in the file";
        return false;
    }
    const auto channels = static_cast<unsigned>(info.channels);
    const auto rate = static_cast<unsigned>(info.samplerate);

    const std::unique_ptr<snd_pcm_t, PcmCloser> pcm = OpenDefaultDevice(reason);
    if (!pcm) {
        reason = "no sound device: " + reason;
        return false;
    }
    int err = snd_pcm_nonblock(pcm.get(), 0);
    if (err < 0) {
        reason = std::string("sound device: ") + snd_strerror(err);
        return false;
    }
    err = snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, channels, rate, 1,
                             kLatencyMicroseconds);
    if (err < 0) {
        reason = std::string("sound device refuses the format: ") + snd_strerror(err);
        return false;
    }

    std::vector<short> buffer(static_cast<std::size_t>(kChunkFrames) * channels);
    const snd_pcm_uframes_t maxWrite = std::max(1U, rate / kWritesPerSecond);
    const auto stopped = [&] { return stop != nullptr && stop->load(); };
    for (;;) {
        if (stopped()) {
            snd_pcm_drop(pcm.get());
            reason = "stopped";
            return false;
        }
        const sf_count_t frames = sf_readf_short(file.get(), buffer.data(), kChunkFrames);
        if (frames <= 0) {
            break;
        }
        const short* data = buffer.data();
        auto left = static_cast<snd_pcm_uframes_t>(frames);
        while (left > 0 && !stopped()) {
            const snd_pcm_sframes_t written = snd_pcm_writei(pcm.get(), data, std::min(left, maxWrite));
            if (written < 0) {
                // An underrun (the thread was held up) or a suspend is recovered; anything
                // else ends the sound.
                const int recovered = snd_pcm_recover(pcm.get(), static_cast<int>(written), 1);
                if (recovered < 0) {
                    reason = std::string("sound device: ") + snd_strerror(recovered);
                    return false;
                }
                continue;
            }
            const auto done = static_cast<snd_pcm_uframes_t>(written);
            left -= done;
            data += done * channels;
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        reason = sf_strerror(file.get());
        snd_pcm_drain(pcm.get());
        return false;
    }
    err = snd_pcm_drain(pcm.get());
    if (err < 0) {
        reason = std::string("sound device: ") + snd_strerror(err);
        return false;
    }
    return true;
}

bool WavePlayer::DefaultDeviceOpens(std::string& reason) {
    return OpenDefaultDevice(reason) != nullptr;
}
