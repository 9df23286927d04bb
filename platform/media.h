// media.h - what a backend is handed besides a window's handle: device
// bitmaps (with the colour converters and the pixel enlarger), icons and
// waves.
//
// Depends on plat.h only. Only files of platform/ include this header; the
// layer's other objects (windows, contexts, pens, fonts, menus) are in
// objects.h, which backends do not see. The enlarger is media/'s, a folder
// below every other, so that backends and widgets call it without calling
// into raster; the wave parser is the core's (core/sound.cpp).
#pragma once

#include "plat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- bitmaps

// A device bitmap: 32-bit 0x00RRGGBB pixels, rows top to bottom.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;
    bool stock = false;  // the 1 x 1 default bitmap of memory contexts
    std::uint32_t* Row(int y) { return px.data() + std::size_t(y) * std::size_t(width); }
};

// Colour values (0x00BBGGRR) and device pixels (0x00RRGGBB), each way.
constexpr std::uint32_t PixelOf(Colour c) { return (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu); }
constexpr Colour ColourOfPixel(std::uint32_t p) { return PixelOf(p); }

// Enlarges the pixels `from` of `src` by `scale` (each pixel a square of
// scale x scale) into 32-bit pixels 0x00RRGGBB at (dx, dy) of `dst` (pitch in
// bytes), cut to dst's width x height (media/enlarge.cpp).
void Enlarge(const Bitmap& src, Rect from, int scale, std::uint32_t* dst, int dstPitch, int dstWidth,
             int dstHeight, int dx, int dy);
// The same into a bitmap.
inline void Enlarge(const Bitmap& src, Rect from, int scale, Bitmap& dst, int dx, int dy) {
    Enlarge(src, from, scale, dst.px.data(), dst.width * 4, dst.width, dst.height, dx, dy);
}

// ---------------------------------------------------------------- icons

struct Icon {
    struct Image { int width = 0, height = 0; std::vector<std::uint32_t> argb; };
    std::vector<Image> images;  // one per size
    bool stock = false;
};

// ---------------------------------------------------------------- sound

struct WaveData {
    int rate = 0, channels = 0, bits = 0;  // PCM
    const unsigned char* samples = nullptr;
    std::size_t size = 0;  // bytes of samples
};
// Parses a RIFF WAVE file (fmt and data; other chunks passed over).
bool ParseWave(const unsigned char* data, std::size_t size, WaveData& out);

}  // namespace plat
