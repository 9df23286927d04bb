// fire.h - the flames-and-smoke background of the backdrop and the title.
//
// Depends on: image.h. Deterministic: noise comes from an integer hash.
// Does not: draw any element of the play screen on top.
#pragma once

#include "image.h"

namespace art {

float Fbm(float x, float y, int octaves, std::uint32_t seed);  // about 0..1

// Flames rising from the bottom edge with smoke drifting above, embers
// scattered through it.
Image Flames(int w, int h, std::uint32_t seed);

}  // namespace art
