#include "WavePlayer.h"

#include "SettingsFileIo.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

// The sound libraries (libsndfile with every codec it pulls in, alsa-lib) are loaded with the
// first sound, not at start-up: most sessions never play one, and loading them cost a
// megabyte of memory and a good part of the start-up.
struct SoundApi {
    decltype(&::sf_open_fd) sf_open_fd;
    decltype(&::sf_close) sf_close;
    decltype(&::sf_strerror) sf_strerror;
    decltype(&::sf_error) sf_error;
    decltype(&::sf_readf_short) sf_readf_short;
    decltype(&::snd_lib_error_set_handler) snd_lib_error_set_handler;
    decltype(&::snd_strerror) snd_strerror;
    decltype(&::snd_pcm_open) snd_pcm_open;
    decltype(&::snd_pcm_close) snd_pcm_close;
    decltype(&::snd_pcm_nonblock) snd_pcm_nonblock;
    decltype(&::snd_pcm_set_params) snd_pcm_set_params;
    decltype(&::snd_pcm_writei) snd_pcm_writei;
    decltype(&::snd_pcm_recover) snd_pcm_recover;
    decltype(&::snd_pcm_drain) snd_pcm_drain;
    decltype(&::snd_pcm_drop) snd_pcm_drop;
};

constexpr const char* kSndfile = "libsndfile.so.1";
constexpr const char* kAlsa = "libasound.so.2";

template <typename F> bool Bind(void* library, const char* name, F& function, std::string& failure) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    if (function == nullptr) {
        failure = std::string("the sound library lacks ") + name;
        return false;
    }
    return true;
}

// alsa-lib prints its own complaints on stderr; ours is the one line the caller writes.
void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

bool Load(SoundApi& api, std::string& failure) {
    void* sndfile = ::dlopen(kSndfile, RTLD_NOW | RTLD_LOCAL);
    if (sndfile == nullptr) {
        failure = std::string("cannot load ") + kSndfile + ": " + ::dlerror();
        return false;
    }
    void* alsa = ::dlopen(kAlsa, RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        failure = std::string("cannot load ") + kAlsa + ": " + ::dlerror();
        return false;
    }
    // Both stay loaded for the program's life.
    const bool bound = Bind(sndfile, "sf_open_fd", api.sf_open_fd, failure) &&
                       Bind(sndfile, "sf_close", api.sf_close, failure) &&
                       Bind(sndfile, "sf_strerror", api.sf_strerror, failure) &&
                       Bind(sndfile, "sf_error", api.sf_error, failure) &&
                       Bind(sndfile, "sf_readf_short", api.sf_readf_short, failure) &&
                       Bind(alsa, "snd_lib_error_set_handler", api.snd_lib_error_set_handler, failure) &&
                       Bind(alsa, "snd_strerror", api.snd_strerror, failure) &&
                       Bind(alsa, "snd_pcm_open", api.snd_pcm_open, failure) &&
                       Bind(alsa, "snd_pcm_close", api.snd_pcm_close, failure) &&
                       Bind(alsa, "snd_pcm_nonblock", api.snd_pcm_nonblock, failure) &&
                       Bind(alsa, "snd_pcm_set_params", api.snd_pcm_set_params, failure) &&
                       Bind(alsa, "snd_pcm_writei", api.snd_pcm_writei, failure) &&
                       Bind(alsa, "snd_pcm_recover", api.snd_pcm_recover, failure) &&
                       Bind(alsa, "snd_pcm_drain", api.snd_pcm_drain, failure) &&
                       Bind(alsa, "snd_pcm_drop", api.snd_pcm_drop, failure);
    if (bound) {
        api.snd_lib_error_set_handler(SilentAlsaErrors);
    }
    return bound;
}

// The libraries, loaded once whichever thread plays first; null with the reason when they
// cannot be.
const SoundApi* Sound(std::string& reason) {
    static std::once_flag once;
    static SoundApi api{};
    static bool loaded = false;
    static std::string failure;
    std::call_once(once, [] { loaded = Load(api, failure); });
    if (!loaded) {
        reason = failure;
        return nullptr;
    }
    return &api;
}

struct SndfileCloser {
    const SoundApi* api;
    void operator()(SNDFILE* file) const { api->sf_close(file); }
};
struct PcmCloser {
    const SoundApi* api;
    void operator()(snd_pcm_t* pcm) const { api->snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;
using SoundFile = std::unique_ptr<SNDFILE, SndfileCloser>;

// The sound file opened for decoding, with its format in info; null, with the reason, for what is
// not a regular file, a file libsndfile cannot read or one without sound. Opened by us, never by
// the library: a FIFO or a device there must not hold the thread; libsndfile closes it.
SoundFile OpenSoundFile(const SoundApi& api, const std::string& path, SF_INFO& info, std::string& reason) {
    SettingsFileIo::ReadResult opened = SettingsFileIo::ReadResult::Ok;
    const int fd = SettingsFileIo::OpenRegularFile(path, opened, reason);
    if (fd < 0) {
        return SoundFile(nullptr, SndfileCloser{&api});
    }
    SoundFile file(api.sf_open_fd(fd, SFM_READ, &info, SF_TRUE), SndfileCloser{&api});
    if (!file) {
        reason = api.sf_strerror(nullptr);
    } else if (info.channels <= 0 || info.samplerate <= 0) {
        reason = "no sound in the file";
        file.reset();
    }
    return file;
}

// The device Play uses, opened non-blocking so that a busy device fails instead of waiting.
Pcm OpenDefaultDevice(const SoundApi& api, std::string& reason) {
    snd_pcm_t* pcm = nullptr;
    const int err = api.snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0) {
        reason = api.snd_strerror(err);
        return Pcm(nullptr, PcmCloser{&api});
    }
    return Pcm(pcm, PcmCloser{&api});
}

constexpr unsigned kLatencyMicroseconds = 200000;
constexpr sf_count_t kChunkFrames = 4096;
// A write blocks while the device's buffer is full; this many writes a second at the least keep
// a stop request from waiting long, whatever the rate.
constexpr unsigned kWritesPerSecond = 20;

} // namespace

bool WavePlayer::Play(const std::string& path, std::string& reason, const std::atomic<bool>* stop) {
    const SoundApi* api = Sound(reason);
    if (api == nullptr) {
        return false;
    }
    // The whole file is checked before the device is touched: a bad file fails at once.
    SF_INFO info{};
    const SoundFile file = OpenSoundFile(*api, path, info, reason);
    if (!file) {
        return false;
    }
    const auto channels = static_cast<unsigned>(info.channels);
    const auto rate = static_cast<unsigned>(info.samplerate);

    const Pcm pcm = OpenDefaultDevice(*api, reason);
    if (!pcm) {
        reason = "no sound device: " + reason;
        return false;
    }
    int err = api->snd_pcm_nonblock(pcm.get(), 0);
    if (err < 0) {
        reason = std::string("sound device: ") + api->snd_strerror(err);
        return false;
    }
    err = api->snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, channels,
                                  rate, 1, kLatencyMicroseconds);
    if (err < 0) {
        reason = std::string("sound device refuses the format: ") + api->snd_strerror(err);
        return false;
    }

    std::vector<short> buffer(static_cast<std::size_t>(kChunkFrames) * channels);
    const snd_pcm_uframes_t maxWrite = std::max(1U, rate / kWritesPerSecond);
    const auto stopped = [&] { return stop != nullptr && stop->load(); };
    for (;;) {
        if (stopped()) {
            api->snd_pcm_drop(pcm.get());
            reason = "stopped";
            return false;
        }
        const sf_count_t frames = api->sf_readf_short(file.get(), buffer.data(), kChunkFrames);
        if (frames <= 0) {
            break;
        }
        const short* data = buffer.data();
        auto left = static_cast<snd_pcm_uframes_t>(frames);
        while (left > 0 && !stopped()) {
            const snd_pcm_sframes_t written = api->snd_pcm_writei(pcm.get(), data, std::min(left, maxWrite));
            if (written < 0) {
                // An underrun (the thread was held up) or a suspend is recovered; anything
                // else ends the sound.
                const int recovered = api->snd_pcm_recover(pcm.get(), static_cast<int>(written), 1);
                if (recovered < 0) {
                    reason = std::string("sound device: ") + api->snd_strerror(recovered);
                    return false;
                }
                continue;
            }
            const auto done = static_cast<snd_pcm_uframes_t>(written);
            left -= done;
            data += done * channels;
        }
    }
    if (api->sf_error(file.get()) != SF_ERR_NO_ERROR) {
        reason = api->sf_strerror(file.get());
        api->snd_pcm_drain(pcm.get());
        return false;
    }
    err = api->snd_pcm_drain(pcm.get());
    if (err < 0) {
        reason = std::string("sound device: ") + api->snd_strerror(err);
        return false;
    }
    return true;
}

bool WavePlayer::DefaultDeviceOpens(std::string& reason) {
    const SoundApi* api = Sound(reason);
    return api != nullptr && OpenDefaultDevice(*api, reason) != nullptr;
}

bool WavePlayer::Decodes(const std::string& path, std::string& reason) {
    const SoundApi* api = Sound(reason);
    if (api == nullptr) {
        return false;
    }
    SF_INFO info{};
    return OpenSoundFile(*api, path, info, reason) != nullptr;
}
