// Lines: the excluded end pixel, the same pixels both ways, mix modes, pen
// styles and widths, and lines far outside the bitmap.
#include "raster_fixture.h"

#include <climits>
#include <set>
#include <utility>

using namespace plat;
using namespace rastertest;

namespace {

std::set<std::pair<int, int>> Inked(const MemDc& m) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.At(x, y) != White) s.insert({x, y});
    return s;
}

}  // namespace

TEST(RasterLine, LeavesOutTheEndPixel) {
    MemDc m(12, 6);
    m.Line(1, 2, 6, 2);
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(m.At(x, 2), Black) << x;
    EXPECT_EQ(m.At(6, 2), White);
    EXPECT_EQ(m.Count(Black), 5);
    EXPECT_EQ(GetCurrentPosition(m.dc).x, 6);
    // A line to its own start draws nothing.
    MemDc n(4, 4);
    n.Line(2, 2, 2, 2);
    EXPECT_EQ(n.Count(Black), 0);
}

TEST(RasterLine, SamePixelsInBothDirections) {
    // Ties of the rounding (odd dx against dy), steep and shallow, all octants.
    const int cases[][4] = {{0, 0, 4, 1}, {0, 0, 2, 1},  {0, 0, 6, 3},   {1, 1, 2, 9},
                            {0, 9, 9, 0}, {3, 0, 0, 9},  {0, 5, 13, 2},  {12, 3, 1, 8},
                            {5, 5, 5, 0}, {0, 0, 13, 13}, {13, 0, 0, 13}, {2, 7, 11, 6}};
    for (const auto& c : cases) {
        MemDc ab(16, 16), ba(16, 16);
        ab.Line(c[0], c[1], c[2], c[3]);
        SetPixel(ab.dc, c[2], c[3], Black);
        ba.Line(c[2], c[3], c[0], c[1]);
        SetPixel(ba.dc, c[0], c[1], Black);
        EXPECT_EQ(Inked(ab), Inked(ba)) << c[0] << "," << c[1] << " - " << c[2] << "," << c[3] << "\n"
                                        << ab.Picture() << "\n" << ba.Picture();
        // One pixel per step of the major axis: max(|dx|, |dy|) without the end.
        int steps = std::max(std::abs(c[2] - c[0]), std::abs(c[3] - c[1]));
        EXPECT_EQ(int(Inked(ab).size()), steps + 1);
    }
}

TEST(RasterLine, PixelsFollowTheIntegerLine) {
    MemDc m(8, 4);
    m.Line(0, 0, 6, 2);  // slope 1/3: y = round(x / 3), halves up
    const char* want =
        "##......\n"
        "..###...\n"
        ".....#..\n"
        "........\n";
    EXPECT_EQ(m.Picture(), want);
}

TEST(RasterLine, XorTwiceRestores) {
    MemDc m(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) SetPixel(m.dc, x, y, MakeColour(x * 12, y * 12, (x ^ y) * 8));
    auto before = m.Pixels();
    m.UsePen(PenSolid, 1, MakeColour(200, 50, 90));
    SetRop2(m.dc, Rop2XorPen);
    for (int pass = 0; pass < 2; ++pass) {
        m.Line(1, 2, 17, 13);
        m.Line(18, 1, 3, 19);
    }
    EXPECT_EQ(m.Pixels(), before);
    // A wide pen under XOR: each pixel is written once per line.
    m.UsePen(PenSolid, 5, MakeColour(10, 200, 30));
    m.Line(2, 10, 17, 4);
    EXPECT_NE(m.Pixels(), before);
    m.Line(2, 10, 17, 4);
    EXPECT_EQ(m.Pixels(), before);
}

TEST(RasterLine, MixModes) {
    const std::uint32_t P = 0x5A3CF0, D = 0x33C30F;
    struct Case {
        int mode;
        std::uint32_t want;
    } cases[] = {
        {Rop2Black, 0},         {Rop2NotMergePen, ~(P | D)}, {Rop2MaskNotPen, ~P & D},
        {Rop2NotCopyPen, ~P},   {Rop2MaskPenNot, P & ~D},    {Rop2Not, ~D},
        {Rop2XorPen, P ^ D},    {Rop2NotMaskPen, ~(P & D)},  {Rop2MaskPen, P & D},
        {Rop2NotXorPen, ~(P ^ D)}, {Rop2Nop, D},             {Rop2MergeNotPen, ~P | D},
        {Rop2CopyPen, P},       {Rop2MergePenNot, P | ~D},   {Rop2MergePen, P | D},
        {Rop2White, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        MemDc m(4, 1, D);
        m.UsePen(PenSolid, 1, P);
        EXPECT_EQ(SetRop2(m.dc, c.mode), Rop2CopyPen);
        EXPECT_EQ(GetRop2(m.dc), c.mode);
        m.Line(0, 0, 3, 0);
        EXPECT_EQ(m.At(1, 0), c.want & 0xFFFFFF) << "mode " << c.mode;
        EXPECT_EQ(m.At(3, 0), D);
    }
}

TEST(RasterLine, RejectedMixModesLeaveTheMode) {
    MemDc m(2, 2);
    SetRop2(m.dc, Rop2XorPen);
    for (int bad : {0, 17, -1, INT_MIN, INT_MAX}) {
        EXPECT_EQ(SetRop2(m.dc, bad), 0) << bad;
        EXPECT_EQ(GetRop2(m.dc), Rop2XorPen);
    }
}

TEST(RasterLine, SetPixelIgnoresTheMixMode) {
    MemDc m(3, 3, Red);
    SetRop2(m.dc, Rop2XorPen);
    EXPECT_EQ(SetPixel(m.dc, 1, 1, Blue), Blue);
    EXPECT_EQ(m.At(1, 1), Blue);
    EXPECT_EQ(GetPixel(m.dc, 1, 1), Blue);
}

TEST(RasterLine, DashedPenGapsFollowTheBackgroundMode) {
    MemDc m(40, 2, Grey);
    m.UsePen(PenDash, 1, Red);
    SetBkColour(m.dc, Green);
    SetBkMode(m.dc, BkTransparent);
    m.Line(0, 0, 40, 0);
    SetBkMode(m.dc, BkOpaque);
    m.Line(0, 1, 40, 1);
    // Dashes of 18 on and 6 off from the start point.
    for (int x = 0; x < 40; ++x) {
        bool on = x % 24 < 18;
        EXPECT_EQ(m.At(x, 0), on ? Red : Grey) << x;
        EXPECT_EQ(m.At(x, 1), on ? Red : Green) << x;
    }
    // Drawn the other way, the dashes start at the other end.
    MemDc r(40, 1, Grey);
    r.UsePen(PenDot, 1, Red);
    SetBkMode(r.dc, BkTransparent);
    r.Line(39, 0, -1, 0);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(r.At(x, 0), (39 - x) % 6 < 3 ? Red : Grey) << x;
}

TEST(RasterLine, NullPenDrawsNothingButMoves) {
    MemDc m(10, 10);
    m.UsePen(PenNull, 1, Black);
    m.Line(0, 0, 9, 9);
    EXPECT_EQ(m.Count(White), 100);
    EXPECT_EQ(GetCurrentPosition(m.dc).x, 9);
}

TEST(RasterLine, WidePenHasItsWidthAndRoundEnds) {
    MemDc m(30, 15);
    m.UsePen(PenSolid, 5, Blue);
    m.Line(8, 7, 20, 7);
    EXPECT_EQ(R(m.InkBox()), R(6, 5, 23, 10)) << m.Picture();
    for (int y = 5; y < 10; ++y) EXPECT_EQ(m.At(14, y), Blue) << y;
    EXPECT_EQ(m.At(20, 7), Blue);   // the end point is drawn
    EXPECT_EQ(m.At(22, 7), Blue);   // the round end reaches half the width
    EXPECT_EQ(m.At(22, 5), White);  // but not its corners
    EXPECT_EQ(m.At(6, 5), White);
    MemDc e(10, 10);
    e.UsePen(PenSolid, 4, Blue);
    e.Line(2, 5, 8, 5);
    EXPECT_EQ(e.InkBox().bottom - e.InkBox().top, 4) << e.Picture();
}

TEST(RasterLine, FarOutsideTheBitmapWritesOnlyInside) {
    MemDc m(16, 16);
    // The full diagonal of the coordinate space crosses the bitmap's.
    m.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(m.At(k, k), Black) << k;
    EXPECT_EQ(m.Count(Black), 16);
    MemDc n(16, 16);
    const int thin[][4] = {{INT_MIN, 0, INT_MIN, INT_MAX},  {INT_MAX, INT_MAX, INT_MIN, INT_MAX},
                           {-100000, -5, 100000, -5},        {INT_MIN, -1, INT_MAX, -1},
                           {INT_MAX, INT_MIN, INT_MAX - 1, INT_MAX}, {16, 0, 16, 15},
                           {INT_MIN, INT_MAX, INT_MAX, INT_MIN + 100}};
    for (const auto& c : thin) n.Line(c[0], c[1], c[2], c[3]);
    n.UsePen(PenSolid, 9, Black);
    const int wide[][4] = {{INT_MIN, -10, INT_MAX, -10}, {21, INT_MIN, 21, INT_MAX},
                           {INT_MAX, INT_MAX, INT_MIN, INT_MAX}, {-5, -5, -5, -5},
                           {INT_MIN, INT_MIN + 1, INT_MIN, INT_MAX - 1}};
    for (const auto& c : wide) n.Line(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(n.Count(White), 256) << n.Picture();
    // Clipped: a line across the bitmap changes only the clip rectangle.
    MemDc k(16, 16);
    Rect clip{4, 4, 12, 12};
    SelectClipRect(k.dc, &clip);
    k.Line(-1000, 8, 1000, 8);
    k.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(R(k.InkBox()), R(4, 4, 12, 12));
    EXPECT_EQ(k.Count(Black), 8 + 7);
}
