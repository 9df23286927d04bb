// raster.h - what the drawing-device modules of platform/raster share.
//
// Holds: colour conversion between colour values (0x00BBGGRR) and device
// pixels (0x00RRGGBB), the per-operation DrawScope (target pixels, clip, and the
// one presentation note a window context gets per operation), the mix-mode
// and brush "inks" the shape, line and fill modules write with, and the
// registry of live drawing objects (selection counts and deferred deletion).
// Depends on: backend.h. Does not: know about windows beyond the window
// context's surface, or about text (fonts.cpp, text.cpp).
#pragma once

#include "backend.h"
#include "objects.h"

#include <algorithm>
#include <cstdint>

namespace plat::raster {

using i64 = std::int64_t;


// The foreground mix modes 1..16. The mode number less one is the truth
// table of the operation over pen P and destination D: bit 3 is the result
// for P=1,D=1, bit 2 for P=1,D=0, bit 1 for P=0,D=1, bit 0 for P=0,D=0.
inline bool ValidRop2(int mode) { return mode >= Rop2Black && mode <= Rop2White; }
inline std::uint32_t Mix2(int mode, std::uint32_t p, std::uint32_t d) {
    switch (mode) {
    case Rop2CopyPen: return p;
    case Rop2XorPen: return (p ^ d) & 0xFFFFFFu;
    case Rop2Nop: return d;
    default: break;
    }
    unsigned t = unsigned(mode - 1);
    std::uint32_t r = 0;
    if (t & 8) r |= p & d;
    if (t & 4) r |= p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 1) r |= ~p & ~d;
    return r & 0xFFFFFFu;
}

// Rectangles with 64-bit edges: no operation on them overflows whatever the
// coordinates a caller passes.
struct Box {
    i64 left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
};
inline Box BoxOf(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
inline Box Intersect(const Box& a, const Box& b) {
    Box r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
    if (r.Empty()) return {};
    return r;
}
inline Rect RectOf(const Box& b) {  // b lies inside a bitmap, so it fits an int
    return {int(b.left), int(b.top), int(b.right), int(b.bottom)};
}

// The pixels a context draws into, regardless of its clip (null for an
// information context or a window being destroyed).
Bitmap* PixelsOf(Dc* dc);

// One drawing operation on a context: the target pixels, the clip cut to
// them, and the bounding box of what the operation wrote. A window context
// gets one NoteSurfaceWrite with that box when the DrawScope goes away.
class DrawScope {
public:
    explicit DrawScope(Dc* dc);
    ~DrawScope();
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

    explicit operator bool() const { return bmp_ != nullptr && !clip_.Empty(); }
    const Box& Clip() const { return clip_; }
    Bitmap* Pixels() const { return bmp_; }
    std::uint32_t* Row(i64 y) { return bmp_->Row(int(y)); }

    // Marks [x0, x1) x [y0, y1) (already inside the clip) as written.
    void Touch(i64 x0, i64 y0, i64 x1, i64 y1) {
        if (x0 >= x1 || y0 >= y1) return;
        if (dirty_.Empty()) {
            dirty_ = {x0, y0, x1, y1};
            return;
        }
        dirty_.left = std::min(dirty_.left, x0);
        dirty_.top = std::min(dirty_.top, y0);
        dirty_.right = std::max(dirty_.right, x1);
        dirty_.bottom = std::max(dirty_.bottom, y1);
    }

private:
    Dc* dc_;
    Bitmap* bmp_ = nullptr;
    Box clip_;
    Box dirty_;
};

// What a brush paints, resolved once per operation. Pattern and hatch cells
// are aligned to the device origin.
struct Ink {
    enum Kind { None, Solid, Hatch, Pattern } kind = None;
    std::uint32_t colour = 0;     // device pixel: solid colour, hatch lines
    std::uint32_t bk = 0;         // device pixel: hatch gaps when opaque
    bool opaque = false;          // hatch gaps are painted (else left alone)
    std::uint8_t hatchRows[8] = {};  // bit x of row y set: a hatch-line pixel
    std::uint32_t pattern[64] = {};

    // The pixel at device (x, y); false when the pixel is left alone.
    bool At(i64 x, i64 y, std::uint32_t& out) const {
        switch (kind) {
        case Solid: out = colour; return true;
        case Hatch:
            if (hatchRows[y & 7] >> (x & 7) & 1) { out = colour; return true; }
            if (!opaque) return false;
            out = bk;
            return true;
        case Pattern: out = pattern[(y & 7) * 8 + (x & 7)]; return true;
        case None: break;
        }
        return false;
    }
};
// The ink of `brush` on `dc` (its background colour and mode for hatch gaps).
Ink InkOfBrush(const Brush* brush, const Dc* dc);
// The ink of a solid colour (device pixel).
Ink SolidInk(std::uint32_t devColour);

// Writes [x0, x1) of row y with `ink` combined by mix mode `rop2` (Rop2CopyPen
// for a plain fill); cut to the clip.
void InkSpan(DrawScope& cv, i64 y, i64 x0, i64 x1, const Ink& ink, int rop2);
// One pixel with ink colour `dev` by mix mode `rop2`, when inside the clip.
inline void MixPixel(DrawScope& cv, i64 x, i64 y, std::uint32_t dev, int rop2) {
    const Box& c = cv.Clip();
    if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return;
    std::uint32_t* p = cv.Row(y) + x;
    *p = Mix2(rop2, dev, *p);
    cv.Touch(x, y, x + 1, y + 1);
}

// Pen helpers shared by lines and shapes.
inline int PenWidthOf(const Pen* p) { return p && p->width > 1 ? p->width : 1; }
inline bool PenDraws(const Pen* p) { return p && p->style != PenNull; }

// Lines (lines.cpp): one segment with the context's pen and mix mode into an
// open DrawScope; a thin pen leaves out the end pixel, a wide one has round ends.
void DrawSegment(DrawScope& cv, Dc* dc, i64 x1, i64 y1, i64 x2, i64 y2);

// Polygon scan fill (shapes.cpp) of `count` points with `ink` by `rop2`,
// pixel centres sampled, alternate or winding rule.
void FillPolygon(DrawScope& cv, const double* xs, const double* ys, int count, bool winding,
                 const Ink& ink, int rop2);

// ---------------------------------------------------------------- registry

// Every bitmap, pen, brush, font and context the layer hands out is
// registered; handles that are not (never made, or already deleted) are
// refused instead of being used. A selected object that is deleted stays
// alive until the last context lets go of it.
enum class ObjKind { Bitmap, Pen, Brush, Font, Dc };
void Register(ObjKind kind, void* obj);
bool IsLive(ObjKind kind, void* obj);
// Counts a selection of obj (null and stock objects are not counted).
void Retain(ObjKind kind, void* obj);
// Ends a selection; frees the object when it was deleted meanwhile.
void Release(ObjKind kind, void* obj);
// Deletes obj now, or when its last selection ends. False for handles that
// are not live.
bool Delete(ObjKind kind, void* obj);

// A registered device bitmap of width x height (0-filled), or null when the
// size is not positive or too large.
Bitmap* NewBitmap(int width, int height);
constexpr i64 MaxBitmapPixels = i64(1) << 28;
constexpr int MaxBitmapSide = 1 << 16;

// Stock objects (objects.cpp).
Pen* StockPenObject(plat::StockPen which);
Brush* StockBrushObject(plat::StockBrush which);
// Fonts (fonts.cpp): the font a new context starts with (the system font).
Font* DefaultFont();
void FreeFont(Font* f);

}  // namespace plat::raster
