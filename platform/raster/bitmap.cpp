// bitmap.cpp - device bitmaps: making, measuring and deleting them, and the
// single-pixel and rectangle operations on a context.
//
// Holds: CreateCompatibleBitmap, GetBitmapDims, DeleteBitmap, SetPixel,
// GetPixel, FillRect. Depends on: raster.h. Does not: convert to or from
// device-independent pixels (dib.cpp) or copy blocks (blit.cpp).
#include "raster.h"

#include <new>

namespace plat {
namespace raster {

Bitmap* NewBitmap(int width, int height) {
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide ||
        i64(width) * height > MaxBitmapPixels)
        return nullptr;
    auto* b = new (std::nothrow) Bitmap;
    if (!b) return nullptr;
    try {
        b->px.assign(std::size_t(width) * std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        delete b;
        return nullptr;
    }
    b->width = width;
    b->height = height;
    Register(ObjKind::Bitmap, b);
    return b;
}

}  // namespace raster

using namespace raster;

// Black, in the device format; null for a size that is not positive.
Bitmap* CreateCompatibleBitmap(Dc*, int width, int height) { return NewBitmap(width, height); }

BitmapDims GetBitmapDims(Bitmap* bmp) {
    if (!IsLive(ObjKind::Bitmap, bmp) && !(bmp && bmp->stock)) return {0, 0, 0, 0, 0};
    return {bmp->width, bmp->height, bmp->width * 4, 1, 32};
}

bool DeleteBitmap(Bitmap* bmp) { return Delete(ObjKind::Bitmap, bmp); }

// Sets the pixel whatever the mix mode; returns the colour set, or
// InvalidColour outside the clip.
Colour SetPixel(Dc* dc, int x, int y, Colour c) {
    DrawScope cv(dc);
    if (!cv) return InvalidColour;
    const Box& k = cv.Clip();
    if (x < k.left || x >= k.right || y < k.top || y >= k.bottom) return InvalidColour;
    cv.Row(y)[x] = PixelOf(c & 0xFFFFFFu);
    cv.Touch(x, y, x + 1, y + 1);
    return c & 0xFFFFFFu;
}

Colour GetPixel(Dc* dc, int x, int y) {
    DrawTarget t = TargetOf(dc);
    if (!t.bmp || x < t.clip.left || x >= t.clip.right || y < t.clip.top || y >= t.clip.bottom)
        return InvalidColour;
    return ColourOfPixel(t.bmp->Row(y)[x] & 0xFFFFFFu);
}

// Right and bottom excluded; the corners are taken as given, so a rectangle
// whose left is right of its right edge (or top below its bottom) fills
// nothing. The brush is used as it is, without the mix mode.
bool FillRect(Dc* dc, const Rect& r, Brush* brush) {
    if (!IsLive(ObjKind::Dc, dc) || !IsLive(ObjKind::Brush, brush)) return false;
    DrawScope cv(dc);
    if (!cv) return true;
    Box b = Intersect(BoxOf(r), cv.Clip());
    if (b.Empty()) return true;
    Ink ink = InkOfBrush(brush, dc);
    for (i64 y = b.top; y < b.bottom; ++y) InkSpan(cv, y, b.left, b.right, ink, Rop2CopyPen);
    return true;
}

}  // namespace plat
