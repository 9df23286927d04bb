// audio.cpp - wave playback through SDL's audio device.
//
// A sound is converted once to the device's format (SDL_AudioCVT) and
// handed to the device's callback, which plays it to its end; a new sound
// replaces one still playing. Without a request the default sound is a short
// beep. The device is opened when the first sound plays, so a program that
// plays none never touches the sound system; where it cannot be opened, one
// line on standard error says so, and every sound is silent without failing.
// The device is paused while nothing plays, so an idle program costs no
// audio work. Depends on SDL2. Does not parse RIFF files (the core does).
#include "sdl_backend.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace plat::sdl {
namespace {

struct AudioState {
    bool tried = false;  // the device is opened once, at the first sound
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    std::vector<Uint8> sound;  // in the device's format; guarded by the device lock
    std::size_t pos = 0;
    std::atomic<bool> playing{false};
};
AudioState& State() {
    static AudioState* a = new AudioState;
    return *a;
}

void Feed(void*, Uint8* stream, int len) {
    AudioState& a = State();
    std::size_t n = 0;
    if (a.pos < a.sound.size()) {
        n = std::min(std::size_t(len), a.sound.size() - a.pos);
        std::memcpy(stream, a.sound.data() + a.pos, n);
        a.pos += n;
    }
    if (n < std::size_t(len)) {
        std::memset(stream + n, a.spec.silence, std::size_t(len) - n);
        if (a.pos >= a.sound.size()) a.playing = false;
    }
}

// PCM of the given layout in the device's format; empty when it cannot be.
std::vector<Uint8> Convert(const Uint8* data, std::size_t size, SDL_AudioFormat format, int channels,
                           int rate) {
    AudioState& a = State();
    std::vector<Uint8> out;
    if (!data || channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return out;
    int frame = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    size = size / std::size_t(frame) * std::size_t(frame);
    if (size == 0 || size > 64u << 20) return out;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, a.spec.format, a.spec.channels,
                          a.spec.freq) < 0)
        return out;
    out.assign(size * std::size_t(cvt.len_mult > 0 ? cvt.len_mult : 1), 0);
    std::memcpy(out.data(), data, size);
    if (cvt.needed) {
        cvt.buf = out.data();
        cvt.len = int(size);
        if (SDL_ConvertAudio(&cvt) < 0) return {};
        out.resize(std::size_t(cvt.len_cvt));
    } else {
        out.resize(size);
    }
    return out;
}

std::vector<Uint8> Beep() {
    // 120 ms of 880 Hz with soft edges, 16-bit mono at 22050 Hz.
    constexpr int Rate = 22050, Count = Rate * 120 / 1000;
    std::vector<Sint16> s(Count);
    for (int i = 0; i < Count; ++i) {
        double edge = std::min({1.0, i / 200.0, (Count - i) / 400.0});
        s[std::size_t(i)] = Sint16(9000 * edge * std::sin(2 * M_PI * 880 * i / Rate));
    }
    return Convert(reinterpret_cast<const Uint8*>(s.data()), s.size() * 2, AUDIO_S16SYS, 1, Rate);
}

// ALSA reports each failed probe of a missing card on standard error, eight
// lines or more, before SDL goes on to its next driver. Its messages go to a
// handler that drops them; the one line below says what matters. SDL loads
// the library by name, so setting the handler in the copy loaded here
// reaches the one SDL uses. Without ALSA there is nothing to quieten.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(DropAlsaMessage);
}

void OpenDevice() {
    AudioState& a = State();
    a.tried = true;
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = Feed;
        a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &a.spec,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (a.device) return;
    }
    std::fprintf(stderr, "No sound: the audio device could not be opened (%s)\n", SDL_GetError());
    std::fflush(stderr);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

void PlaySound(const WaveData* wave) {
    AudioState& a = State();
    if (!a.tried) OpenDevice();
    if (!a.device) return;
    std::vector<Uint8> pcm;
    if (wave && (wave->bits == 8 || wave->bits == 16 || wave->bits == 32))
        pcm = Convert(wave->samples, wave->size,
                      wave->bits == 8 ? AUDIO_U8 : wave->bits == 16 ? AUDIO_S16LSB : AUDIO_S32LSB,
                      wave->channels, wave->rate);
    if (!wave) pcm = Beep();
    SDL_LockAudioDevice(a.device);
    a.sound.swap(pcm);
    a.pos = 0;
    a.playing = !a.sound.empty();
    SDL_UnlockAudioDevice(a.device);
    if (a.playing) SDL_PauseAudioDevice(a.device, 0);
}

void IdleAudio() {
    AudioState& a = State();
    if (a.device && !a.playing && SDL_GetAudioDeviceStatus(a.device) == SDL_AUDIO_PLAYING)
        SDL_PauseAudioDevice(a.device, 1);
}

void StopAudio() {
    AudioState& a = State();
    if (!a.device) return;
    SDL_CloseAudioDevice(a.device);
    a.device = 0;
    a.sound.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat::sdl
