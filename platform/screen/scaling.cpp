// scaling.cpp - the scale of a window: the one it starts at on a display,
// the largest that fits a room (scaling.h).
//
// Depends on: MaxScale (backend.h). Does not: present anything.
#include "scaling.h"

#include <algorithm>
#include <cmath>

namespace plat::screen {

int DensityScale(double dpi) {
    if (!(dpi > 0) || dpi > 96.0 * MaxScale) return 1;
    return std::max(1, int(std::lround(dpi)) / 96);
}

int FitScale(Size content, Size room, int most) {
    int s = std::max(1, most);
    while (s > 1 && (content.cx * s > room.cx || content.cy * s > room.cy)) --s;
    return s;
}

}  // namespace plat::screen
