// Tests of the drawing attributes on the headless backend: colours, the
// reduction of style numbers, hatches, patterns, background, pens and the
// colour dialog. Pixels are read from the back buffer as colour values.
#include "qrv.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core_env.h"

namespace {

using coretest::Back;
using coretest::CoreEnv;
using coretest::CountColour;
using coretest::PaintBack;

// Sets drawing attributes through the package's calls, draws with them, and compares the outcome
// with the package's globals and with the pixels of the back buffer. A test that draws first
// builds a CoreEnv, which opens the window and puts the style numbers back to 0; after that,
// attributes stay in force from call to call, so the order within a test matters. Fills are given
// in device pixels through FillDevice, the coordinates in which pixels are read back. Colour
// values hold red in the low byte.
constexpr std::uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Yellow = 0x00FFFF;

// World rectangle whose device rectangle is (left, top) to (right, bottom),
// right and bottom exclusive, under the start-up mapping.
void FillDevice(int left, int top, int right, int bottom) {
    // World y grows upwards and device rows downwards, so each row is taken from MaxY: with MaxY
    // 447, top 100 becomes world y 347.
    FillRectangle(float(left), float(MaxY - top), float(right), float(MaxY - bottom));
}

TEST(Attributes, PackColourTakesTheLowBytes) {
    // Each component counts modulo 256: 256 + 7 leaves 0x07, while -1 and 0x1FF both leave 0xFF,
    // which packs to 0xFFFF07.
    struct { int r, g, b; std::uint32_t value; } cases[] = {
        {255, 128, 0, 0x0080FF}, {0, 0, 0, 0}, {1, 2, 3, 0x030201},
        {256 + 7, -1, 0x1FF, 0xFFFF07}, {-256, 512, 255, 0xFF0000},
    };
    for (const auto& c : cases) EXPECT_EQ(PackColour(c.r, c.g, c.b), c.value);
}

TEST(Attributes, SetColourSetsPenBrushAndTextColour) {
    CoreEnv q;
    SetColour(0xAB0080FF);  // the top byte is ignored
    EXPECT_EQ(GetColour(), 0x0080FFu);
    EXPECT_EQ(ColourRed, 0xFF);
    EXPECT_EQ(ColourGreen, 0x80);
    EXPECT_EQ(ColourBlue, 0x00);
    EXPECT_EQ(plat::GetTextColour(BackDc), 0x0080FFu);
    MovePen(10, 10);
    DrawLineTo(20, 10);
    EXPECT_EQ(Back(15, MaxY - 10), 0x0080FFu);
    SetFillStyle(7);
    SetColour(Green);  // a solid brush takes the new colour
    FillDevice(100, 100, 110, 110);
    EXPECT_EQ(CountColour({100, 100, 110, 110}, Green), 100);
}

// One reduction case: the number handed to the setter and the value that must be in force
// afterwards. For mix modes that may be the value of an earlier case.
struct Reduction { int given, style; };

TEST(Attributes, FillStylesAreReducedToANonNegativeRemainder) {
    CoreEnv q;
    // Styles are taken modulo 9 and made non-negative: 16 gives 7, and -2, whose C++ remainder is
    // -2, gives 7 after adding 9. A result of 8 selects the default pattern and is stored as 99,
    // which is why 8, 17 and -1 all end there, while 99 itself reduces to 0.
    const Reduction cases[] = {{16, 7}, {9, 0}, {99, 0}, {6, 6}, {-9, 0}, {-2, 7}, {-1, 99},
                               {8, 99}, {17, 99}};
    for (const auto& c : cases) {
        SetFillStyle(c.given);
        EXPECT_EQ(FillStyle, c.style) << c.given;
    }
}

TEST(Attributes, PenStylesAreReducedToANonNegativeRemainder) {
    CoreEnv q;
    // The divisor is 7 here: 9 gives 2, 13 gives 6, and -8 gives -1, then 6.
    const Reduction cases[] = {{9, 2}, {7, 0}, {6, 6}, {-1, 6}, {-8, 6}, {-7, 0}, {13, 6}};
    for (const auto& c : cases) {
        SetPenStyle(c.given);
        EXPECT_EQ(PenStyle, c.style) << c.given;
    }
}

TEST(Attributes, MixModesAreReducedAndARefusedModeKeepsTheOneInForce) {
    CoreEnv q;
    // The order of the cases matters. Modes are taken modulo 16, and a remainder of 0 is refused:
    // 16 leaves the 7 set by 23, 0 leaves 13, and 32 leaves the 15 that came from -1.
    const Reduction cases[] = {{7, 7}, {23, 7}, {16, 7}, {-9, 7}, {13, 13}, {0, 13},
                               {-1, 15}, {32, 15}, {1, 1}};
    for (const auto& c : cases) {
        SetDrawMode(c.given);
        EXPECT_EQ(DrawMode, c.style) << c.given;
        EXPECT_EQ(plat::GetRop2(BackDc), c.style) << c.given;
    }
}

TEST(Attributes, SolidAndHollowStyles) {
    CoreEnv q;
    PaintBack({0, 0, 200, 200}, Yellow);
    SetColour(Red);
    SetFillStyle(7);
    FillDevice(8, 8, 40, 40);
    EXPECT_EQ(CountColour({8, 8, 40, 40}, Red), 32 * 32);
    SetFillStyle(16);  // 16 mod 9: solid as well
    SetColour(Blue);
    FillDevice(48, 8, 80, 40);
    EXPECT_EQ(CountColour({48, 8, 80, 40}, Blue), 32 * 32);
    SetFillStyle(6);
    FillDevice(88, 8, 120, 40);
    EXPECT_EQ(CountColour({88, 8, 120, 40}, Yellow), 32 * 32);
}

struct HatchCase {
    int style;
    std::function<bool(int, int)> line;  // where the hatch line is, in the 8 x 8 cell
};

TEST(Attributes, HatchStylesDrawTheirLinesInTheCurrentColourOverWhatWasThere) {
    CoreEnv q;
    const HatchCase cases[] = {
        {0, [](int, int y) { return y == 0; }},
        {1, [](int x, int) { return x == 0; }},
        {2, [](int x, int y) { return x == y; }},
        {3, [](int x, int y) { return x + y == 7; }},
        {4, [](int x, int y) { return x == 0 || y == 0; }},
        {5, [](int x, int y) { return x == y || x + y == 7; }},
    };
    for (const auto& c : cases) {
        // Each style gets its own 32 x 32 square, 48 pixels from the last: style 2 starts at
        // column 112. All squares start at multiples of 8, so x % 8 and y % 8 also count from the
        // square's own corner.
        const int left = 16 + 48 * c.style, top = 16;
        PaintBack({left, top, left + 32, top + 32}, Yellow);
        SetColour(Blue);
        SetFillStyle(c.style);
        FillDevice(left, top, left + 32, top + 32);
        for (int y = top; y < top + 32; ++y)
            for (int x = left; x < left + 32; ++x)
                ASSERT_EQ(Back(x, y), c.line(x % 8, y % 8) ? Blue : Yellow)
                    << "style " << c.style << " at " << x << ", " << y;
    }
}

TEST(Attributes, OpaqueBackgroundFillsTheGapsOfAHatch) {
    CoreEnv q;
    PaintBack({0, 0, 100, 100}, Yellow);
    SetColour(Blue);
    SetFillStyle(0);
    SetBackground(2, 0xFF00FF00);  // the top byte is cleared: green
    FillDevice(16, 16, 48, 48);
    // A horizontal hatch inks one row in eight, so 32 rows hold 4 blue ones and 28 of background.
    EXPECT_EQ(CountColour({16, 16, 48, 48}, Blue), 4 * 32);
    EXPECT_EQ(CountColour({16, 16, 48, 48}, Green), 28 * 32);
    SetBackground(1, Red);  // any mode but 2 is transparent
    FillDevice(56, 16, 88, 48);
    EXPECT_EQ(CountColour({56, 16, 88, 48}, Yellow), 28 * 32);
}

TEST(Attributes, TheDefaultPatternIsACheckerboardThatKeepsItsColours) {
    CoreEnv q;
    SetColour(Red);
    SetFillStyle(8);
    EXPECT_EQ(FillStyle, 99);
    ASSERT_NE(PatternBitmap, nullptr);
    SetColour(Blue);  // a pattern is not rebuilt
    EXPECT_EQ(FillStyle, 99);
    FillDevice(16, 16, 48, 48);
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x)
            ASSERT_EQ(Back(x, y), (x + y) % 2 == 0 ? 0xFFFFFFu : 0u) << x << ", " << y;
}

TEST(Attributes, AUserPatternHoldsItsOwnColours) {
    CoreEnv q;
    std::uint32_t pattern[64];
    // The 64 values all differ, so a shifted or transposed cell would be noticed. Entry 1 is
    // 0xFF030507 and must be read back as 0x030507, without its top byte.
    for (int i = 0; i < 64; ++i) pattern[i] = 0xFF000000u | std::uint32_t(i * 0x030507);
    SetFillPattern(pattern);
    EXPECT_EQ(FillStyle, 99);
    SetColour(Green);
    FillDevice(16, 16, 40, 40);
    for (int y = 16; y < 40; ++y)
        for (int x = 16; x < 40; ++x)
            ASSERT_EQ(Back(x, y), pattern[(y % 8) * 8 + x % 8] & 0xFFFFFF) << x << ", " << y;
    // Choosing a style again leaves the pattern.
    SetFillStyle(7);
    EXPECT_EQ(FillStyle, 7);
    FillDevice(48, 16, 56, 24);
    EXPECT_EQ(CountColour({48, 16, 56, 24}, Green), 64);
}

// The pattern given as int colour values, as a program writes it.
TEST(Attributes, AUserPatternFromIntValues) {
    CoreEnv q;
    int pattern[64];
    for (int i = 0; i < 64; ++i) pattern[i] = (i % 3 == 0 ? -1 : i * 0x010203);  // -1: top byte set, white
    SetFillPattern(pattern);
    EXPECT_EQ(FillStyle, 99);
    FillDevice(16, 16, 32, 32);
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            ASSERT_EQ(Back(x, y), std::uint32_t(pattern[(y % 8) * 8 + x % 8]) & 0xFFFFFF) << x << ", " << y;
}

TEST(Attributes, PenStylesAndWidths) {
    CoreEnv q;
    SetColour(Blue);
    // From 100 to 200 with both ends is 101 pixels. Unbroken styles must set them all; for the
    // broken ones the bounds only ask for ink and gaps, without fixing the dash lengths.
    struct { int style; int min, max; } cases[] = {
        {0, 101, 101}, {1, 40, 95}, {2, 20, 80}, {3, 40, 95}, {4, 40, 95}, {6, 101, 101},
        // An invisible pen still gets its end pixel.
        {5, 1, 1},
    };
    for (const auto& c : cases) {
        const float y = float(400 - 10 * c.style);
        SetPenStyle(c.style);
        MovePen(100, y);
        DrawLineTo(200, y);
        const int row = MaxY - int(y);
        const int set = CountColour({90, row, 210, row + 1}, Blue);
        EXPECT_GE(set, c.min) << "style " << c.style;
        EXPECT_LE(set, c.max) << "style " << c.style;
    }
    SetPenStyle(0);
    // The old pen stays selected elsewhere, so its deletion is deferred and
    // its address cannot be handed to the new pen.
    plat::Pen* before = CurrentPen;
    plat::Dc* holder = plat::CreateCompatibleDc(BackDc);
    plat::Pen* holderPen = plat::SelectPen(holder, before);
    SetPenWidth(5);
    EXPECT_EQ(PenWidth, 5);
    EXPECT_NE(CurrentPen, before);
    plat::SelectPen(holder, holderPen);
    plat::DeleteDc(holder);
    MovePen(100, 200);
    DrawLineTo(200, 200);
    int rows = 0;
    for (int row = MaxY - 210; row < MaxY - 190; ++row) rows += Back(150, row) == Blue;
    EXPECT_EQ(rows, 5);
}

TEST(Attributes, ChooseColourTakesTheAnswerButNotForText) {
    CoreEnv q("10 answer colour 0x123456\n");
    SetColour(Red);
    EXPECT_EQ(ChooseColour(), 0x123456u);
    EXPECT_EQ(GetColour(), 0x123456u);
    EXPECT_EQ(ColourRed, 0x56);
    EXPECT_EQ(plat::GetTextColour(BackDc), Red);
}

TEST(Attributes, ACancelledColourDialogKeepsTheColour) {
    CoreEnv q("10 answer cancel\n");
    SetColour(0x0080FF);
    SetFillStyle(7);
    EXPECT_EQ(ChooseColour(), 0x0080FFu);
    EXPECT_EQ(GetColour(), 0x0080FFu);
    bool logged = false;
    // Searching from position 0 can match only at the start, so this tests for a prefix and leaves
    // the rest of the entry open.
    for (const auto& e : q.env.Events()) logged |= e.rfind("dialog colour cancel", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST(Attributes, ChooseColourRebuildsPenAndBrush) {
    CoreEnv q("10 answer colour 0x00FF00\n");
    SetFillStyle(7);
    const std::uint32_t chosen = ChooseColour();
    // No SetColour follows the dialog: the fill can get the colour only through a rebuilt brush,
    // and the line below only through a rebuilt pen.
    FillDevice(16, 16, 24, 24);
    EXPECT_EQ(CountColour({16, 16, 24, 24}, chosen), 64);
    MovePen(100, 100);
    DrawLineTo(120, 100);
    EXPECT_EQ(Back(110, MaxY - 100), chosen);
}

}  // namespace
