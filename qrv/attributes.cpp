// attributes.cpp - the drawing colour, pen, brush, mix mode, background and
// the repaint's raster operation.
//
// One colour is shared by pen, hatched and solid brushes and text. Each
// change replaces the pen or brush object in BackDc and deletes the old one.
// Style numbers are reduced to a non-negative remainder (fill styles mod 9,
// pen styles mod 7, mix modes mod 16).
// Depends on: qrv.h, plat.h (pens, brushes, colour dialog).
// Does not: draw anything.
#include "qrv.h"

namespace {

// The remainder of v by m, made non-negative: -1 mod 9 is 8.
int PositiveRemainder(int v, int m) {
    const int r = v % m;
    return r < 0 ? r + m : r;
}

constexpr int FillSolid = 7;
constexpr int FillDefaultPattern = 8;
constexpr int FillUserPattern = 99;

// Style 8: white where column + row is even, black where it is odd.
constexpr auto MakeDefaultPattern() {
    struct Pattern { std::uint32_t v[64]; } p{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) p.v[i * 8 + j] = (i + j) % 2 == 0 ? 0xFFFFFFu : 0u;
    return p;
}
constexpr auto DefaultPattern = MakeDefaultPattern();

void SelectNullBrushAndDeleteCurrent() {
    plat::Brush* null = plat::GetStockBrush(plat::StockBrush::Null);
    plat::SelectBrush(BackDc, null);
    if (CurrentBrush) plat::DeleteBrush(CurrentBrush);
    CurrentBrush = null;
}

void TakeColour(std::uint32_t colour) {
    ColourRed = std::uint8_t(colour & 0xFF);
    ColourGreen = std::uint8_t((colour >> 8) & 0xFF);
    ColourBlue = std::uint8_t((colour >> 16) & 0xFF);
}

}  // namespace

std::uint32_t PackColour(int red, int green, int blue) {
    return std::uint32_t(red & 0xFF) | std::uint32_t(green & 0xFF) << 8 |
           std::uint32_t(blue & 0xFF) << 16;
}

std::uint32_t GetColour() { return PackColour(ColourRed, ColourGreen, ColourBlue); }

void RebuildPen() {
    plat::SelectPen(BackDc, plat::GetStockPen(plat::StockPen::Black));
    if (CurrentPen) plat::DeletePen(CurrentPen);
    CurrentPen = plat::CreatePen(PenStyle, PenWidth, GetColour());
    plat::SelectPen(BackDc, CurrentPen);
}

void SetColour(std::uint32_t colour) {
    TakeColour(colour);
    RebuildPen();
    if (FillStyle != FillUserPattern) SetFillStyle(FillStyle);
    plat::SetTextColour(BackDc, GetColour());
}

std::uint32_t ChooseColour() {
    const std::uint32_t start = GetColour();
    plat::Colour chosen = start;
    if (!plat::ChooseColourDialog(MainWindow, chosen, CustomColours)) chosen = start;
    TakeColour(chosen);
    RebuildPen();
    if (FillStyle != FillUserPattern) SetFillStyle(FillStyle);
    return GetColour();
}

void SetPenStyle(int style) {
    PenStyle = PositiveRemainder(style, 7);
    RebuildPen();
}

void SetPenWidth(int width) {
    PenWidth = width;
    RebuildPen();
}

void SetFillStyle(int style) {
    style = PositiveRemainder(style, 9);
    FillStyle = style;
    SelectNullBrushAndDeleteCurrent();
    if (style == FillDefaultPattern) {
        SetFillPattern(DefaultPattern.v);
        return;
    }
    if (style <= plat::HatchDiagCross)
        CurrentBrush = plat::CreateHatchBrush(style, GetColour());
    else if (style == FillSolid)
        CurrentBrush = plat::CreateSolidBrush(GetColour());
    else  // the one style left after 0..5, 7 and 8
        CurrentBrush = plat::GetStockBrush(plat::StockBrush::Null);
    plat::SelectBrush(BackDc, CurrentBrush);
}

void SetFillPattern(const std::uint32_t values[64]) {
    FillStyle = FillUserPattern;
    SelectNullBrushAndDeleteCurrent();
    if (PatternBitmap) plat::DeleteBitmap(PatternBitmap);
    plat::Dc* memory = plat::CreateCompatibleDc(BackDc);
    PatternBitmap = plat::CreateCompatibleBitmap(BackDc, 8, 8);
    plat::Bitmap* previous = plat::SelectBitmap(memory, PatternBitmap);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) plat::SetPixel(memory, j, i, values[i * 8 + j] & 0xFFFFFF);
    CurrentBrush = plat::CreatePatternBrush(PatternBitmap);
    plat::SelectBrush(BackDc, CurrentBrush);
    plat::SelectBitmap(memory, previous);
    plat::DeleteDc(memory);
}

void SetFillPattern(const int values[64]) {
    std::uint32_t colours[64];
    for (int i = 0; i < 64; ++i) colours[i] = std::uint32_t(values[i]);
    SetFillPattern(colours);
}

void SetDrawMode(int mode) {
    mode = PositiveRemainder(mode, 16);
    // Mode 0 is not a mix mode: the platform refuses it, and DrawMode keeps
    // naming the mode that stays in force.
    if (plat::SetRop2(BackDc, mode) != 0) DrawMode = mode;
}

void SetCopyMode(std::uint32_t rop) { CopyMode = rop; }

void SetBackground(int mode, std::uint32_t colour) {
    plat::SetBkColour(BackDc, colour & 0xFFFFFF);
    plat::SetBkMode(BackDc, mode == 2 ? plat::BkOpaque : plat::BkTransparent);
}
