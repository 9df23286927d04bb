// surface_copy.cpp - the layer's device pixels onto an SDL surface of any
// pixel format, as they are or enlarged, and a rectangle of it inverted (the
// caret).
//
// Depends on SDL2 and the pixel enlarger (media.h). Does not: decide what
// is presented (backend.cpp).
#include "sdl_backend.h"

#include <algorithm>

namespace plat::sdl {

void CopyScaledToSurface(SDL_Surface* s, const Bitmap& src, Rect from, int scale, int dx, int dy) {
    if (!s) return;
    if (scale <= 1) return CopyToSurface(s, src, from, dx, dy);
    Uint32 f = s->format->format;
    if (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888) {
        Enlarge(src, from, scale, static_cast<std::uint32_t*>(s->pixels), s->pitch, s->w, s->h, dx, dy);
        return;
    }
    // Another pixel format: enlarged first, then converted.
    from = from.Intersect({0, 0, src.width, src.height});
    if (from.Empty()) return;
    Bitmap big;
    big.width = from.Width() * scale;
    big.height = from.Height() * scale;
    big.px.resize(std::size_t(big.width) * std::size_t(big.height));
    Enlarge(src, from, scale, big, 0, 0);
    CopyToSurface(s, big, {0, 0, big.width, big.height}, dx, dy);
}

void CopyToSurface(SDL_Surface* s, const Bitmap& src, Rect from, int dx, int dy) {
    if (!s) return;
    from = from.Intersect({0, 0, src.width, src.height});
    // Cut the destination to the surface, moving the source with it.
    if (dx < 0) from.left -= dx, dx = 0;
    if (dy < 0) from.top -= dy, dy = 0;
    from.right = std::min(from.right, from.left + s->w - dx);
    from.bottom = std::min(from.bottom, from.top + s->h - dy);
    if (from.right <= from.left || from.bottom <= from.top) return;
    const std::uint32_t* p = src.px.data() + std::size_t(from.top) * std::size_t(src.width) + from.left;
    auto* d = static_cast<std::uint8_t*>(s->pixels) + std::size_t(dy) * std::size_t(s->pitch) +
              std::size_t(dx) * s->format->BytesPerPixel;
    SDL_ConvertPixels(from.right - from.left, from.bottom - from.top, SDL_PIXELFORMAT_RGB888, p,
                      src.width * 4, s->format->format, d, s->pitch);
}

void InvertOnSurface(SDL_Surface* s, const Rect& r) {
    Rect on = r.Intersect({0, 0, s->w, s->h});
    Uint8* base = static_cast<Uint8*>(s->pixels);
    const int bpp = s->format->BytesPerPixel;
    for (int y = on.top; y < on.bottom; ++y)
        for (int x = on.left; x < on.right; ++x) {
            Uint8* p = base + std::size_t(y) * std::size_t(s->pitch) + std::size_t(x) * std::size_t(bpp);
            for (int i = 0; i < bpp; ++i) p[i] = Uint8(~p[i]);
        }
}

}  // namespace plat::sdl
