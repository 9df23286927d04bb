// A small program on the installed QRV package: a window with a few shapes
// and a line of text, kept open until the window is closed.
#include <qrv/qrv.h>

#include <cstdio>

static const plat::ResourceTable NoResources{nullptr, 0};

static int Draw(plat::Instance* instance) {
    QrvParams params;
    params.Instance = instance;
    params.Width = 320;
    params.Height = 240;
    std::snprintf(params.Title, sizeof params.Title, "QRV example");
    InitGraphics(params);

    SetColour(PackColour(0, 0, 200));
    SetFillStyle(7);
    DrawCircle(80, 120, 50);
    SetColour(PackColour(200, 0, 0));
    SetFillStyle(2);
    FillRectangle(160, 170, 290, 60);
    SetColour(0);
    SelectFont(9);
    MovePen(20, 40);
    WriteText("Hello from QRV");

    CloseGraphics();
    return 0;
}

int main(int argc, char** argv) { return plat::RunProgram(argc, argv, NoResources, Draw); }
