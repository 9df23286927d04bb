// snapshot.cpp - a window's client area as it is shown, written as an
// uncompressed 24-bit BMP (bottom row first, rows padded to 4 bytes).
//
// Depends on: the window's surface and the caret state. Does not: include the
// menu bar or frame.
#include "headless.h"

#include <algorithm>
#include <cstdio>

namespace plat::headless {
namespace {

void Put16(std::vector<unsigned char>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

}  // namespace

bool WriteSnapshot(const std::string& path, Window* w, const CaretState& caret) {
    int width = 0, height = 0;
    if (w && w->visible && !w->minimized && !w->destroyed) {
        width = std::min(w->clientWidth, w->surface.width);
        height = std::min(w->clientHeight, w->surface.height);
    }
    std::vector<std::uint32_t> px(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[std::size_t(y) * std::size_t(width) + std::size_t(x)] = w->surface.Row(y)[x];
    if (width > 0 && caret.exists && caret.shown > 0 && caret.window == w) {
        int x0 = std::max(0, caret.x), y0 = std::max(0, caret.y);
        int x1 = std::min(width, caret.x + caret.width), y1 = std::min(height, caret.y + caret.height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) px[std::size_t(y) * std::size_t(width) + std::size_t(x)] ^= 0xFFFFFFu;
    }
    std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    std::uint32_t imageSize = std::uint32_t(stride * std::size_t(height));
    std::vector<unsigned char> b;
    b.reserve(54 + imageSize);
    b.push_back('B');
    b.push_back('M');
    Put32(b, 54 + imageSize);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, std::uint32_t(width));
    Put32(b, std::uint32_t(height));
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, imageSize);
    Put32(b, 3780);  // 96 dots per inch
    Put32(b, 3780);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = px[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            b.push_back(std::uint8_t(p));        // blue
            b.push_back(std::uint8_t(p >> 8));   // green
            b.push_back(std::uint8_t(p >> 16));  // red
        }
        for (std::size_t pad = std::size_t(width) * 3; pad < stride; ++pad) b.push_back(0);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace plat::headless
