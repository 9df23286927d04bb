// A program of its own on the installed package: its own LeakSanitizer
// suppressions (the package leaves them to the program), a block it never
// frees on purpose and suppresses, and a line in the stroke font. Built with
// OUTSIDE_SHORT_INCLUDE it includes the package as the programs written
// against 1.1 do, <qrv.h>.
#ifdef OUTSIDE_SHORT_INCLUDE
#include <qrv.h>
#else
#include <qrv/qrv.h>
#endif

#include <cstdio>

extern "C" const char* __lsan_default_suppressions() { return "leak:KeptForever\n"; }

// Kept for the life of the process; the suppression above names it.
__attribute__((noinline)) void* KeptForever() {
    static void* volatile kept;
    kept = new char[64];
    kept = nullptr;
    return kept;
}

static int Entry(plat::Instance* instance) {
    QrvParams params;
    params.Instance = instance;
    params.Width = 206;
    params.Height = 152;
    std::snprintf(params.Title, sizeof params.Title, "outside");
    InitGraphics(params);
    KeptForever();
    SetColour(PackColour(0, 0, 0));
    SelectFont(-1);
    MovePen(10, 50);
    WriteText("STROKES");
    CloseGraphics();
    return 0;
}

int main(int argc, char** argv) { return plat::RunProgram(argc, argv, plat::ResourceTable{nullptr, 0}, Entry); }
