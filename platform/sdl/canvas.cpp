// canvas.cpp - the pixels the SDL backend draws its own pieces on.
//
// Rectangles, bevels, focus dots and smoothed shapes are written straight
// into a device bitmap; text goes through the layer's own fonts and TextOut
// on a memory context holding that bitmap. Also the interface fonts, label
// mnemonics and the copy of device pixels into SDL surfaces. Depends on SDL2
// and on plat.h's bitmaps, contexts and text. Does not present anything.
#include "sdl_backend.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace plat::sdl {
namespace {

// The static is made on the first call and shared from then on by the canvases, which need a
// context to model their own contexts and bitmaps on.
Dc* ScreenInfo() {
    static Dc* dc = CreateInfoDc("Display");
    return dc;
}

// Right and bottom are exclusive. The result is not put in order: a rectangle off the left edge,
// with left -10 and right -5, comes back with left 0 and right -5.
Rect Cut(Rect r, int w, int h) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, w);
    r.bottom = std::min(r.bottom, h);
    return r;
}

}  // namespace

// An ampersand with a character after it is dropped and that character taken as it stands, so
// "Save &As" shows "Save As" with mnemonic 5, and "R&&D" shows "R&D" and marks nothing. An
// ampersand at the very end is kept.
Label ParseLabel(std::string_view text) {
    Label l;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // Taken before the character is appended, so the size is its index in the shown text,
            // not in the source text. The first marked letter wins.
            if (text[i] != '&' && l.mnemonic < 0) l.mnemonic = int(l.shown.size());
        }
        l.shown += text[i];
    }
    return l;
}

// Gives 0 for a label with no mnemonic and lower case otherwise, so the key compared with it must
// be lowered too.
int MnemonicOf(std::string_view text) {
    Label l = ParseLabel(text);
    if (l.mnemonic < 0) return 0;
    return std::tolower(static_cast<unsigned char>(l.shown[std::size_t(l.mnemonic)]));
}

// Both weights are made on first use and then shared by the callers, so a caller must not delete
// the font it gets.
Font* UiFont(bool bold) {
    static Font* fonts[2] = {};
    Font*& f = fonts[bold ? 1 : 0];
    if (!f) {
        LogFont lf;
        lf.height = -11;
        lf.weight = bold ? 700 : 400;
        std::strcpy(lf.faceName, "Liberation Sans");
        f = CreateFont(lf);
    }
    return f;
}

// The context's first bitmap is selected back before anything is deleted, so that ours is no
// longer in use when it goes.
Canvas::~Canvas() {
    if (dc_) {
        SelectBitmap(dc_, old_);
        DeleteDc(dc_);
    }
    if (bmp_) DeleteBitmap(bmp_);
}

// A new size means a new bitmap: the old pixels are not carried over, and a pointer to the old
// bitmap is dead afterwards. Sizes below 1 are raised to 1.
void Canvas::Resize(int width, int height) {
    if (bmp_ && bmp_->width == width && bmp_->height == height) return;
    if (!dc_) dc_ = CreateCompatibleDc(ScreenInfo());
    Bitmap* b = CreateCompatibleBitmap(ScreenInfo(), std::max(width, 1), std::max(height, 1));
    Bitmap* prev = SelectBitmap(dc_, b);
    // Kept from the first call alone: later calls get back our own previous bitmap, which is
    // deleted just below.
    if (!old_) old_ = prev;
    if (bmp_) DeleteBitmap(bmp_);
    bmp_ = b;
    SetBkMode(dc_, BkTransparent);
}

// The right and bottom edges are not painted: {0, 0, 3, 2} covers columns 0 to 2 of rows 0 and 1.
// Before the first Resize there is nothing to paint on.
void Canvas::Fill(Rect r, std::uint32_t rgb) {
    if (!bmp_) return;
    r = Cut(r, bmp_->width, bmp_->height);
    for (int y = r.top; y < r.bottom; ++y) std::fill(bmp_->Row(y) + r.left, bmp_->Row(y) + r.right, rgb);
}

void Canvas::HLine(int x0, int x1, int y, std::uint32_t rgb) { Fill({x0, y, x1, y + 1}, rgb); }
void Canvas::VLine(int x, int y0, int y1, std::uint32_t rgb) { Fill({x, y0, x + 1, y1}, rgb); }

// The last row and column lie one inside the exclusive edges: {0, 0, 10, 10} paints rows and
// columns 0 and 9.
void Canvas::Frame(Rect r, std::uint32_t rgb) {
    HLine(r.left, r.right, r.top, rgb);
    HLine(r.left, r.right, r.bottom - 1, rgb);
    VLine(r.left, r.top, r.bottom, rgb);
    VLine(r.right - 1, r.top, r.bottom, rgb);
}

// Dots fall where x + y is even, counted from the canvas corner and not from the rectangle's, so
// the pattern runs on evenly round the corners. Each dot is checked against the bitmap, as this
// does not go through Fill.
void Canvas::Dotted(Rect r) {
    if (!bmp_) return;
    auto dot = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < bmp_->width && y < bmp_->height && (x + y) % 2 == 0)
            bmp_->Row(y)[x] = 0;
    };
    for (int x = r.left; x < r.right; ++x) dot(x, r.top), dot(x, r.bottom - 1);
    for (int y = r.top; y < r.bottom; ++y) dot(r.left, y), dot(r.right - 1, y);
}

// Draws two nested rings one pixel thick and leaves the inside alone, so the caller fills the face
// first. The dark lines come after the light ones and so own the top right and bottom left
// corners.
void Canvas::Raised(Rect r, bool pressed) {
    if (pressed) {
        Frame(r, ui::Dark);
        Frame({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, ui::Shadow);
        return;
    }
    HLine(r.left, r.right, r.top, ui::FaceLight);
    VLine(r.left, r.top, r.bottom, ui::FaceLight);
    HLine(r.left, r.right, r.bottom - 1, ui::Dark);
    VLine(r.right - 1, r.top, r.bottom, ui::Dark);
    HLine(r.left + 1, r.right - 1, r.top + 1, ui::Light);
    VLine(r.left + 1, r.top + 1, r.bottom - 1, ui::Light);
    HLine(r.left + 1, r.right - 1, r.bottom - 2, ui::Shadow);
    VLine(r.right - 2, r.top + 1, r.bottom - 1, ui::Shadow);
}

void Canvas::Sunken(Rect r) {
    HLine(r.left, r.right, r.top, ui::Shadow);
    VLine(r.left, r.top, r.bottom, ui::Shadow);
    HLine(r.left, r.right, r.bottom - 1, ui::Light);
    VLine(r.right - 1, r.top, r.bottom, ui::Light);
    HLine(r.left + 1, r.right - 1, r.top + 1, ui::Dark);
    VLine(r.left + 1, r.top + 1, r.bottom - 1, ui::Dark);
    HLine(r.left + 1, r.right - 1, r.bottom - 2, ui::FaceLight);
    VLine(r.right - 2, r.top + 1, r.bottom - 1, ui::FaceLight);
}

// Halves each colour channel. The shift pushes a channel's lowest bit into its neighbour and the
// mask removes it: 0xFF8040 becomes 0x7FC020, then 0x7F4020.
void Canvas::Shade(Rect r) {
    if (!bmp_) return;
    r = Cut(r, bmp_->width, bmp_->height);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) bmp_->Row(y)[x] = (bmp_->Row(y)[x] >> 1) & 0x7F7F7F;
}

// Can be called before the canvas has a size, since a 1 x 1 bitmap is made to measure with. With
// mnemonic set, the marking ampersands do not count.
int Canvas::TextWidth(std::string_view s, Font* font, bool mnemonic) {
    if (!dc_) Resize(1, 1);
    std::string shown = mnemonic ? ParseLabel(s).shown : std::string(s);
    SelectFont(dc_, font ? font : UiFont());
    return GetTextExtent(dc_, shown.data(), int(shown.size())).cx;
}

int Canvas::TextHeight(Font* font) {
    if (!dc_) Resize(1, 1);
    SelectFont(dc_, font ? font : UiFont());
    TextMetrics tm;
    GetTextMetrics(dc_, tm);
    return tm.height;
}

void Canvas::Text(int x, int y, std::string_view s, std::uint32_t rgb, Font* font, bool mnemonic) {
    if (!dc_) return;
    Font* f = font ? font : UiFont();
    SelectFont(dc_, f);
    SetTextColour(dc_, ColourOfRgb(rgb));
    SetBkMode(dc_, BkTransparent);
    // Without mnemonics the ampersands are drawn as they are, and -1 turns the underline off.
    Label l = mnemonic ? ParseLabel(s) : Label{std::string(s), -1};
    TextOut(dc_, x, y, l.shown.data(), int(l.shown.size()));
    if (l.mnemonic >= 0) {
        TextMetrics tm;
        GetTextMetrics(dc_, tm);
        // The underline spans the difference between two measured prefixes: for "Save &As", from
        // the width of "Save " to the width of "Save A".
        int x0 = x + GetTextExtent(dc_, l.shown.data(), l.mnemonic).cx;
        int x1 = x + GetTextExtent(dc_, l.shown.data(), l.mnemonic + 1).cx;
        HLine(x0, x1, y + tm.ascent + 1, rgb);
    }
}

// Text larger than the rectangle is not cut but hangs over on both sides: 20 pixels in a width of
// 10 start 5 to the left.
void Canvas::TextCentred(Rect r, std::string_view s, std::uint32_t rgb, Font* font, bool mnemonic) {
    int w = TextWidth(s, font, mnemonic), h = TextHeight(font);
    Text(r.left + (r.right - r.left - w) / 2, r.top + (r.bottom - r.top - h) / 2, s, rgb, font,
         mnemonic);
}

void Canvas::CopyFrom(const Bitmap& src, Rect from, int dx, int dy) {
    if (!bmp_) return;
    from = Cut(from, src.width, src.height);
    Rect to = Cut({dx, dy, dx + from.right - from.left, dy + from.bottom - from.top}, bmp_->width,
                  bmp_->height);
    // Whatever the cut took off the destination's left or top is skipped in the source as well:
    // with dx -3, reading starts 3 columns into the source rectangle.
    for (int y = to.top; y < to.bottom; ++y) {
        const std::uint32_t* s = src.px.data() + std::size_t(from.top + y - dy) * std::size_t(src.width);
        std::copy(s + from.left + (to.left - dx), s + from.left + (to.right - dx), bmp_->Row(y) + to.left);
    }
}

// Moves the pixel towards rgb by cover, where 1 or more replaces it: a channel going from 0 to 255
// at 0.5 becomes 128. Points outside the bitmap are ignored, so the shapes below need no clipping.
void Canvas::Blend(int x, int y, std::uint32_t rgb, double cover) {
    if (!bmp_ || x < 0 || y < 0 || x >= bmp_->width || y >= bmp_->height || cover <= 0) return;
    std::uint32_t& p = bmp_->Row(y)[x];
    auto mix = [&](int shift) {
        double a = (p >> shift & 0xFF), b = (rgb >> shift & 0xFF);
        return std::uint32_t(std::lround(a + (b - a) * std::min(cover, 1.0))) << shift;
    };
    p = mix(16) | mix(8) | mix(0);
}

// Tests 16 points in each pixel, at 1/8, 3/8, 5/8 and 7/8 both ways, and uses the share inside the
// circle as cover, which smooths the edge. The extra pixel around the box makes up for int()
// cutting fractions off.
void Canvas::Disc(double cx, double cy, double r, std::uint32_t rgb) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
            int in = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    double px = x + (sx + 0.5) / 4 - cx, py = y + (sy + 0.5) / 4 - cy;
                    in += px * px + py * py <= r * r;
                }
            Blend(x, y, rgb, in / 16.0);
        }
}

void Canvas::Triangle(double x0, double y0, double x1, double y1, double x2, double y2,
                      std::uint32_t rgb) {
    // The sign tells on which side of the line from a to b the point lies. For corners (0,0),
    // (4,0), (0,4) the point (1,1) gives 4, 8 and 4: one sign throughout, so it is inside. All
    // negative counts too, so the corners may run either way round.
    auto side = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    int minX = int(std::floor(std::min({x0, x1, x2}))), maxX = int(std::ceil(std::max({x0, x1, x2})));
    int minY = int(std::floor(std::min({y0, y1, y2}))), maxY = int(std::ceil(std::max({y0, y1, y2})));
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            int in = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
                    double a = side(x0, y0, x1, y1, px, py), b = side(x1, y1, x2, y2, px, py),
                           c = side(x2, y2, x0, y0, px, py);
                    in += (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
                }
            Blend(x, y, rgb, in / 16.0);
        }
}

// Writes straight into the surface's pixels, so the caller locks the surface first if it needs
// locking.
void CopyToSurface(SDL_Surface* s, const Bitmap& src, Rect from, int dx, int dy) {
    if (!s) return;
    from = Cut(from, src.width, src.height);
    // Cut the destination to the surface, moving the source with it.
    if (dx < 0) from.left -= dx, dx = 0;
    if (dy < 0) from.top -= dy, dy = 0;
    // No more columns than the surface has left: at dx 90 on a surface 100 wide, 10 at most.
    from.right = std::min(from.right, from.left + s->w - dx);
    from.bottom = std::min(from.bottom, from.top + s->h - dy);
    if (from.right <= from.left || from.bottom <= from.top) return;
    const std::uint32_t* p = src.px.data() + std::size_t(from.top) * std::size_t(src.width) + from.left;
    auto* d = static_cast<std::uint8_t*>(s->pixels) + std::size_t(dy) * std::size_t(s->pitch) +
              std::size_t(dx) * s->format->BytesPerPixel;
    // SDL converts from the bitmap's 32-bit pixels to the surface's own format. Both pitches are
    // in bytes, and the surface's may be larger than its visible row.
    SDL_ConvertPixels(from.right - from.left, from.bottom - from.top, SDL_PIXELFORMAT_RGB888, p,
                      src.width * 4, s->format->format, d, s->pitch);
}

}  // namespace plat::sdl
