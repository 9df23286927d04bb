// x11_density.cpp - the display's density as an X11 desktop gives it: the
// Xft.dpi setting of its resource database (what desktops set for dense
// screens), else the screen's size in pixels over its size in millimetres.
//
// Depends on: Xlib. Kept apart from the rest of the backend because Xlib's
// headers define names that clash with the layer's own. Does not: choose the
// scale (scaling.cpp).
#include <X11/Xlib.h>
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

}  // namespace plat::sdl
