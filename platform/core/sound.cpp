// sound.cpp - wave resources: the RIFF WAVE parser and PlayWaveResource.
//
// Depends on: the resource table, the log, the backend's PlayWave. Does not:
// mix or output audio (the backend does; headless is silent).
#include "core.h"

#include <cstring>

namespace plat {
namespace {

std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool ParseWave(const unsigned char* data, std::size_t size, WaveData& out) {
    out = WaveData();
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    // The RIFF size may claim more than there is; what is there counts.
    std::size_t end = size;
    std::uint64_t claimed = std::uint64_t(U32(data + 4)) + 8;
    if (claimed < end) end = std::size_t(claimed);
    bool haveFormat = false, haveData = false;
    int blockAlign = 0;
    WaveData w;
    std::size_t pos = 12;
    while (pos + 8 <= end && !(haveFormat && haveData)) {
        const unsigned char* chunk = data + pos;
        std::uint64_t length = U32(chunk + 4);
        std::size_t body = pos + 8;
        std::size_t available = end - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || available < 16) return false;
            std::uint16_t format = U16(chunk + 8);
            if (format != 1 && format != 0xFFFE) return false;  // PCM (plain or extensible)
            w.channels = U16(chunk + 10);
            w.rate = int(U32(chunk + 12));
            blockAlign = U16(chunk + 20);
            w.bits = U16(chunk + 22);
            if (w.channels < 1 || w.channels > 8 || w.rate < 1 || w.rate > 384000 ||
                (w.bits != 8 && w.bits != 16 && w.bits != 24 && w.bits != 32))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            w.samples = data + body;
            w.size = std::size_t(length < available ? length : available);
            haveData = true;
        }
        // Chunks are padded to an even length.
        std::uint64_t next = std::uint64_t(body) + length + (length & 1);
        if (next > end) break;
        pos = std::size_t(next);
    }
    if (!haveFormat || !haveData) return false;
    int frame = w.channels * (w.bits / 8);
    if (blockAlign != frame) blockAlign = frame;
    w.size -= w.size % std::size_t(blockAlign);  // whole frames only
    out = w;
    return true;
}

bool PlayWaveResource(Instance* instance, int id) {
    std::size_t size = 0;
    const unsigned char* data = FindResource(instance, ResourceType::Wave, id, &size);
    WaveData wave;
    if (data && ParseWave(data, size, wave)) {
        Log("sound %d", id);
        TheBackend().PlayWave(&wave);
    } else {
        Log("sound default");
        TheBackend().PlayWave(nullptr);
    }
    return true;
}

}  // namespace plat
