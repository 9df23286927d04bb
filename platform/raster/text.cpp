// text.cpp - text output and measuring in the font selected into a context.
//
// TextOut puts the top-left corner of the text's cell at (x, y): the
// baseline lies the font's ascent below it, and for turned text (the font's
// escapement) the whole layout turns about that corner, counter-clockwise
// on the screen. Glyphs are grayscale anti-aliased and blended into the
// pixels in the text colour; in opaque background mode the text's extent
// box (its width by the cell height, turned with the text) is filled with
// the background colour first; underline and strike-out bars run the width
// of the text. Text ignores the mix mode. The extent is the
// sum of the glyph advances by the cell height, the same for turned text.
//
// Depends on: fontface.h (glyphs and metrics), raster.h. Does not: choose
// or load faces (fonts.cpp).
#include "fontface.h"

#include <cmath>

namespace plat {

using namespace raster;

namespace {

FontFace* FaceOfDc(Dc* dc) {
    if (!IsLive(ObjKind::Dc, dc)) return nullptr;
    return FaceOf(dc->font);
}

int Advance(FontFace& f, const char* text, int length) {
    int w = 0;
    for (int i = 0; i < length; ++i) w += f.Get(static_cast<unsigned char>(text[i])).advance;
    return w;
}

std::uint32_t Blend(std::uint32_t dst, std::uint32_t ink, unsigned a) {
    if (a >= 255) return ink;
    std::uint32_t r = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned d = dst >> shift & 255, t = ink >> shift & 255;
        r |= std::uint32_t((t * a + d * (255 - a) + 127) / 255) << shift;
    }
    return r;
}

}  // namespace

bool TextOut(Dc* dc, int x, int y, const char* text, int length) {
    FontFace* f = FaceOfDc(dc);
    if (!f || !text || length < 0) return false;
    DrawScope cv(dc);
    if (!cv || length == 0) return true;
    const double c = std::cos(f->angle), s = std::sin(f->angle);
    const double dirX = f->turned ? c : 1, dirY = f->turned ? -s : 0;   // along the baseline
    const double downX = f->turned ? s : 0, downY = f->turned ? c : 1;  // towards the text's bottom
    const Box& clip = cv.Clip();

    if (dc->bkMode == BkOpaque) {
        const int w = Advance(*f, text, length), h = f->height;
        Ink bk = SolidInk(PixelOf(dc->bkColour));
        if (!f->turned) {
            Box b = Intersect(Box{x, y, i64(x) + w, i64(y) + h}, clip);
            for (i64 yy = b.top; yy < b.bottom; ++yy) InkSpan(cv, yy, b.left, b.right, bk, Rop2CopyPen);
        } else {
            double xs[4] = {double(x), x + w * dirX, x + w * dirX + h * downX, x + h * downX};
            double ys[4] = {double(y), y + w * dirY, y + w * dirY + h * downY, y + h * downY};
            FillPolygon(cv, xs, ys, 4, false, bk, Rop2CopyPen);
        }
    }

    // The underline and strike-out bars, as wide as the text.
    auto bar = [&](int top, int w) {
        const double t = top, b = top + f->barHeight;
        double xs[4] = {x + t * downX, x + w * dirX + t * downX, x + w * dirX + b * downX, x + b * downX};
        double ys[4] = {y + t * downY, y + w * dirY + t * downY, y + w * dirY + b * downY, y + b * downY};
        FillPolygon(cv, xs, ys, 4, false, SolidInk(PixelOf(dc->textColour)), Rop2CopyPen);
    };
    if (f->underline || f->strikeOut) {
        const int w = Advance(*f, text, length);
        if (f->underline) bar(f->underlineTop, w);
        if (f->strikeOut) bar(f->strikeTop, w);
    }

    const std::uint32_t ink = PixelOf(dc->textColour);
    const double ox = x + f->ascent * downX, oy = y + f->ascent * downY;  // baseline origin
    i64 pen = 0;
    for (int i = 0; i < length; ++i) {
        const FontFace::Glyph& g = f->Get(static_cast<unsigned char>(text[i]));
        if (g.width > 0) {
            i64 gx = i64(std::lround(ox + double(pen) * dirX)) + g.left;
            i64 gy = i64(std::lround(oy + double(pen) * dirY)) - g.top;
            i64 x0 = std::max(gx, clip.left), x1 = std::min(gx + g.width, clip.right);
            i64 y0 = std::max(gy, clip.top), y1 = std::min(gy + g.rows, clip.bottom);
            for (i64 yy = y0; yy < y1; ++yy) {
                const std::uint8_t* cov = g.coverage.data() + std::size_t(yy - gy) * std::size_t(g.width);
                std::uint32_t* row = cv.Row(yy);
                for (i64 xx = x0; xx < x1; ++xx) {
                    unsigned a = cov[xx - gx];
                    if (a) row[xx] = Blend(row[xx] & 0xFFFFFFu, ink, a);
                }
            }
            cv.Touch(x0, y0, x1, y1);
        }
        pen += g.advance;
    }
    return true;
}

Size GetTextExtent(Dc* dc, const char* text, int length) {
    FontFace* f = FaceOfDc(dc);
    if (!f || !text || length < 0) return {0, 0};
    return {Advance(*f, text, length), f->height};
}

bool GetTextMetrics(Dc* dc, TextMetrics& out) {
    out = TextMetrics{};
    FontFace* f = FaceOfDc(dc);
    if (!f) return false;
    out.height = f->height;
    out.ascent = f->ascent;
    out.descent = f->descent;
    out.internalLeading = f->internalLeading;
    out.externalLeading = f->externalLeading;
    out.aveCharWidth = f->aveCharWidth;
    out.maxCharWidth = f->maxCharWidth;
    out.weight = f->weight;
    out.italic = f->italic;
    return true;
}

}  // namespace plat
