// mapping_env.h - a world-to-device mapping set up without a window, for the
// tests of the mapping, the transformations and the mouse position.
#pragma once

#include <gtest/gtest.h>

#include "qrv.h"

namespace mappingtest {

// A client area of 634 x 448 (MaxX 634, MaxY 447) with the given viewport
// and world window and no transformation. The viewport's range reports, if
// any, are taken off standard error.
inline void UseMapping(int vx1, int vx2, int vy1, int vy2, float x1, float x2, float y1, float y2,
                       int maxX = 634, int maxY = 447) {
    MaxX = maxX;
    MaxY = maxY;
    ResetTransformation();
    ::testing::internal::CaptureStderr();
    SetViewport(vx1, vx2, vy1, vy2);
    ::testing::internal::GetCapturedStderr();
    SetWorldWindow(x1, x2, y1, y2);
}

}  // namespace mappingtest
