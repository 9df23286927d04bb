// sound.cpp - waves played asynchronously through PlaySoundW from memory: the
// wave's samples put back into a RIFF WAVE file, kept until the next sound
// cuts it off. The default sound is the system's.
//
// Depends on the Windows API (winmm). Does not: decide whether sound is on
// (the program does, and then plays nothing).
#include "win32_backend.h"

#include <mmsystem.h>

#include <cstring>
#include <vector>

namespace plat::win32 {
namespace {

std::vector<unsigned char>& Playing() {
    static auto* bytes = new std::vector<unsigned char>;
    return *bytes;
}

void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back((unsigned char)v);
    b.push_back((unsigned char)(v >> 8));
}
void PutTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

void PlayWave(const WaveData* wave) {
    // The sound playing is stopped before its bytes are replaced.
    PlaySoundW(nullptr, nullptr, 0);
    if (!wave || !wave->samples || wave->size == 0 || wave->size > 0x7FFFFF00u || wave->channels <= 0 ||
        wave->bits <= 0 || wave->rate <= 0) {
        MessageBeep(MB_OK);
        return;
    }
    std::vector<unsigned char>& b = Playing();
    b.clear();
    const std::uint16_t block = std::uint16_t(wave->channels * ((wave->bits + 7) / 8));
    PutTag(b, "RIFF");
    Put32(b, std::uint32_t(36 + wave->size));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, std::uint16_t(wave->channels));
    Put32(b, std::uint32_t(wave->rate));
    Put32(b, std::uint32_t(wave->rate) * block);
    Put16(b, block);
    Put16(b, std::uint16_t(wave->bits));
    PutTag(b, "data");
    Put32(b, std::uint32_t(wave->size));
    b.insert(b.end(), wave->samples, wave->samples + wave->size);
    PlaySoundW(reinterpret_cast<LPCWSTR>(b.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

void StopSound() { PlaySoundW(nullptr, nullptr, 0); }

}  // namespace plat::win32
