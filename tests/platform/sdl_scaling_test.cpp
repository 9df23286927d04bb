// Whole-number scaling of the real window: the start scale from the
// display's density, the largest factor that fits, and the enlargement by
// pixel repetition, cut at the destination's edges.
#include "screen/scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace plat;
using namespace plat::screen;

namespace {

TEST(SdlScaling, TheDensityOver96RoundedDownGivesTheStartScale) {
    const std::pair<double, int> cases[] = {
        {96, 1}, {95.9, 1}, {120, 1}, {144, 1}, {191.8, 2}, {192, 2}, {250, 2}, {287.7, 3},
        {384, 4}, {72, 1}, {0, 1}, {-5, 1}, {NAN, 1}, {1e12, 1},
    };
    for (auto [dpi, scale] : cases) EXPECT_EQ(DensityScale(dpi), scale) << dpi;
}

TEST(SdlScaling, TheLargestFactorThatFitsTheRoom) {
    const Size window{634, 468};  // client area and menu bar
    struct Case { Size room; int most, scale; };
    const Case cases[] = {
        {{2560, 1600}, 2, 2}, {{2560, 1600}, 3, 3}, {{2560, 1600}, 4, 3}, {{1268, 936}, 2, 2},
        {{1267, 936}, 2, 1},  {{1268, 935}, 2, 1},  {{1900, 1400}, 3, 2}, {{1024, 768}, 2, 1},
        {{300, 200}, 3, 1},   {{2560, 1600}, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitScale(window, c.room, c.most), c.scale) << c.room.cx << "x" << c.room.cy << " most " << c.most;
}

// A 3 x 2 source of distinct pixels; the top byte is not the colour's.
Bitmap Source() {
    Bitmap b;
    b.width = 3;
    b.height = 2;
    b.px = {0xFF000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006};
    return b;
}

struct Dest {
    int width, height;
    std::vector<std::uint32_t> px;
    Dest(int w, int h) : width(w), height(h), px(std::size_t(w) * std::size_t(h), 0xEEEEEE) {}
    std::uint32_t At(int x, int y) const { return px[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    void Enlarge(const Bitmap& src, Rect from, int scale, int dx, int dy) {
        plat::Enlarge(src, from, scale, px.data(), width * 4, width, height, dx, dy);
    }
};

// What pixel (x, y) of the destination should be after enlarging `from` at
// (dx, dy): the source pixel it stands for, or the untouched background.
std::uint32_t Want(const Bitmap& src, Rect from, int scale, int dx, int dy, int x, int y) {
    if (x < dx || y < dy) return 0xEEEEEE;
    int sx = from.left + (x - dx) / scale, sy = from.top + (y - dy) / scale;
    if (sx >= from.right || sy >= from.bottom) return 0xEEEEEE;
    return src.px[std::size_t(sy) * 3 + std::size_t(sx)] & 0xFFFFFF;
}

TEST(SdlScaling, EachPixelBecomesASquareOfTheScale) {
    const Bitmap src = Source();
    struct Case { Rect from; int scale, dx, dy; };
    const Case cases[] = {
        {{0, 0, 3, 2}, 1, 0, 0},   {{0, 0, 3, 2}, 2, 0, 0},   {{0, 0, 3, 2}, 3, 1, 2},
        {{1, 1, 3, 2}, 3, 4, 0},   {{0, 0, 3, 2}, 3, 8, 5},   // cut at the right and the bottom
        {{0, 0, 3, 2}, 3, -4, -2}, // cut at the left and the top, inside a pixel's square
        {{-5, -5, 9, 9}, 2, 0, 0}, // the source rectangle is cut to the bitmap
    };
    for (const Case& c : cases) {
        Dest d(12, 8);
        d.Enlarge(src, c.from, c.scale, c.dx, c.dy);
        Rect from{std::max(c.from.left, 0), std::max(c.from.top, 0), std::min(c.from.right, 3),
                  std::min(c.from.bottom, 2)};
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                ASSERT_EQ(d.At(x, y), Want(src, from, c.scale, c.dx, c.dy, x, y))
                    << "scale " << c.scale << " at (" << c.dx << ", " << c.dy << "), pixel (" << x << ", " << y << ")";
    }
}

TEST(SdlScaling, NothingIsWrittenOutsideTheDestination) {
    const Bitmap src = Source();
    // A destination of 4 x 3 pixels inside a larger buffer: its rows are 6
    // pixels apart and the pixels around it stay as they were.
    std::vector<std::uint32_t> buffer(6 * 5, 0xEEEEEE);
    std::uint32_t* inner = buffer.data() + 6 + 1;
    for (auto [dx, dy] : {std::pair{0, 0}, {2, 1}, {-3, -3}, {3, 2}, {50, 50}, {-50, 0}})
        plat::Enlarge(src, {0, 0, 3, 2}, 3, inner, 6 * 4, 4, 3, dx, dy);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            if (y == 0 || y == 4 || x == 0 || x == 5) {
                EXPECT_EQ(buffer[std::size_t(y * 6 + x)], 0xEEEEEEu) << x << "," << y;
            }
        }
}

}  // namespace
