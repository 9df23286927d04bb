// shapes.cpp - ellipses, elliptical arcs and polygons.
//
// An ellipse in the box [left, right) x [top, bottom) covers the pixels whose
// centres lie inside the ellipse inscribed in the box, with at least the
// middle pixel(s) of every row, so it touches all four sides. The outline of
// a thin pen is the ellipse's edge pixels (those with a neighbour outside),
// a wide pen's is a ring of its width centred on the edge (inside the box for
// an inside-frame pen); the brush fills what lies within the outline. An arc
// is the part of the outline whose pixel centres lie counter-clockwise (on
// the screen) from the ray through the start point to the ray through the
// end point; coinciding rays give the whole outline. A polygon's inside is
// the polygon through its points' pixel centres, sampled at pixel centres by
// the alternate or the winding rule; its outline is drawn with the pen as
// closed lines through the same pixels, so the two meet without a gap.
//
// Boxes with left > right or top > bottom are taken in order. Pen and brush
// both go through the mix mode; every pixel is written once by each.
//
// Depends on: raster.h, lines.cpp (polygon outline). Rows are visited only
// inside the clip, and every coordinate is 64-bit or double, so no box size
// or point overflows.
#include "raster.h"

#include <cmath>
#include <vector>

namespace plat {
namespace raster {
namespace {

constexpr double Pi = 3.14159265358979323846;

// The row spans of the ellipse inscribed in a box.
struct EllipseShape {
    Box box;
    double cx = 0, cy = 0, a = 0, b = 0;
    explicit EllipseShape(const Box& bx) : box(bx) {
        cx = (double(bx.left) + double(bx.right)) / 2;
        cy = (double(bx.top) + double(bx.bottom)) / 2;
        a = (double(bx.right) - double(bx.left)) / 2;
        b = (double(bx.bottom) - double(bx.top)) / 2;
    }
    bool Valid() const { return !box.Empty(); }
    bool Span(i64 y, i64& xl, i64& xr) const {
        if (box.Empty() || y < box.top || y >= box.bottom) return false;
        double dy = (double(y) + 0.5 - cy) / b;
        double t = 1 - dy * dy;
        double hw = std::max(a * std::sqrt(std::max(t, 0.0)), 0.5);
        xl = i64(std::ceil(cx - hw - 0.5));
        xr = i64(std::floor(cx + hw - 0.5));
        xl = std::max(xl, box.left);
        xr = std::min(xr, box.right - 1);
        return xl <= xr;
    }
};

Box Grow(const Box& b, i64 d) {
    Box r{b.left - d, b.top - d, b.right + d, b.bottom + d};
    if (r.Empty()) return {};
    return r;
}

Box Normalised(i64 l, i64 t, i64 r, i64 b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return {l, t, r, b};
}

// The pen's ring and the brush's inside of an ellipse, row by row.
struct EllipseRing {
    EllipseShape outer, inner;
    bool thin, pen;
    EllipseRing(const Box& box, const Pen* p)
        : outer(box), inner(Box{}), thin(PenWidthOf(p) == 1), pen(PenDraws(p)) {
        int w = PenWidthOf(p);
        if (pen && !thin) {
            Box o = p->style == PenInsideFrame ? box : Grow(box, w / 2);
            outer = EllipseShape(o);
            inner = EllipseShape(Grow(o, -w));
        }
    }
    Box Bounds() const { return outer.box; }
    // Ring intervals (up to two, inclusive) and the inside interval of row y.
    int Row(i64 y, i64 ring[2][2], i64& inL, i64& inR, bool& hasInside) const {
        hasInside = false;
        i64 xl, xr;
        if (!outer.Span(y, xl, xr)) return 0;
        if (!pen) {
            hasInside = true;
            inL = xl;
            inR = xr;
            return 0;
        }
        i64 il = 0, ir = -1;
        if (thin) {
            i64 al, ar, bl, br;
            if (outer.Span(y - 1, al, ar) && outer.Span(y + 1, bl, br)) {
                il = std::max({xl + 1, al, bl});
                ir = std::min({xr - 1, ar, br});
            }
        } else if (!inner.Span(y, il, ir)) {
            il = 0;
            ir = -1;
        }
        if (il > ir) {
            ring[0][0] = xl;
            ring[0][1] = xr;
            return 1;
        }
        hasInside = true;
        inL = il;
        inR = ir;
        int n = 0;
        if (il > xl) ring[n][0] = xl, ring[n][1] = il - 1, ++n;
        if (ir < xr) ring[n][0] = ir + 1, ring[n][1] = xr, ++n;
        return n;
    }
};

double AngleOf(double dx, double dy) {  // counter-clockwise on the screen, y down
    return std::atan2(-dy, dx);
}

}  // namespace

void FillPolygon(DrawScope& cv, const double* xs, const double* ys, int count, bool winding,
                 const Ink& ink, int rop2) {
    if (count < 3 || ink.kind == Ink::None || !cv) return;
    double minY = ys[0], maxY = ys[0];
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    const Box& c = cv.Clip();
    i64 y0 = std::max(c.top, i64(std::max(std::floor(minY) - 1, double(c.top))));
    i64 y1 = std::min(c.bottom, i64(std::min(std::ceil(maxY) + 1, double(c.bottom))));
    std::vector<std::pair<double, int>> cross;
    cross.reserve(std::size_t(count));
    for (i64 y = y0; y < y1; ++y) {
        const double Y = double(y) + 0.5;
        cross.clear();
        for (int i = 0; i < count; ++i) {
            int j = i + 1 == count ? 0 : i + 1;
            double ya = ys[i], yb = ys[j];
            if ((ya <= Y) == (yb <= Y)) continue;
            double X = xs[i] + (Y - ya) * (xs[j] - xs[i]) / (yb - ya);
            cross.push_back({X, yb > ya ? 1 : -1});
        }
        if (cross.size() < 2) continue;
        std::sort(cross.begin(), cross.end());
        auto span = [&](double a, double b) {
            // Pixels whose centre x + 0.5 lies in [a, b).
            double l = std::max(std::ceil(a - 0.5), double(c.left));
            double r = std::min(std::ceil(b - 0.5), double(c.right));
            if (l < r) InkSpan(cv, y, i64(l), i64(r), ink, rop2);
        };
        if (!winding) {
            for (std::size_t k = 0; k + 1 < cross.size(); k += 2) span(cross[k].first, cross[k + 1].first);
        } else {
            int wind = 0;
            std::size_t k = 0;
            while (k < cross.size()) {
                wind += cross[k].second;
                std::size_t start = k;
                // Merge the crossings that keep the winding number non-zero.
                while (wind != 0 && k + 1 < cross.size()) {
                    ++k;
                    wind += cross[k].second;
                }
                if (k > start) span(cross[start].first, cross[k].first);
                ++k;
            }
        }
    }
}

}  // namespace raster

using namespace raster;

bool Ellipse(Dc* dc, int left, int top, int right, int bottom) {
    if (!IsLive(ObjKind::Dc, dc)) return false;
    Box box = Normalised(left, top, right, bottom);
    if (box.Empty()) return true;
    DrawScope cv(dc);
    if (!cv) return true;
    EllipseRing ring(box, dc->pen);
    Box rows = Intersect(ring.Bounds(), cv.Clip());
    if (rows.Empty()) return true;
    Ink brush = InkOfBrush(dc->brush, dc);
    Ink pen = SolidInk(dc->pen ? PixelOf(dc->pen->colour) : 0);
    for (i64 y = rows.top; y < rows.bottom; ++y) {
        i64 seg[2][2], inL, inR;
        bool inside;
        int n = ring.Row(y, seg, inL, inR, inside);
        if (inside) InkSpan(cv, y, inL, inR + 1, brush, dc->rop2);
        for (int k = 0; k < n; ++k) InkSpan(cv, y, seg[k][0], seg[k][1] + 1, pen, dc->rop2);
    }
    return true;
}

bool Arc(Dc* dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
    if (!IsLive(ObjKind::Dc, dc)) return false;
    Box box = Normalised(left, top, right, bottom);
    if (box.Empty() || !PenDraws(dc->pen)) return true;
    DrawScope cv(dc);
    if (!cv) return true;
    EllipseRing ring(box, dc->pen);
    Box rows = Intersect(ring.Bounds(), cv.Clip());
    if (rows.Empty()) return true;

    // Doubled coordinates keep the box centre an integer.
    using i128 = __int128;
    i64 cx2 = box.left + box.right, cy2 = box.top + box.bottom;
    i64 sx = 2 * i64(xStart) - cx2, sy = 2 * i64(yStart) - cy2;
    i64 ex = 2 * i64(xEnd) - cx2, ey = 2 * i64(yEnd) - cy2;
    i128 crossSE = i128(sx) * ey - i128(sy) * ex;
    i128 dotSE = i128(sx) * ex + i128(sy) * ey;
    bool sameRay = (sx == 0 && sy == 0) || (ex == 0 && ey == 0) ? (sx == ex && sy == ey)
                                                                 : crossSE == 0 && dotSE > 0;
    double a0 = AngleOf(double(sx), double(sy));
    double sweep = sameRay ? 2 * Pi : std::fmod(AngleOf(double(ex), double(ey)) - a0 + 4 * Pi, 2 * Pi);
    const double cx = double(cx2) / 2, cy = double(cy2) / 2;
    auto onArc = [&](i64 x, i64 y) {
        if (sameRay) return true;
        double a = AngleOf(double(x) + 0.5 - cx, double(y) + 0.5 - cy);
        return std::fmod(a - a0 + 4 * Pi, 2 * Pi) <= sweep;
    };

    const std::uint32_t ink = PixelOf(dc->pen->colour);
    const Box& c = cv.Clip();
    for (i64 y = rows.top; y < rows.bottom; ++y) {
        i64 seg[2][2], inL, inR;
        bool inside;
        int n = ring.Row(y, seg, inL, inR, inside);
        for (int k = 0; k < n; ++k) {
            i64 xl = std::max(seg[k][0], c.left), xr = std::min(seg[k][1], c.right - 1);
            for (i64 x = xl; x <= xr; ++x)
                if (onArc(x, y)) MixPixel(cv, x, y, ink, dc->rop2);
        }
    }
    return true;
}

bool Polygon(Dc* dc, const Point* points, int count) {
    if (!IsLive(ObjKind::Dc, dc) || !points || count < 2) return false;
    DrawScope cv(dc);
    if (!cv) return true;
    // The outline runs through the points' pixels, that is through their
    // centres; the inside is the polygon through those same centres, so that
    // it meets a sloped outline without a gap. Straight edges keep the
    // platform's rule (a rectangle's points 0 and 10 fill pixels 0 to 9).
    std::vector<double> xs(static_cast<std::size_t>(count)), ys(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        xs[std::size_t(i)] = points[i].x + 0.5;
        ys[std::size_t(i)] = points[i].y + 0.5;
    }
    FillPolygon(cv, xs.data(), ys.data(), count, dc->polyFillMode == FillWinding,
                InkOfBrush(dc->brush, dc), dc->rop2);
    for (int i = 0; i < count; ++i) {
        const Point& a = points[i];
        const Point& b = points[i + 1 == count ? 0 : i + 1];
        DrawSegment(cv, dc, a.x, a.y, b.x, b.y);
    }
    return true;
}

}  // namespace plat
