// pixel_window.h - opens the package's window as the game does, 640 x 500 with
// one world unit per pixel of the client area (world y upward from the bottom
// row), for tests and benchmarks that draw through the package.
#pragma once

#include "qrv.h"

inline void OpenPixelWindow(plat::Instance* instance) {
    QrvParams params;
    params.Instance = instance;
    params.Width = 640;
    params.Height = 500;
    InitGraphics(params);
    float maxColumn = 0, maxRow = 0;
    int cellWidth = 0, cellHeight = 0;
    GetScreenInfo(maxColumn, maxRow, cellWidth, cellHeight);
    SetWorldWindow(0, maxColumn, 0, maxRow);
    SetViewport(0, int(maxColumn), 0, int(maxRow));
}
