// lines.cpp - straight lines with the context's pen: LineTo and the segment
// drawer the polygon outline uses.
//
// Thin pens (width 1) follow the integer line algorithm: a line is always
// traced from its canonical end (the smaller major coordinate), so it covers
// the same pixels whichever way it is drawn, and the end pixel of the drawn
// direction is left out. Styled thin pens draw their dashes from the start
// point; in opaque background mode the gaps take the background colour.
// Wide pens cover every pixel within half the width of the segment (round
// ends) and are always solid. Everything a pen draws goes through the mix
// mode, and each pixel is written once per line.
//
// Depends on: raster.h. Coordinates are 64-bit throughout and the line is
// cut to the clip before it is traced, so no coordinate overflows and no
// pixel outside the clip is touched.
#include "raster.h"

#include <cmath>

namespace plat {
namespace raster {
namespace {

// Dash patterns of the thin styled pens: alternating on and off run lengths.
struct DashPattern {
    int count;
    int runs[6];
};
constexpr DashPattern DashPatterns[] = {
    {1, {1}},                    // solid
    {2, {18, 6}},                // dash
    {2, {3, 3}},                 // dot
    {4, {9, 6, 3, 6}},           // dash-dot
    {6, {9, 3, 3, 3, 3, 3}},     // dash-dot-dot
};

// Is position d (pixels from the start point) in an "on" run of the style?
bool DashOn(const DashPattern& p, i64 d) {
    if (p.count == 1) return true;
    int total = 0;
    for (int i = 0; i < p.count; ++i) total += p.runs[i];
    i64 m = d % total;
    for (int i = 0; i < p.count; ++i) {
        if (m < p.runs[i]) return (i & 1) == 0;
        m -= p.runs[i];
    }
    return true;
}

void ThinLine(DrawScope& cv, const Dc* dc, const Pen* pen, i64 x1, i64 y1, i64 x2, i64 y2) {
    i64 dx = x2 > x1 ? x2 - x1 : x1 - x2;
    i64 dy = y2 > y1 ? y2 - y1 : y1 - y2;
    if (dx == 0 && dy == 0) return;  // only the end pixel, which is left out
    bool xMajor = dx >= dy;
    // Canonical direction: increasing major coordinate.
    i64 aMaj = xMajor ? x1 : y1, bMaj = xMajor ? x2 : y2;
    i64 aMin = xMajor ? y1 : x1, bMin = xMajor ? y2 : x2;
    bool reversed = aMaj > bMaj;
    if (reversed) {
        std::swap(aMaj, bMaj);
        std::swap(aMin, bMin);
    }
    const i64 n = bMaj - aMaj;  // > 0
    const i64 m = bMin > aMin ? bMin - aMin : aMin - bMin;
    const i64 step = bMin >= aMin ? 1 : -1;

    // Pixel i (0..n) lies at major aMaj + i and minor aMin + step * q(i) with
    // q(i) = floor((2 i m + n) / 2n): the minor offset rounded, halves up.
    // The end pixel of the drawn direction is i == n, or i == 0 reversed.
    i64 iLo = reversed ? 1 : 0, iHi = reversed ? n : n - 1;
    const Box& c = cv.Clip();
    i64 majLo = xMajor ? c.left : c.top, majHi = xMajor ? c.right : c.bottom;  // [lo, hi)
    i64 minLo = xMajor ? c.top : c.left, minHi = xMajor ? c.bottom : c.right;
    iLo = std::max(iLo, majLo - aMaj);
    iHi = std::min(iHi, majHi - 1 - aMaj);
    if (iLo > iHi) return;

    using i128 = __int128;
    i128 num0 = i128(2) * iLo * m + n;
    const i64 den = 2 * n;
    i64 q = i64(num0 / den);
    i64 rem = i64(num0 % den);

    const std::uint32_t ink = PixelOf(pen->colour);
    const std::uint32_t gap = PixelOf(dc->bkColour);
    const bool opaqueGaps = dc->bkMode == BkOpaque;
    const bool styled = pen->style >= PenDash && pen->style <= PenDashDotDot;
    const DashPattern& dash = DashPatterns[styled ? pen->style : 0];
    const int rop2 = dc->rop2;

    for (i64 i = iLo; i <= iHi; ++i) {
        i64 minor = aMin + step * q;
        if (minor >= minLo && minor < minHi) {
            i64 px = xMajor ? aMaj + i : minor;
            i64 py = xMajor ? minor : aMaj + i;
            bool on = !styled || DashOn(dash, reversed ? n - i : i);
            if (on)
                MixPixel(cv, px, py, ink, rop2);
            else if (opaqueGaps)
                MixPixel(cv, px, py, gap, rop2);
        }
        rem += 2 * m;
        if (rem >= den) {
            rem -= den;
            ++q;
        }
    }
}

// The interval of x where a horizontal line at y crosses the set of points
// within r of the segment (x1,y1)-(x2,y2). False when it misses.
bool CapsuleRow(double x1, double y1, double x2, double y2, double r, double y, double& lo,
                double& hi) {
    lo = INFINITY;
    hi = -INFINITY;
    auto disc = [&](double cx, double cy) {
        double t = r * r - (y - cy) * (y - cy);
        if (t < 0) return;
        double h = std::sqrt(t);
        lo = std::min(lo, cx - h);
        hi = std::max(hi, cx + h);
    };
    disc(x1, y1);
    disc(x2, y2);
    double dx = x2 - x1, dy = y2 - y1;
    double len = std::sqrt(dx * dx + dy * dy);
    if (len > 0) {
        double ux = dx / len, uy = dy / len;
        // |-uy (x - x1) + ux (y - y1)| <= r and 0 <= ux (x - x1) + uy (y - y1) <= len,
        // each linear in x: a * x + b within [l, h].
        double sLo = -INFINITY, sHi = INFINITY;
        auto within = [&](double a, double b, double l, double h) {
            if (a == 0) {
                if (b < l || b > h) {
                    sLo = INFINITY;
                    sHi = -INFINITY;
                }
                return;
            }
            double p = (l - b) / a, q = (h - b) / a;
            if (p > q) std::swap(p, q);
            sLo = std::max(sLo, p);
            sHi = std::min(sHi, q);
        };
        within(-uy, uy * x1 + ux * (y - y1), -r, r);
        within(ux, -ux * x1 + uy * (y - y1), 0, len);
        if (sLo <= sHi) {
            lo = std::min(lo, sLo);
            hi = std::max(hi, sHi);
        }
    }
    return lo <= hi;
}

void WideLine(DrawScope& cv, const Dc* dc, const Pen* pen, i64 x1, i64 y1, i64 x2, i64 y2) {
    const int w = pen->width;
    const double r = w / 2.0;
    // An even width has no centre pixel: the segment runs between pixel rows.
    const double shift = (w % 2 == 0) ? 0.5 : 0.0;
    const double ax = double(x1) + shift, ay = double(y1) + shift;
    const double bx = double(x2) + shift, by = double(y2) + shift;
    const Box& c = cv.Clip();
    i64 top = std::max(c.top, std::min(y1, y2) - w);
    i64 bottom = std::min(c.bottom, std::max(y1, y2) + w + 1);
    i64 left = std::min(x1, x2) - w, right = std::max(x1, x2) + w + 1;
    if (left >= c.right || right <= c.left) return;
    Ink ink = SolidInk(PixelOf(pen->colour));
    const double eps = 1e-9;
    for (i64 y = top; y < bottom; ++y) {
        double lo, hi;
        if (!CapsuleRow(ax, ay, bx, by, r, double(y), lo, hi)) continue;
        double xl = std::ceil(lo - eps), xr = std::floor(hi + eps);
        if (xl > xr) continue;
        // Cut to the clip before converting back to integers.
        xl = std::max(xl, double(c.left));
        xr = std::min(xr, double(c.right - 1));
        if (xl > xr) continue;
        InkSpan(cv, y, i64(xl), i64(xr) + 1, ink, dc->rop2);
    }
}

}  // namespace

void DrawSegment(DrawScope& cv, Dc* dc, i64 x1, i64 y1, i64 x2, i64 y2) {
    const Pen* pen = dc->pen;
    if (!cv || !PenDraws(pen)) return;
    if (PenWidthOf(pen) > 1)
        WideLine(cv, dc, pen, x1, y1, x2, y2);
    else
        ThinLine(cv, dc, pen, x1, y1, x2, y2);
}

}  // namespace raster

using namespace raster;

bool LineTo(Dc* dc, int x, int y) {
    if (!IsLive(ObjKind::Dc, dc)) return false;
    Point from = dc->pos;
    dc->pos = {x, y};
    DrawScope cv(dc);
    DrawSegment(cv, dc, from.x, from.y, x, y);
    return true;
}

}  // namespace plat
