// scaling.h - whole-number scaling of a window's pixels: the scale a window
// starts at and the largest factor that fits a room. One rule for every
// backend that shows windows on a desktop (sdl/, win32/).
//
// Depends on: MaxScale (backend.h). Knows no system: the backend hands it
// the display's figures.
#pragma once

#include "backend.h"

namespace plat::screen {

// The scale for a display of `dpi` dots per inch: the density (to the
// nearest whole dot) over 96, rounded down, at least 1.
int DensityScale(double dpi);
// The largest scale in 1..most at which `content` fits into `room` (1 when
// even that does not fit).
int FitScale(Size content, Size room, int most);

}  // namespace plat::screen
