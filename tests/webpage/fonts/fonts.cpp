// A program of its own on the installed package, natively and as a page:
// a line of text in each of the 18 numbered fonts, in two columns, kept on
// the screen until the window is closed. The page's faces beyond the packed
// ones come from its fonts/ folder.
#include <qrv.h>

#include <cstdio>

static int Entry(plat::Instance* instance) {
    QrvParams params;
    params.Instance = instance;
    params.Width = 606;  // a client area of 600 x 400
    params.Height = 452;
    std::snprintf(params.Title, sizeof params.Title, "fonts");
    InitGraphics(params);
    SetColour(PackColour(0, 0, 0));
    for (int font = 0; font < 18; ++font) {
        SelectFont(font);
        MovePen(font < 9 ? 10.0f : 305.0f, 370.0f - float(font % 9) * 42.0f);
        char line[64];
        std::snprintf(line, sizeof line, "%d Sphinx of black quartz", font);
        WriteText(line);
    }
    CloseGraphics();
    return 0;
}

int main(int argc, char** argv) { return plat::RunProgram(argc, argv, plat::ResourceTable{nullptr, 0}, Entry); }
