// Point markers: the ten shapes in copy and exclusive-or mode, the reduction
// of the kind, and the square they repaint.
#include <gtest/gtest.h>

#include <string>

#include "media_env.h"

namespace {

using mediatest::InBack;
using mediatest::MediaEnv;
using mediatest::OnScreen;

constexpr plat::Colour White = 0xFFFFFF;
constexpr plat::Colour Red = 0x0000FF;
constexpr plat::Colour WhiteXorRed = White ^ Red;
constexpr plat::Colour Black = 0x000000;  // red XOR red

// The 3 x 3 square around the marked pixel, row by row from the top:
// '.' untouched (white), 'C' the current colour (red), 'x' white XOR red,
// 'k' red XOR red (black).
std::string SquareAt(int px, int py, bool screen) {
    std::string s;
    for (int y = py - 1; y <= py + 1; ++y)
        for (int x = px - 1; x <= px + 1; ++x) {
            const plat::Colour c = screen ? OnScreen(x, y) : InBack(x, y);
            s += c == White ? '.' : c == Red ? 'C' : c == WhiteXorRed ? 'x' : c == Black ? 'k' : '?';
        }
    return s;
}

TEST(MediaMarker, DrawsTheTenShapesInCopyAndExclusiveOrMode) {
    struct Case {
        int kind;
        int mode;
        const char* square;  // rows top, middle, bottom
    };
    const Case cases[] = {
        {0, 13, "...|.C.|..."},
        {1, 13, ".C.|CCC|.C."},  // five pixels
        {2, 13, "C.C|.C.|C.C"},
        {3, 13, ".C.|C.C|.C."},
        {4, 13, "CCC|CCC|CCC"},  // all nine
        {5, 13, "CCC|C.C|CCC"},
        {6, 13, "CCC|C..|C.."},
        {7, 13, "C..|C..|CCC"},
        {8, 13, "C.C|...|C.C"},
        {9, 13, "...|.C.|CCC"},
        {10, 13, "...|.C.|..."},  // reduced to 0
        {13, 13, ".C.|C.C|.C."},  // reduced to 3
        {-1, 13, "...|...|..."},  // negative: nothing
        {-13, 13, "...|...|..."},
        {-10, 13, "...|.C.|..."},  // a remainder of 0 is not negative: a dot
        {0, 7, "...|.C.|..."},
        // The two strokes cross at the centre; the extra dot sets it again.
        {1, 7, ".x.|xCC|.C."},
        {2, 7, "x.C|.C.|x.C"},
        {3, 7, ".C.|C.C|.C."},
        {4, 7, "xxC|xxC|xxC"},
        {5, 7, "xxC|C.C|xxC"},
        {6, 7, "CxC|x..|x.."},
        {7, 7, "x..|x..|CxC"},
        {8, 7, "C.C|...|C.C"},
        {9, 7, "...|.C.|xxC"},
    };
    MediaEnv m;
    SetColour(Red);
    int column = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", mode " + std::to_string(c.mode));
        SetDrawMode(c.mode);
        ASSERT_EQ(DrawMode, c.mode);
        const int px = column, py = 100;
        DrawMarker(float(px), float(MaxY - py), c.kind);
        std::string want = c.square;
        std::erase(want, '|');
        EXPECT_EQ(SquareAt(px, py, false), want);
        EXPECT_EQ(SquareAt(px, py, true), want);
        column += 10;
    }
}

TEST(MediaMarker, RepaintsTheThreeByThreeSquareEvenWhenItDrawsNothing) {
    MediaEnv m;
    mediatest::PaintBackOnly({0, 0, MaxX, MaxY + 1}, 0x808080);
    DrawMarker(300, float(MaxY - 200), -1);
    EXPECT_TRUE(mediatest::RepaintedExactly({299, 199, 302, 202}, White));
    DrawMarker(100, float(MaxY - 50), 4);
    EXPECT_TRUE(mediatest::RepaintedExactly({99, 49, 102, 52}, White));
}

TEST(MediaMarker, LeavesThePackagesPositionAlone) {
    MediaEnv m;
    MovePen(10, 20);
    DrawMarker(300, 300, 4);
    EXPECT_EQ(PenX, 10);
    EXPECT_EQ(PenY, 20);
    EXPECT_EQ(PenDeviceX, 10);
    // Far outside the device range nothing is drawn, and nothing overflows.
    DrawMarker(3e9f, -3e9f, 4);
    DrawMarker(-3e9f, 3e9f, 5);
}

TEST(MediaMarker, AStrokeSetsItsLastPixelWhateverTheMode) {
    MediaEnv m;
    SetColour(Red);
    SetDrawMode(7);
    MarkerStroke(50, 60, 53, 60);
    EXPECT_EQ(InBack(50, 60), WhiteXorRed);
    EXPECT_EQ(InBack(52, 60), WhiteXorRed);
    EXPECT_EQ(InBack(53, 60), Red);
    EXPECT_EQ(InBack(54, 60), White);
    MarkerStroke(70, 70, 70, 70);  // a dot: exactly one pixel
    EXPECT_EQ(InBack(70, 70), Red);
    EXPECT_EQ(InBack(69, 70), White);
    EXPECT_EQ(InBack(70, 69), White);
}

}  // namespace
