// dc.cpp - device contexts: making and deleting them, selecting objects,
// attributes, the clip rectangle, device capabilities, and where a context
// draws (TargetOf, DrawScope).
//
// Depends on: raster.h, the backend (display size). Does not: draw (lines,
// shapes, fills, blits and text have their own modules) or present a window's
// pixels (the core does, told through NoteSurfaceWrite).
#include "raster.h"

#include <strings.h>

namespace plat {
namespace raster {

Bitmap* PixelsOf(Dc* dc) {
    if (!dc) return nullptr;
    Bitmap* b = nullptr;
    switch (dc->kind) {
    case Dc::Memory: b = dc->bitmap; break;
    case Dc::WindowDc: b = dc->window && !dc->window->destroyed ? &dc->window->surface : nullptr; break;
    case Dc::Info: break;
    }
    if (!b || b->width <= 0 || b->height <= 0 ||
        b->px.size() < std::size_t(b->width) * std::size_t(b->height))
        return nullptr;
    return b;
}

DrawScope::DrawScope(Dc* dc) : dc_(dc) {
    DrawTarget t = TargetOf(dc);
    bmp_ = t.bmp;
    clip_ = BoxOf(t.clip);
    if (clip_.Empty()) clip_ = {};
}

DrawScope::~DrawScope() {
    if (dc_ && dc_->kind == Dc::WindowDc && !dirty_.Empty()) NoteSurfaceWrite(dc_, RectOf(dirty_));
}

namespace {

bool Live(Dc* dc) { return IsLive(ObjKind::Dc, dc); }

Dc* NewDc(Dc::Kind kind) {
    auto* d = new Dc;
    d->kind = kind;
    d->pen = StockPenObject(StockPen::Black);
    d->brush = StockBrushObject(StockBrush::White);
    d->font = DefaultFont();
    if (kind == Dc::Memory) {
        d->defaultBitmap.width = d->defaultBitmap.height = 1;
        d->defaultBitmap.px.assign(1, 0);
        d->defaultBitmap.stock = true;
        d->bitmap = &d->defaultBitmap;
    }
    Register(ObjKind::Dc, d);
    return d;
}

template <class T> T* Swap(Dc* dc, T* Dc::*slot, ObjKind kind, T* obj) {
    if (!Live(dc) || !IsLive(kind, obj)) return nullptr;
    T* old = dc->*slot;
    if (old == obj) return old;
    Retain(kind, obj);
    dc->*slot = obj;
    Release(kind, old);
    return old;
}

}  // namespace
}  // namespace raster

using namespace raster;

DrawTarget TargetOf(Dc* dc) {
    if (!IsLive(ObjKind::Dc, dc)) return {};
    Bitmap* b = PixelsOf(dc);
    if (!b) return {};
    Box c{0, 0, b->width, b->height};
    if (dc->hasClip) c = Intersect(c, BoxOf(dc->clip));
    if (dc->kind == Dc::WindowDc && dc->inPaint) c = Intersect(c, BoxOf(dc->paintClip));
    return {b, RectOf(c)};
}

Dc* NewWindowDc(Window* w) {
    Dc* d = NewDc(Dc::WindowDc);
    d->window = w;
    return d;
}

// Only the display has an information context.
Dc* CreateInfoDc(const char* device) {
    if (device && strcasecmp(device, "Display") != 0) return nullptr;
    return NewDc(Dc::Info);
}

Dc* CreateCompatibleDc(Dc*) { return NewDc(Dc::Memory); }

// A window's own context lives as long as the window: it is not deleted.
bool DeleteDc(Dc* dc) {
    if (!IsLive(ObjKind::Dc, dc) || dc->kind == Dc::WindowDc) return false;
    if (dc->kind == Dc::Memory && dc->bitmap != &dc->defaultBitmap) Release(ObjKind::Bitmap, dc->bitmap);
    Release(ObjKind::Pen, dc->pen);
    Release(ObjKind::Brush, dc->brush);
    Release(ObjKind::Font, dc->font);
    return Delete(ObjKind::Dc, dc);
}

int GetDeviceCaps(Dc* dc, DeviceCap cap) {
    if (!IsLive(ObjKind::Dc, dc)) return 0;
    switch (cap) {
    case DeviceCap::HorzRes: return TheBackend().DisplaySize().cx;
    case DeviceCap::VertRes: return TheBackend().DisplaySize().cy;
    case DeviceCap::LogPixelsX:
    case DeviceCap::LogPixelsY: return 96;
    case DeviceCap::BitsPixel: return 32;
    case DeviceCap::Planes: return 1;
    }
    return 0;
}

// A memory context takes any live bitmap, or its own default bitmap back.
Bitmap* SelectBitmap(Dc* dc, Bitmap* bmp) {
    if (!IsLive(ObjKind::Dc, dc) || dc->kind != Dc::Memory) return nullptr;
    bool own = bmp == &dc->defaultBitmap;
    if (!own && !IsLive(ObjKind::Bitmap, bmp)) return nullptr;
    Bitmap* old = dc->bitmap;
    if (old == bmp) return old;
    if (!own) Retain(ObjKind::Bitmap, bmp);
    dc->bitmap = bmp;
    if (old != &dc->defaultBitmap) Release(ObjKind::Bitmap, old);
    return old;
}

Pen* SelectPen(Dc* dc, Pen* pen) { return Swap(dc, &Dc::pen, ObjKind::Pen, pen); }
Brush* SelectBrush(Dc* dc, Brush* brush) { return Swap(dc, &Dc::brush, ObjKind::Brush, brush); }
Font* SelectFont(Dc* dc, Font* font) { return Swap(dc, &Dc::font, ObjKind::Font, font); }

int SetRop2(Dc* dc, int mode) {
    if (!IsLive(ObjKind::Dc, dc) || !ValidRop2(mode)) return 0;
    int old = dc->rop2;
    dc->rop2 = mode;
    return old;
}
int GetRop2(Dc* dc) { return IsLive(ObjKind::Dc, dc) ? dc->rop2 : 0; }

int SetBkMode(Dc* dc, int mode) {
    if (!IsLive(ObjKind::Dc, dc) || (mode != BkTransparent && mode != BkOpaque)) return 0;
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

Colour SetBkColour(Dc* dc, Colour c) {
    if (!IsLive(ObjKind::Dc, dc)) return InvalidColour;
    Colour old = dc->bkColour;
    dc->bkColour = c & 0xFFFFFFu;
    return old;
}

Colour SetTextColour(Dc* dc, Colour c) {
    if (!IsLive(ObjKind::Dc, dc)) return InvalidColour;
    Colour old = dc->textColour;
    dc->textColour = c & 0xFFFFFFu;
    return old;
}
Colour GetTextColour(Dc* dc) { return IsLive(ObjKind::Dc, dc) ? dc->textColour : InvalidColour; }

int SetPolyFillMode(Dc* dc, int mode) {
    if (!IsLive(ObjKind::Dc, dc) || (mode != FillAlternate && mode != FillWinding)) return 0;
    int old = dc->polyFillMode;
    dc->polyFillMode = mode;
    return old;
}

int SetGraphicsMode(Dc* dc, int mode) {
    if (!IsLive(ObjKind::Dc, dc) || (mode != GraphicsCompatible && mode != GraphicsAdvanced)) return 0;
    int old = dc->graphicsMode;
    dc->graphicsMode = mode;
    return old;
}

// Contexts hold no world transform of their own: it is always the identity.
bool ResetWorldTransform(Dc* dc) { return IsLive(ObjKind::Dc, dc); }

void SelectClipRect(Dc* dc, const Rect* rect) {
    if (!IsLive(ObjKind::Dc, dc)) return;
    dc->hasClip = rect != nullptr;
    dc->clip = rect ? *rect : Rect{};
}

// The rectangle drawing may touch: the clip cut to the context's pixels.
Rect GetClipBox(Dc* dc) { return TargetOf(dc).clip; }

bool MoveTo(Dc* dc, int x, int y, Point* old) {
    if (!IsLive(ObjKind::Dc, dc)) return false;
    if (old) *old = dc->pos;
    dc->pos = {x, y};
    return true;
}

Point GetCurrentPosition(Dc* dc) { return IsLive(ObjKind::Dc, dc) ? dc->pos : Point{}; }

}  // namespace plat
