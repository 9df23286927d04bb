// objects.h - the objects behind the opaque handles of plat.h.
//
// Windows, device contexts, pens, brushes, fonts, menus and cursors as the
// layer's core, raster and ui modules share them, and the parser of menu
// resources. Bitmaps, icons and waves, which backends are handed too, are
// media.h's. Depends on plat.h and media.h: BMP files are the codec's
// (bmp/bmp_codec.h), whose Layout is only named here. Does not hold the
// backend interface or the core's services (backend.h). Only the core,
// raster and ui include this header: a backend sees a window as a handle
// and through ViewOf (backend.h).
#pragma once

#include "media.h"
#include "plat.h"

#include <cstdarg>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bmp {
struct Layout;  // bmp/bmp_codec.h
}

namespace plat {

// ---------------------------------------------------------------- objects

struct Instance {
    ResourceTable table;
};

struct Pen {
    int style = PenSolid, width = 1;
    Colour colour = 0;
    bool stock = false;
};

struct Brush {
    enum Kind { Solid, Hatch, Pattern, Null } kind = Solid;
    Colour colour = 0;               // solid and hatch
    int hatch = 0;                   // hatch style
    std::uint32_t pattern[64] = {};  // pattern: 8 x 8 device pixels 0x00RRGGBB, row by row
    bool stock = false;
};

struct FontFace;  // raster/fontface.h: the FreeType face, its metrics and glyph cache (loaded by fonts.cpp)
struct Font {
    LogFont lf;
    bool stock = false;
    std::shared_ptr<FontFace> face;
};

struct Cursor {
    CursorShape shape = CursorShape::Arrow;
};

struct MenuItem {
    std::string text;  // with its '&' mnemonic marker
    int id = 0;
    bool separator = false;
    Menu* popup = nullptr;  // owned
};
struct Menu {
    std::vector<MenuItem> items;
};
// The menu resource format, one statement a line, '#' comments:
//   POPUP "&Game"         ... END
//   MENUITEM "&Quit" 40003
//   SEPARATOR
// Null with a message in *error when the text is malformed.
Menu* ParseMenu(const char* text, std::size_t size, std::string* error);

struct Window;

// A device context. Window contexts draw into their window's surface,
// memory contexts into the bitmap selected into them; information contexts
// draw nowhere.
struct Dc {
    enum Kind { Memory, WindowDc, Info } kind = Memory;
    Window* window = nullptr;  // WindowDc
    Bitmap* bitmap = nullptr;  // Memory: the selected bitmap (never null)
    Bitmap defaultBitmap;      // Memory: the 1 x 1 bitmap selected at creation
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    bool hasClip = false;
    Rect clip;             // the clip rectangle, when hasClip
    bool inPaint = false;  // WindowDc between BeginPaint and EndPaint
    Rect paintClip;        // the update rectangle while inPaint
    Point pos;
    int rop2 = Rop2CopyPen;
    int bkMode = BkOpaque;
    Colour bkColour = 0xFFFFFF;
    Colour textColour = 0;
    int polyFillMode = FillAlternate;
    int graphicsMode = GraphicsCompatible;
};
Dc* NewWindowDc(Window* w);  // raster: a window context with the stock objects
// raster: a device bitmap from the pixels of a BMP file that bmp::Inspect
// described: `pixels` holds `size` bytes from the layout's pixel offset. The
// pixels are decoded straight into the new bitmap. Null when they do not
// match the layout or the bitmap is too large for the device.
Bitmap* CreateBitmapFromLayout(const bmp::Layout& layout, const unsigned char* pixels, std::size_t size);

// Where a context draws: the pixels and the rectangle that may be written
// (already cut to the bitmap). bmp null: nothing may be drawn.
struct DrawTarget {
    Bitmap* bmp = nullptr;
    Rect clip;
};
DrawTarget TargetOf(Dc* dc);
// Raster operations that wrote pixels through a window context report the
// rectangle here (the core passes it on to the backend for presentation).
void NoteSurfaceWrite(Dc* dc, const Rect& r);

struct WindowClassData {
    WindowClass wc;
    std::string name;
};

struct Window {
    WindowClassData* cls = nullptr;
    std::string title;
    std::uint32_t style = 0;
    Instance* instance = nullptr;
    Menu* menu = nullptr;  // the class menu, loaded at creation (owned)
    int outerWidth = 0, outerHeight = 0;
    int normalWidth = 0, normalHeight = 0;  // client size when not minimised
    int clientWidth = 0, clientHeight = 0;  // 0 x 0 while minimised
    bool visible = false, minimized = false, destroyed = false;
    Bitmap surface;  // the window's pixels, normalWidth x normalHeight
    bool hasUpdate = false, updateErase = false;
    Rect update;  // the update region's bounding rectangle
    Dc* ownDc = nullptr;
    bool destroying = false;  // between DestroyWindow's start and its MsgDestroy's end
};

}  // namespace plat
