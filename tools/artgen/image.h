// image.h - the artwork generator's raster: colour images, coverage masks,
// anti-aliased shapes, soft edges and the BMP files the game loads.
//
// Depends on: the C++ standard library only.
// Does not: know any picture of the game (pictures.cpp) or any font
// (lettering.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb Mix(Rgb a, Rgb b, float t);  // a + (b - a) t
Rgb Scale(Rgb a, float k);
Rgb Hex(std::uint32_t rrggbb);

// Colour stops for gradients and colour maps, positions ascending in 0..1.
struct Stop {
    float at;
    Rgb colour;
};
Rgb Ramp(const std::vector<Stop>& stops, float t);

// An opaque colour picture, rows top to bottom; with an optional alpha plane
// (used for the icon, whose background is transparent).
struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    std::vector<float> alpha;  // empty: opaque
    Image() = default;
    Image(int w, int h, Rgb fill = {1, 1, 1});
    Rgb& At(int x, int y) { return px[std::size_t(y) * w + x]; }
    const Rgb& At(int x, int y) const { return px[std::size_t(y) * w + x]; }
    void Blend(int x, int y, Rgb c, float a);  // ignores pixels outside
    void FillRect(int x0, int y0, int x1, int y1, Rgb c);  // inclusive corners
};

// Coverage 0..1 per pixel.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    Mask() = default;
    Mask(int w, int h) : w(w), h(h), a(std::size_t(w) * h, 0.0f) {}
    float& At(int x, int y) { return a[std::size_t(y) * w + x]; }
    float Get(int x, int y) const {  // 0 outside
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : a[std::size_t(y) * w + x];
    }
};

struct Pt {
    float x, y;
};
// Polygon (non-zero winding), 8 x 8 samples per pixel, added into `m`.
void FillPolygon(Mask& m, const std::vector<Pt>& poly);
// Rounded rectangle with float corners (x0, y0)-(x1, y1) and corner radius.
void FillRoundRect(Mask& m, float x0, float y0, float x1, float y1, float radius);
void FillCircle(Mask& m, float cx, float cy, float radius);
// Ring of the given outer radius and thickness.
void FillRing(Mask& m, float cx, float cy, float radius, float thickness);

Mask Dilate(const Mask& m, float radius);  // grows coverage by `radius` pixels
Mask Blur(const Mask& m, float radius);    // three box passes, about a Gaussian
Mask Shift(const Mask& m, int dx, int dy);
Mask Subtract(const Mask& a, const Mask& b);  // a * (1 - b)
Mask Grow(const Mask& m, int border);         // a larger canvas, content centred

// Paints `m` onto `img` with its top-left at (ox, oy); the colour of each
// pixel comes from `colour`(x, y) in image coordinates; `opacity` scales.
void Paint(Image& img, const Mask& m, int ox, int oy,
           const std::function<Rgb(int x, int y)>& colour, float opacity = 1.0f);
void PaintSolid(Image& img, const Mask& m, int ox, int oy, Rgb c, float opacity = 1.0f);

// 24-bit bottom-up BMP with a 40-byte information header.
bool WriteBmp24(const std::string& path, const Image& img);
// The same picture as a 32-bit BMP (alpha in the top byte) appended to `out`.
void AppendBmp32(std::vector<unsigned char>& out, const Image& img);
bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace art
