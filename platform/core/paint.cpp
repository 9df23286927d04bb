// paint.cpp - the update region, immediate updates, begin and end paint with
// the window's own context clipped to the update rectangle, and the report
// of surface writes to the backend.
//
// Depends on: the windows, raster's NewWindowDc, the backend's SurfaceChanged.
// Does not: draw (raster does); the queue generates the paint message.
#include "core.h"

#include <algorithm>

namespace plat {
bool InvalidateRect(Window* w, const Rect* rect, bool erase) {
    if (!IsWindow(w)) return false;
    Rect client = GetClientRect(w);
    Rect r = rect ? rect->Intersect(client) : client;
    if (r.Empty()) return true;
    w->update = w->hasUpdate ? w->update.Union(r) : r;
    w->hasUpdate = true;
    w->updateErase = w->updateErase || erase;
    return true;
}

bool UpdateWindow(Window* w) {
    if (!IsWindow(w)) return false;
    if (w->hasUpdate && w->visible && !w->minimized) SendMessage(w, MsgPaint, 0, 0);
    return true;
}

Dc* BeginPaint(Window* w, PaintInfo& info) {
    info = PaintInfo();
    if (!IsWindow(w)) return nullptr;
    Dc* dc = GetDc(w);
    info.dc = dc;
    info.paint = w->hasUpdate ? w->update : Rect{};
    bool erase = w->hasUpdate && w->updateErase;
    w->hasUpdate = false;
    w->updateErase = false;
    w->update = Rect{};
    if (!dc) return nullptr;
    dc->inPaint = true;
    dc->paintClip = info.paint;
    info.erase = erase;
    if (erase && SendMessage(w, MsgEraseBackground, reinterpret_cast<std::uintptr_t>(dc), 0))
        info.erase = false;
    return dc;
}

void EndPaint(Window* w, const PaintInfo& info) {
    Dc* dc = info.dc;
    if (!dc && core::IsLive(w)) dc = w->ownDc;
    if (dc) {
        dc->inPaint = false;
        dc->paintClip = Rect{};
    }
}

Dc* GetDc(Window* w) {
    if (!core::IsLive(w)) return nullptr;
    if (!w->ownDc) w->ownDc = NewWindowDc(w);
    return w->ownDc;
}

void ReleaseDc(Window*, Dc*) {}  // the window keeps its own context

void NoteSurfaceWrite(Dc* dc, const Rect& r) {
    if (dc && dc->kind == Dc::WindowDc && core::IsLive(dc->window) && !r.Empty())
        TheBackend().SurfaceChanged(dc->window, r);
}

}  // namespace plat
