// floodfill.cpp - border flood fill: every pixel reachable from the start
// through its four neighbours without crossing the border colour is painted
// with the context's brush.
//
// Iterative span filling with an explicit stack and a visited mask, so it
// needs no recursion, never revisits a pixel (hatch and pattern brushes
// leave pixels that are still "not border"), and stays inside the clip.
// Depends on: raster.h.
#include "raster.h"

#include <vector>

namespace plat {

using namespace raster;

// False when the start lies outside the clip or on the border colour.
bool FloodFill(Dc* dc, int x, int y, Colour border) {
    if (!IsLive(ObjKind::Dc, dc)) return false;
    DrawScope cv(dc);
    if (!cv) return false;
    const Box c = cv.Clip();
    if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return false;
    const std::uint32_t stop = PixelOf(border & 0xFFFFFFu);
    auto isBorder = [&](i64 px, i64 py) { return (cv.Row(py)[px] & 0xFFFFFFu) == stop; };
    if (isBorder(x, y)) return false;

    const i64 w = c.right - c.left, h = c.bottom - c.top;
    std::vector<std::uint64_t> seen(std::size_t((w * h + 63) / 64), 0);
    auto idx = [&](i64 px, i64 py) { return std::size_t((py - c.top) * w + (px - c.left)); };
    auto wasSeen = [&](i64 px, i64 py) { std::size_t i = idx(px, py); return (seen[i >> 6] >> (i & 63)) & 1; };
    auto markSeen = [&](i64 px, i64 py) { std::size_t i = idx(px, py); seen[i >> 6] |= std::uint64_t(1) << (i & 63); };
    auto open = [&](i64 px, i64 py) { return !wasSeen(px, py) && !isBorder(px, py); };

    const Ink ink = InkOfBrush(dc->brush, dc);
    struct Seed { i64 x, y; };
    std::vector<Seed> stack{{x, y}};
    while (!stack.empty()) {
        Seed s = stack.back();
        stack.pop_back();
        if (!open(s.x, s.y)) continue;
        i64 l = s.x, r = s.x;
        while (l > c.left && open(l - 1, s.y)) --l;
        while (r + 1 < c.right && open(r + 1, s.y)) ++r;
        for (i64 px = l; px <= r; ++px) markSeen(px, s.y);
        InkSpan(cv, s.y, l, r + 1, ink, Rop2CopyPen);
        // Seed each run of open pixels in the rows above and below.
        for (i64 ny : {s.y - 1, s.y + 1}) {
            if (ny < c.top || ny >= c.bottom) continue;
            bool inRun = false;
            for (i64 px = l; px <= r; ++px) {
                bool o = open(px, ny);
                if (o && !inRun) stack.push_back({px, ny});
                inRun = o;
            }
        }
    }
    return true;
}

}  // namespace plat
