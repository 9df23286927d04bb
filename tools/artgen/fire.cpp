// fire.cpp - flames, smoke and embers from fractal value noise (see fire.h).
#include "fire.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}
float Lattice(int x, int y, std::uint32_t seed) { return float(Hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF); }
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float ValueNoise(float x, float y, std::uint32_t seed) {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = Fade(x - float(ix)), fy = Fade(y - float(iy));
    const float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

float Fbm(float x, float y, int octaves, std::uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(x, y, seed + std::uint32_t(o) * 101u);
        norm += amp;
        // Rotate a little between octaves so the lattice never shows.
        float nx = 1.6f * (0.8f * x - 0.6f * y) + 17.3f, ny = 1.6f * (0.6f * x + 0.8f * y) + 5.1f;
        x = nx, y = ny;
        amp *= 0.5f;
    }
    return sum / norm;
}

Image Flames(int w, int h, std::uint32_t seed) {
    Image img(w, h);
    const std::vector<Stop> fireMap = {
        {0.00f, Hex(0x000000)}, {0.18f, Hex(0x5A0A02)}, {0.38f, Hex(0xB82A04)},
        {0.56f, Hex(0xF26A0C)}, {0.76f, Hex(0xFFA424)}, {0.92f, Hex(0xFFD45A)},
        {1.00f, Hex(0xFFF0B0)},
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = float(x), fb = float(h - 1 - y);  // fb: height above the bottom
            const float up = fb / float(h);                     // 0 bottom .. 1 top
            // Domain warp: sways the tongues sideways and tears them apart.
            const float wx = Fbm(fx / 110.0f, fb / 140.0f, 4, seed + 11) - 0.5f;
            const float wy = Fbm(fx / 90.0f + 9.0f, fb / 120.0f, 4, seed + 23) - 0.5f;
            // Tongues: noise stretched upward, ridged so the flames have cores.
            float n = Fbm(fx / 34.0f + 3.0f * wx, fb / 95.0f + 2.0f * wy, 6, seed + 37);
            float ridge = 1.0f - std::fabs(2.0f * n - 1.0f);
            float heat = 0.62f * ridge + 0.55f * n + 0.12f - 1.05f * std::pow(up, 0.85f);
            heat = std::max(0.0f, heat * 1.3f);
            heat = heat / (1.0f + 0.35f * heat);  // soft ceiling: yellow cores, no white floor
            heat = std::clamp(heat, 0.0f, 1.0f);

            // Smoke: slow billows, thicker higher up, lit from below.
            float s = Fbm(fx / 120.0f + 2.5f * wx + 40.0f, fb / 80.0f + 2.5f * wy, 5, seed + 53);
            float density = Smooth(0.28f, 0.70f, s) * (0.30f + 0.70f * Smooth(0.15f, 0.85f, up));
            Rgb smoke = Mix(Hex(0x271F1C), Hex(0x857870), Smooth(0.35f, 0.88f, s));
            smoke = Mix(smoke, Hex(0x7A3A1C), 0.45f * (1.0f - up));  // firelight on the smoke

            Rgb c = Mix(Hex(0x2A0A04), Hex(0x0B0706), Smooth(0.0f, 0.9f, up));  // the glowing dark
            c = Mix(c, smoke, density * 0.92f);
            Rgb f = Ramp(fireMap, heat);
            float a = Smooth(0.02f, 0.45f, heat);
            c = Mix(c, f, a);
            img.At(x, y) = c;
        }
    // Embers: small bright sparks with a soft glow, more of them low down.
    Mask spark(w, h), glow(w, h);
    std::uint32_t r = seed * 2654435761u + 7;
    auto rnd = [&r] {
        r = r * 1664525u + 1013904223u;
        return float(r >> 8) / float(1 << 24);
    };
    for (int i = 0; i < 90; ++i) {
        float x = rnd() * float(w), y = float(h) * (0.05f + 0.8f * std::sqrt(rnd()));
        float size = 0.5f + 1.1f * rnd() * rnd();
        FillCircle(spark, x, float(h) - y, size);
        FillCircle(glow, x, float(h) - y, size * 3.0f);
    }
    glow = Blur(glow, 4);
    PaintSolid(img, glow, 0, 0, Hex(0xFF7A1A), 0.55f);
    PaintSolid(img, spark, 0, 0, Hex(0xFFE6A0), 1.0f);
    return img;
}

}  // namespace art
