// xwindows.h - finding a program's window on an X display, for the bench
// tools that watch the game's window from outside (xwatch, xlatency).
// Depends on: Xlib. Header only: each tool is one file compiled on its own.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

namespace xtools {

// The first window under `w` (itself included) whose name starts with `prefix`, or 0.
inline Window Find(Display* dpy, Window w, const char* prefix) {
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        bool match = std::strncmp(name, prefix, std::strlen(prefix)) == 0;
        XFree(name);
        if (match) return w;
    }
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = Find(dpy, kids[i], prefix);
    if (kids) XFree(kids);
    return found;
}

// X errors on the way (a window that goes away or is not mapped yet) are
// ignored: the search goes on.
inline int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window's top-left corner on the screen, if it is viewable and at
// least w x h.
inline bool Place(Display* dpy, Window win, int w, int h, int& x, int& y) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, win, &a) || a.map_state != IsViewable || a.width < w || a.height < h)
        return false;
    Window child;
    return XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
}

}  // namespace xtools
