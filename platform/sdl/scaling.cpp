// scaling.cpp - the scale of a window and the enlargement of its pixels by
// repetition: each source row is widened once, then copied for the rows it
// stands for, so a scale costs little more than the bytes it writes.
//
// Depends on: the layer's Bitmap. Does not: present anything.
#include "scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat::sdl {

int DensityScale(double dpi) {
    if (!(dpi > 0) || dpi > 96.0 * MaxScale) return 1;
    return std::max(1, int(std::lround(dpi)) / 96);
}

int FitScale(Size content, Size room, int most) {
    int s = std::max(1, most);
    while (s > 1 && (content.cx * s > room.cx || content.cy * s > room.cy)) --s;
    return s;
}

void Enlarge(const Bitmap& src, Rect from, int scale, std::uint32_t* dst, int dstPitch, int dstWidth,
             int dstHeight, int dx, int dy) {
    if (!dst || scale < 1) return;
    from = {std::max(from.left, 0), std::max(from.top, 0), std::min(from.right, src.width),
            std::min(from.bottom, src.height)};
    if (from.right <= from.left || from.bottom <= from.top) return;
    // The destination rectangle, cut to dst.
    const int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
    const int x1 = std::min(dx + (from.right - from.left) * scale, dstWidth);
    const int y1 = std::min(dy + (from.bottom - from.top) * scale, dstHeight);
    if (x1 <= x0 || y1 <= y0) return;
    const std::size_t bytes = std::size_t(x1 - x0) * 4;
    auto at = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(dst) +
                                                std::size_t(y) * std::size_t(dstPitch)) + x0;
    };
    for (int sy = from.top + (y0 - dy) / scale; sy < from.bottom; ++sy) {
        const int top = dy + (sy - from.top) * scale;
        const int first = std::max(top, y0), last = std::min(top + scale, y1);
        if (first >= last) break;
        const std::uint32_t* s = src.px.data() + std::size_t(sy) * std::size_t(src.width);
        std::uint32_t* d = at(first);
        // Widen the row: the pixel under column x is source column
        // from.left + (x - dx) / scale.
        int x = x0, sx = from.left + (x0 - dx) / scale, n = scale - (x0 - dx) % scale;
        while (x < x1) {
            const std::uint32_t v = s[sx++] & 0xFFFFFF;
            for (int end = std::min(x + n, x1); x < end; ++x) *d++ = v;
            n = scale;
        }
        for (int y = first + 1; y < last; ++y) std::memcpy(at(y), at(first), bytes);
    }
}

}  // namespace plat::sdl
