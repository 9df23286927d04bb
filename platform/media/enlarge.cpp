// enlarge.cpp - pixels enlarged by repetition, for every backend and widget
// that shows the layer's pixels at a whole-number scale: each source row is
// widened once, then copied for the rows it stands for, so a scale costs
// little more than the bytes it writes.
//
// Depends on: the layer's Bitmap (media.h).
#include "media.h"

#include <algorithm>
#include <cstring>

namespace plat {

void Enlarge(const Bitmap& src, Rect from, int scale, std::uint32_t* dst, int dstPitch, int dstWidth,
             int dstHeight, int dx, int dy) {
    if (!dst || scale < 1) return;
    from = from.Intersect({0, 0, src.width, src.height});
    if (from.Empty()) return;
    // The destination rectangle, cut to dst.
    const Rect to = Rect{dx, dy, dx + from.Width() * scale, dy + from.Height() * scale}.Intersect(
        {0, 0, dstWidth, dstHeight});
    if (to.Empty()) return;
    const int x0 = to.left, y0 = to.top, x1 = to.right, y1 = to.bottom;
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

}  // namespace plat
