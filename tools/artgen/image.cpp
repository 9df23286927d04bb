// image.cpp - the artwork generator's raster (see image.h).
#include "image.h"

#include "bmp/bmp_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

// Shapes are rasterised into coverage masks, masks are reshaped into new masks, and Paint turns
// coverage times opacity into Blend calls on a colour image. The BMP writers then quantise that
// image through EncodeBmp. Pixel (x, y) spans x to x + 1 and y to y + 1, so shape tests sample at
// + 0.5. Colours remain unclamped floats until Byte limits them to 0..255.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Hex(std::uint32_t v) {
    return {float((v >> 16) & 0xFF) / 255.0f, float((v >> 8) & 0xFF) / 255.0f,
            float(v & 0xFF) / 255.0f};
}

// Needs at least one stop, since front() and back() are read unchecked; a t outside the stops
// takes the nearest end colour.
Rgb Ramp(const std::vector<Stop>& stops, float t) {
    if (t <= stops.front().at) return stops.front().colour;
    // The first stop at or above t closes the segment. With stops at 0.45 and 0.55, t = 0.5 mixes
    // them half and half. Where two stops share a position, the earlier colour holds there and the
    // later one starts just beyond.
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].at) {
            float span = stops[i].at - stops[i - 1].at;
            return Mix(stops[i - 1].colour, stops[i].colour,
                       span > 0 ? (t - stops[i - 1].at) / span : 1.0f);
        }
    return stops.back().colour;
}

Image::Image(int w_, int h_, Rgb fill) : w(w_), h(h_), px(std::size_t(w_) * h_, fill) {}

void Image::Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    a = std::min(a, 1.0f);
    Rgb& p = At(x, y);
    if (alpha.empty()) {
        p = Mix(p, c, a);
        return;
    }
    // Straight alpha "over".
    float& da = alpha[std::size_t(y) * w + x];
    // Half-opaque paint over alpha 0.5 gives oa = 0.75, so the new colour weighs 2/3 and the old
    // 1/3. Over a fully transparent pixel the old colour drops out entirely.
    float oa = a + da * (1 - a);
    if (oa > 0) {
        p = {(c.r * a + p.r * da * (1 - a)) / oa, (c.g * a + p.g * da * (1 - a)) / oa,
             (c.b * a + p.b * da * (1 - a)) / oa};
    }
    // Stored last, because the colour weights above need the old alpha through this reference.
    da = oa;
}

void Image::FillRect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) Blend(x, y, c, 1.0f);
}

// Counts, per pixel, how many of its 8 x 8 sample points have a non-zero winding number. Each of
// the eight sample rows finds its edge crossings once, sorts them by x and reuses them for every
// pixel of the row.
void FillPolygon(Mask& m, const std::vector<Pt>& poly) {
    if (poly.size() < 3) return;
    float minx = poly[0].x, maxx = minx, miny = poly[0].y, maxy = miny;
    for (const Pt& p : poly) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    const int x0 = std::max(0, int(std::floor(minx))), x1 = std::min(m.w - 1, int(std::ceil(maxx)));
    const int y0 = std::max(0, int(std::floor(miny))), y1 = std::min(m.h - 1, int(std::ceil(maxy)));
    constexpr int S = 8;
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
        std::vector<int> count(std::size_t(x1 - x0 + 1), 0);
        for (int sy = 0; sy < S; ++sy) {
            const float py = float(y) + (float(sy) + 0.5f) / S;
            // Crossings with their winding direction.
            std::vector<std::pair<float, int>> cross;
            for (std::size_t i = 0; i < poly.size(); ++i) {
                Pt a = poly[i], b = poly[(i + 1) % poly.size()];
                // Treating an end on the sample line as above it counts a vertex shared by two
                // edges once when the outline passes through. It also skips horizontal edges, so
                // the division below cannot be by zero.
                if ((a.y <= py) == (b.y <= py)) continue;
                float t = (py - a.y) / (b.y - a.y);
                cross.push_back({a.x + t * (b.x - a.x), b.y > a.y ? 1 : -1});
            }
            std::sort(cross.begin(), cross.end());
            for (int x = x0; x <= x1; ++x)
                for (int sx = 0; sx < S; ++sx) {
                    const float px = float(x) + (float(sx) + 0.5f) / S;
                    int wind = 0;
                    // The winding number is the sum of directions of the crossings left of the
                    // sample; the sort allows stopping at the first one to the right.
                    for (auto& c : cross) {
                        if (c.first > px) break;
                        wind += c.second;
                    }
                    if (wind != 0) ++count[std::size_t(x - x0)];
                }
        }
        // 16 samples inside out of 64 add 0.25. The sum with earlier coverage is capped at 1, so
        // polygons sharing an edge close up without a seam.
        for (int x = x0; x <= x1; ++x)
            m.At(x, y) = std::min(1.0f, m.At(x, y) + float(count[std::size_t(x - x0)]) / (S * S));
    }
}

namespace {
// Coverage of a pixel by a region given by a signed distance (negative
// inside), from its value at the pixel centre.
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }
}  // namespace

// Uses the signed distance to a rectangle shrunk by r on each side, then moves the edge back out
// by r, which rounds the corners.
void FillRoundRect(Mask& m, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    // One pixel wider than the shape, because int() truncates and partial coverage reaches half a
    // pixel past the edge.
    for (int y = std::max(0, int(y0) - 1); y <= std::min(m.h - 1, int(y1) + 1); ++y)
        for (int x = std::max(0, int(x0) - 1); x <= std::min(m.w - 1, int(x1) + 1); ++x) {
            float qx = std::fabs(float(x) + 0.5f - cx) - hx, qy = std::fabs(float(y) + 0.5f - cy) - hy;
            float out = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            // Outside the shrunk box the distance is `out`; inside it is the larger, negative q.
            // For x from 0 to 10 with r = 2, at mid-height pixel 9 gets d = -0.5 and full
            // coverage, pixel 10 gets d = 0.5 and none, so whole-number edges stay crisp.
            float d = out + std::min(std::max(qx, qy), 0.0f) - r;
            // Taking the maximum merges overlapping shapes without adding their soft edges
            // together.
            m.At(x, y) = std::max(m.At(x, y), Cover(d));
        }
}

void FillCircle(Mask& m, float cx, float cy, float r) {
    for (int y = std::max(0, int(cy - r) - 1); y <= std::min(m.h - 1, int(cy + r) + 1); ++y)
        for (int x = std::max(0, int(cx - r) - 1); x <= std::min(m.w - 1, int(cx + r) + 1); ++x) {
            float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) - r;
            m.At(x, y) = std::max(m.At(x, y), Cover(d));
        }
}

void FillRing(Mask& m, float cx, float cy, float r, float t) {
    for (int y = std::max(0, int(cy - r) - 1); y <= std::min(m.h - 1, int(cy + r) + 1); ++y)
        for (int x = std::max(0, int(cx - r) - 1); x <= std::min(m.w - 1, int(cx + r) + 1); ++x) {
            // Distance from the band's centre line less half the thickness. With r = 17 and t =
            // 4.5 the centre line is at 14.75 and the band runs from 12.5 to 17.
            float d = std::fabs(std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) - (r - t / 2)) - t / 2;
            m.At(x, y) = std::max(m.At(x, y), Cover(d));
        }
}

// Each pixel takes the strongest neighbour, weighted by a soft-edged disc. The canvas keeps its
// size, so growth beyond it is cut off; use Grow first to make room.
Mask Dilate(const Mask& m, float radius) {
    Mask out(m.w, m.h);
    const int R = int(std::ceil(radius)) + 1;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0;
            for (int dy = -R; dy <= R; ++dy)
                for (int dx = -R; dx <= R; ++dx) {
                    float v = m.Get(x + dx, y + dy);
                    // The weight is at most 1, so a neighbour no stronger than `best` cannot raise
                    // it and the square root is saved.
                    if (v <= best) continue;
                    // With radius 1 the pixel itself weighs 1, a direct neighbour 0.5 and a
                    // diagonal one about 0.09.
                    float k = std::clamp(radius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
                    best = std::max(best, v * k);
                }
            out.At(x, y) = best;
        }
    return out;
}

Mask Blur(const Mask& m, float radius) {
    Mask a = m, b(m.w, m.h);
    // Half-width of the box: radius 5 gives 3, a box of 7 pixels. The minimum of 1 means even
    // radius 0 softens a little.
    const int r = std::max(1, int(std::lround(radius / 1.7f)));
    // Each pass averages rows from `a` into `b`, then columns back into `a`. Pixels outside count
    // as 0 but still divide, so coverage fades towards the canvas edge.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) s += a.Get(x + k, y);
                b.At(x, y) = s / float(2 * r + 1);
            }
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) s += b.Get(x, y + k);
                a.At(x, y) = s / float(2 * r + 1);
            }
    }
    return a;
}

Mask Shift(const Mask& m, int dx, int dy) {
    Mask out(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) out.At(x, y) = m.Get(x - dx, y - dy);
    return out;
}

Mask Subtract(const Mask& a, const Mask& b) {
    Mask out = a;
    // Pairs values by flat index, so both masks must have the same width and height.
    for (std::size_t i = 0; i < out.a.size(); ++i) out.a[i] *= 1.0f - b.a[i];
    return out;
}

// The content moves by `border`, which must not be negative, so callers paint the result that much
// further up and left.
Mask Grow(const Mask& m, int border) {
    Mask out(m.w + 2 * border, m.h + 2 * border);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) out.At(x + border, y + border) = m.a[std::size_t(y) * m.w + x];
    return out;
}

void Paint(Image& img, const Mask& m, int ox, int oy, const std::function<Rgb(int, int)>& colour,
           float opacity) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float a = m.a[std::size_t(y) * m.w + x] * opacity;
            if (a <= 0) continue;
            int ix = ox + x, iy = oy + y;
            // Blend clips too, but testing here keeps `colour` from being called for positions
            // outside the image.
            if (ix < 0 || iy < 0 || ix >= img.w || iy >= img.h) continue;
            img.Blend(ix, iy, colour(ix, iy), a);
        }
}

void PaintSolid(Image& img, const Mask& m, int ox, int oy, Rgb c, float opacity) {
    Paint(img, m, ox, oy, [c](int, int) { return c; }, opacity);
}

namespace {
unsigned char Byte(float v) { return (unsigned char)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

// The image as a BMP file through the layer's codec: 24 bits, or 32 bits with
// the alpha channel (opaque where the image has none).
std::vector<unsigned char> EncodeBmp(const Image& img, int bits) {
    std::vector<std::uint32_t> words(std::size_t(img.w) * std::size_t(img.h));
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(img.w) + std::size_t(x);
            const Rgb& p = img.At(x, y);
            const std::uint32_t alpha = img.alpha.empty() ? 255 : Byte(img.alpha[i]);
            // Packed as 0xAARRGGBB, top row first: an opaque 0xD41C12 becomes 0xFFD41C12.
            words[i] = alpha << 24 | std::uint32_t(Byte(p.r)) << 16 | std::uint32_t(Byte(p.g)) << 8 | Byte(p.b);
        }
    bmp::WriteOptions options;
    options.pixelsPerMetre = 2835;  // 72 dpi
    return bmp::WriteRgb(img.w, img.h, bits, words.data(), options);
}
}  // namespace

bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered data may fail to reach the disk only at fclose, so its result counts. It is called
    // first so that a short write still closes the file.
    return std::fclose(f) == 0 && ok;
}

bool WriteBmp24(const std::string& path, const Image& img) { return WriteBytes(path, EncodeBmp(img, 24)); }

// Adds a complete BMP file after whatever `out` holds, so repeated calls lay the pictures end to
// end.
void AppendBmp32(std::vector<unsigned char>& out, const Image& img) {
    const std::vector<unsigned char> file = EncodeBmp(img, 32);
    out.insert(out.end(), file.begin(), file.end());
}

}  // namespace art
