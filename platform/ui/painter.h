// painter.h - the pixels the desktop's widgets are drawn on.
//
// A Painter owns a device bitmap of its size times its scale and draws on
// it in the layer's own pixels: each coordinate, line and bevel is scaled,
// text is set in the interface font at the scaled size, so a widget at
// scale 2 is as sharp as at scale 1, never enlarged pixels. Also the
// classic desktop colours and labels with '&' mnemonics. Depends on the
// layer's bitmaps, contexts and text (plat.h) and the layer's MaxScale
// (backend.h). Does not present anything.
#pragma once

#include "backend.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

// Classic desktop colours, 0x00RRGGBB.
namespace colour {
constexpr std::uint32_t Face = 0xC0C0C0, Light = 0xFFFFFF, Shadow = 0x808080, Dark = 0x000000,
                        Select = 0x000080, SelectText = 0xFFFFFF, Text = 0x000000,
                        Field = 0xFFFFFF, Grey = 0x808080, FaceLight = 0xDFDFDF;
}


// A label with its '&' mnemonic: the text shown and the index of the
// underlined character (-1: none). "&&" shows one '&'.
struct MarkedText {
    std::string shown;
    int mnemonic = -1;
};
MarkedText ParseLabel(std::string_view text);
// The mnemonic character of a label, lower case, or 0.
int MnemonicOf(std::string_view text);

// The interface font (a sans-serif face of 8 points at 96 dpi) at a scale.
Font* UiFont(int scale, bool bold = false);

class Painter {
public:
    Painter() = default;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    ~Painter();
    // Width and height in the layer's pixels; the bitmap is `scale` (1 to
    // MaxScale) times that.
    void Resize(int width, int height, int scale);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Scale() const { return scale_; }
    Bitmap* Pixels() const { return bmp_; }

    // Where drawing goes, in the layer's pixels: Translate moves the origin
    // of what is drawn after it, Clip keeps it inside r (in the coordinates
    // of now, narrowing any clip already set), Save and Restore keep and
    // bring back both (a Restore without its Save is a fault of the caller:
    // the program ends with a message). Resize starts again at the top-left,
    // unclipped.
    void Translate(int dx, int dy);
    void Clip(Rect r);
    void Save();
    void Restore();
    // Save while it lives, Restore when it goes:
    //   { Painter::Saved keep(p); p.Translate(x, y); p.Clip(r); ... }
    class Saved {
    public:
        explicit Saved(Painter& p) : p_(p) { p_.Save(); }
        ~Saved() { p_.Restore(); }
        Saved(const Saved&) = delete;
        Saved& operator=(const Saved&) = delete;

    private:
        Painter& p_;
    };

    void Fill(Rect r, std::uint32_t rgb);
    void Frame(Rect r, std::uint32_t rgb);
    void HLine(int x0, int x1, int y, std::uint32_t rgb);  // x1 exclusive
    void VLine(int x, int y0, int y1, std::uint32_t rgb);  // y1 exclusive
    void Dotted(Rect r);  // the focus rectangle
    // Two-pixel bevels: raised (buttons, popups) and sunken (fields).
    void Raised(Rect r, bool pressed = false);
    void Sunken(Rect r);
    void Bevel(Rect r, std::uint32_t outerLit, std::uint32_t outerDim, std::uint32_t innerLit,
               std::uint32_t innerDim);
    // Darkens the pixels of `r` by half (the shadow of popups).
    void Shade(Rect r);
    // Text with its top-left at (x, y); with `mnemonic` the '&' marker is
    // taken out and its character underlined. `font` null: the interface
    // font; another font is used at its own (device) size.
    void Text(int x, int y, std::string_view s, std::uint32_t rgb, Font* font = nullptr,
              bool mnemonic = false);
    void TextCentred(Rect r, std::string_view s, std::uint32_t rgb, Font* font = nullptr,
                     bool mnemonic = false);
    // Extents in the layer's pixels (device extents divided by the scale,
    // rounded up).
    int TextWidth(std::string_view s, Font* font = nullptr, bool mnemonic = false);
    int TextHeight(Font* font = nullptr);
    // Pixels of a painter of the same scale, its top-left at (x, y).
    void Put(const Painter& src, int x, int y);
    // `from` of device pixels `src` (in its own pixels), each repeated
    // scale x scale times, its top-left at (dx, dy).
    void Enlarge(const Bitmap& src, Rect from, int dx, int dy);
    // A filled disc and a filled triangle with smoothed edges (icons).
    void Disc(double cx, double cy, double r, std::uint32_t rgb);
    void Triangle(double x0, double y0, double x1, double y1, double x2, double y2,
                  std::uint32_t rgb);

private:
    struct State {
        Point origin;  // the layer's pixels
        Rect clip;     // device pixels, inside the bitmap
    };
    // r of the layer's pixels, translated, in device pixels.
    Rect Device(Rect r) const { return r.Offset(state_.origin.x, state_.origin.y).Scaled(scale_); }
    void FillDevice(Rect r, std::uint32_t rgb);
    // `from` of device pixels `src`, each k x k times, its top-left at (x, y)
    // of the layer's pixels.
    void CopyDevice(const Bitmap& src, Rect from, int x, int y, int k);
    void Blend(int x, int y, std::uint32_t rgb, double cover);
    void Ready();  // a context for measuring even before the first Resize
    Dc* dc_ = nullptr;
    Bitmap* bmp_ = nullptr;
    Bitmap* old_ = nullptr;
    int width_ = 0, height_ = 0, scale_ = 1;
    State state_;
    std::vector<State> saved_;
};

}  // namespace plat::ui
