// draw.cpp - the current position and the drawing primitives.
//
// Lines, pixels, arcs, circles, rectangles, polygons and flood fills, drawn
// into BackDc through the world mapping (and the transformation when one is
// active) with the attributes of attributes.cpp. Each primitive makes the
// rectangle it touched visible: most repaint it at once, DrawArc without a
// transformation only invalidates it.
// Depends on: qrv.h (mapping, transformations, ShowError), plat.h.
// Does not: change attributes.
#include "qrv.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

namespace {

constexpr float Pi = 3.141592654f;

int ClampToInt(std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// How far a stroke of the current pen reaches beyond its centre line, plus
// the one-pixel border every repaint rectangle keeps.
int PenMargin() { return 1 + (PenWidth > 1 ? PenWidth / 2 + 1 : 0); }

// The rectangle from (left, top) to (right, bottom), right and bottom
// exclusive, widened by `margin` on every side.
plat::Rect Widened(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                   int margin) {
    return plat::Rect{ClampToInt(left - margin), ClampToInt(top - margin),
                      ClampToInt(right + margin), ClampToInt(bottom + margin)};
}

void Repaint(const plat::Rect& area, bool now) {
    plat::InvalidateRect(MainWindow, &area, false);
    if (now) plat::UpdateWindow(MainWindow);
}

void SetPosition(float x, float y) {
    WorldToScreen(x, y, PenDeviceX, PenDeviceY);
    PenX = x;
    PenY = y;
}

// The device centre and radii of a circle of world radius r, and its
// bounding box.
struct Ellipse {
    int cx, cy, rx, ry;
    std::int64_t left() const { return std::int64_t(cx) - rx; }
    std::int64_t top() const { return std::int64_t(cy) - ry; }
    std::int64_t right() const { return std::int64_t(cx) + rx; }
    std::int64_t bottom() const { return std::int64_t(cy) + ry; }
};

Ellipse MapEllipse(float x, float y, float r) {
    Ellipse e{};
    WorldToScreen(x, y, e.cx, e.cy);
    e.rx = DeviceDistance(x, y, x + r, y);
    e.ry = DeviceDistance(x, y, x, y + r);
    return e;
}

}  // namespace

float DegreesToRadians(float degrees) { return float(double(degrees) * (3.141592654 / 180)); }

int GetPenDeviceX() { return PenDeviceX; }
int GetPenDeviceY() { return PenDeviceY; }
float GetPenY() { return PenY; }

void MovePen(float x, float y) {
    SetPosition(x, y);
    plat::MoveTo(BackDc, PenDeviceX, PenDeviceY);
}

void DrawLineTo(float x, float y) {
    const int oldX = PenDeviceX, oldY = PenDeviceY;
    SetPosition(x, y);
    plat::LineTo(BackDc, PenDeviceX, PenDeviceY);
    // The platform leaves the last pixel out; it is set whatever the mix mode.
    plat::SetPixel(BackDc, PenDeviceX, PenDeviceY, GetColour());
    Repaint(Widened(std::min(oldX, PenDeviceX), std::min(oldY, PenDeviceY),
                    std::max(oldX, PenDeviceX), std::max(oldY, PenDeviceY), PenMargin()),
            true);
}

void PlotPixel(float x, float y) {
    SetPosition(x, y);
    const std::uint32_t colour = GetColour();
    plat::SetPixel(BackDc, PenDeviceX, PenDeviceY, colour);
    plat::Dc* window = plat::GetDc(MainWindow);
    plat::SetPixel(window, PenDeviceX, PenDeviceY, colour);
    plat::ReleaseDc(MainWindow, window);
}

std::uint32_t GetPixelColour(float x, float y) {
    int dx, dy;
    WorldToScreen(x, y, dx, dy);
    const plat::Colour c = plat::GetPixel(BackDc, dx, dy);
    return c == plat::InvalidColour ? 0xFFFFFFu : (c & 0xFFFFFFu);
}

void DrawArc(float x, float y, float r, int step, int start, int end) {
    if (!TransformActive) {
        const Ellipse e = MapEllipse(x, y, r);
        const float a = DegreesToRadians(float(start));
        const float b = DegreesToRadians(float(end));
        int startX, startY, endX, endY;
        WorldToScreen(x + r * std::cos(a), y + r * std::sin(a), startX, startY);
        WorldToScreen(x + r * std::cos(b), y + r * std::sin(b), endX, endY);
        const plat::Rect box = Widened(e.left(), e.top(), e.right(), e.bottom(), 0);
        plat::Arc(BackDc, box.left, box.top, box.right, box.bottom, startX, startY, endX, endY);
        Repaint(Widened(e.left(), e.top(), e.right(), e.bottom(), PenMargin()), false);
        return;
    }
    // Under a transformation the arc is a chain of chords, so that it turns
    // and stretches with the drawing. Steps below 1 degree would never end.
    float a = DegreesToRadians(float(start));
    float e = DegreesToRadians(float(end));
    if (a > e) e += 2 * Pi;
    MovePen(x + r * std::cos(a), y + r * std::sin(a));
    const float s = DegreesToRadians(float(std::max(step, 1)));
    while (a <= e) {
        DrawLineTo(x + r * std::cos(a), y + r * std::sin(a));
        const float next = a + s;
        if (next == a) break;  // angles so large that a step no longer counts
        a = next;
    }
    DrawLineTo(x + r * std::cos(e), y + r * std::sin(e));
}

void DrawCircle(float x, float y, float r) {
    if (!(r >= 0)) r = 0;
    if (TransformActive) {
        DrawArc(x, y, r, 15, 0, 360);
        return;
    }
    const Ellipse e = MapEllipse(x, y, r);
    const plat::Rect box = Widened(e.left(), e.top(), e.right(), e.bottom(), 0);
    plat::Ellipse(BackDc, box.left, box.top, box.right, box.bottom);
    Repaint(Widened(e.left(), e.top(), e.right(), e.bottom(), PenMargin()), true);
}

void FillRectangle(float x1, float y1, float x2, float y2) {
    plat::Rect r;
    WorldToScreen(x1, y1, r.left, r.top);
    WorldToScreen(x2, y2, r.right, r.bottom);
    plat::FillRect(BackDc, r, CurrentBrush);
    Repaint(r, true);
}

void DrawPolygon(const float* values, int count, int mode) {
    if (count < 6)
        ShowError("The number of values in a polygon array must be > 5 (3 points)", -1);
    const int n = count / 2;
    std::unique_ptr<plat::Point[]> points(new (std::nothrow) plat::Point[std::size_t(n)]);
    if (!points) {
        ShowErrorBox("Not enough memory to display polygons");
        return;
    }
    int left = MaxX, top = MaxY, right = 0, bottom = 0;
    for (int k = 0; k < n; ++k) {
        plat::Point& p = points[std::size_t(k)];
        WorldToScreen(values[2 * k], values[2 * k + 1], p.x, p.y);
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    plat::SetPolyFillMode(BackDc, mode);
    plat::Polygon(BackDc, points.get(), n);
    // The outline runs through the extreme points themselves: the repaint
    // takes in their columns and rows too.
    Repaint(Widened(left, top, right, bottom, PenMargin()), true);
}

void FloodFill(float x, float y, std::uint32_t border) {
    int dx, dy;
    WorldToScreen(x, y, dx, dy);
    plat::FloodFill(BackDc, dx, dy, border & 0xFFFFFF);
    // A fill can reach any pixel of the client area, the bottom row included.
    plat::InvalidateRect(MainWindow, nullptr, false);
    plat::UpdateWindow(MainWindow);
}
