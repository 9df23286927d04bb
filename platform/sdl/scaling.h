// scaling.h - whole-number scaling of a window's pixels: the scale a window
// starts at, the largest factor that fits a room, and the enlargement of
// pixels by repetition (each pixel becomes a square of scale x scale).
//
// Depends on: the layer's Bitmap and MaxScale (backend.h). Knows no SDL: the
// backend hands it the display's figures and the destination's pixels.
#pragma once

#include "backend.h"

#include <cstdint>

namespace plat::sdl {

// The scale for a display of `dpi` dots per inch: the density (to the
// nearest whole dot) over 96, rounded down, at least 1.
int DensityScale(double dpi);
// The largest scale in 1..most at which `content` fits into `room` (1 when
// even that does not fit).
int FitScale(Size content, Size room, int most);

// Enlarges the pixels `from` of `src` by `scale` into 32-bit pixels 0x00RRGGBB
// at (dx, dy) of `dst` (pitch in bytes), cut to dst's width x height.
void Enlarge(const Bitmap& src, Rect from, int scale, std::uint32_t* dst, int dstPitch, int dstWidth,
             int dstHeight, int dx, int dy);

}  // namespace plat::sdl
