// Bit-block transfer: the named raster operations, the truth table of all
// 256, pattern alignment, overlapping copies and copies cut at the edges.
#include "raster_fixture.h"

#include <climits>

using namespace plat;
using namespace rastertest;

TEST(RasterBlit, NamedOperations) {
    // The top bytes 11110000, 00111100 and 10011001 contain all eight combinations of source,
    // destination and pattern bits, so two operations with different truth tables can't give the
    // same colour here.
    const std::uint32_t S = 0xF0A050, D = 0x3C5AC3, P = 0x99E107;
    struct Case {
        const char* name;
        std::uint32_t rop, want;
    } cases[] = {
        {"SRCCOPY", RopSrcCopy, S},        {"SRCPAINT", RopSrcPaint, S | D},
        {"SRCAND", RopSrcAnd, S & D},      {"SRCINVERT", RopSrcInvert, S ^ D},
        {"NOTSRCCOPY", RopNotSrcCopy, ~S}, {"DSTINVERT", RopDstInvert, ~D},
        {"PATCOPY", RopPatCopy, P},        {"BLACKNESS", RopBlackness, 0},
        {"WHITENESS", RopWhiteness, 0xFFFFFF}, {"SRCERASE", RopSrcErase, S & ~D},
        {"NOTSRCERASE", RopNotSrcErase, ~(S | D)}, {"MERGECOPY", RopMergeCopy, P & S},
        {"MERGEPAINT", RopMergePaint, ~S | D}, {"PATPAINT", RopPatPaint, P | ~S | D},
        {"PATINVERT", RopPatInvert, P ^ D},
    };
    // Colours as device pixels 0x00RRGGBB are written as colour values here.
    auto value = [](std::uint32_t dev) { return ((dev & 0xFF) << 16) | (dev & 0xFF00) | ((dev >> 16) & 0xFF); };
    for (const Case& c : cases) {
        MemDc src(6, 6, value(S)), dst(10, 10, value(D));
        dst.UseBrush(CreateSolidBrush(value(P)));
        EXPECT_TRUE(BitBlt(dst.dc, 2, 3, 4, 5, src.dc, 1, 1, c.rop)) << c.name;
        // The complement also sets the unused top byte, so the wanted value is cut to 24 bits. The
        // block at (2, 3), 4 wide and 5 high, has its last pixel at (5, 7).
        EXPECT_EQ(dst.At(2, 3), value(c.want & 0xFFFFFF)) << c.name;
        EXPECT_EQ(dst.At(5, 7), value(c.want & 0xFFFFFF)) << c.name;
        // This pixel and the next two lie just right of, below and left of the block and must keep
        // the destination colour.
        EXPECT_EQ(dst.At(6, 3), value(D)) << c.name;
        EXPECT_EQ(dst.At(2, 8), value(D)) << c.name;
        EXPECT_EQ(dst.At(1, 3), value(D)) << c.name;
    }
}

TEST(RasterBlit, AllTernaryOperationsFollowTheirTruthTable) {
    // Pattern, source and destination each black or white: bit k of the
    // operation's index (k = 4P + 2S + D) is the result.
    for (unsigned idx = 0; idx < 256; ++idx) {
        for (int k = 0; k < 8; ++k) {
            // For example, index 0xCC has bits 2, 3, 6 and 7 set, which are the values of k where
            // the source is white, so it copies the source.
            bool p = k & 4, s = k & 2, d = k & 1;
            MemDc src(1, 1, s ? White : Black), dst(1, 1, d ? White : Black);
            dst.UseBrush(CreateSolidBrush(p ? White : Black));
            // The index sits in bits 16 to 23. The low word is left at zero, so the result has to
            // follow from the index alone.
            BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, idx << 16);
            ASSERT_EQ(dst.At(0, 0), (idx >> k & 1) ? White : Black) << "index " << idx << " P" << p << " S" << s
                                                                 << " D" << d;
        }
    }
}

TEST(RasterBlit, PatternIsAlignedToTheDeviceOrigin) {
    MemDc cell(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) SetPixel(cell.dc, x, y, (x + y) % 2 ? Black : White);
    cell.Fill(White);
    // Each of the 64 pixels gets a colour of its own, so a shift of the pattern by even one pixel
    // shows.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) SetPixel(cell.dc, x, y, MakeColour(x * 20, y * 20, 50));
    MemDc m(24, 24, Grey);
    m.UseBrush(CreatePatternBrush(cell.bmp));
    // The rectangle starts at (3, 5), not on a multiple of 8. Its first pixel must show cell pixel
    // (3, 5); a pattern that began at the rectangle would show (0, 0).
    BitBlt(m.dc, 3, 5, 13, 11, nullptr, 0, 0, RopPatCopy);
    for (int y = 5; y < 16; ++y)
        for (int x = 3; x < 16; ++x) ASSERT_EQ(m.At(x, y), MakeColour((x % 8) * 20, (y % 8) * 20, 50));
    EXPECT_EQ(m.At(2, 5), Grey);
    // A hatch brush shows the background colour between its lines.
    MemDc h(16, 16, Grey);
    h.UseBrush(CreateHatchBrush(HatchVertical, Red));
    SetBkColour(h.dc, Blue);
    // Transparent mode is set to show that it has no effect here: the gaps of the hatch still come
    // out blue.
    SetBkMode(h.dc, BkTransparent);
    BitBlt(h.dc, 0, 0, 16, 16, nullptr, 0, 0, RopPatCopy);
    EXPECT_EQ(h.At(8, 3), Red);
    EXPECT_EQ(h.At(9, 3), Blue);
    // With the null brush an operation that uses the pattern draws nothing.
    MemDc n(4, 4, Grey);
    n.UseBrush(GetStockBrush(StockBrush::Null));
    BitBlt(n.dc, 0, 0, 4, 4, nullptr, 0, 0, RopPatInvert);
    EXPECT_EQ(n.Count(Grey), 16);
}

TEST(RasterBlit, OverlappingCopyWithinOneBitmap) {
    // The block moves one pixel right and one up or down. Going up, rows must be read from the
    // top; going down, from the bottom, or rows already written would be copied again.
    for (int dy : {-1, 1}) {
        for (std::uint32_t rop : {RopSrcCopy, RopSrcInvert}) {
            MemDc m(8, 8);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) SetPixel(m.dc, x, y, MakeColour(x * 30, y * 30, 1));
            // The expected values come from this copy, taken before the bitmap changes under its
            // own source.
            auto before = m.Pixels();
            BitBlt(m.dc, 1, 1 + dy, 6, 6, m.dc, 0, 1, rop);
            for (int y = 1 + dy; y < 7 + dy; ++y)
                for (int x = 1; x < 7; ++x) {
                    // With dy = 1 the target (1, 2) takes index (2 - 1) * 8 + 1 - 1 = 8, which is
                    // source pixel (0, 1).
                    std::uint32_t s = before[std::size_t((y - dy) * 8 + x - 1)];
                    std::uint32_t d = before[std::size_t(y * 8 + x)];
                    std::uint32_t want = rop == RopSrcCopy ? s : (s ^ d);
                    ASSERT_EQ(m.Pixels()[std::size_t(y * 8 + x)], want) << dy << " " << x << "," << y;
                }
        }
    }
}

TEST(RasterBlit, CutToTheSourceAndTheClip) {
    MemDc src(4, 4, Red), dst(12, 12);
    // Source rectangle partly outside the source bitmap: only what exists is copied.
    BitBlt(dst.dc, 0, 0, 12, 12, src.dc, -2, -3, RopSrcCopy);
    // Source pixel (0, 0) lands at (2, 3), and the 4 by 4 bitmap ends before (6, 7), since right
    // and bottom are exclusive.
    EXPECT_EQ(R(dst.InkBox()), R(2, 3, 6, 7));
    MemDc far(12, 12);
    // Adding these positions and sizes as plain ints would overflow. Nothing may be drawn by any
    // of the three, nor by the block of zero width after them, so all 12 * 12 = 144 pixels stay
    // white.
    BitBlt(far.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, src.dc, 0, 0, RopSrcCopy);
    BitBlt(far.dc, INT_MAX, INT_MAX, INT_MAX, INT_MAX, src.dc, 0, 0, RopSrcCopy);
    BitBlt(far.dc, 0, 0, 12, 12, src.dc, INT_MIN, INT_MAX, RopSrcCopy);
    BitBlt(far.dc, -2, -2, 0, 5, src.dc, 0, 0, RopBlackness);
    EXPECT_EQ(far.Count(White), 144);
    Rect clip{5, 5, 7, 7};
    SelectClipRect(far.dc, &clip);
    BitBlt(far.dc, 0, 0, 12, 12, nullptr, 0, 0, RopBlackness);
    // Of the full-size fill only the 2 by 2 pixels inside the clip turn black.
    EXPECT_EQ(R(far.InkBox()), R(clip));
    // An operation that reads the source needs one.
    EXPECT_FALSE(BitBlt(far.dc, 0, 0, 4, 4, nullptr, 0, 0, RopSrcCopy));
}
