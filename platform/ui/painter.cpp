// painter.cpp - the pixels the desktop's widgets are drawn on.
//
// Rectangles, bevels, focus dots and smoothed shapes are written straight
// into a device bitmap, each coordinate times the scale; text goes through
// the layer's own fonts and TextOut on a memory context holding that
// bitmap, in fonts of the scaled size. Also the interface fonts and label
// mnemonics. Depends on plat.h's bitmaps, contexts and text. Does not
// present anything.
#include "painter.h"

#include "objects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat::ui {
namespace {

Dc* ScreenInfo() {
    static Dc* dc = CreateInfoDc("Display");
    return dc;
}

int Up(int device, int scale) { return (device + scale - 1) / scale; }  // device to own pixels

}  // namespace

MarkedText ParseLabel(std::string_view text) {
    MarkedText l;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && l.mnemonic < 0) l.mnemonic = int(l.shown.size());
        }
        l.shown += text[i];
    }
    return l;
}

int MnemonicOf(std::string_view text) {
    MarkedText l = ParseLabel(text);
    if (l.mnemonic < 0) return 0;
    return std::tolower(static_cast<unsigned char>(l.shown[std::size_t(l.mnemonic)]));
}

Font* UiFont(int scale, bool bold) {
    // Made once for the life of the process, like the stock objects.
    static Font* fonts[MaxScale][2] = {};
    scale = std::clamp(scale, 1, MaxScale);
    Font*& f = fonts[scale - 1][bold ? 1 : 0];
    if (!f) {
        LogFont lf;
        lf.height = -11 * scale;
        lf.weight = bold ? 700 : 400;
        std::strcpy(lf.faceName, "Liberation Sans");
        f = CreateFont(lf);
    }
    return f;
}

Painter::~Painter() {
    if (dc_) {
        SelectBitmap(dc_, old_);
        DeleteDc(dc_);
    }
    if (bmp_) DeleteBitmap(bmp_);
}

void Painter::Resize(int width, int height, int scale) {
    width = std::max(width, 1), height = std::max(height, 1), scale = std::clamp(scale, 1, MaxScale);
    if (bmp_ && width == width_ && height == height_ && scale == scale_) return;
    if (!dc_) dc_ = CreateCompatibleDc(ScreenInfo());
    Bitmap* b = CreateCompatibleBitmap(ScreenInfo(), width * scale, height * scale);
    Bitmap* prev = SelectBitmap(dc_, b);
    if (!old_) old_ = prev;
    if (bmp_) DeleteBitmap(bmp_);
    bmp_ = b;
    width_ = width, height_ = height, scale_ = scale;
    SetBkMode(dc_, BkTransparent);
    state_ = {{}, {0, 0, b ? b->width : 0, b ? b->height : 0}};
    saved_.clear();
    SelectClipRect(dc_, nullptr);
}

void Painter::Translate(int dx, int dy) { state_.origin = {state_.origin.x + dx, state_.origin.y + dy}; }

void Painter::Clip(Rect r) { state_.clip = state_.clip.Intersect(Device(r)); }

void Painter::Save() { saved_.push_back(state_); }

void Painter::Restore() {
    if (saved_.empty()) {
        std::fprintf(stderr, "Painter::Restore without a Save\n");
        std::abort();
    }
    state_ = saved_.back();
    saved_.pop_back();
}

void Painter::Ready() {
    if (!dc_) Resize(1, 1, scale_);
}

void Painter::FillDevice(Rect r, std::uint32_t rgb) {
    if (!bmp_) return;
    r = r.Intersect(state_.clip);
    for (int y = r.top; y < r.bottom; ++y) std::fill(bmp_->Row(y) + r.left, bmp_->Row(y) + r.right, rgb);
}

void Painter::Fill(Rect r, std::uint32_t rgb) { FillDevice(Device(r), rgb); }
void Painter::HLine(int x0, int x1, int y, std::uint32_t rgb) { Fill({x0, y, x1, y + 1}, rgb); }
void Painter::VLine(int x, int y0, int y1, std::uint32_t rgb) { Fill({x, y0, x + 1, y1}, rgb); }

void Painter::Frame(Rect r, std::uint32_t rgb) {
    HLine(r.left, r.right, r.top, rgb);
    HLine(r.left, r.right, r.bottom - 1, rgb);
    VLine(r.left, r.top, r.bottom, rgb);
    VLine(r.right - 1, r.top, r.bottom, rgb);
}

void Painter::Dotted(Rect r) {
    auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0) Fill({x, y, x + 1, y + 1}, colour::Dark);
    };
    for (int x = r.left; x < r.right; ++x) dot(x, r.top), dot(x, r.bottom - 1);
    for (int y = r.top; y < r.bottom; ++y) dot(r.left, y), dot(r.right - 1, y);
}

// Two rings of lines: the outer one's top and left edges in `outerLit`, its
// bottom and right in `outerDim`, the inner one's likewise.
void Painter::Bevel(Rect r, std::uint32_t outerLit, std::uint32_t outerDim, std::uint32_t innerLit,
                    std::uint32_t innerDim) {
    HLine(r.left, r.right, r.top, outerLit);
    VLine(r.left, r.top, r.bottom, outerLit);
    HLine(r.left, r.right, r.bottom - 1, outerDim);
    VLine(r.right - 1, r.top, r.bottom, outerDim);
    HLine(r.left + 1, r.right - 1, r.top + 1, innerLit);
    VLine(r.left + 1, r.top + 1, r.bottom - 1, innerLit);
    HLine(r.left + 1, r.right - 1, r.bottom - 2, innerDim);
    VLine(r.right - 2, r.top + 1, r.bottom - 1, innerDim);
}

void Painter::Raised(Rect r, bool pressed) {
    using namespace colour;
    if (pressed) {
        Frame(r, Dark);
        Frame({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, Shadow);
        return;
    }
    Bevel(r, FaceLight, Dark, Light, Shadow);
}

void Painter::Sunken(Rect r) {
    using namespace colour;
    Bevel(r, Shadow, Light, Dark, FaceLight);
}

void Painter::Shade(Rect r) {
    if (!bmp_) return;
    r = Device(r).Intersect(state_.clip);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) bmp_->Row(y)[x] = (bmp_->Row(y)[x] >> 1) & 0x7F7F7F;
}

int Painter::TextWidth(std::string_view s, Font* font, bool mnemonic) {
    Ready();
    std::string shown = mnemonic ? ParseLabel(s).shown : std::string(s);
    SelectFont(dc_, font ? font : UiFont(scale_));
    return Up(GetTextExtent(dc_, shown.data(), int(shown.size())).cx, scale_);
}

int Painter::TextHeight(Font* font) {
    Ready();
    SelectFont(dc_, font ? font : UiFont(scale_));
    TextMetrics tm;
    GetTextMetrics(dc_, tm);
    return Up(tm.height, scale_);
}

void Painter::Text(int x, int y, std::string_view s, std::uint32_t rgb, Font* font, bool mnemonic) {
    if (!dc_) return;
    Font* f = font ? font : UiFont(scale_);
    SelectFont(dc_, f);
    SetTextColour(dc_, ColourOfPixel(rgb));
    SetBkMode(dc_, BkTransparent);
    MarkedText l = mnemonic ? ParseLabel(s) : MarkedText{std::string(s), -1};
    int dx = (x + state_.origin.x) * scale_, dy = (y + state_.origin.y) * scale_;
    SelectClipRect(dc_, &state_.clip);
    TextOut(dc_, dx, dy, l.shown.data(), int(l.shown.size()));
    SelectClipRect(dc_, nullptr);
    if (l.mnemonic >= 0) {
        TextMetrics tm;
        GetTextMetrics(dc_, tm);
        int x0 = dx + GetTextExtent(dc_, l.shown.data(), l.mnemonic).cx;
        int x1 = dx + GetTextExtent(dc_, l.shown.data(), l.mnemonic + 1).cx;
        int uy = dy + tm.ascent + scale_;
        FillDevice({x0, uy, x1, uy + scale_}, rgb);
    }
}

void Painter::TextCentred(Rect r, std::string_view s, std::uint32_t rgb, Font* font, bool mnemonic) {
    int w = TextWidth(s, font, mnemonic), h = TextHeight(font);
    Text(r.left + (r.right - r.left - w) / 2, r.top + (r.bottom - r.top - h) / 2, s, rgb, font,
         mnemonic);
}

void Painter::Put(const Painter& src, int x, int y) {
    if (src.bmp_) CopyDevice(*src.bmp_, {0, 0, src.bmp_->width, src.bmp_->height}, x, y, 1);
}

void Painter::Enlarge(const Bitmap& src, Rect from, int dx, int dy) {
    CopyDevice(src, from, dx, dy, scale_);
}

void Painter::CopyDevice(const Bitmap& src, Rect from, int x, int y, int k) {
    if (!bmp_ || state_.clip.Empty()) return;
    // Into the clip: the destination starts at its top-left corner.
    const Rect& c = state_.clip;
    Rect to = Device({x, y, x, y});
    std::uint32_t* at = bmp_->px.data() + std::size_t(c.top) * std::size_t(bmp_->width) + std::size_t(c.left);
    plat::Enlarge(src, from, k, at, bmp_->width * 4, c.Width(), c.Height(), to.left - c.left, to.top - c.top);
}

void Painter::Blend(int x, int y, std::uint32_t rgb, double cover) {
    if (!bmp_ || !state_.clip.Contains(Point{x, y}) || cover <= 0) return;
    std::uint32_t& p = bmp_->Row(y)[x];
    auto mix = [&](int shift) {
        double a = (p >> shift & 0xFF), b = (rgb >> shift & 0xFF);
        return std::uint32_t(std::lround(a + (b - a) * std::min(cover, 1.0))) << shift;
    };
    p = mix(16) | mix(8) | mix(0);
}

void Painter::Disc(double cx, double cy, double r, std::uint32_t rgb) {
    const double s = scale_;
    cx = (cx + state_.origin.x) * s, cy = (cy + state_.origin.y) * s, r *= s;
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

void Painter::Triangle(double x0, double y0, double x1, double y1, double x2, double y2,
                      std::uint32_t rgb) {
    const double s = scale_, ox = state_.origin.x, oy = state_.origin.y;
    x0 = (x0 + ox) * s, y0 = (y0 + oy) * s, x1 = (x1 + ox) * s, y1 = (y1 + oy) * s, x2 = (x2 + ox) * s,
    y2 = (y2 + oy) * s;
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

}  // namespace plat::ui
