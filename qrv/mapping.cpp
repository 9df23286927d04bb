// mapping.cpp - world coordinates, the viewport and its clip rectangle.
//
// A world window (floats, y upward) maps linearly onto a viewport of device
// pixels; device row = MaxY - the mapped y. The viewport is also the clip
// rectangle of BackDc. WorldToScreen applies the transformation stack first.
// Depends on: qrv.h (TransformPoint), plat.h (clip rectangle).
// Does not: validate the world window beyond refusing a zero extent.
#include "qrv.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

int ClampToInt(std::int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

// Reports a failed range check of SetViewport and lets the caller go on.
void ReportViewportCheck(bool holds, const char* condition, int line) {
    if (holds) return;
    std::fprintf(stderr, "Assertion failed: %s, file qrvv1, line %d\n", condition, line);
    std::fflush(stderr);
}

#define QRV_VIEWPORT_CHECK(condition) ReportViewportCheck((condition), #condition, __LINE__)

}  // namespace

void UpdateMapping() {
    // An axis whose world extent is zero keeps its scale and offset.
    const float worldWidth = wx2 - wx1;
    if (worldWidth != 0) {
        ScaleX = (sx2 - sx1) / worldWidth;
        OffsetX = sx1 - wx1 * ScaleX;
    }
    const float worldHeight = wy2 - wy1;
    if (worldHeight != 0) {
        ScaleY = (sy2 - sy1) / worldHeight;
        OffsetY = sy1 - wy1 * ScaleY;
    }
}

int RoundToInt(float v) {
    if (std::isnan(v)) return 0;
    const double sum = double(v) + 0.5;
    if (sum >= 2147483648.0) return INT_MAX;
    if (sum <= -2147483649.0) return INT_MIN;
    return int(sum);  // truncation toward zero
}

void MapToDevice(float x, float y, int& dx, int& dy) {
    const float mappedX = ScaleX * x + OffsetX;
    const float mappedY = ScaleY * y + OffsetY;
    dx = RoundToInt(mappedX);
    dy = ClampToInt(std::int64_t(MaxY) - RoundToInt(mappedY));
}

void WorldToScreen(float x, float y, int& dx, int& dy) {
    if (TransformActive) TransformPoint(x, y);
    MapToDevice(x, y, dx, dy);
}

void ScreenToWorld(int dx, int dy, float& x, float& y) {
    x = (float(dx) - sx1) / ScaleX + wx1;
    const float row = float(std::int64_t(MaxY) - dy);
    y = (row - sy1) / ScaleY + wy1;
}

int DeviceDistance(float x1, float y1, float x2, float y2) {
    int ax, ay, bx, by;
    WorldToScreen(x1, y1, ax, ay);
    WorldToScreen(x2, y2, bx, by);
    const double ddx = double(std::int64_t(bx) - ax);
    const double ddy = double(std::int64_t(by) - ay);
    const double distance = std::sqrt(ddx * ddx + ddy * ddy);
    return distance >= double(INT_MAX) ? INT_MAX : int(distance);
}

void SetViewport(int left, int right, int bottom, int top) {
    // The checks name the edges as sx1, sx2, sy1, sy2.
    {
        const int sx1 = left, sx2 = right, sy1 = bottom, sy2 = top;
        QRV_VIEWPORT_CHECK(sx1 >= 0);
        QRV_VIEWPORT_CHECK(sx2 > sx1);
        QRV_VIEWPORT_CHECK(sx2 <= MaxX);
        QRV_VIEWPORT_CHECK(sy1 >= 0);
        QRV_VIEWPORT_CHECK(sy2 <= MaxY);
        QRV_VIEWPORT_CHECK(sy2 > sy1);
    }
    sx1 = float(left);
    sx2 = float(right);
    sy1 = float(bottom);
    sy2 = float(top);
    UpdateMapping();
    if (BackDc) {
        const plat::Rect clip{left, ClampToInt(std::int64_t(MaxY) - top),
                              ClampToInt(std::int64_t(right) + 1),
                              ClampToInt(std::int64_t(MaxY) - bottom + 1)};
        plat::SelectClipRect(BackDc, &clip);
    }
}

void SetWorldWindow(float left, float right, float bottom, float top) {
    // A window of zero width or height has no mapping: keep the one in force.
    if (left == right || bottom == top) return;
    wx1 = left;
    wx2 = right;
    wy1 = bottom;
    wy2 = top;
    UpdateMapping();
}
