// x11_desktop.cpp - what an X11 desktop tells of itself: the display's
// density (the Xft.dpi setting of its resource database, which desktops set
// for dense screens, else the screen's size in pixels over its size in
// millimetres) and whether a window manager runs.
//
// Depends on: Xlib. Kept apart from the rest of the backend because Xlib's
// headers define names that clash with the layer's own. Does not: choose the
// scale (screen/scaling.cpp).
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>

namespace plat::sdl {

double X11Density() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    double dpi = 0;
    if (const char* rm = XResourceManagerString(d)) {
        XrmInitialize();
        XrmDatabase db = XrmGetStringDatabase(rm);
        char* type = nullptr;
        XrmValue value;
        if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && type &&
            std::strcmp(type, "String") == 0 && value.addr)
            dpi = std::atof(value.addr);
        if (db) XrmDestroyDatabase(db);
    }
    int screen = DefaultScreen(d);
    if (dpi <= 0 && DisplayWidthMM(d, screen) > 0)
        dpi = DisplayWidth(d, screen) * 25.4 / DisplayWidthMM(d, screen);
    XCloseDisplay(d);
    return dpi;
}

bool X11HasWindowManager() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    // A window manager names its check window on the root window.
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;
    if (check != None) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                               &after, &data) == Success && data) {
            found = count == 1;
            XFree(data);
        }
    }
    XCloseDisplay(d);
    return found;
}

}  // namespace plat::sdl
