// viewer - shows BMP files: File > Open... picks one, which is drawn at the
// top-left corner of a white window (what does not fit is cut off). A file
// named on the command line is shown at the start. The package reads BMP
// files of 1, 4, 8, 16, 24 and 32 bits, run-length compressed ones too; a
// file it cannot read ends the program with the package's error box.
#include <qrv/qrv.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr char MenuText[] = R"(POPUP "&File"
    MENUITEM "&Open...", 101
    SEPARATOR
    MENUITEM "E&xit", 102
END
)";
const plat::ResourceEntry Entries[] = {
    {plat::ResourceType::Menu, 111, reinterpret_cast<const unsigned char*>(MenuText), sizeof MenuText - 1},
};
const plat::ResourceTable Resources{Entries, 1};

const char* StartFile = nullptr;

void Show(Picture& picture) {
    ClearScreen();
    // World coordinates are the client area's pixels, y downward.
    DrawPicture(0, 0, picture);
    FreePicture(picture);
}

void Command(int command) {
    if (command == 101) {
        Picture picture;
        OpenPictureFile(picture);
        Show(picture);
    } else if (command == 102) {
        QrvPostQuitMessage(0);
    }
}

int View(plat::Instance* instance) {
    QrvParams params;
    params.Instance = instance;
    params.Width = 640 + 2 * plat::FrameWidth;
    params.Height = 480 + plat::NonClientHeight;
    std::snprintf(params.Title, sizeof params.Title, "QRV viewer");
    InitGraphics(params);
    SetWorldWindow(0, float(MaxX), float(MaxY), 0);
    SetMenuCommandHandler(Command);
    if (StartFile) {
        Picture picture;
        LoadPictureFile(picture, StartFile);
        Show(picture);
    }
    CloseGraphics();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) StartFile = argv[1];
    return plat::RunProgram(argc, argv, Resources, View);
}
