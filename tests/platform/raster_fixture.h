// raster_fixture.h - a memory context on a bitmap of its own for the pixel
// tests of the drawing device and text, with helpers to read what was drawn.
#pragma once

#include <gtest/gtest.h>

#include "backend.h"
#include "objects.h"

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace plat {
inline bool SameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace plat

namespace rastertest {

// Rect comparisons and printing for test expectations.
struct R {
    plat::Rect r;
    R(const plat::Rect& x) : r(x) {}
    R(int l, int t, int rt, int b) : r{l, t, rt, b} {}
    bool operator==(const R& o) const { return plat::SameRect(r, o.r); }
    friend std::ostream& operator<<(std::ostream& os, const R& x) {
        return os << "{" << x.r.left << "," << x.r.top << "," << x.r.right << "," << x.r.bottom << "}";
    }
};

constexpr plat::Colour White = 0xFFFFFF, Black = 0x000000;
constexpr plat::Colour Red = plat::MakeColour(255, 0, 0), Green = plat::MakeColour(0, 255, 0),
                       Blue = plat::MakeColour(0, 0, 255), Grey = plat::MakeColour(128, 128, 128);

// A memory context with a w x h bitmap filled with `fill`; the stock null
// brush is not selected, so shapes fill with the stock white brush unless a
// test selects another.
struct MemDc {
    plat::Dc* dc = nullptr;
    plat::Bitmap* bmp = nullptr;
    int w, h;
    MemDc(int width, int height, plat::Colour fill = White) : w(width), h(height) {
        dc = plat::CreateCompatibleDc(nullptr);
        bmp = plat::CreateCompatibleBitmap(dc, w, h);
        plat::SelectBitmap(dc, bmp);
        Fill(fill);
    }
    ~MemDc() {
        plat::DeletePen(plat::SelectPen(dc, plat::GetStockPen(plat::StockPen::Black)));
        plat::DeleteBrush(plat::SelectBrush(dc, plat::GetStockBrush(plat::StockBrush::White)));
        plat::DeleteDc(dc);
        plat::DeleteBitmap(bmp);
    }
    MemDc(const MemDc&) = delete;
    MemDc& operator=(const MemDc&) = delete;

    void Fill(plat::Colour c) {
        plat::Brush* b = plat::CreateSolidBrush(c);
        plat::Rect all{0, 0, w, h};
        bool clipped = dc->hasClip;
        plat::Rect clip = dc->clip;
        plat::SelectClipRect(dc, nullptr);
        plat::FillRect(dc, all, b);
        if (clipped) plat::SelectClipRect(dc, &clip);
        plat::DeleteBrush(b);
    }
    // The colour value at (x, y), read from the bitmap itself (no clip).
    plat::Colour At(int x, int y) const {
        std::uint32_t p = bmp->Row(y)[x];
        return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    }
    std::vector<std::uint32_t> Pixels() const { return bmp->px; }
    int Count(plat::Colour c) const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += At(x, y) == c;
        return n;
    }
    // The bounding box of the pixels that differ from `bg` (empty: all 0).
    plat::Rect InkBox(plat::Colour bg = White) const {
        plat::Rect r{w, h, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (At(x, y) != bg) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        if (r.left >= r.right) return {};
        return r;
    }
    // Rows of '.' (bg) and '#' (anything else), for failure messages.
    std::string Picture(plat::Colour bg = White) const {
        std::string s;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) s += At(x, y) == bg ? '.' : '#';
            s += '\n';
        }
        return s;
    }
    void UsePen(int style, int width, plat::Colour c) {
        plat::Pen* old = plat::SelectPen(dc, plat::CreatePen(style, width, c));
        plat::DeletePen(old);
    }
    void UseBrush(plat::Brush* b) {
        plat::Brush* old = plat::SelectBrush(dc, b);
        plat::DeleteBrush(old);
    }
    void Line(int x1, int y1, int x2, int y2) {
        plat::MoveTo(dc, x1, y1);
        plat::LineTo(dc, x2, y2);
    }
};

// Writes a memory bitmap as a 24-bit BMP file (for looking at a snapshot).
inline bool WriteBmp(const std::string& path, const plat::Bitmap& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::uint32_t stride = (std::uint32_t(b.width) * 3 + 3) & ~3u;
    const std::uint32_t image = stride * std::uint32_t(b.height);
    unsigned char h[54] = {'B', 'M'};
    auto put = [&](int at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) h[at + i] = std::uint8_t(v >> (8 * i));
    };
    put(2, 54 + image, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(b.width), 4);
    put(22, std::uint32_t(b.height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, image, 4);
    std::fwrite(h, 1, 54, f);
    std::vector<unsigned char> row(stride, 0);
    for (int y = b.height - 1; y >= 0; --y) {
        const std::uint32_t* p = b.px.data() + std::size_t(y) * std::size_t(b.width);
        for (int x = 0; x < b.width; ++x) {
            row[std::size_t(3 * x)] = std::uint8_t(p[x]);
            row[std::size_t(3 * x + 1)] = std::uint8_t(p[x] >> 8);
            row[std::size_t(3 * x + 2)] = std::uint8_t(p[x] >> 16);
        }
        std::fwrite(row.data(), 1, stride, f);
    }
    return std::fclose(f) == 0;
}

}  // namespace rastertest
