// present.cpp - a window's surface on a device context: one rectangle of
// it at the scale, each pixel a square of scale x scale device pixels
// (nearest neighbour, the very pixels of the other desktops), and the
// caret inverted over it.
//
// Depends on the Windows API (SetDIBitsToDevice) and media.h's enlarger.
// Does not: decide what is presented when (backend.cpp).
#include "win32_backend.h"

#include <algorithm>
#include <vector>

namespace plat::win32 {
namespace {

// Rows of 32-bit pixels, 0x00RRGGBB in memory order B, G, R, 0, top down.
void SendPixels(HDC dc, int x, int y, int width, int height, const std::uint32_t* px) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, x, y, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), px, &bi, DIB_RGB_COLORS);
}

}  // namespace

void PresentRect(HDC dc, const Bitmap& surface, const Rect& r0, int scale, int ox, int oy, const Rect& caret) {
    Rect r = r0.Intersect({0, 0, surface.width, surface.height});
    if (r.Empty()) return;
    const int w = r.Width() * scale;
    // The rectangle's pixels, enlarged, in a buffer of their own (a band at
    // a time, so that a large window needs no copy of its whole picture).
    static std::vector<std::uint32_t> band;
    const int bandRows = std::max(1, std::min(r.Height(), (1 << 20) / std::max(w * scale, 1)));
    for (int top = r.top; top < r.bottom; top += bandRows) {
        Rect part{r.left, top, r.right, std::min(r.bottom, top + bandRows)};
        const int ph = part.Height() * scale;
        if (scale == 1 && part.left == 0 && part.right == surface.width) {
            SendPixels(dc, ox, oy + part.top, w, ph, surface.px.data() + std::size_t(part.top) * std::size_t(surface.width));
            continue;
        }
        band.assign(std::size_t(w) * std::size_t(ph), 0);
        Enlarge(surface, part, scale, band.data(), w * 4, w, ph, 0, 0);
        SendPixels(dc, ox + part.left * scale, oy + part.top * scale, w, ph, band.data());
    }
    Rect c = caret.Intersect(r);
    if (!c.Empty())
        PatBlt(dc, ox + c.left * scale, oy + c.top * scale, c.Width() * scale, c.Height() * scale, DSTINVERT);
}

}  // namespace plat::win32
