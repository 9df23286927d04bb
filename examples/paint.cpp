// paint - a small paint program: a menu bar (File, Colour, Tool), shapes
// drawn with the mouse, pictures opened from and saved to BMP files through
// the file dialogs.
//
// Press the left button at one corner and release it at the other: the Line
// tool draws a line between the two points, the Box tool a filled
// rectangle. The Fill tool floods the area around the point clicked up to
// the border of the current colour. Colour > Other... opens the colour
// dialog. File > Open... draws the chosen picture at the top-left corner;
// File > Save... saves the whole canvas.
//
// The menu is a resource of the program: its text, in a resource table
// written by hand.
#include <qrv/qrv.h>

#include <algorithm>
#include <cstdio>

namespace {

enum : int {
    CmdOpen = 101, CmdSave, CmdExit,
    CmdBlack = 201, CmdRed, CmdBlue, CmdOther,
    CmdLine = 301, CmdBox, CmdFill,
};

constexpr char MenuText[] = R"(POPUP "&File"
    MENUITEM "&Open...", 101
    MENUITEM "&Save...", 102
    SEPARATOR
    MENUITEM "E&xit", 103
END
POPUP "&Colour"
    MENUITEM "&Black", 201
    MENUITEM "&Red", 202
    MENUITEM "B&lue", 203
    MENUITEM "&Other...", 204
END
POPUP "&Tool"
    MENUITEM "&Line", 301
    MENUITEM "&Box", 302
    MENUITEM "&Fill", 303
END
)";
const plat::ResourceEntry Entries[] = {
    {plat::ResourceType::Menu, 111, reinterpret_cast<const unsigned char*>(MenuText), sizeof MenuText - 1},
};
const plat::ResourceTable Resources{Entries, 1};

int Tool = CmdLine;

void OpenPicture() {
    Picture picture;
    OpenPictureFile(picture);
    DrawPicture(0, 0, picture);
    FreePicture(picture);
}

void SaveCanvas() {
    Picture canvas;
    CopyPicture(0, 0, float(MaxX - 1), float(MaxY), canvas);
    SavePicture(canvas);
    FreePicture(canvas);
}

void Command(int command) {
    switch (command) {
    case CmdOpen: OpenPicture(); break;
    case CmdSave: SaveCanvas(); break;
    case CmdExit: QrvPostQuitMessage(0); break;
    case CmdBlack: SetColour(PackColour(0, 0, 0)); break;
    case CmdRed: SetColour(PackColour(255, 0, 0)); break;
    case CmdBlue: SetColour(PackColour(0, 0, 255)); break;
    case CmdOther: SetColour(ChooseColour()); break;
    case CmdLine: case CmdBox: case CmdFill: Tool = command; break;
    default: break;
    }
}

// The next press or release of the left button, in world coordinates.
bool NextLeft(int wanted, float& x, float& y) {
    int left = 0, middle = 0, right = 0;
    WaitMouseClick(x, y, left, middle, right);
    return left == wanted;
}

int Paint(plat::Instance* instance) {
    QrvParams params;
    params.Instance = instance;
    params.Width = 400 + 2 * plat::FrameWidth;
    params.Height = 300 + plat::NonClientHeight;
    std::snprintf(params.Title, sizeof params.Title, "QRV paint");
    InitGraphics(params);
    // World coordinates are the client area's pixels, y downward.
    SetWorldWindow(0, float(MaxX), float(MaxY), 0);
    SetColour(PackColour(0, 0, 0));
    SetFillStyle(7);
    SetMenuCommandHandler(Command);

    // The loop ends when the window is closed or Exit is chosen: the package
    // ends the program at the quit message.
    for (;;) {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!NextLeft(1, x0, y0)) continue;
        while (!NextLeft(2, x1, y1)) {
        }
        switch (Tool) {
        case CmdLine:
            MovePen(x0, y0);
            DrawLineTo(x1, y1);
            break;
        case CmdBox:
            FillRectangle(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
            break;
        case CmdFill:
            FloodFill(x1, y1, GetColour());
            break;
        default:
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return plat::RunProgram(argc, argv, Resources, Paint); }
