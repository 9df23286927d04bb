// font.cpp - text fonts and text output: the eighteen numbered fonts (created
// from FontRecord or the platform's stock fonts), the font size and angle,
// the font dialog, and WriteText in both kinds of font.
//
// Choices made here:
//  - SelectFont with a number that reduces to -17..-2 selects the numbered
//    font of its absolute value (-5 selects 5); -1 stays the stroke font.
//  - Turned text repaints the square of half-side cx + cy around the
//    current position, which holds the text whatever its angle (cx by cy
//    turned about its corner stays within that distance).
//  - SetTextAngle takes the angle modulo 360 before it goes into FontRecord
//    in tenths of a degree, so that no angle overflows.
//
// Depends on: qrv.h (BackDc, MainWindow, the current colour and position),
// stroketext.cpp (LoadStrokeFont, DrawStrokeChar), the platform layer.
// Does not: draw stroke glyphs itself, or follow the transformation with
// system-font text (only stroke text goes through the world mapping).
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>

#include "qrv.h"

std::int32_t FontSize = 12;
std::int32_t TextAngle = 0;
plat::LogFont FontRecord;
plat::Font* CurrentFont = nullptr;

namespace {

constexpr int FontCount = 18;
constexpr int NotStock = 0;

// The numbered fonts: a face name for created fonts, or a stock-font number.
struct NumberedFont {
    const char* face;
    int stock;
};
constexpr NumberedFont Fonts[FontCount] = {
    {"Courier New", NotStock},
    {"Courier New Bold", NotStock},
    {"Courier New Italic", NotStock},
    {"Courier New Bold Italic", NotStock},
    {"Times New Roman", NotStock},
    {"Times New Roman Bold", NotStock},
    {"Times New Roman Italic", NotStock},
    {"Times New Roman Bold Italic", NotStock},
    {"Symbol", NotStock},
    {"Arial", NotStock},
    {nullptr, int(plat::StockFont::OemFixed)},
    {nullptr, int(plat::StockFont::AnsiFixed)},
    {nullptr, int(plat::StockFont::AnsiVariable)},
    {nullptr, int(plat::StockFont::System)},
    {"Arial Bold", NotStock},
    {"Arial Italic", NotStock},
    {nullptr, int(plat::StockFont::SystemFixed)},
    {"Arial Bold Italic", NotStock},
};

plat::Colour CurrentColour() { return PackColour(ColourRed, ColourGreen, ColourBlue); }

// Puts the system font into BackDc and deletes whatever font was selected
// (stock fonts are never deleted).
void DropSelectedFont() {
    plat::Font* old = plat::SelectFont(BackDc, plat::GetStockFont(plat::StockFont::System));
    if (old != nullptr) plat::DeleteFont(old);
}

// CurrentFont made anew from FontRecord and selected into BackDc.
void SelectNewFont() {
    CurrentFont = plat::CreateFont(FontRecord);
    plat::SelectFont(BackDc, CurrentFont);
}

plat::Dc* ScreenContext() { return ScreenDc != nullptr ? ScreenDc : BackDc; }

int ClampToInt(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

int SaturatingInt(double v) {
    if (!(v == v)) return 0;
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(v);  // truncates toward zero
}

void WriteStrokeText(const char* text) {
    const float sx = StrokeScaleXMul / StrokeScaleXDiv;
    const float sy = StrokeScaleYMul / StrokeScaleYDiv;
    const int advance = SaturatingInt(double(StrokeCellWidth) * StrokeScaleXMul / StrokeScaleXDiv);
    // The device position taken as a world point: right while the world
    // window equals the device area.
    std::int64_t x = PenDeviceX;
    const std::int32_t row = PenDeviceY;
    const float y = float(MaxY - row);
    for (const char* p = text; *p != '\0'; ++p) {
        DrawStrokeChar(float(x), y, sx, sy, static_cast<unsigned char>(*p));
        x = ClampToInt(x + advance);
    }
    // The strokes moved the pen; the text goes on from its own row, so the
    // next call (or echoed key) starts where this one did. PenX, PenY and
    // the back buffer's position stay where the last stroke ended.
    PenDeviceX = std::int32_t(x);
    PenDeviceY = row;
}

void WriteSystemText(const char* text) {
    const int length = int(std::strlen(text));
    plat::TextOut(BackDc, PenDeviceX, PenDeviceY, text, length);
    const plat::Size extent = plat::GetTextExtent(BackDc, text, length);
    const std::int64_t x = PenDeviceX, y = PenDeviceY, cx = extent.cx, cy = extent.cy;
    // Turned text stays within cx + cy of its corner.
    const std::int64_t mx = TextAngle % 360 == 0 ? cx : cx + cy;
    const std::int64_t my = TextAngle % 360 == 0 ? cy : cx + cy;
    const plat::Rect area{ClampToInt(x - mx), ClampToInt(y - my), ClampToInt(x + mx),
                          ClampToInt(y + my)};
    plat::InvalidateRect(MainWindow, &area, false);
    plat::UpdateWindow(MainWindow);
    PenDeviceX = ClampToInt(x + cx);
    plat::MoveTo(BackDc, PenDeviceX, PenDeviceY);
}

}  // namespace

void SelectFont(int number) {
    int n = number % FontCount;  // keeps the sign of the number
    if (n == -1) {
        LoadStrokeFont();
        return;
    }
    if (n < 0) n = -n;
    FontNumber = n;
    const NumberedFont& font = Fonts[n];
    if (font.stock != NotStock) {
        CurrentFont = plat::GetStockFont(plat::StockFont(font.stock));
        plat::Font* old = plat::SelectFont(BackDc, CurrentFont);
        if (old != nullptr && old != CurrentFont) plat::DeleteFont(old);
    } else {
        plat::SetGraphicsMode(BackDc, plat::GraphicsAdvanced);
        plat::ResetWorldTransform(BackDc);
        const int dpi = plat::GetDeviceCaps(ScreenContext(), plat::DeviceCap::LogPixelsY);
        const std::int64_t h = std::int64_t(FontSize) * dpi / 72;  // truncated toward zero
        FontRecord = plat::LogFont{};
        FontRecord.height = int(-std::min<std::int64_t>(h < 0 ? -h : h, std::numeric_limits<int>::max()));
        FontRecord.orientation = (TextAngle % 360) * 10;
        std::snprintf(FontRecord.faceName, sizeof FontRecord.faceName, "%s", font.face);
        plat::Font* created = plat::CreateFont(FontRecord);
        DropSelectedFont();
        CurrentFont = created;
        plat::SelectFont(BackDc, CurrentFont);
    }
    plat::SetTextColour(BackDc, CurrentColour());
    plat::GetTextMetrics(BackDc, CaretMetrics);
}

int PointsToHeight(plat::Dc* dc, int points) {
    return -plat::MulDiv(points, plat::GetDeviceCaps(dc, plat::DeviceCap::LogPixelsY), 72);
}

void SetFontSize(int points) {
    FontSize = points;
    DropSelectedFont();
    FontRecord.height = PointsToHeight(BackDc, points);
    SelectNewFont();
}

void SetTextAngle(int degrees) {
    TextAngle = degrees;
    DropSelectedFont();
    FontRecord.escapement = (degrees % 360) * 10;
    FontRecord.orientation = FontRecord.escapement;
    SelectNewFont();
}

int ChooseFontDialog() {
    plat::ChooseFontDialog(MainWindow, FontRecord);  // a cancelled dialog leaves FontRecord
    plat::Font* created = plat::CreateFont(FontRecord);
    DropSelectedFont();
    CurrentFont = created;
    plat::SelectFont(BackDc, CurrentFont);
    plat::SetTextColour(BackDc, CurrentColour());
    return plat::GetTextMetrics(BackDc, CaretMetrics) ? 1 : 0;
}

void WriteText(const char* text) {
    if (text == nullptr) return;
    if (FontNumber == -1)
        WriteStrokeText(text);
    else
        WriteSystemText(text);
}
