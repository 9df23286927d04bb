// Tests of the drawing primitives on the headless backend: lines and the
// exclusive-or mode, pixels, rectangles and the clip rectangle, circles and
// arcs with and without a transformation, polygons, flood fill, and what
// each primitive repaints.
#include "qrv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core_env.h"

namespace {

using coretest::Back;
using coretest::CoreEnv;
using coretest::CountColour;
using coretest::PaintBack;

constexpr std::uint32_t White = 0xFFFFFF, Red = 0x0000FF, Blue = 0xFF0000, Grey = 0x808080;

std::uint32_t OnScreen(int x, int y) { return plat::GetPixel(ScreenDc, x, y); }

// The device pixel of a world point under the start-up mapping.
int Row(float y) { return MaxY - int(std::lround(y)); }

// Any pixel of `colour` within `radius` of device (x, y).
bool Near(int x, int y, std::uint32_t colour, int radius = 2) {
    return CountColour({x - radius, y - radius, x + radius + 1, y + radius + 1}, colour) > 0;
}

TEST(Draw, MovePenSetsTheFourPositionFields) {
    CoreEnv q;
    MovePen(10.4f, 20.6f);
    EXPECT_EQ(PenX, 10.4f);
    EXPECT_EQ(GetPenY(), 20.6f);
    EXPECT_EQ(GetPenDeviceX(), 10);
    EXPECT_EQ(GetPenDeviceY(), MaxY - 21);
    const plat::Point at = plat::GetCurrentPosition(BackDc);
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, MaxY - 21);
    EXPECT_EQ(CountColour({0, 0, MaxX, MaxY + 1}, White), MaxX * (MaxY + 1));  // nothing drawn
}

TEST(Draw, ALineIncludesBothEndsAndRepaintsAtOnce) {
    CoreEnv q;
    SetColour(Red);
    MovePen(10, 100);
    DrawLineTo(50, 100);
    EXPECT_EQ(CountColour({0, Row(100), 100, Row(100) + 1}, Red), 41);
    EXPECT_EQ(Back(10, Row(100)), Red);
    EXPECT_EQ(Back(50, Row(100)), Red);
    EXPECT_EQ(OnScreen(50, Row(100)), Red);
    EXPECT_EQ(OnScreen(30, Row(100)), Red);
    EXPECT_EQ(PenDeviceX, 50);
    EXPECT_EQ(plat::GetCurrentPosition(BackDc).x, 50);
}

TEST(Draw, ExclusiveOrLineDrawnTwiceRestoresAllButItsEndPixel) {
    CoreEnv q;
    const std::uint32_t ground = 0x336699;
    PaintBack({0, 0, 200, 200}, ground);
    SetColour(White);
    SetDrawMode(7);
    MovePen(20, float(MaxY - 20));
    DrawLineTo(120, float(MaxY - 70));
    EXPECT_EQ(Back(20, 20), ground ^ White);
    EXPECT_EQ(Back(120, 70), White);  // the end pixel is set, whatever the mode
    MovePen(20, float(MaxY - 20));
    DrawLineTo(120, float(MaxY - 70));
    EXPECT_EQ(Back(120, 70), White);
    EXPECT_EQ(CountColour({0, 0, 200, 200}, ground), 200 * 200 - 1);
}

TEST(Draw, PlotPixelSetsThePixelButNotTheDrawingPosition) {
    CoreEnv q;
    SetColour(Blue);
    MovePen(10, 100);
    PlotPixel(300, 300);
    EXPECT_EQ(Back(300, Row(300)), Blue);
    EXPECT_EQ(OnScreen(300, Row(300)), Blue);
    EXPECT_EQ(PenDeviceX, 300);
    EXPECT_EQ(PenY, 300);
    DrawLineTo(30, 100);  // from (10, 100), where the pen position was
    EXPECT_EQ(CountColour({0, Row(100), 100, Row(100) + 1}, Blue), 21);
}

TEST(Draw, GetPixelColourInsideAndOutsideTheViewport) {
    CoreEnv q;
    SetColour(Red);
    PlotPixel(5, 5);
    EXPECT_EQ(GetPixelColour(5, 5), Red);
    EXPECT_EQ(GetPixelColour(6, 5), White);
    PaintBack({0, 0, MaxX + 1, MaxY + 1}, Blue);
    SetViewport(100, 199, 50, 149);
    SetWorldWindow(100, 199, 50, 149);  // one unit per pixel still
    EXPECT_EQ(GetPixelColour(150, 100), Blue);
    EXPECT_EQ(GetPixelColour(50, 100), White);   // left of the viewport
    EXPECT_EQ(GetPixelColour(150, 160), White);  // above it
}

TEST(Draw, TheViewportClipsDrawing) {
    CoreEnv q;
    SetViewport(100, 199, 50, 149);
    SetWorldWindow(100, 199, 50, 149);  // one unit per pixel still
    SetColour(Red);
    SetFillStyle(7);
    FillRectangle(0, 447, 634, -2);
    PaintBack({0, 0, 1, 1}, White);
    EXPECT_EQ(CountColour({0, 0, MaxX + 1, MaxY + 1}, Red), 100 * 100);
    EXPECT_EQ(Back(100, MaxY - 149), Red);
    EXPECT_EQ(Back(199, MaxY - 50), Red);
    EXPECT_NE(Back(99, MaxY - 100), Red);
    EXPECT_NE(Back(200, MaxY - 100), Red);
    EXPECT_NE(Back(150, MaxY - 150), Red);
    EXPECT_NE(Back(150, MaxY - 49), Red);
}

TEST(Draw, FillRectangleTakesTheCornersAsGiven) {
    CoreEnv q;
    SetColour(Red);
    SetFillStyle(7);
    FillRectangle(10, 20, 30, 5);
    EXPECT_EQ(CountColour({0, 0, MaxX, MaxY + 1}, Red), 20 * 15);
    EXPECT_EQ(Back(10, MaxY - 20), Red);
    EXPECT_EQ(Back(29, MaxY - 6), Red);
    EXPECT_EQ(OnScreen(29, MaxY - 6), Red);  // repainted at once
    FillRectangle(130, 5, 110, 20);  // corners swapped: nothing
    SetFillStyle(6);
    FillRectangle(210, 20, 230, 5);  // hollow: nothing
    EXPECT_EQ(CountColour({0, 0, MaxX, MaxY + 1}, Red), 20 * 15);
}

// Counts the pixels that differ from white in a square around (x, y).
int Inked(int x, int y, int half) {
    return (2 * half + 1) * (2 * half + 1) -
           CountColour({x - half, y - half, x + half + 1, y + half + 1}, White);
}

bool SameNeighbourhood(int ax, int ay, int bx, int by, int half) {
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx)
            if (Back(ax + dx, ay + dy) != Back(bx + dx, by + dy)) return false;
    return true;
}

TEST(Draw, ANegativeRadiusDrawsWhatRadiusZeroDraws) {
    CoreEnv q;
    SetColour(Red);
    SetFillStyle(7);
    DrawCircle(100, 100, -3);
    DrawCircle(200, 100, 0);
    EXPECT_TRUE(SameNeighbourhood(100, Row(100), 200, Row(100), 6));
    Translate(0, 0);  // the same with chords
    DrawCircle(100, 300, -3);
    DrawCircle(200, 300, 0);
    EXPECT_TRUE(SameNeighbourhood(100, Row(300), 200, Row(300), 6));
    EXPECT_EQ(Inked(200, Row(300), 6), 1);
}

TEST(Draw, CirclesUseTheEllipseUntilATransformationIsComposed) {
    CoreEnv q;
    SetColour(Red);
    SetFillStyle(7);
    DrawCircle(100, 200, 30);
    EXPECT_EQ(Back(100, Row(200)), Red);  // filled with the brush
    EXPECT_TRUE(Near(130, Row(200), Red));
    EXPECT_TRUE(Near(70, Row(200), Red));
    EXPECT_TRUE(Near(100, Row(230), Red));
    EXPECT_EQ(OnScreen(100, Row(200)), Red);
    // Chords through the transformation: an outline only, stretched by it.
    Translate(300, 200);
    Scale(2, 1);
    DrawCircle(0, 0, 30);
    EXPECT_EQ(Back(300, Row(200)), White);
    EXPECT_TRUE(Near(360, Row(200), Red));
    EXPECT_TRUE(Near(240, Row(200), Red));
    EXPECT_TRUE(Near(300, Row(230), Red));
    EXPECT_FALSE(Near(330, Row(200), Red));
    // Reset: the ellipse again.
    ResetTransformation();
    DrawCircle(500, 200, 20);
    EXPECT_EQ(Back(500, Row(200)), Red);
}

TEST(Draw, AnArcFrom350To10DegreesPassesThroughAngleZero) {
    CoreEnv q;
    SetColour(Red);
    DrawArc(100, 200, 40, 10, 350, 10);
    EXPECT_TRUE(Near(140, Row(200), Red));
    EXPECT_FALSE(Near(60, Row(200), Red, 4));
    EXPECT_FALSE(Near(100, Row(240), Red, 4));
    EXPECT_FALSE(Near(100, Row(160), Red, 4));
    EXPECT_EQ(PenDeviceX, 0);  // the position does not change
    // Under a transformation: chords from 350 to 370 degrees.
    Translate(0, 0);
    DrawArc(300, 200, 40, 10, 350, 10);
    EXPECT_TRUE(Near(340, Row(200), Red));
    EXPECT_FALSE(Near(260, Row(200), Red, 4));
    EXPECT_FALSE(Near(300, Row(240), Red, 4));
    const float end = DegreesToRadians(10);
    int ex, ey;
    WorldToScreen(300 + 40 * std::cos(end), 200 + 40 * std::sin(end), ex, ey);
    EXPECT_EQ(PenDeviceX, ex);  // it ends on the arc's end point
    EXPECT_EQ(PenDeviceY, ey);
}

TEST(Draw, ArcWithoutATransformationOnlyInvalidates) {
    CoreEnv q("50 snapshot later\n");
    SetColour(Red);
    DrawArc(100, 200, 40, 10, 0, 180);
    EXPECT_TRUE(Near(100, Row(240), Red));
    EXPECT_EQ(OnScreen(100, Row(240)), White);
    coretest::PumpUntil(60);
    const auto shot = q.env.ReadSnapshot("later");
    ASSERT_TRUE(shot.ok);
    int red = 0;
    for (int y = Row(240) - 2; y <= Row(240) + 2; ++y) red += shot.At(100, y) == 0xFF0000u;
    EXPECT_GT(red, 0);
}

TEST(Draw, EqualAnglesGiveTheWholeEllipseOrASinglePoint) {
    CoreEnv q;
    SetColour(Red);
    DrawArc(100, 200, 40, 10, 45, 45);
    for (auto [x, y] : {std::pair{140, 200}, {60, 200}, {100, 240}, {100, 160}})
        EXPECT_TRUE(Near(x, Row(float(y)), Red)) << x << ", " << y;
    Translate(0, 0);
    DrawArc(300, 200, 40, 10, 45, 45);
    EXPECT_EQ(CountColour({250, Row(250), 350, Row(150)}, Red), 1);
}

TEST(Draw, ArcStepsBelowOneDegreeUseOneDegree) {
    CoreEnv q;
    SetColour(Red);
    Translate(0, 0);
    DrawArc(100, 200, 40, 1, 0, 90);
    for (int step : {0, -5}) DrawArc(300, 200, 40, step, 0, 90);  // ends, as step 1
    for (int dy = -45; dy <= 45; ++dy)
        for (int dx = -45; dx <= 45; ++dx)
            ASSERT_EQ(Back(100 + dx, Row(200) + dy), Back(300 + dx, Row(200) + dy));
}

TEST(Draw, ArcsTurnWithTheTransformation) {
    CoreEnv q;
    SetColour(Blue);
    Translate(200, 200);
    Rotate(90);  // clockwise: the upper right quarter lands lower right
    DrawArc(0, 0, 40, 5, 0, 90);
    EXPECT_TRUE(Near(200 + 28, Row(200 - 28), Blue));
    EXPECT_FALSE(Near(200 + 28, Row(200 + 28), Blue, 4));
    EXPECT_TRUE(Near(200, Row(160), Blue));
    EXPECT_TRUE(Near(240, Row(200), Blue));
}

TEST(Draw, PolygonWithFewerThanSixValuesEndsTheProgram) {
    CoreEnv q;
    const float v[] = {0, 0, 10, 0, 5};
    EXPECT_EXIT(DrawPolygon(v, 5, 1), ::testing::ExitedWithCode(255), "");
    const auto events = q.env.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2],
              "msgbox \"QRV Windows version 1\" \"The number of values in a polygon array must be > "
              "5 (3 points)\" icon=error");
    EXPECT_EQ(events.back(), "exit 255");
}

TEST(Draw, AnOddLastPolygonValueIsIgnored) {
    CoreEnv q;
    SetColour(Red);
    SetFillStyle(7);
    const float seven[] = {10, 10, 90, 10, 50, 80, 400};
    const float six[] = {210, 10, 290, 10, 250, 80};
    DrawPolygon(seven, 7, 1);
    DrawPolygon(six, 6, 1);
    EXPECT_TRUE(SameNeighbourhood(50, Row(45), 250, Row(45), 44));
    EXPECT_GT(CountColour({0, 0, 100, MaxY + 1}, Red), 2000);
    EXPECT_EQ(PenDeviceX, 0);  // the position does not change
}

TEST(Draw, PolygonFillModes) {
    CoreEnv q;
    SetColour(Red);
    SetFillStyle(7);
    float star[10];
    auto makeStar = [&](float cx, float cy) {
        for (int k = 0; k < 5; ++k) {
            const float a = DegreesToRadians(float(90 + 144 * k));
            star[2 * k] = cx + 60 * std::cos(a);
            star[2 * k + 1] = cy + 60 * std::sin(a);
        }
    };
    makeStar(100, 200);
    DrawPolygon(star, 10, 1);  // alternate: the centre stays empty
    makeStar(300, 200);
    DrawPolygon(star, 10, 2);  // winding: the centre is filled
    EXPECT_EQ(Back(100, Row(200)), White);
    EXPECT_EQ(Back(300, Row(200)), Red);
    EXPECT_EQ(Back(100, Row(245)), Red);  // a point of the star, in both
    EXPECT_EQ(Back(300, Row(245)), Red);
    EXPECT_EQ(OnScreen(300, Row(200)), Red);
}

TEST(Draw, PolygonRepaintTakesInItsRightColumnAndBottomRow) {
    CoreEnv q;
    SetColour(Red);
    const float v[] = {10, 100, 60, 100, 60, 50};
    DrawPolygon(v, 6, 1);
    EXPECT_EQ(Back(60, Row(75)), Red);
    EXPECT_EQ(OnScreen(60, Row(75)), Red);
    EXPECT_EQ(OnScreen(35, Row(100)), Red);
}

// With pen and brush of one colour, a solid triangle is solid: no pixel
// between the fill and the sloped edge stays white.
TEST(Draw, ASolidTriangleHasNoGapAlongItsSlopedEdge) {
    CoreEnv q;
    SetColour(Red);
    SetFillStyle(7);
    const float v[] = {10, 30, 30, 30, 10, 10};  // the edge runs from (30, Row(30)) to (10, Row(10))
    DrawPolygon(v, 6, 1);
    int white = 0;
    for (int y = Row(30); y <= Row(10); ++y)
        for (int x = 10; x <= 30 - (y - Row(30)); ++x) white += Back(x, y) != Red;
    EXPECT_EQ(white, 0);
}

TEST(Draw, FloodFillStopsAtTheBorderColour) {
    CoreEnv q;
    SetColour(Blue);
    MovePen(50, 50);
    DrawLineTo(150, 50);
    DrawLineTo(150, 150);
    DrawLineTo(50, 150);
    DrawLineTo(50, 50);
    SetColour(Red);
    SetFillStyle(7);
    FloodFill(100, 100, 0xAB000000u | Blue);  // the top byte is cleared
    EXPECT_EQ(CountColour({51, Row(149), 150, Row(50)}, Red), 99 * 99);
    EXPECT_EQ(Back(50, Row(100)), Blue);
    EXPECT_EQ(Back(40, Row(100)), White);
    EXPECT_EQ(Back(160, Row(100)), White);
    EXPECT_EQ(OnScreen(100, Row(100)), Red);
}

TEST(Draw, FloodFillRepaintsTheBottomRowToo) {
    CoreEnv q;
    SetColour(Red);
    SetFillStyle(7);
    FloodFill(300, 300, Blue);  // no border: the whole viewport
    EXPECT_EQ(Back(10, MaxY), Red);
    EXPECT_EQ(OnScreen(10, MaxY), Red);
    EXPECT_EQ(OnScreen(MaxX - 1, 0), Red);
}

TEST(Draw, WidePenLinesAreRepaintedWhole) {
    CoreEnv q;
    SetColour(Red);
    SetPenWidth(9);
    MovePen(100, 200);
    DrawLineTo(200, 200);
    for (int row = Row(200) - 6; row <= Row(200) + 6; ++row)
        ASSERT_EQ(OnScreen(150, row), Back(150, row)) << row;
    EXPECT_EQ(OnScreen(150, Row(200) - 4), Red);
}

TEST(Draw, DrawingUnderATransformationMapsEveryPoint) {
    CoreEnv q;
    SetColour(Red);
    SetFillStyle(7);
    Translate(100, 100);
    Scale(2, 2);
    FillRectangle(0, 10, 10, 0);  // device (100, MaxY - 120) to (120, MaxY - 100)
    EXPECT_EQ(CountColour({0, 0, MaxX, MaxY + 1}, Red), 20 * 20);
    EXPECT_EQ(Back(100, Row(120)), Red);
    Rotate(90);
    SetColour(Blue);
    MovePen(0, 0);
    DrawLineTo(10, 0);  // (10, 0) turns to (0, -10), scaled: 20 px down
    EXPECT_EQ(PenDeviceX, 100);
    EXPECT_EQ(PenDeviceY, Row(80));
    EXPECT_EQ(Back(100, Row(90)), Blue);
}


TEST(Draw, EachPrimitiveRepaintsOnlyAroundWhatItTouched) {
    CoreEnv q;
    // Paint the whole back buffer grey without invalidating: only what a
    // primitive repaints shows grey on the screen afterwards.
    PaintBack({0, 0, MaxX + 1, MaxY + 1}, Grey);
    SetColour(Red);
    MovePen(100, 100);
    DrawLineTo(140, 120);
    // From one pixel above and left of the two end points to the larger of
    // them: device columns 99 to 140, rows Row(121) to Row(100).
    EXPECT_EQ(OnScreen(99, Row(121)), Grey);
    EXPECT_EQ(OnScreen(140, Row(100)), Grey);
    EXPECT_EQ(OnScreen(140, Row(120)), Red);
    EXPECT_EQ(OnScreen(98, Row(110)), White);
    EXPECT_EQ(OnScreen(141, Row(110)), White);
    EXPECT_EQ(OnScreen(120, Row(122)), White);
    EXPECT_EQ(OnScreen(120, Row(99)), White);
    SetFillStyle(7);
    FillRectangle(300, 300, 320, 280);  // device (300, MaxY - 300) to (320, MaxY - 280)
    EXPECT_EQ(OnScreen(300, Row(300)), Red);
    EXPECT_EQ(OnScreen(320, Row(290)), White);
    EXPECT_EQ(OnScreen(299, Row(290)), White);
    EXPECT_EQ(OnScreen(500, Row(400)), White);
}

}  // namespace
