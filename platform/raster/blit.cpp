// blit.cpp - bit-block transfer with the 256 ternary raster operations.
//
// The operation's index (bits 16..23 of the code) is its truth table over
// pattern P = 0xF0, source S = 0xCC and destination D = 0xAA: bit k of the
// index is the result where P, S and D have the values of bit k of those
// three bytes. The pattern is the destination context's brush aligned to
// the device origin (a hatch brush shows its background colour between the
// lines); a null brush makes an operation that uses the pattern draw
// nothing. Source pixels outside the source bitmap are not read: the copy
// is cut to them. Source copy is a row copy; the usual operations have
// their own loops, the rest is evaluated from the truth table. Overlapping
// copies within one bitmap read the pixels as they were before the copy.
// Depends on: raster.h.
#include "raster.h"

#include <cstring>
#include <vector>

namespace plat {
namespace raster {
namespace {

bool UsesSource(unsigned i) { return ((i >> 2) & 0x33u) != (i & 0x33u); }
bool UsesPattern(unsigned i) { return ((i >> 4) & 0x0Fu) != (i & 0x0Fu); }

std::uint32_t Ternary(unsigned idx, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    std::uint32_t r = 0;
    for (unsigned k = 0; k < 8; ++k) {
        if (!(idx >> k & 1)) continue;
        r |= ((0xF0u >> k & 1) ? p : ~p) & ((0xCCu >> k & 1) ? s : ~s) & ((0xAAu >> k & 1) ? d : ~d);
    }
    return r & 0xFFFFFFu;
}

// One row: dst[0..n) from src[0..n) (may be null) and the pattern row
// (pat[(x0 + i) & 7]).
template <class F>
void RowLoop(std::uint32_t* dst, const std::uint32_t* src, const std::uint32_t* pat, i64 x0, i64 n,
             F f) {
    for (i64 i = 0; i < n; ++i)
        dst[i] = f(pat[(x0 + i) & 7], src ? src[i] : 0u, dst[i]) & 0xFFFFFFu;
}

void RopRow(unsigned idx, std::uint32_t* d, const std::uint32_t* s, const std::uint32_t* p, i64 x0,
            i64 n) {
    using u = std::uint32_t;
    switch (idx) {
    case 0x00: std::fill(d, d + n, 0u); return;
    case 0xFF: std::fill(d, d + n, 0xFFFFFFu); return;
    case 0x33: RowLoop(d, s, p, x0, n, [](u, u S, u) { return ~S; }); return;
    case 0x88: RowLoop(d, s, p, x0, n, [](u, u S, u D) { return S & D; }); return;
    case 0xEE: RowLoop(d, s, p, x0, n, [](u, u S, u D) { return S | D; }); return;
    case 0x66: RowLoop(d, s, p, x0, n, [](u, u S, u D) { return S ^ D; }); return;
    case 0x44: RowLoop(d, s, p, x0, n, [](u, u S, u D) { return S & ~D; }); return;
    case 0x11: RowLoop(d, s, p, x0, n, [](u, u S, u D) { return ~(S | D); }); return;
    case 0xBB: RowLoop(d, s, p, x0, n, [](u, u S, u D) { return ~S | D; }); return;
    case 0xC0: RowLoop(d, s, p, x0, n, [](u P, u S, u) { return P & S; }); return;
    case 0xF0: RowLoop(d, s, p, x0, n, [](u P, u, u) { return P; }); return;
    case 0x5A: RowLoop(d, s, p, x0, n, [](u P, u, u D) { return P ^ D; }); return;
    case 0xFB: RowLoop(d, s, p, x0, n, [](u P, u S, u D) { return P | ~S | D; }); return;
    case 0x55: RowLoop(d, s, p, x0, n, [](u, u, u D) { return ~D; }); return;
    case 0xAA: return;
    default:
        RowLoop(d, s, p, x0, n, [idx](u P, u S, u D) { return Ternary(idx, P, S, D); });
        return;
    }
}

}  // namespace
}  // namespace raster

using namespace raster;

bool BitBlt(Dc* dst, int x, int y, int w, int h, Dc* src, int sx, int sy, std::uint32_t rop) {
    if (!IsLive(ObjKind::Dc, dst)) return false;
    const unsigned idx = (rop >> 16) & 0xFFu;
    const bool usesS = UsesSource(idx), usesP = UsesPattern(idx);
    Bitmap* sb = nullptr;
    if (usesS) {
        if (!IsLive(ObjKind::Dc, src)) return false;
        sb = PixelsOf(src);
        if (!sb) return false;
    }
    if (w <= 0 || h <= 0) return true;
    if (usesP && (!dst->brush || dst->brush->kind == Brush::Null)) return true;
    DrawScope cv(dst);
    if (!cv) return true;
    Box d = Intersect(Box{x, y, i64(x) + w, i64(y) + h}, cv.Clip());
    // Source pixel of destination (px, py) is (px + ox, py + oy).
    const i64 ox = i64(sx) - x, oy = i64(sy) - y;
    if (usesS) d = Intersect(d, Box{-ox, -oy, sb->width - ox, sb->height - oy});
    if (d.Empty()) return true;
    const i64 n = d.right - d.left;
    const bool sameBitmap = usesS && sb == cv.Pixels();
    cv.Touch(d.left, d.top, d.right, d.bottom);

    if (idx == 0xCC) {  // source copy: one row copy per row
        if (!sameBitmap && n <= 64) {
            // Short rows of distinct bitmaps (picture cells): copied inline,
            // a library call per row would cost more than the copy.
            for (i64 yy = d.top; yy < d.bottom; ++yy) {
                std::uint32_t* __restrict dp = cv.Row(yy) + d.left;
                const std::uint32_t* __restrict sp = sb->Row(int(yy + oy)) + d.left + ox;
                for (i64 i = 0; i < n; ++i) dp[i] = sp[i];
            }
            return true;
        }
        const bool upward = sameBitmap && oy < 0;  // source above: copy bottom up
        for (i64 k = 0, rows = d.bottom - d.top; k < rows; ++k) {
            i64 yy = upward ? d.bottom - 1 - k : d.top + k;
            std::memmove(cv.Row(yy) + d.left, sb->Row(int(yy + oy)) + d.left + ox, std::size_t(n) * 4);
        }
        return true;
    }

    Ink pat;
    if (usesP) {
        pat = InkOfBrush(dst->brush, dst);
        pat.opaque = true;
    }
    // Pixels read from the destination bitmap itself are copied first.
    std::vector<std::uint32_t> copy;
    const bool viaCopy = sameBitmap;
    if (viaCopy) {
        copy.resize(std::size_t(n) * std::size_t(d.bottom - d.top));
        for (i64 yy = d.top; yy < d.bottom; ++yy)
            std::memcpy(copy.data() + std::size_t((yy - d.top) * n), sb->Row(int(yy + oy)) + d.left + ox,
                        std::size_t(n) * 4);
    }
    auto srcRow = [&](i64 yy) -> const std::uint32_t* {
        if (!usesS) return nullptr;
        if (viaCopy) return copy.data() + std::size_t((yy - d.top) * n);
        return sb->Row(int(yy + oy)) + d.left + ox;
    };
    auto row = [&](i64 yy) {
        std::uint32_t prow[8] = {};
        if (usesP)
            for (int k = 0; k < 8; ++k) pat.At(k, yy, prow[k]);
        RopRow(idx, cv.Row(yy) + d.left, srcRow(yy), prow, d.left, n);
    };
    for (i64 yy = d.top; yy < d.bottom; ++yy) row(yy);
    return true;
}

}  // namespace plat
