// objects.cpp - pens, brushes, the stock objects and the registry of live
// drawing objects.
//
// Holds: CreatePen, CreateSolidBrush, CreateHatchBrush, CreatePatternBrush,
// the stock pens and brushes, DeletePen and DeleteBrush, the hatch cells, and
// the registry every module uses to refuse dead handles and to keep a
// deleted object alive while a context still has it selected.
// Depends on: raster.h. Does not: select objects into contexts (dc.cpp),
// or make bitmaps and fonts (bitmap.cpp, fonts.cpp).
#include "raster.h"

#include <unordered_map>

namespace plat {
namespace raster {
namespace {

struct ObjState {
    int selections = 0;
    bool deleted = false;  // deleted by its owner; freed with its last selection
};

std::unordered_map<void*, ObjState>& Table(ObjKind kind) {
    static std::unordered_map<void*, ObjState> tables[5];
    return tables[int(kind)];
}

bool IsStock(ObjKind kind, void* obj) {
    switch (kind) {
    case ObjKind::Bitmap: return static_cast<Bitmap*>(obj)->stock;
    case ObjKind::Pen: return static_cast<Pen*>(obj)->stock;
    case ObjKind::Brush: return static_cast<Brush*>(obj)->stock;
    case ObjKind::Font: return static_cast<Font*>(obj)->stock;
    case ObjKind::Dc: return false;
    }
    return false;
}

void Free(ObjKind kind, void* obj) {
    switch (kind) {
    case ObjKind::Bitmap: delete static_cast<Bitmap*>(obj); break;
    case ObjKind::Pen: delete static_cast<Pen*>(obj); break;
    case ObjKind::Brush: delete static_cast<Brush*>(obj); break;
    case ObjKind::Font: FreeFont(static_cast<Font*>(obj)); break;
    case ObjKind::Dc: delete static_cast<Dc*>(obj); break;
    }
}

// The 8 x 8 hatch cells, one byte per row, bit x set where the line is.
// Cells are aligned to the device origin.
constexpr std::uint8_t HatchCells[6][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                          // horizontal: row 0
    {1, 1, 1, 1, 1, 1, 1, 1},                             // vertical: column 0
    {1, 2, 4, 8, 16, 32, 64, 128},                        // falling to the right: x == y
    {128, 64, 32, 16, 8, 4, 2, 1},                        // rising to the right: x + y == 7
    {0xFF, 1, 1, 1, 1, 1, 1, 1},                          // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},     // diagonal cross
};

}  // namespace

void Register(ObjKind kind, void* obj) {
    if (obj) Table(kind)[obj] = ObjState{};
}

bool IsLive(ObjKind kind, void* obj) {
    if (!obj) return false;
    auto& t = Table(kind);
    auto it = t.find(obj);
    return it != t.end() && !it->second.deleted;
}

void Retain(ObjKind kind, void* obj) {
    if (!obj) return;
    auto& t = Table(kind);
    auto it = t.find(obj);
    if (it != t.end()) ++it->second.selections;
}

void Release(ObjKind kind, void* obj) {
    if (!obj) return;
    auto& t = Table(kind);
    auto it = t.find(obj);
    if (it == t.end()) return;
    if (it->second.selections > 0) --it->second.selections;
    if (it->second.deleted && it->second.selections == 0) {
        t.erase(it);
        Free(kind, obj);
    }
}

bool Delete(ObjKind kind, void* obj) {
    if (!IsLive(kind, obj)) return false;
    if (IsStock(kind, obj)) return true;  // stock objects stay
    auto& t = Table(kind);
    auto it = t.find(obj);
    if (it->second.selections > 0) {
        it->second.deleted = true;
        return true;
    }
    t.erase(it);
    Free(kind, obj);
    return true;
}

Ink SolidInk(std::uint32_t devColour) {
    Ink ink;
    ink.kind = Ink::Solid;
    ink.colour = devColour;
    return ink;
}

Ink InkOfBrush(const Brush* b, const Dc* dc) {
    Ink ink;
    if (!b) return ink;
    switch (b->kind) {
    case Brush::Solid:
        return SolidInk(PixelOf(b->colour));
    case Brush::Hatch:
        ink.kind = Ink::Hatch;
        ink.colour = PixelOf(b->colour);
        ink.bk = PixelOf(dc->bkColour);
        ink.opaque = dc->bkMode == BkOpaque;
        for (int y = 0; y < 8; ++y) ink.hatchRows[y] = HatchCells[b->hatch][y];
        return ink;
    case Brush::Pattern:
        ink.kind = Ink::Pattern;
        std::copy(std::begin(b->pattern), std::end(b->pattern), ink.pattern);
        return ink;
    case Brush::Null:
        break;
    }
    return ink;
}

void InkSpan(DrawScope& cv, i64 y, i64 x0, i64 x1, const Ink& ink, int rop2) {
    const Box& c = cv.Clip();
    if (ink.kind == Ink::None || y < c.top || y >= c.bottom) return;
    x0 = std::max(x0, c.left);
    x1 = std::min(x1, c.right);
    if (x0 >= x1) return;
    std::uint32_t* row = cv.Row(y);
    if (ink.kind == Ink::Solid && rop2 == Rop2CopyPen) {
        std::fill(row + x0, row + x1, ink.colour);
    } else {
        for (i64 x = x0; x < x1; ++x) {
            std::uint32_t p;
            if (ink.At(x, y, p)) row[x] = Mix2(rop2, p, row[x]);
        }
    }
    cv.Touch(x0, y, x1, y + 1);
}

Pen* StockPenObject(plat::StockPen which) {
    static Pen* pens[3] = {};
    int i = int(which);
    if (i < 0 || i > 2) return nullptr;
    if (!pens[i]) {
        static const Pen init[3] = {{PenSolid, 1, 0x000000, true}, {PenSolid, 1, 0xFFFFFF, true},
                                    {PenNull, 1, 0x000000, true}};
        pens[i] = new Pen(init[i]);
        Register(ObjKind::Pen, pens[i]);
    }
    return pens[i];
}

Brush* StockBrushObject(plat::StockBrush which) {
    static Brush* brushes[3] = {};
    int i = int(which);
    if (i < 0 || i > 2) return nullptr;
    if (!brushes[i]) {
        auto* b = new Brush;
        b->stock = true;
        if (which == plat::StockBrush::White) b->colour = 0xFFFFFF;
        if (which == plat::StockBrush::Null) b->kind = Brush::Null;
        brushes[i] = b;
        Register(ObjKind::Brush, b);
    }
    return brushes[i];
}

}  // namespace raster

using namespace raster;

// An unknown style draws as a solid pen; a width below 1 is one pixel.
Pen* CreatePen(int style, int width, Colour c) {
    auto* p = new Pen;
    p->style = style >= PenSolid && style <= PenInsideFrame ? style : PenSolid;
    p->width = width > 1 ? width : 1;
    p->colour = c & 0xFFFFFFu;
    Register(ObjKind::Pen, p);
    return p;
}

Pen* GetStockPen(StockPen which) { return StockPenObject(which); }

bool DeletePen(Pen* pen) { return Delete(ObjKind::Pen, pen); }

Brush* CreateSolidBrush(Colour c) {
    auto* b = new Brush;
    b->kind = Brush::Solid;
    b->colour = c & 0xFFFFFFu;
    Register(ObjKind::Brush, b);
    return b;
}

Brush* CreateHatchBrush(int hatch, Colour c) {
    if (hatch < HatchHorizontal || hatch > HatchDiagCross) return nullptr;
    auto* b = new Brush;
    b->kind = Brush::Hatch;
    b->hatch = hatch;
    b->colour = c & 0xFFFFFFu;
    Register(ObjKind::Brush, b);
    return b;
}

// The top-left 8 x 8 pixels of the bitmap, a smaller bitmap repeated.
Brush* CreatePatternBrush(Bitmap* bmp) {
    if (!IsLive(ObjKind::Bitmap, bmp) || bmp->width <= 0 || bmp->height <= 0 ||
        bmp->px.size() < std::size_t(bmp->width) * std::size_t(bmp->height))
        return nullptr;
    auto* b = new Brush;
    b->kind = Brush::Pattern;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            b->pattern[y * 8 + x] = bmp->Row(y % bmp->height)[x % bmp->width] & 0xFFFFFFu;
    Register(ObjKind::Brush, b);
    return b;
}

Brush* GetStockBrush(StockBrush which) { return StockBrushObject(which); }

bool DeleteBrush(Brush* brush) { return Delete(ObjKind::Brush, brush); }

}  // namespace plat
