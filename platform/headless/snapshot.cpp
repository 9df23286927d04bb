// snapshot.cpp - a window's client area as it is shown, written as an
// uncompressed 24-bit BMP (bottom row first, rows padded to 4 bytes).
//
// Depends on: the window's surface and the caret state, bmp_codec's writer.
// Does not: include the menu bar or frame.
#include "headless.h"

#include "bmp/bmp_codec.h"
#include "system.h"

#include <algorithm>
#include <cstdio>

namespace plat::headless {

bool WriteSnapshot(const std::string& path, Window* w, const CaretState& caret) {
    int width = 0, height = 0;
    const Bitmap* surface = nullptr;
    if (w) {
        const WindowView v = ViewOf(w);
        if (v.visible && !v.minimized && !v.destroyed) {
            surface = &v.surface;
            width = std::min(v.shown.cx, surface->width);
            height = std::min(v.shown.cy, surface->height);
        }
    }
    std::vector<std::uint32_t> px(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[std::size_t(y) * std::size_t(width) + std::size_t(x)] = surface->px[std::size_t(y) * std::size_t(surface->width) + std::size_t(x)];
    if (width > 0 && caret.exists && caret.shown > 0 && caret.window == w) {
        int x0 = std::max(0, caret.x), y0 = std::max(0, caret.y);
        int x1 = std::min(width, caret.x + caret.width), y1 = std::min(height, caret.y + caret.height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) px[std::size_t(y) * std::size_t(width) + std::size_t(x)] ^= 0xFFFFFFu;
    }
    bmp::WriteOptions options;
    options.pixelsPerMetre = 3780;  // 96 dots per inch
    const std::vector<std::uint8_t> b = bmp::WriteRgb(width, height, 24, px.data(), options);
    std::FILE* f = OpenFile(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace plat::headless
