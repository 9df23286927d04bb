// x11_errors.cpp - what the program does with an X protocol error, a lost
// display connection and a window destroyed by another client.
//
// Xlib's own handler ends the process at the first protocol error. On a
// display without a window manager, focus and stacking requests can name a
// window that has just gone (a box closing while its owner takes the
// keyboard back); such an error is harmless, so it is reported on standard
// error and the program goes on. A lost connection (the desktop's end) ends
// the program as a closed window does, with status 0, after a line on
// standard error; nothing is asked of the display any more. A window that
// another client destroys (a "close" that does not ask, as xdotool
// windowclose does) is reported so that it closes as by the user, and SDL is
// kept from waiting for it when it is destroyed on our side too.
//
// Depends on: Xlib (the library SDL's X11 driver uses), SDL's window-system
// events. Kept apart from the rest of the backend because Xlib's headers
// define names (Cursor, CursorShape) that clash with the layer's own.
// The layer's header comes first: Xlib's macros would garble its names.
#include "plat.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace plat::sdl {

namespace {
bool displayLost = false;

int EndWithTheDisplay(Display*) {
    displayLost = true;
    std::fprintf(stderr, "the connection to the display was lost\n");
    plat::Exit(0);
}

int ReportXError(Display* display, XErrorEvent* e) {
    char text[128] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error ignored: %s (request %d)\n", text, int(e->request_code));
    return 0;
}
}  // namespace

void InstallX11ErrorHandler() {
    XSetErrorHandler(ReportXError);
    XSetIOErrorHandler(EndWithTheDisplay);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool X11DisplayLost() { return displayLost; }

bool X11WindowDestroyed(const SDL_Event& e, SDL_Window* window) {
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
           info.info.x11.window == x.xdestroywindow.window;
}

void X11ForgetWindow(SDL_Window* window) {
    // SDL hides a window before destroying it, and hiding one it believes
    // mapped waits for its UnmapNotify. A window already destroyed may still
    // look mapped to SDL (its attributes can no longer be read), and no such
    // event will come: one is put at the head of the queue for that wait.
    // Should SDL not wait, the event is met later for a window SDL no longer
    // knows, and dropped.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.send_event = True;
    unmap.xunmap.display = info.info.x11.display;
    unmap.xunmap.event = info.info.x11.window;
    unmap.xunmap.window = info.info.x11.window;
    XPutBackEvent(info.info.x11.display, &unmap);
}

}  // namespace plat::sdl
