// plotter - draws the graph of y = 4 sin x for x from -8 to 8 on a pair of
// axes with a tick at every unit, with its formula below in the stroke font, and keeps the
// window open until it is closed.
//
// The plot area is a viewport of 320 x 240 pixels whose world window is
// -8..8 by -6..6: 20 pixels to the unit both ways. The curve is one point
// per pixel column, each at the world x of its column.
#include <qrv/qrv.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int ClientWidth = 400, ClientHeight = 300;
constexpr int PlotLeft = 50, PlotRight = 370, PlotBottom = 40, PlotTop = 280;
constexpr float WorldLeft = -8, WorldRight = 8, WorldBottom = -6, WorldTop = 6;

float Curve(float x) { return 4.0f * std::sin(x); }

void DrawTitle() {
    // The whole client area, so that the title below the plot is not clipped.
    SetViewport(0, MaxX, 0, MaxY);
    SetWorldWindow(0, float(MaxX), 0, float(MaxY));
    SetColour(PackColour(0, 0, 0));
    SelectFont(-1);
    MovePen(PlotLeft, 24);
    WriteText("y = 4 sin x");
}

void DrawAxes() {
    SetColour(PackColour(128, 128, 128));
    MovePen(WorldLeft, 0);
    DrawLineTo(WorldRight, 0);
    MovePen(0, WorldBottom);
    DrawLineTo(0, WorldTop);
    for (int k = int(WorldLeft); k <= int(WorldRight); ++k) {
        MovePen(float(k), -0.2f);
        DrawLineTo(float(k), 0.2f);
    }
    for (int k = int(WorldBottom); k <= int(WorldTop); ++k) {
        MovePen(-0.2f, float(k));
        DrawLineTo(0.2f, float(k));
    }
}

void DrawCurve() {
    SetColour(PackColour(0, 0, 255));
    for (int column = PlotLeft; column <= PlotRight; ++column) {
        float x = 0, y = 0;
        ScreenToWorld(column, 0, x, y);
        PlotPixel(x, Curve(x));
    }
}

int Plot(plat::Instance* instance) {
    QrvParams params;
    params.Instance = instance;
    params.Width = ClientWidth + 2 * plat::FrameWidth;
    params.Height = ClientHeight + plat::NonClientHeight;
    std::snprintf(params.Title, sizeof params.Title, "QRV plotter");
    InitGraphics(params);

    DrawTitle();
    SetViewport(PlotLeft, PlotRight, PlotBottom, PlotTop);
    SetWorldWindow(WorldLeft, WorldRight, WorldBottom, WorldTop);
    DrawAxes();
    DrawCurve();

    CloseGraphics();
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return plat::RunProgram(argc, argv, plat::ResourceTable{nullptr, 0}, Plot); }
