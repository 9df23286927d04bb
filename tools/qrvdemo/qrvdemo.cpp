// qrvdemo - one of everything the graphics package draws, in one window.
//
// Lines in every pen style and width, exclusive-or lines, arcs and circles,
// rectangles in every fill style and a user pattern, polygons in both fill
// modes, a flood fill, shapes turned and stretched under the transformation
// stack, pixels, markers, pictures and text in system and stroke fonts. The
// world window equals the client area: one unit per pixel, y upward. The demo
// then waits until the window is closed.
// Depends on: qrv.h, the program's resources (block pictures, menu, icon),
// the stroke-font file "Tavs1.f" in the working directory.
#include "qrv.h"

#include "brixelfall_resources.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr std::uint32_t Black = 0x000000, White = 0xFFFFFF;
constexpr std::uint32_t Red = 0x0000C0, Green = 0x00A000, Blue = 0xC00000;
constexpr std::uint32_t Orange = 0x0080FF, Purple = 0x800080, Teal = 0x808000, Grey = 0x808080;

void Label(float x, float y, const char* text) {
    SetColour(Black);
    MovePen(x, y);
    WriteText(text);
}

void Frame(float x1, float y1, float x2, float y2) {
    MovePen(x1, y1);
    DrawLineTo(x2, y1);
    DrawLineTo(x2, y2);
    DrawLineTo(x1, y2);
    DrawLineTo(x1, y1);
}

void PenStyles() {
    SelectFont(9);
    SetFontSize(9);
    Label(10, 445, "pen styles, widths, xor");
    for (int style = 0; style <= 6; ++style) {
        SetColour(style == 5 ? Red : Blue);
        SetPenStyle(style);
        MovePen(10, 420 - 11 * style);
        DrawLineTo(150, 420 - 11 * style);
    }
    SetPenStyle(0);
    for (int width = 2; width <= 6; width += 2) {
        SetColour(Teal);
        SetPenWidth(width);
        MovePen(10 + 22 * width, 335);
        DrawLineTo(30 + 22 * width, 300);
    }
    SetPenWidth(1);
    // Exclusive-or lines over a solid block: the second pass restores it.
    SetColour(Orange);
    SetFillStyle(7);
    FillRectangle(160, 420, 200, 340);
    SetDrawMode(7);
    SetColour(White);
    for (int i = 0; i < 6; ++i) {
        MovePen(155, 425 - 16 * i);
        DrawLineTo(205, 405 - 16 * i);
    }
    MovePen(155, 345);  // drawn twice: only its end pixel stays
    DrawLineTo(205, 375);
    MovePen(155, 345);
    DrawLineTo(205, 375);
    SetDrawMode(13);
    SetFillStyle(6);
}

void CirclesAndArcs() {
    Label(230, 445, "circles and arcs");
    SetColour(Blue);
    SetFillStyle(7);
    DrawCircle(255, 395, 30);
    SetColour(Red);
    SetFillStyle(6);
    DrawCircle(325, 395, 30);
    DrawCircle(325, 395, 15);
    SetColour(Green);
    SetPenWidth(3);
    DrawArc(395, 395, 30, 10, 30, 300);  // step unused without a transformation
    SetPenWidth(1);
    SetColour(Purple);
    DrawArc(465, 395, 30, 10, 350, 10);  // wraps through angle 0
    DrawArc(465, 395, 20, 10, 90, 180);
    SetColour(Black);
    DrawArc(535, 395, 30, 10, 45, 45);   // equal rays: the whole ellipse
    SetColour(Orange);
    SetFillStyle(5);
    DrawCircle(600, 395, 25);
    SetFillStyle(6);
}

void FillStyles() {
    Label(10, 290, "fill styles 0-8 and a user pattern");
    static const std::uint32_t colours[] = {Red, Green, Blue, Orange, Purple, Teal, Black, Blue,
                                            Black, Black};
    for (int style = 0; style <= 9; ++style) {
        const float x = 10 + 62 * float(style);
        SetColour(colours[style]);
        if (style <= 8) {
            SetFillStyle(style);
        } else {
            std::uint32_t pattern[64];
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j)
                    pattern[i * 8 + j] = (i + j) % 8 < 2 ? Red : (i < 4 ? Orange : White);
            SetFillPattern(pattern);
        }
        FillRectangle(x, 270, x + 54, 225);
        SetColour(Grey);
        Frame(x, 270, x + 53, 226);
        char name[8];
        std::snprintf(name, sizeof name, style <= 8 ? "%d" : "user", style);
        Label(x + 2, 223, name);
    }
    SetFillStyle(6);
}

void Star(float cx, float cy, float r, float* values) {
    for (int k = 0; k < 5; ++k) {
        const float a = DegreesToRadians(float(90 + 144 * k));
        values[2 * k] = cx + r * std::cos(a);
        values[2 * k + 1] = cy + r * std::sin(a);
    }
}

void Polygons() {
    Label(10, 200, "polygons: alternate, winding");
    float star[11];  // an odd last value is ignored
    star[10] = 12345;
    SetColour(Purple);
    SetFillStyle(7);
    Star(55, 140, 45, star);
    DrawPolygon(star, 11, 1);
    SetColour(Teal);
    SetFillStyle(4);
    Star(155, 140, 45, star);
    DrawPolygon(star, 10, 2);
    SetColour(Red);
    SetFillStyle(7);
    const float triangle[] = {210, 100, 250, 180, 290, 100};
    DrawPolygon(triangle, 6, 1);
    SetFillStyle(6);
}

void FloodFills() {
    Label(300, 200, "flood fill");
    SetColour(Blue);
    DrawCircle(340, 140, 35);
    MovePen(305, 140);
    DrawLineTo(375, 140);
    SetFillStyle(7);
    SetColour(Orange);
    FloodFill(340, 160, Blue);  // the upper half only
    SetFillStyle(3);
    SetColour(Green);
    FloodFill(340, 120, Blue);
    SetFillStyle(6);
}

void Transformations() {
    Label(400, 200, "transformations");
    // A fan of squares turned about their corner.
    SetColour(Blue);
    Translate(450, 130);
    for (int i = 0; i < 6; ++i) {
        PushTransformation();
        Rotate(15 * i);
        Frame(0, 0, 40, 40);
        PopTransformation();
    }
    ResetTransformation();
    // A circle and an arc stretched and turned: drawn as chords.
    SetColour(Red);
    Translate(570, 140);
    Rotate(30);
    Scale(1.6f, 0.6f);
    DrawCircle(0, 0, 30);
    SetColour(Green);
    DrawArc(0, 0, 20, 20, 0, 180);
    ResetTransformation();
}

void PixelsAndMarkers() {
    Label(10, 75, "markers 0-9, pixels");
    for (int kind = 0; kind <= 9; ++kind) {
        SetColour(kind % 2 ? Red : Black);
        DrawMarker(20 + 18 * float(kind), 55, kind);
    }
    for (int i = 0; i < 40; ++i) {
        SetColour(PackColour(6 * i, 255 - 6 * i, 128));
        PlotPixel(200 + 2 * float(i), 55 + 8 * std::sin(float(i) / 4));
    }
}

void Pictures() {
    Label(300, 75, "pictures");
    Picture block;
    LoadPicture(block, 114);
    for (int i = 0; i < 4; ++i) DrawPicture(300 + 22 * float(i), 60, block);
    Picture copy;
    CopyPicture(300, 60, 387, 39, copy);  // the row just drawn
    DrawPicture(395, 60, copy);
    FreePicture(copy);
    FreePicture(block);
}

void Texts() {
    SetColour(Blue);
    SelectFont(14);
    SetFontSize(12);
    MovePen(490, 80);
    WriteText("Arial Bold");
    SelectFont(6);
    SetColour(Green);
    MovePen(490, 60);
    WriteText("Times Italic");
    SelectFont(0);
    SetTextAngle(20);
    SetColour(Purple);
    MovePen(500, 35);
    WriteText("turned");
    SetTextAngle(0);
    SelectFont(-1);
    SetColour(Red);
    MovePen(10, 25);
    WriteText("STROKE FONT 123");
    SetStrokeScale(2, 1, 2, 1);
    SetColour(Black);
    MovePen(260, 22);
    WriteText("QRV");
    SetStrokeScale(1, 1, 1, 1);
    SelectFont(13);
}

int Demo(plat::Instance* instance) {
    QrvParams params;
    params.Instance = instance;
    params.Width = 640;
    params.Height = 500;
    params.BackgroundColour = 0xF0F0F0;
    std::snprintf(params.Title, sizeof params.Title, "QRV demo");
    InitGraphics(params);
    float maxColumn, maxRow;
    int cellWidth, cellHeight;
    GetScreenInfo(maxColumn, maxRow, cellWidth, cellHeight);
    SetWorldWindow(0, maxColumn, 0, maxRow);
    SetViewport(0, int(maxColumn), 0, int(maxRow));

    PenStyles();
    CirclesAndArcs();
    FillStyles();
    Polygons();
    FloodFills();
    Transformations();
    PixelsAndMarkers();
    Pictures();
    Texts();

    CloseGraphics();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return plat::RunProgram(argc, argv, BrixelfallResources, Demo);
}
