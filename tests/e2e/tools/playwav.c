/* playwav FILE.wav: play a sound file through ALSA's "default" pcm and return after it
 * has drained. Harness tool: with ALSA_CONFIG_PATH=alsa/capture.conf it proves that the
 * capture configuration records exactly the samples a player writes.
 * Exit status: 0 played, 1 cannot read the file, 2 no sound device or playback failed. */
#include <alsa/asoundlib.h>
#include <sndfile.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: playwav FILE.wav\n");
        return 1;
    }
    SF_INFO info = {0};
    SNDFILE* f = sf_open(argv[1], SFM_READ, &info);
    if (!f) {
        fprintf(stderr, "playwav: %s: %s\n", argv[1], sf_strerror(NULL));
        return 1;
    }
    snd_pcm_t* pcm = NULL;
    int err = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
    if (err >= 0)
        err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                                 (unsigned)info.channels, (unsigned)info.samplerate, 1, 200000);
    if (err < 0) {
        fprintf(stderr, "playwav: default pcm: %s\n", snd_strerror(err));
        if (pcm)
            snd_pcm_close(pcm);
        sf_close(f);
        return 2;
    }
    enum { FRAMES = 4096 };
    short* buf = malloc(sizeof(short) * FRAMES * (size_t)info.channels);
    long total = 0;
    sf_count_t n;
    while (buf && (n = sf_readf_short(f, buf, FRAMES)) > 0) {
        sf_count_t done = 0;
        while (done < n) {
            snd_pcm_sframes_t w =
                snd_pcm_writei(pcm, buf + done * info.channels, (snd_pcm_uframes_t)(n - done));
            if (w < 0)
                w = snd_pcm_recover(pcm, (int)w, 0);
            if (w < 0) {
                fprintf(stderr, "playwav: write: %s\n", snd_strerror((int)w));
                free(buf);
                snd_pcm_close(pcm);
                sf_close(f);
                return 2;
            }
            done += w;
        }
        total += (long)n;
    }
    snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
    sf_close(f);
    free(buf);
    printf("played %ld frames\n", total);
    return 0;
}
