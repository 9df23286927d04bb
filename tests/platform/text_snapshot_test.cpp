// A picture to look at: text in the game's font and the other faces, turned
// text and a few shapes, written to raster_snapshot.bmp in the test's
// working folder. The checks here are coarse; the picture is for the eye.
#include "raster_fixture.h"

#include <cmath>
#include <cstring>

using namespace plat;
using namespace rastertest;

namespace {

Font* Make(const char* face, int height, int escapement = 0) {
    LogFont lf;
    lf.height = height;
    lf.escapement = lf.orientation = escapement;
    std::snprintf(lf.faceName, sizeof lf.faceName, "%s", face);
    return CreateFont(lf);
}

void Write(Dc* dc, Font* f, int x, int y, const char* s) {
    Font* old = SelectFont(dc, f);
    TextOut(dc, x, y, s, int(std::strlen(s)));
    SelectFont(dc, old);
}

}  // namespace

TEST(TextSnapshot, FontsAndShapes) {
    MemDc m(420, 260, MakeColour(240, 240, 232));
    Dc* dc = m.dc;
    SetBkMode(dc, BkTransparent);
    Font* fonts[] = {Make("Arial Bold", -16), Make("Arial", -16), Make("Times New Roman", -16),
                     Make("Courier New Bold Italic", -16), Make("Arial Bold", -16, 300),
                     Make("Arial Bold", -32)};
    for (Font* f : fonts) ASSERT_NE(f, nullptr);
    SetTextColour(dc, Black);
    Write(dc, fonts[0], 10, 8, "SCORE 012345  Level 3  Lines 27");
    Write(dc, fonts[1], 10, 30, "Arial: The quick brown fox jumps");
    Write(dc, fonts[2], 10, 50, "Times New Roman: over the lazy dog");
    Write(dc, fonts[3], 10, 70, "Courier New Bold Italic");
    SetTextColour(dc, MakeColour(200, 0, 0));
    SetBkMode(dc, BkOpaque);
    SetBkColour(dc, MakeColour(255, 255, 150));
    Write(dc, fonts[5], 10, 92, "GAME OVER");
    SetBkMode(dc, BkTransparent);
    SetTextColour(dc, MakeColour(0, 0, 160));
    Write(dc, fonts[4], 240, 150, "turned 30");

    m.UsePen(PenSolid, 1, Black);
    m.UseBrush(CreateSolidBrush(MakeColour(80, 160, 255)));
    Ellipse(dc, 10, 140, 90, 200);
    m.UsePen(PenSolid, 3, MakeColour(0, 120, 0));
    m.UseBrush(CreateHatchBrush(HatchDiagCross, MakeColour(0, 120, 0)));
    Point star[5];
    for (int k = 0; k < 5; ++k) {
        double a = -3.14159265 / 2 + k * 4 * 3.14159265 / 5;
        star[k] = {150 + int(40 * std::cos(a)), 195 + int(40 * std::sin(a))};
    }
    SetPolyFillMode(dc, FillWinding);
    Polygon(dc, star, 5);
    m.UsePen(PenDashDot, 1, MakeColour(160, 0, 160));
    m.Line(200, 240, 410, 140);
    m.UsePen(PenSolid, 2, MakeColour(200, 100, 0));
    Arc(dc, 300, 180, 400, 250, 400, 215, 350, 180);

    ASSERT_TRUE(WriteBmp("raster_snapshot.bmp", *m.bmp));
    EXPECT_GT(m.Count(Black), 200);
    m.UsePen(PenSolid, 1, Black);
    m.UseBrush(GetStockBrush(StockBrush::White));
    for (Font* f : fonts) DeleteFont(f);
}
