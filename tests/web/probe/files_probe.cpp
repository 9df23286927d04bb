// files_probe - a package program for the web test of the file dialogs:
// once it waits for the first click it shows a black square at the top-right
// corner of its window (10 x 10 pixels); that click opens a picture through
// the open dialog and draws it at the top-left corner; the next click saves
// it through the save dialog; then the program waits until its window is
// closed.
// Depends on: qrv.h, pixel_window.h. Built in the WebAssembly build only.
#include "pixel_window.h"

namespace {

const plat::ResourceTable NoResources{nullptr, 0};

void Click() {
    float x = 0, y = 0;
    int left = 0, middle = 0, right = 0;
    WaitMouseClick(x, y, left, middle, right);
}

int Probe(plat::Instance* instance) {
    OpenPixelWindow(instance);
    float maxColumn = 0, maxRow = 0;
    int cellWidth = 0, cellHeight = 0;
    GetScreenInfo(maxColumn, maxRow, cellWidth, cellHeight);
    Picture picture{};
    SetColour(0);
    SetFillStyle(7);
    FillRectangle(maxColumn - 10, maxRow, maxColumn, maxRow - 10);
    Click();
    OpenPictureFile(picture);
    DrawPicture(0, maxRow, picture);
    Click();
    SavePicture(picture);
    CloseGraphics();
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return plat::RunProgram(argc, argv, NoResources, Probe); }
