// marker.cpp - point markers: ten small pixel shapes, at most 3 x 3, drawn
// at a world point into the back buffer in the current colour and mix mode.
//
// Depends on: qrv.h (WorldToScreen, DrawMode, the current colour, BackDc,
// MainWindow), the platform layer.
// Does not: change the current position of the package (only BackDc's own
// drawing position moves).
#include <algorithm>
#include <limits>

#include "qrv.h"

namespace {

// One stroke of a shape, relative to the marked pixel (device y downward).
// A stroke whose ends coincide is a dot. xorOnly strokes are drawn only in
// exclusive-or mode, where they put back a pixel that two strokes cancelled.
struct Stroke {
    int x1, y1, x2, y2;
    bool xorOnly;
};
struct Shape {
    int count;
    Stroke strokes[4];
};

constexpr Shape Shapes[10] = {
    // 0 dot
    {1, {{0, 0, 0, 0, false}}},
    // 1 plus sign
    {3, {{-1, 0, 1, 0, false}, {0, -1, 0, 1, false}, {0, 0, 0, 0, true}}},
    // 2 diagonal cross
    {3, {{-1, -1, 1, 1, false}, {-1, 1, 1, -1, false}, {0, 0, 0, 0, true}}},
    // 3 four neighbours, centre empty
    {4, {{1, 0, 1, 0, false}, {-1, 0, -1, 0, false}, {0, 1, 0, 1, false}, {0, -1, 0, -1, false}}},
    // 4 filled square
    {3, {{-1, -1, 1, -1, false}, {-1, 0, 1, 0, false}, {-1, 1, 1, 1, false}}},
    // 5 hollow square
    {4, {{-1, -1, 1, -1, false}, {-1, 1, 1, 1, false}, {-1, 0, -1, 0, false}, {1, 0, 1, 0, false}}},
    // 6 corner: left side and top
    {3, {{-1, 1, -1, -1, false}, {-1, -1, 1, -1, false}, {-1, -1, -1, -1, true}}},
    // 7 corner: left side and bottom
    {3, {{-1, -1, -1, 1, false}, {-1, 1, 1, 1, false}, {-1, 1, -1, 1, true}}},
    // 8 four corner dots
    {4, {{-1, -1, -1, -1, false}, {1, 1, 1, 1, false}, {1, -1, 1, -1, false}, {-1, 1, -1, 1, false}}},
    // 9 dot over a bar
    {2, {{0, 0, 0, 0, false}, {-1, 1, 1, 1, false}}},
};

}  // namespace

void MarkerStroke(int x1, int y1, int x2, int y2) {
    plat::MoveTo(BackDc, x1, y1);
    plat::LineTo(BackDc, x2, y2);  // leaves out the last pixel
    plat::SetPixel(BackDc, x2, y2, PackColour(ColourRed, ColourGreen, ColourBlue));
}

void DrawMarker(float x, float y, int kind) {
    int px = 0, py = 0;
    WorldToScreen(x, y, px, py);
    // Far off the buffer nothing shows; keep px +- 2 inside the int range.
    constexpr int Low = std::numeric_limits<int>::min() + 2, High = std::numeric_limits<int>::max() - 2;
    px = std::clamp(px, Low, High);
    py = std::clamp(py, Low, High);
    const int shape = kind % 10;  // a negative kind leaves a negative remainder: no shape
    if (shape >= 0) {
        const bool xorMode = DrawMode == plat::Rop2XorPen;
        const Shape& s = Shapes[shape];
        for (int i = 0; i < s.count; ++i) {
            const Stroke& k = s.strokes[i];
            if (k.xorOnly && !xorMode) continue;
            MarkerStroke(px + k.x1, py + k.y1, px + k.x2, py + k.y2);
        }
    }
    const plat::Rect square{px - 1, py - 1, px + 2, py + 2};
    plat::InvalidateRect(MainWindow, &square, false);
    plat::UpdateWindow(MainWindow);
}
