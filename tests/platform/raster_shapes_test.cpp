// Rectangles, ellipses, arcs, polygons and flood fill: bounds, fill rules,
// brushes in both background modes, and coordinates far outside.
#include "raster_fixture.h"

#include <climits>
#include <cmath>
#include <vector>

using namespace plat;
using namespace rastertest;

TEST(RasterFillRect, RightAndBottomExcluded) {
    MemDc m(12, 12);
    Brush* b = CreateSolidBrush(Red);
    EXPECT_TRUE(FillRect(m.dc, Rect{2, 3, 7, 9}, b));
    EXPECT_EQ(R(m.InkBox()), R(2, 3, 7, 9));
    EXPECT_EQ(m.Count(Red), 5 * 6);
    // Corners taken as given: reversed edges fill nothing.
    MemDc n(12, 12);
    FillRect(n.dc, Rect{7, 3, 2, 9}, b);
    FillRect(n.dc, Rect{2, 9, 7, 3}, b);
    FillRect(n.dc, Rect{4, 4, 4, 10}, b);
    EXPECT_EQ(n.Count(White), 144);
    DeleteBrush(b);
}

TEST(RasterFillRect, HatchCellsInBothBackgroundModes) {
    // Which pixels of the 8 x 8 cell (aligned to the device origin) are lines.
    struct Case {
        int hatch;
        bool (*line)(int x, int y);
    } cases[] = {
        {HatchHorizontal, [](int, int y) { return y % 8 == 0; }},
        {HatchVertical, [](int x, int) { return x % 8 == 0; }},
        {HatchFDiagonal, [](int x, int y) { return x % 8 == y % 8; }},
        {HatchBDiagonal, [](int x, int y) { return (x + y) % 8 == 7; }},
        {HatchCross, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
        {HatchDiagCross, [](int x, int y) { return x % 8 == y % 8 || (x + y) % 8 == 7; }},
    };
    for (const Case& c : cases) {
        for (int mode : {BkOpaque, BkTransparent}) {
            MemDc m(24, 20, Grey);
            Brush* b = CreateHatchBrush(c.hatch, Red);
            SetBkMode(m.dc, mode);
            SetBkColour(m.dc, Green);
            FillRect(m.dc, Rect{3, 2, 21, 19}, b);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 24; ++x) {
                    bool inside = x >= 3 && x < 21 && y >= 2 && y < 19;
                    Colour want = !inside ? Grey : c.line(x, y) ? Red : mode == BkOpaque ? Green : Grey;
                    ASSERT_EQ(m.At(x, y), want) << "hatch " << c.hatch << " mode " << mode << " at " << x
                                                << "," << y;
                }
            DeleteBrush(b);
        }
    }
    EXPECT_EQ(CreateHatchBrush(6, Red), nullptr);
}

TEST(RasterFillRect, PatternBrushIsCopiedAndAligned) {
    MemDc src(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) SetPixel(src.dc, x, y, MakeColour(x * 30, y * 30, 7));
    Brush* b = CreatePatternBrush(src.bmp);
    ASSERT_NE(b, nullptr);
    src.Fill(Black);  // the brush keeps its own copy
    for (int mode : {BkOpaque, BkTransparent}) {
        MemDc m(20, 20);
        SetBkMode(m.dc, mode);
        FillRect(m.dc, Rect{5, 3, 19, 17}, b);
        for (int y = 3; y < 17; ++y)
            for (int x = 5; x < 19; ++x) ASSERT_EQ(m.At(x, y), MakeColour((x % 8) * 30, (y % 8) * 30, 7));
        EXPECT_EQ(m.At(4, 3), White);
    }
    DeleteBrush(b);
}

TEST(RasterEllipse, BoundsOutlineAndInside) {
    MemDc m(40, 30);
    m.UsePen(PenSolid, 1, Red);
    m.UseBrush(CreateSolidBrush(Blue));
    EXPECT_TRUE(Ellipse(m.dc, 5, 4, 31, 21));
    EXPECT_EQ(R(m.InkBox()), R(5, 4, 31, 21)) << m.Picture();
    EXPECT_EQ(m.At(18, 12), Blue);  // the middle
    EXPECT_EQ(m.At(5, 12), Red);    // left and right ends of the middle row
    EXPECT_EQ(m.At(30, 12), Red);
    EXPECT_EQ(m.At(18, 4), Red);    // top and bottom
    EXPECT_EQ(m.At(18, 20), Red);
    EXPECT_EQ(m.At(5, 4), White);   // corners of the box stay
    EXPECT_EQ(m.At(30, 20), White);
    // Mirror symmetric in both directions.
    for (int y = 4; y < 21; ++y)
        for (int x = 5; x < 31; ++x) {
            ASSERT_EQ(m.At(x, y), m.At(35 - x, y)) << x << "," << y;
            ASSERT_EQ(m.At(x, y), m.At(x, 24 - y)) << x << "," << y;
        }
    // The outline is closed: the brush never touches the white outside.
    for (int y = 1; y < 29; ++y)
        for (int x = 1; x < 39; ++x)
            if (m.At(x, y) == Blue) {
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    ASSERT_NE(m.At(x + dx, y + dy), White) << x << "," << y;
            }
}

TEST(RasterEllipse, ThinTallAndReversedBoxes) {
    // A box two pixels wide still touches its top and bottom rows.
    MemDc m(10, 300);
    Ellipse(m.dc, 3, 0, 5, 300);
    EXPECT_EQ(R(m.InkBox()), R(3, 0, 5, 300));
    // Corners given in reverse are put in order.
    MemDc a(30, 30), b(30, 30);
    Ellipse(a.dc, 2, 3, 25, 20);
    Ellipse(b.dc, 25, 20, 2, 3);
    EXPECT_EQ(a.Pixels(), b.Pixels());
    // An empty box draws nothing.
    MemDc e(10, 10);
    Ellipse(e.dc, 4, 4, 4, 9);
    EXPECT_EQ(e.Count(White), 100);
}

TEST(RasterEllipse, InsideFramePenStaysInTheBox) {
    MemDc m(40, 40);
    m.UsePen(PenInsideFrame, 5, Red);
    m.UseBrush(CreateSolidBrush(Blue));
    Ellipse(m.dc, 5, 5, 35, 30);
    EXPECT_EQ(R(m.InkBox()), R(5, 5, 35, 30));
    for (int x = 5; x < 10; ++x) EXPECT_EQ(m.At(x, 17), Red) << x;  // ring 5 wide
    EXPECT_EQ(m.At(10, 17), Blue);
    // A wide solid pen is centred on the edge: it reaches outside the box.
    MemDc n(40, 40);
    n.UsePen(PenSolid, 5, Red);
    Ellipse(n.dc, 5, 5, 35, 30);
    EXPECT_EQ(R(n.InkBox()), R(3, 3, 37, 32));
}

namespace {

// Pixels drawn in each quadrant around the centre (cx, cy), on the screen:
// 0 upper right, 1 upper left, 2 lower left, 3 lower right; pixels on the
// axes are not counted.
std::array<int, 4> Quadrants(const MemDc& m, int cx, int cy) {
    std::array<int, 4> q{};
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            if (m.At(x, y) == White || x == cx || y == cy) continue;
            q[y < cy ? (x > cx ? 0 : 1) : (x < cx ? 2 : 3)]++;
        }
    return q;
}

}  // namespace

TEST(RasterArc, CounterClockwiseBetweenTheRays) {
    // Box 0..41 around pixel 20.5: the centre lies between pixels 20 and 21.
    MemDc m(41, 41);
    Arc(m.dc, 0, 0, 41, 41, 40, 20, 20, 0);  // from 0 degrees to 90 degrees
    auto q = Quadrants(m, 20, 20);
    EXPECT_GT(q[0], 20);
    EXPECT_EQ(q[1] + q[2] + q[3], 0) << m.Picture();
    EXPECT_EQ(m.At(40, 19), Black);  // near the start ray
    EXPECT_EQ(m.At(21, 0), Black);   // near the end ray
    // The other way round: the three other quadrants.
    MemDc r(41, 41);
    Arc(r.dc, 0, 0, 41, 41, 20, 0, 40, 20);
    q = Quadrants(r, 20, 20);
    EXPECT_EQ(q[0], 0) << r.Picture();
    EXPECT_GT(q[1], 20);
    EXPECT_GT(q[2], 20);
    EXPECT_GT(q[3], 20);
    // A 20-degree arc through angle 0 (from 350 to 10 degrees).
    MemDc s(41, 41);
    double a = 10 * 3.14159265358979 / 180;
    Arc(s.dc, 0, 0, 41, 41, 20 + int(100 * std::cos(a)), 20 + int(100 * std::sin(a)),
        20 + int(100 * std::cos(a)), 20 - int(100 * std::sin(a)));
    Rect box = s.InkBox();
    EXPECT_GE(box.left, 38);
    EXPECT_EQ(s.At(40, 20), Black);
}

TEST(RasterArc, CoincidingRaysGiveTheWholeEllipse) {
    MemDc full(50, 40);
    full.UseBrush(GetStockBrush(StockBrush::Null));
    Ellipse(full.dc, 3, 2, 47, 37);
    MemDc same(50, 40), sameRay(50, 40);
    Arc(same.dc, 3, 2, 47, 37, 40, 10, 40, 10);
    Arc(sameRay.dc, 3, 2, 47, 37, 30, 15, 40, 6);  // two points on one ray from (25, 19.5)
    EXPECT_EQ(same.Pixels(), full.Pixels()) << same.Picture();
    EXPECT_EQ(sameRay.Pixels(), full.Pixels()) << sameRay.Picture();
}

namespace {

// A five-pointed star drawn as one self-crossing path.
std::vector<Point> Star(int cx, int cy, int r) {
    std::vector<Point> p;
    for (int k = 0; k < 5; ++k) {
        double a = -3.14159265358979 / 2 + k * 4 * 3.14159265358979 / 5;
        p.push_back({cx + int(std::lround(r * std::cos(a))), cy + int(std::lround(r * std::sin(a)))});
    }
    return p;
}

}  // namespace

TEST(RasterPolygon, AlternateAndWindingOnAStar) {
    auto star = Star(30, 30, 25);
    for (int mode : {FillAlternate, FillWinding}) {
        MemDc m(60, 60);
        m.UsePen(PenNull, 1, Black);
        m.UseBrush(CreateSolidBrush(Blue));
        EXPECT_EQ(SetPolyFillMode(m.dc, mode), FillAlternate);
        EXPECT_TRUE(Polygon(m.dc, star.data(), 5));
        EXPECT_EQ(m.At(30, 12), Blue);  // inside the top point
        EXPECT_EQ(m.At(30, 31), mode == FillWinding ? Blue : White) << m.Picture();  // the centre
        EXPECT_EQ(m.At(5, 5), White);
    }
    EXPECT_EQ(SetPolyFillMode(MemDc(1, 1).dc, 0), 0);
}

TEST(RasterPolygon, SquareFillsItsInsideAndOutlineClosesIt) {
    Point sq[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    MemDc fill(16, 16);
    fill.UsePen(PenNull, 1, Black);
    fill.UseBrush(CreateSolidBrush(Blue));
    Polygon(fill.dc, sq, 4);
    EXPECT_EQ(R(fill.InkBox()), R(2, 2, 12, 12));
    EXPECT_EQ(fill.Count(Blue), 100);
    MemDc both(16, 16);
    both.UseBrush(CreateSolidBrush(Blue));
    Polygon(both.dc, sq, 4);
    EXPECT_EQ(R(both.InkBox()), R(2, 2, 13, 13));
    EXPECT_EQ(both.Count(Black), 40);  // every vertex drawn once
    EXPECT_EQ(both.Count(Blue), 81);
}

// The inside meets sloped edges of the outline: in every row, the pixels
// from the leftmost to the rightmost drawn one are all drawn (the shapes are
// convex), by pen or by brush.
TEST(RasterPolygon, TheInsideMeetsSlopedEdgesWithoutAGap) {
    const std::vector<std::vector<Point>> shapes = {
        {{10, 10}, {30, 10}, {10, 30}},           // 45 degrees
        {{3, 3}, {36, 9}, {12, 37}},              // shallow and steep
        {{20, 2}, {37, 20}, {20, 37}, {2, 20}},   // a diamond
        {{5, 30}, {35, 4}, {38, 12}},             // a thin sliver
    };
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        MemDc m(40, 40);
        m.UsePen(PenSolid, 1, Red);
        m.UseBrush(CreateSolidBrush(Blue));
        Polygon(m.dc, shapes[k].data(), int(shapes[k].size()));
        int gaps = 0;
        for (int y = 0; y < 40; ++y) {
            int left = 40, right = -1;
            for (int x = 0; x < 40; ++x)
                if (m.At(x, y) != White) left = std::min(left, x), right = std::max(right, x);
            for (int x = left; x <= right; ++x) gaps += m.At(x, y) == White;
        }
        EXPECT_EQ(gaps, 0) << "shape " << k << "\n" << m.Picture();
    }
}

TEST(RasterFloodFill, StopsAtTheBorder) {
    MemDc m(30, 30);
    m.UsePen(PenSolid, 1, Red);
    Point tri[] = {{3, 3}, {26, 5}, {10, 25}};
    m.UseBrush(GetStockBrush(StockBrush::Null));
    Polygon(m.dc, tri, 3);
    auto before = m.Pixels();
    m.UseBrush(CreateSolidBrush(Blue));
    EXPECT_TRUE(FloodFill(m.dc, 12, 10, Red));
    int changed = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            if (m.Pixels()[std::size_t(y * 30 + x)] != before[std::size_t(y * 30 + x)]) {
                ++changed;
                ASSERT_EQ(m.At(x, y), Blue);
            }
        }
    EXPECT_GT(changed, 100);
    EXPECT_EQ(m.At(0, 0), White);
    EXPECT_EQ(m.At(28, 28), White);
    EXPECT_EQ(m.Count(Red), int(std::count(before.begin(), before.end(), 0xFF0000u)));
    // Starting on the border or outside the clip fills nothing.
    EXPECT_FALSE(FloodFill(m.dc, 3, 3, Red));
    EXPECT_FALSE(FloodFill(m.dc, -1, 3, Red));
}

TEST(RasterFloodFill, HatchBrushFillsOnceAndEnds) {
    MemDc m(40, 40);
    m.UseBrush(CreateHatchBrush(HatchCross, Red));
    SetBkMode(m.dc, BkTransparent);
    EXPECT_TRUE(FloodFill(m.dc, 20, 20, Green));  // no border at all: the whole bitmap
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(m.At(x, y), (x % 8 == 0 || y % 8 == 0) ? Red : White);
}

TEST(RasterClip, ShapesFarOutsideWriteOnlyInsideTheClip) {
    MemDc m(32, 32);
    Rect clip{8, 8, 24, 24};
    SelectClipRect(m.dc, &clip);
    EXPECT_EQ(R(GetClipBox(m.dc)), R(clip));
    m.UseBrush(CreateSolidBrush(Blue));
    m.UsePen(PenSolid, 3, Red);
    Brush* red = CreateSolidBrush(Red);
    FillRect(m.dc, Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, red);
    EXPECT_EQ(R(m.InkBox()), R(clip));
    m.Fill(White);
    Ellipse(m.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    Ellipse(m.dc, -2000000000, 16, 2000000000, 17);
    Arc(m.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 0, INT_MIN, 5);
    Point far[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {0, INT_MAX}, {16, 16}};
    Polygon(m.dc, far, 5);
    SetPixel(m.dc, 0, 0, Red);
    SetPixel(m.dc, INT_MIN, INT_MAX, Red);
    FloodFill(m.dc, 16, 16, Green);
    EXPECT_EQ(GetPixel(m.dc, 7, 8), InvalidColour);
    EXPECT_NE(GetPixel(m.dc, 8, 8), InvalidColour);
    Rect ink = m.InkBox();
    EXPECT_GE(ink.left, 8);
    EXPECT_GE(ink.top, 8);
    EXPECT_LE(ink.right, 24);
    EXPECT_LE(ink.bottom, 24);
    // Rows above the bitmap (a minimised window maps everything to row -1).
    MemDc n(32, 32);
    FillRect(n.dc, Rect{0, -1, 32, 0}, red);
    n.Line(0, -1, 31, -1);
    Ellipse(n.dc, 0, -40, 32, -1);
    EXPECT_EQ(n.Count(White), 32 * 32);
    // An inverted or empty clip draws nothing at all.
    Rect none{20, 20, 10, 10};
    SelectClipRect(n.dc, &none);
    FillRect(n.dc, Rect{0, 0, 32, 32}, red);
    EXPECT_EQ(n.Count(White), 32 * 32);
    SelectClipRect(n.dc, nullptr);
    FillRect(n.dc, Rect{0, 0, 32, 32}, red);
    EXPECT_EQ(n.Count(Red), 32 * 32);
    DeleteBrush(red);
}
