// x11_errors.cpp - what the program does with an X protocol error.
//
// Xlib's own handler ends the process at the first protocol error. On a
// display without a window manager, focus and stacking requests can name a
// window that has just gone (a box closing while its owner takes the
// keyboard back); such an error is harmless, so it is reported on standard
// error and the program goes on. A lost connection still ends the program
// through Xlib's I/O error handler.
//
// Depends on: Xlib (the library SDL's X11 driver uses). Kept apart from the
// rest of the backend because Xlib's headers define names (Cursor,
// CursorShape) that clash with the layer's own.
#include <X11/Xlib.h>

#include <cstdio>

namespace plat::sdl {

namespace {
int ReportXError(Display* display, XErrorEvent* e) {
    char text[128] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error ignored: %s (request %d)\n", text, int(e->request_code));
    return 0;
}
}  // namespace

void InstallX11ErrorHandler() { XSetErrorHandler(ReportXError); }

}  // namespace plat::sdl
