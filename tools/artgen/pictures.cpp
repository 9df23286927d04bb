// pictures.cpp - every picture of the game and the window icon, and the
// artgen program that writes them.
//
// The play screen's backdrop leaves white openings exactly where the game
// draws its cells: the well (x 218-417, y 1-400), the preview box (x 55-154,
// y 20-119) and the three value boxes (x 527-606 at y 20-39, 52-71, 88-107),
// each with a thin dark frame just outside it; everything else (labels, key
// legend, logos) stays clear of them.
//
// Depends on: image.h, lettering.h, fire.h. Deterministic for a given set of
// installed fonts.
// Does not: run as part of the build; its output is committed under
// resources/.
//
// Usage: artgen RESOURCES_FOLDER [PREVIEW_FOLDER]
// The preview folder receives composites of the play screen as the game
// shows it (blocks in the well and the preview, banners in the well).

#include "image.h"
#include "fire.h"
#include "lettering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace art;

namespace {

// ---------------------------------------------------------------- layout

struct Box {
    int x0, y0, x1, y1;  // inclusive
};
constexpr Box kWell{218, 1, 417, 400};
constexpr Box kPreview{55, 20, 154, 119};
constexpr Box kScore{527, 20, 606, 39};
constexpr Box kLevel{527, 52, 606, 71};
constexpr Box kLines{527, 88, 606, 107};
constexpr int kScreenW = 634, kScreenH = 448;

const Rgb kWhite{1, 1, 1};
const Rgb kFrame = Hex(0x140806);
const Rgb kOutline = Hex(0x2A0C02);

// ---------------------------------------------------------------- lettering

struct Fancy {
    float outline = 2.0f;                       // dark outline radius
    Rgb outlineColour = kOutline;
    Rgb top = Hex(0xF05A0A), bottom = Hex(0xFFE83C);  // orange shading to yellow
    float shadow = 0.0f;                        // drop shadow opacity
    int shadowDx = 2, shadowDy = 2;
    float glow = 0.0f;                          // dark halo opacity (legibility on fire)
    float glowRadius = 6.0f;
};

// Draws `ink` with its top-left at (x, y): halo, shadow, outline, then the
// gradient face with a faint gloss on its upper half.
void DrawFancy(Image& img, const Mask& ink, int x, int y, const Fancy& f) {
    const int pad = int(std::ceil(f.outline + f.glowRadius)) + 4;
    Mask face = Grow(ink, pad);
    Mask outline = Dilate(face, f.outline);
    const int ox = x - pad, oy = y - pad;
    if (f.glow > 0) PaintSolid(img, Blur(Dilate(face, f.glowRadius * 0.6f), f.glowRadius), ox, oy, Hex(0x000000), f.glow);
    if (f.shadow > 0)
        PaintSolid(img, Blur(Shift(outline, f.shadowDx, f.shadowDy), 1.5f), ox, oy, Hex(0x000000), f.shadow);
    PaintSolid(img, outline, ox, oy, f.outlineColour);
    const float h = float(ink.h);
    Paint(img, face, ox, oy, [&](int, int py) {
        float t = std::clamp((float(py - y) + 0.5f) / h, 0.0f, 1.0f);
        Rgb c = Mix(f.top, f.bottom, t);
        // Gloss: a little lighter just above the middle.
        float g = std::max(0.0f, 1.0f - std::fabs(t - 0.3f) / 0.2f);
        return Mix(c, kWhite, 0.18f * g);
    });
}

struct Line {
    std::string text;
    TextStyle style;
};

// Draws lines of text centred on (cx, cy) as a block; returns its height.
void DrawCentredLines(Image& img, const std::vector<Mask>& inks, float cx, float cy, int gap,
                      const Fancy& f) {
    int total = 0;
    for (const Mask& m : inks) total += m.h;
    total += gap * int(inks.size() - 1);
    float y = cy - float(total) / 2.0f;
    for (const Mask& m : inks) {
        DrawFancy(img, m, int(std::lround(cx - float(m.w) / 2.0f)), int(std::lround(y)), f);
        y += float(m.h + gap);
    }
}

// A banner: the lines as large as they fit in w x h with room for the
// outline, centred, on white.
Image Banner(int w, int h, std::vector<Line> lines, int gap) {
    const float margin = lines.size() > 1 ? 1.0f : 3.0f;
    const Fancy f{1.6f, kOutline, Hex(0xF05A0A), Hex(0xFFE83C), 0.25f, 1, 2, 0.0f, 0.0f};
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::vector<Mask> inks;
        int total = 0, widest = 0;
        for (const Line& l : lines) {
            inks.push_back(RenderText(l.style, l.text));
            total += inks.back().h;
            widest = std::max(widest, inks.back().w);
        }
        total += gap * int(lines.size() - 1);
        const float room = 2 * (f.outline + margin);
        if (float(widest) + room <= float(w) && float(total) + room <= float(h)) {
            Image img(w, h, kWhite);
            DrawCentredLines(img, inks, float(w) / 2.0f, float(h) / 2.0f, gap, f);
            return img;
        }
        for (Line& l : lines) l.style.size *= 0.96f;
    }
    std::fprintf(stderr, "artgen: banner text does not fit\n");
    std::exit(1);
}

// ---------------------------------------------------------------- blocks

// A bevelled square block: light top and left edges, dark bottom and right,
// a slightly domed face.
void DrawBlock(Image& img, int x0, int y0, int size, Rgb base, float opacity = 1.0f) {
    const int bevel = std::max(1, size / 6);
    const Rgb light = Mix(base, kWhite, 0.55f), dark = Scale(base, 0.45f), edge = Scale(base, 0.28f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgb c;
            const int r = size - 1 - x, b = size - 1 - y;
            if (r == 0 || b == 0) {
                c = edge;  // the crisp outer edge that separates neighbours
            } else if (y < bevel && x < size - 1 - y) {
                c = light;
            } else if (x < bevel && y < size - 1 - x) {
                c = Mix(light, base, 0.3f);
            } else if (b <= bevel || r <= bevel) {
                c = b <= bevel && (r > bevel || b <= r) ? dark : Mix(dark, base, 0.3f);
            } else {
                // The face: lighter towards the top-left.
                float u = float(x - bevel) / float(size - 2 * bevel), v = float(y - bevel) / float(size - 2 * bevel);
                c = Mix(Mix(base, kWhite, 0.16f), Scale(base, 0.84f), (u + v) / 2.0f);
            }
            img.Blend(x0 + x, y0 + y, c, opacity);
        }
}

const Rgb kBlockRed = Hex(0xD41C12);

Image Block() {
    Image img(20, 20, kWhite);
    DrawBlock(img, 0, 0, 20, kBlockRed);
    return img;
}

// ---------------------------------------------------------------- frames and panels

// A dark frame `width` pixels wide just outside the box, with a thin warm
// rim around it and a soft shadow beyond.
void FrameBox(Image& img, Box b, int width) {
    Mask outer(img.w, img.h);
    FillRoundRect(outer, float(b.x0 - width - 1), float(b.y0 - width - 1), float(b.x1 + width + 2),
                  float(b.y1 + width + 2), 2.5f);
    PaintSolid(img, Blur(Dilate(outer, 2.0f), 5.0f), 0, 0, Hex(0x000000), 0.55f);
    PaintSolid(img, outer, 0, 0, Hex(0xE07A2A));
    Mask inner(img.w, img.h);
    FillRoundRect(inner, float(b.x0 - width), float(b.y0 - width), float(b.x1 + width + 1),
                  float(b.y1 + width + 1), 1.5f);
    PaintSolid(img, inner, 0, 0, kFrame);
}

void Open(Image& img, Box b) { img.FillRect(b.x0, b.y0, b.x1, b.y1, kWhite); }

void DarkPanel(Image& img, float x0, float y0, float x1, float y1, float opacity) {
    Mask m(img.w, img.h);
    FillRoundRect(m, x0, y0, x1, y1, 8.0f);
    PaintSolid(img, Blur(m, 4.0f), 0, 0, Hex(0x000000), opacity * 0.6f);
    PaintSolid(img, m, 0, 0, Hex(0x120806), opacity);
    Mask rim = Subtract(m, [&] {
        Mask in(img.w, img.h);
        FillRoundRect(in, x0 + 1.5f, y0 + 1.5f, x1 - 1.5f, y1 - 1.5f, 6.5f);
        return in;
    }());
    PaintSolid(img, rim, 0, 0, Hex(0xC0602A), 0.8f);
}

// ---------------------------------------------------------------- key legend

enum class Glyph { Left, Right, Up, Down };

// A key cap with an arrow (drawn as a polygon) or a letter.
void KeyCap(Image& img, int x, int y, int size, const Glyph* arrow, const char* letter) {
    Mask cap(img.w, img.h);
    FillRoundRect(cap, float(x), float(y), float(x + size), float(y + size), 4.0f);
    PaintSolid(img, Shift(cap, 0, 2), 0, 0, Hex(0x000000), 0.6f);
    PaintSolid(img, Dilate(cap, 1.0f), 0, 0, Hex(0x2A140C));
    Paint(img, cap, 0, 0, [&](int, int py) {
        return Mix(Hex(0xFFF6EA), Hex(0xC8B8AA), float(py - y) / float(size));
    });
    const Rgb ink = Hex(0x3A160A);
    Mask g(img.w, img.h);
    const float cx = float(x) + float(size) / 2.0f, cy = float(y) + float(size) / 2.0f;
    if (arrow) {
        // An arrow pointing right, turned for the other directions.
        const float s = float(size) / 24.0f;
        std::vector<Pt> right = {{-7, -2}, {1, -2}, {1, -6.5f}, {8, 0}, {1, 6.5f}, {1, 2}, {-7, 2}};
        std::vector<Pt> poly;
        for (Pt p : right) {
            Pt q = p;
            switch (*arrow) {
                case Glyph::Right: break;
                case Glyph::Left: q = {-p.x, p.y}; break;
                case Glyph::Up: q = {p.y, -p.x}; break;
                case Glyph::Down: q = {p.y, p.x}; break;
            }
            poly.push_back({cx + q.x * s, cy + q.y * s});
        }
        FillPolygon(g, poly);
        PaintSolid(img, g, 0, 0, ink);
    } else {
        TextStyle st;
        st.size = float(size) * 0.66f;
        Mask m = RenderText(st, letter);
        PaintSolid(img, m, int(std::lround(cx - float(m.w) / 2.0f)), int(std::lround(cy - float(m.h) / 2.0f)), ink);
    }
}

void Legend(Image& img, int x0, int y0) {
    struct Row {
        const char* text;
        bool isArrow;
        Glyph arrow;
        const char* letter;
    };
    const Row rows[] = {
        {"MOVE LEFT", true, Glyph::Left, nullptr},   {"MOVE RIGHT", true, Glyph::Right, nullptr},
        {"ROTATE BLOCK", true, Glyph::Up, nullptr},  {"DROP DOWN", true, Glyph::Down, nullptr},
        {"PAUSE GAME", false, Glyph::Up, "P"},       {"QUIT GAME", false, Glyph::Up, "Q"},
    };
    TextStyle st;
    st.size = 13.0f;
    st.tracking = 0.6f;
    int y = y0;
    for (const Row& r : rows) {
        KeyCap(img, x0, y, 22, r.isArrow ? &r.arrow : nullptr, r.letter);
        int base = 0;
        Mask m = RenderText(st, r.text, &base);
        Mask big = Grow(m, 3);
        const int tx = x0 + 34, ty = y + 11 - m.h / 2;
        PaintSolid(img, Blur(Dilate(big, 1.0f), 1.2f), tx - 3 + 1, ty - 3 + 1, Hex(0x000000), 0.8f);
        Paint(img, m, tx, ty, [&](int, int py) {
            return Mix(Hex(0xFFF2D0), Hex(0xFFC060), float(py - ty) / float(m.h));
        });
        y += 31;
    }
}

// ---------------------------------------------------------------- logos

// The game's logo: BRIXEL over FALL, chunky, fire-coloured, with a falling
// piece above it. (cx, top) is its top centre; `scale` 1 fits the left panel.
void GameLogo(Image& img, float cx, float top, float scale, bool oneLine) {
    TextStyle st;
    st.font = "DejaVu Sans:bold";
    st.slant = 0.14f;
    st.stretch = 0.92f;
    Fancy f{2.6f * scale, Hex(0x1A0602), Hex(0xFF6A10), Hex(0xFFF05A), 0.7f, 3, 4, 0.75f, 9.0f * scale};
    std::vector<Mask> inks;
    if (oneLine) {
        st.size = 64.0f * scale;
        st.tracking = 1.0f;
        inks.push_back(RenderText(st, "BRIXELFALL"));
    } else {
        st.size = 40.0f * scale;
        st.tracking = 1.0f;
        inks.push_back(RenderText(st, "BRIXEL"));
        st.size = 52.0f * scale;
        st.tracking = 3.0f;
        inks.push_back(RenderText(st, "FALL"));
    }
    int total = 0;
    for (const Mask& m : inks) total += m.h;
    total += int(6 * scale) * int(inks.size() - 1);
    DrawCentredLines(img, inks, cx, top + float(total) / 2.0f, int(6 * scale), f);
}

// A falling T piece with motion streaks above it.
void FallingPiece(Image& img, int x, int y, int size, float opacity) {
    // Streaks that fade out upward.
    Mask streak(img.w, img.h);
    for (int i = 0; i < 3; ++i) {
        const float sx = float(x + size * i + size / 2);
        const float len = float(size) * (i == 1 ? 2.8f : 1.8f), bottom = float(y) - 3.0f;
        Mask one(img.w, img.h);
        FillRoundRect(one, sx - 1.2f, bottom - len, sx + 1.2f, bottom, 1.2f);
        for (int py = 0; py < img.h; ++py)
            for (int px = 0; px < img.w; ++px) {
                const float t = std::clamp((bottom - float(py)) / len, 0.0f, 1.0f);
                streak.At(px, py) = std::max(streak.At(px, py), one.At(px, py) * (1.0f - t) * (1.0f - t));
            }
    }
    PaintSolid(img, Blur(streak, 1.0f), 0, 0, Hex(0xFFD890), 0.9f * opacity);
    Mask shadow(img.w, img.h);
    FillRoundRect(shadow, float(x), float(y), float(x + 3 * size), float(y + size), 2);
    FillRoundRect(shadow, float(x + size), float(y), float(x + 2 * size), float(y + 2 * size), 2);
    PaintSolid(img, Blur(Shift(Dilate(shadow, 2), 2, 3), 3.0f), 0, 0, Hex(0x000000), 0.6f * opacity);
    for (int i = 0; i < 3; ++i) DrawBlock(img, x + size * i, y, size, kBlockRed, opacity);
    DrawBlock(img, x + size, y + size, size, kBlockRed, opacity);
}

// The producer's logo: a ring with a block inside and a tail, making a Q,
// beside the name QUORVANE in brushed silver. (right, bottom) is where the
// logo's lower-right corner goes.
void ProducerLogo(Image& img, float right, float bottom, float scale) {
    TextStyle st;
    st.size = 17.0f * scale;
    st.tracking = 2.2f * scale;
    Mask word = RenderText(st, "QUORVANE");
    const float r = 17.0f * scale;
    const float ringCx = right - float(word.w) - 10.0f * scale - r, cy = bottom - r - 2.0f * scale;
    Mask ring(img.w, img.h), tail(img.w, img.h), core(img.w, img.h);
    FillRing(ring, ringCx, cy, r, 4.5f * scale);
    FillPolygon(tail, {{ringCx + 0.35f * r, cy + 0.45f * r}, {ringCx + 0.6f * r, cy + 0.2f * r},
                       {ringCx + 1.25f * r, cy + 0.95f * r}, {ringCx + 1.0f * r, cy + 1.2f * r}});
    const float c = 0.38f * r;
    FillPolygon(core, {{ringCx, cy - c * 1.35f}, {ringCx + c * 1.35f, cy}, {ringCx, cy + c * 1.35f}, {ringCx - c * 1.35f, cy}});
    Mask emblem = ring;
    for (std::size_t i = 0; i < emblem.a.size(); ++i) emblem.a[i] = std::max(emblem.a[i], tail.a[i]);
    const Rgb dark = Hex(0x0C1014);
    auto silver = [&](float y0, float h) {
        return [=](int, int py) {
            float t = std::clamp((float(py) - y0) / h, 0.0f, 1.0f);
            return Ramp({{0.0f, Hex(0xFFFFFF)}, {0.45f, Hex(0xD6DDE4)}, {0.55f, Hex(0x9AA6B2)}, {1.0f, Hex(0xE4EAF0)}}, t);
        };
    };
    Mask all = emblem;
    for (std::size_t i = 0; i < all.a.size(); ++i) all.a[i] = std::max(all.a[i], core.a[i]);
    PaintSolid(img, Blur(Dilate(all, 5.0f * scale), 5.0f * scale), 0, 0, Hex(0x000000), 0.7f);
    PaintSolid(img, Dilate(all, 1.6f * scale), 0, 0, dark);
    Paint(img, emblem, 0, 0, silver(cy - r, 2 * r));
    Paint(img, core, 0, 0, [&](int, int py) {
        return Mix(Hex(0x7FE0FF), Hex(0x1A78B8), std::clamp((float(py) - (cy - c * 1.35f)) / (2.7f * c), 0.0f, 1.0f));
    });
    // The name.
    const int wx = int(std::lround(right - float(word.w))), wy = int(std::lround(cy - float(word.h) / 2.0f));
    Mask g = Grow(word, 12);
    PaintSolid(img, Blur(Dilate(g, 4.0f), 5.0f), wx - 12, wy - 12, Hex(0x000000), 0.7f);
    PaintSolid(img, Dilate(g, 1.5f * scale), wx - 12, wy - 12, dark);
    Paint(img, word, wx, wy, silver(float(wy), float(word.h)));
}

// ---------------------------------------------------------------- screens

void Label(Image& img, const std::string& text, float size, float x, float y, bool rightAligned,
           bool centred = false) {
    TextStyle st;
    st.size = size;
    st.tracking = 1.0f;
    Mask m = RenderText(st, text);
    Fancy f{1.8f, Hex(0x1A0602), Hex(0xFF7A18), Hex(0xFFF06A), 0.6f, 1, 2, 0.6f, 5.0f};
    int x0 = int(std::lround(centred ? x - float(m.w) / 2.0f : rightAligned ? x - float(m.w) : x));
    DrawFancy(img, m, x0, int(std::lround(y - float(m.h) / 2.0f)), f);
}

Image Backdrop() {
    Image img = Flames(kScreenW, kScreenH, 1);
    // The well first: its frame runs off the top edge.
    for (Box b : {kWell, kPreview, kScore, kLevel, kLines}) FrameBox(img, b, 3);
    Label(img, "NEXT", 19.0f, 105.0f, 140.0f, false, true);
    Label(img, "SCORE", 15.0f, 514.0f, 29.5f, true);
    Label(img, "LEVEL", 15.0f, 514.0f, 61.5f, true);
    Label(img, "LINES", 15.0f, 514.0f, 97.5f, true);
    DarkPanel(img, 431, 130, 624, 321, 0.72f);
    Legend(img, 442, 140);
    FallingPiece(img, 80, 258, 18, 1.0f);
    GameLogo(img, 107.0f, 318.0f, 1.1f, false);
    ProducerLogo(img, 622.0f, 436.0f, 1.0f);
    for (Box b : {kWell, kPreview, kScore, kLevel, kLines}) Open(img, b);
    return img;
}

Image Title() {
    Image img = Flames(kScreenW, kScreenH, 1);
    FallingPiece(img, 287, 34, 20, 1.0f);
    GameLogo(img, 317.0f, 92.0f, 1.2f, true);
    DarkPanel(img, 137, 196, 497, 350, 0.62f);
    struct Credit {
        const char* text;
        float size;
        bool heading;
    };
    const Credit credits[] = {
        {"A FALLING-BLOCK PUZZLE", 15.0f, true},
        {"Artwork and Programming", 12.0f, false}, {"Velmorast", 19.0f, true},
        {"Production", 12.0f, false},              {"Quorvane", 19.0f, true},
        {"Version 1.1", 11.0f, false},
    };
    float y = 212.0f;
    for (const Credit& c : credits) {
        TextStyle st;
        st.size = c.size;
        st.font = c.heading ? "Liberation Sans:bold" : "Liberation Sans";
        st.tracking = c.heading ? 1.0f : 0.4f;
        Mask m = RenderText(st, c.text);
        if (c.heading) {
            Fancy f{1.5f, Hex(0x1A0602), Hex(0xFF8A20), Hex(0xFFF070), 0.5f, 1, 2, 0.0f, 0.0f};
            DrawFancy(img, m, int(std::lround(317.0f - float(m.w) / 2.0f)), int(std::lround(y)), f);
        } else {
            PaintSolid(img, m, int(std::lround(317.0f - float(m.w) / 2.0f)), int(std::lround(y)), Hex(0xF4E6D8));
        }
        y += float(m.h) + (c.heading ? 11.0f : 6.0f);
        if (c.text == std::string("A FALLING-BLOCK PUZZLE")) y += 6.0f;
        if (c.text == std::string("Velmorast")) y += 4.0f;
    }
    ProducerLogo(img, 622.0f, 436.0f, 1.0f);
    return img;
}

// The field behind the typed name: a bevelled bar, orange at the top shading
// to yellow, on white.
Image NameField() {
    Image img(195, 65, kWhite);
    Mask bar(195, 65), inner(195, 65);
    FillRoundRect(bar, 5, 9, 190, 56, 9);
    FillRoundRect(inner, 9, 13, 186, 52, 6);
    PaintSolid(img, Blur(Shift(bar, 2, 3), 2.0f), 0, 0, Hex(0x000000), 0.25f);
    PaintSolid(img, Dilate(bar, 1.4f), 0, 0, kOutline);
    // Bevel: light above-left, dark below-right.
    Paint(img, bar, 0, 0, [](int x, int y) {
        float t = (float(x) / 195.0f + float(y - 9) / 47.0f) / 2.0f;
        return Mix(Hex(0xFFE8A0), Hex(0xB03C04), std::clamp(t, 0.0f, 1.0f));
    });
    Paint(img, inner, 0, 0, [](int, int y) {
        float t = std::clamp(float(y - 13) / 39.0f, 0.0f, 1.0f);
        return Ramp({{0.0f, Hex(0xF47A14)}, {0.55f, Hex(0xFFB530)}, {1.0f, Hex(0xFFE454)}}, t);
    });
    return img;
}

// ---------------------------------------------------------------- the icon

// A T piece about to drop into the gap of the stack below it.
Image IconImage(int size) {
    Image img(size, size, {0, 0, 0});
    img.alpha.assign(std::size_t(size) * size, 0.0f);
    const int u = size / 4;
    const int off = (size - 4 * u) / 2;
    const Rgb stack = Hex(0x3C6EA8);
    for (int c : {0, 2, 3}) DrawBlock(img, off + c * u, off + 3 * u, u, stack);
    DrawBlock(img, off + 3 * u, off + 2 * u, u, stack);
    for (int c : {0, 1, 2}) DrawBlock(img, off + c * u, off, u, kBlockRed);
    DrawBlock(img, off + u, off + u, u, kBlockRed);
    return img;
}

// ---------------------------------------------------------------- previews

// The backdrop as the game shows it: a few blocks in the well (one in
// column 1, row 1), a T piece in the preview and the counters blanked.
Image PlayPreview(const Image& backdrop, const Image& block, const Image& banner, int bx, int by) {
    Image img = backdrop;
    auto put = [&](const Image& p, int x, int y) {
        for (int j = 0; j < p.h; ++j)
            for (int i = 0; i < p.w; ++i) img.Blend(x + i, y + j, p.At(i, j), 1.0f);
    };
    // Cells drawn column by column from the bottom up: a block one pixel lower.
    const int filled[][2] = {{1, 1}, {2, 1}, {3, 1}, {2, 2}, {6, 1}, {7, 1}, {7, 2}, {8, 1}, {10, 1}, {10, 2}, {10, 3}, {10, 4}};
    for (auto& f : filled) put(block, 20 * f[0] + 198, 447 - (20 * f[1] + 45));
    for (auto p : {std::pair{75, 377}, {95, 377}, {115, 377}, {95, 397}}) put(block, p.first, 447 - p.second);
    if (banner.w > 0) put(banner, bx, by);
    return img;
}

bool Save(const std::string& folder, const std::string& name, const Image& img) {
    const std::string path = folder + "/" + name;
    if (!WriteBmp24(path, img)) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s (%d x %d)\n", path.c_str(), img.w, img.h);
    return true;
}

TextStyle Bold(float size, float tracking = 0.5f) {
    TextStyle st;
    st.size = size;
    st.tracking = tracking;
    return st;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s RESOURCES_FOLDER [PREVIEW_FOLDER]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1], bitmaps = out + "/bitmaps";
    bool ok = true;

    const Image backdrop = Backdrop(), block = Block();
    ok &= Save(bitmaps, "backdrop.bmp", backdrop);
    ok &= Save(bitmaps, "title.bmp", Title());
    ok &= Save(bitmaps, "block.bmp", block);
    ok &= Save(bitmaps, "empty.bmp", Image(20, 20, kWhite));

    const Image about = Banner(182, 40, {{"About", Bold(17)}, {"Brixelfall", Bold(23)}}, 2);
    const Image paused = Banner(167, 45, {{"PAUSED", Bold(34, 2)}}, 0);
    const Image gameOver = Banner(167, 45, {{"GAMEOVER", Bold(30, 1)}}, 0);
    const Image newHigh = Banner(182, 40, {{"You Have Achieved", Bold(20)}, {"A High Score!", Bold(20)}}, 2);
    const Image enterName = Banner(182, 40, {{"Please Enter", Bold(20)}, {"Your Name:", Bold(20)}}, 2);
    ok &= Save(bitmaps, "about.bmp", about);
    ok &= Save(bitmaps, "credits.bmp", Banner(182, 40, {{"CREDITS", Bold(30, 2)}}, 0));
    ok &= Save(bitmaps, "continue.bmp", Banner(182, 40, {{"Click to Continue", Bold(20)}}, 0));
    ok &= Save(bitmaps, "gameover.bmp", gameOver);
    ok &= Save(bitmaps, "hiscores.bmp", Banner(182, 40, {{"HI-SCORES", Bold(28, 1)}}, 0));
    ok &= Save(bitmaps, "paused.bmp", paused);
    ok &= Save(bitmaps, "newhiscore.bmp", newHigh);
    ok &= Save(bitmaps, "entername.bmp", enterName);
    ok &= Save(bitmaps, "namefield.bmp", NameField());

    std::vector<unsigned char> icon;
    for (int size : {16, 32, 48}) AppendBmp32(icon, IconImage(size));
    if (!WriteBytes(out + "/icon104.ico", icon)) {
        std::fprintf(stderr, "artgen: cannot write the icon\n");
        ok = false;
    }

    if (argc == 3) {
        const std::string pv = argv[2];
        ok &= Save(pv, "play.bmp", PlayPreview(backdrop, block, Image(), 0, 0));
        ok &= Save(pv, "paused.bmp", PlayPreview(backdrop, block, paused, 229, 162));
        ok &= Save(pv, "gameover.bmp", PlayPreview(backdrop, block, gameOver, 237, 167));
        Image entry = PlayPreview(backdrop, block, newHigh, 228, 22);
        for (int j = 0; j < 40; ++j)
            for (int i = 0; i < 182; ++i) entry.At(228 + i, 82 + j) = enterName.At(i, j);
        const Image field = NameField();
        for (int j = 0; j < 65; ++j)
            for (int i = 0; i < 195; ++i) entry.At(222 + i, 133 + j) = field.At(i, j);
        ok &= Save(pv, "entry.bmp", entry);
        for (int s : {16, 32, 48}) {
            Image ic = IconImage(s), flat(s, s, Hex(0xD8D8D8));
            for (int j = 0; j < s; ++j)
                for (int i = 0; i < s; ++i) flat.Blend(i, j, ic.At(i, j), ic.alpha[std::size_t(j) * s + i]);
            ok &= Save(pv, "icon" + std::to_string(s) + ".bmp", flat);
        }
    }
    EndLettering();
    return ok ? 0 : 1;
}
