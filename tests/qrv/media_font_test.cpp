// Fonts and text: the numbered fonts and their reduction, sizes and angles,
// the font dialog, the stroke font (its file, its glyphs drawn, its advance)
// and the rectangle WriteText repaints.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media_env.h"

namespace {

using mediatest::InBack;
using mediatest::MediaEnv;
using mediatest::OnScreen;

constexpr plat::Colour White = 0xFFFFFF;
constexpr plat::Colour Black = 0x000000;
constexpr plat::Colour Grey = 0x808080;

plat::Font* SelectedFont() {
    plat::Font* f = plat::SelectFont(BackDc, CurrentFont);
    plat::SelectFont(BackDc, f);
    return f;
}

void UseOurStrokeFont(const MediaEnv& m) {
    std::filesystem::copy_file(std::string(BRIXELFALL_SOURCE_DIR) + "/resources/Tavs1.f", m.Path("Tavs1.f"));
}

// A stroke-font file whose line k is lines[k - 1].
void WriteStrokeFont(const MediaEnv& m, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    testsupport::WriteBytes(m.Path("Tavs1.f"), text);
}

TEST(MediaFont, SelectFontReducesItsNumberModulo18WithItsSign) {
    struct Case {
        int number;
        int selected;
        const char* face;  // null: a stock font
        plat::StockFont stock;
    };
    const Case cases[] = {
        {32, 14, "Arial Bold", {}},
        {18, 0, "Courier New", {}},
        {14, 14, "Arial Bold", {}},
        {9, 9, "Arial", {}},
        {8, 8, "Symbol", {}},
        {7, 7, "Times New Roman Bold Italic", {}},
        {35, 17, "Arial Bold Italic", {}},
        // Negative numbers other than -1 select the font of their absolute value.
        {-5, 5, "Times New Roman Bold", {}},
        {-35, 17, "Arial Bold Italic", {}},
        {-18, 0, "Courier New", {}},
        {13, 13, nullptr, plat::StockFont::System},
        {28, 10, nullptr, plat::StockFont::OemFixed},
        {11, 11, nullptr, plat::StockFont::AnsiFixed},
        {12, 12, nullptr, plat::StockFont::AnsiVariable},
        {-16, 16, nullptr, plat::StockFont::SystemFixed},
    };
    MediaEnv m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        SelectFont(c.number);
        EXPECT_EQ(FontNumber, c.selected);
        EXPECT_EQ(SelectedFont(), CurrentFont);
        if (c.face == nullptr) {
            EXPECT_EQ(CurrentFont, plat::GetStockFont(c.stock));
            continue;
        }
        EXPECT_STREQ(FontRecord.faceName, c.face);
        EXPECT_EQ(FontRecord.weight, 0);  // bold and italic come from the face name
        EXPECT_EQ(FontRecord.italic, 0);
        EXPECT_EQ(FontRecord.escapement, 0);
        plat::LogFont made;
        ASSERT_TRUE(plat::GetLogFont(CurrentFont, made));
        EXPECT_STREQ(made.faceName, c.face);
    }
}

TEST(MediaFont, HeightsFollowThePointSizeAtNinetySixDotsPerInch) {
    MediaEnv m;
    ASSERT_EQ(plat::GetDeviceCaps(BackDc, plat::DeviceCap::LogPixelsY), 96);
    ASSERT_EQ(FontSize, 12);
    SelectFont(14);
    EXPECT_EQ(FontRecord.height, -16);
    SetFontSize(9);
    EXPECT_EQ(FontSize, 9);
    EXPECT_EQ(FontRecord.height, -12);
    plat::LogFont made;
    ASSERT_TRUE(plat::GetLogFont(CurrentFont, made));
    EXPECT_EQ(made.height, -12);
    EXPECT_STREQ(made.faceName, "Arial Bold");
    EXPECT_EQ(PointsToHeight(BackDc, 12), -16);
    // 11 points are 14.67 pixels: rounded by PointsToHeight, truncated by SelectFont.
    EXPECT_EQ(PointsToHeight(BackDc, 11), -15);
    SetFontSize(11);
    SelectFont(14);
    EXPECT_EQ(FontRecord.height, -14);
}

TEST(MediaFont, TheAngleTurnsCreatedFontsAndAStockFontReplacesThem) {
    MediaEnv m;
    SelectFont(14);
    SetTextAngle(30);
    EXPECT_EQ(TextAngle, 30);
    EXPECT_EQ(FontRecord.escapement, 300);
    EXPECT_EQ(FontRecord.orientation, 300);
    plat::LogFont made;
    ASSERT_TRUE(plat::GetLogFont(CurrentFont, made));
    EXPECT_EQ(made.escapement, 300);
    EXPECT_STREQ(made.faceName, "Arial Bold");
    // The stock system font is not turned; a following SetFontSize makes a
    // created font from FontRecord again, turned.
    SelectFont(13);
    EXPECT_EQ(CurrentFont, plat::GetStockFont(plat::StockFont::System));
    SetFontSize(12);
    EXPECT_NE(CurrentFont, plat::GetStockFont(plat::StockFont::System));
    ASSERT_TRUE(plat::GetLogFont(CurrentFont, made));
    EXPECT_EQ(made.escapement, 300);
    EXPECT_STREQ(made.faceName, "Arial Bold");
    // A created font selected by number keeps only the orientation.
    SelectFont(9);
    EXPECT_EQ(FontRecord.escapement, 0);
    EXPECT_EQ(FontRecord.orientation, 300);
}

TEST(MediaFont, SelectingAFontSetsTheTextColourAndTheCaretMetrics) {
    MediaEnv m;
    SetColour(0x0000FF);
    plat::SetTextColour(BackDc, 0);
    SelectFont(14);
    EXPECT_EQ(plat::GetTextColour(BackDc), 0x0000FFu);
    plat::TextMetrics tm;
    ASSERT_TRUE(plat::GetTextMetrics(BackDc, tm));
    EXPECT_EQ(CaretMetrics.height, tm.height);
    EXPECT_EQ(CaretMetrics.aveCharWidth, tm.aveCharWidth);
    SelectFont(16);
    ASSERT_TRUE(plat::GetTextMetrics(BackDc, tm));
    EXPECT_EQ(CaretMetrics.height, tm.height);
}

TEST(MediaFont, TheFontDialogMakesAFontFromItsChoiceAndKeepsTheNumbers) {
    MediaEnv m("0 answer font Arial 20 bold\n");
    SelectFont(14);
    SetColour(0x00FF00);
    plat::SetTextColour(BackDc, 0);
    EXPECT_EQ(ChooseFontDialog(), 1);
    EXPECT_STREQ(FontRecord.faceName, "Arial");
    EXPECT_EQ(FontRecord.height, -27);
    EXPECT_EQ(FontRecord.weight, 700);
    plat::LogFont made;
    ASSERT_TRUE(plat::GetLogFont(CurrentFont, made));
    EXPECT_STREQ(made.faceName, "Arial");
    EXPECT_EQ(SelectedFont(), CurrentFont);
    EXPECT_EQ(FontNumber, 14);
    EXPECT_EQ(FontSize, 12);
    EXPECT_EQ(plat::GetTextColour(BackDc), 0x00FF00u);
    plat::TextMetrics tm;
    ASSERT_TRUE(plat::GetTextMetrics(BackDc, tm));
    EXPECT_EQ(CaretMetrics.height, tm.height);
    EXPECT_TRUE(mediatest::LogHas(m.env, "dialog font ok \"Arial\" 20 bold"));
}

TEST(MediaFont, ACancelledFontDialogKeepsTheRecord) {
    MediaEnv m("0 answer cancel\n");
    SelectFont(5);
    const plat::LogFont before = FontRecord;
    EXPECT_EQ(ChooseFontDialog(), 1);
    EXPECT_STREQ(FontRecord.faceName, before.faceName);
    EXPECT_EQ(FontRecord.height, before.height);
    EXPECT_EQ(FontNumber, 5);
}

// ---------------------------------------------------------------- text output

TEST(MediaText, WriteTextRepaintsTheExtentAroundThePositionAndAdvances) {
    MediaEnv m;
    SelectFont(14);
    MovePen(529, float(MaxY - 20));
    ASSERT_EQ(PenDeviceX, 529);
    ASSERT_EQ(PenDeviceY, 20);
    const float penX = PenX, penY = PenY;
    mediatest::PaintBackOnly({0, 0, MaxX, MaxY + 1}, Grey);
    const plat::Size extent = plat::GetTextExtent(BackDc, "0", 1);
    ASSERT_GT(extent.cx, 0);
    ASSERT_GT(extent.cy, 0);
    WriteText("0");
    EXPECT_TRUE(mediatest::RepaintedExactly(
        {529 - extent.cx, 20 - extent.cy, 529 + extent.cx, 20 + extent.cy}, White));
    // The glyph itself lies right of and below the position, in black.
    int dark = 0;
    for (int y = 20; y < 20 + extent.cy; ++y)
        for (int x = 529; x < 529 + extent.cx; ++x) dark += OnScreen(x, y) == Black;
    EXPECT_GT(dark, 3);
    EXPECT_EQ(PenDeviceX, 529 + extent.cx);
    EXPECT_EQ(PenDeviceY, 20);
    EXPECT_EQ(PenX, penX);
    EXPECT_EQ(PenY, penY);
    const plat::Point at = plat::GetCurrentPosition(BackDc);
    EXPECT_EQ(at.x, 529 + extent.cx);
    EXPECT_EQ(at.y, 20);
    // Far outside the device range nothing overflows.
    MovePen(3e9f, -3e9f);
    WriteText("far");
    MovePen(-3e9f, 3e9f);
    WriteText("far");
}

TEST(MediaText, TurnedTextIsRepaintedWhereverItsPixelsLand) {
    MediaEnv m;
    SelectFont(14);
    SetFontSize(40);
    SetTextAngle(45);
    MovePen(300, float(MaxY - 250));
    const char* text = "W";  // about as wide as high: its corner lands furthest out
    const plat::Size extent = plat::GetTextExtent(BackDc, text, int(std::strlen(text)));
    std::vector<plat::Colour> before;
    for (int y = 0; y <= MaxY; ++y)
        for (int x = 0; x < MaxX; ++x) before.push_back(InBack(x, y));
    WriteText(text);
    int changed = 0, above = 0;
    for (int y = 0; y <= MaxY; ++y)
        for (int x = 0; x < MaxX; ++x) {
            if (InBack(x, y) == before[std::size_t(y) * MaxX + x]) continue;
            ++changed;
            above += y < 245;  // unturned, the text lies below its position
            ASSERT_EQ(OnScreen(x, y), InBack(x, y)) << "not repainted: " << x << ", " << y;
        }
    EXPECT_GT(changed, 100);
    EXPECT_GT(above, 0) << "the text was not turned";
    EXPECT_EQ(PenDeviceX, 300 + extent.cx);
}

// ---------------------------------------------------------------- the stroke font

TEST(MediaStrokeFont, SelectingItLoadsTheFileAndKeepsTheSystemFont) {
    MediaEnv m;
    UseOurStrokeFont(m);
    SelectFont(14);
    plat::Font* systemFont = CurrentFont;
    SetStrokeScale(3, 1, 3, 1);
    SelectFont(-19);
    EXPECT_EQ(FontNumber, -1);
    EXPECT_EQ(StrokeCellWidth, 8);
    EXPECT_EQ(StrokeCellHeight, 16);
    EXPECT_EQ(StrokeScaleXMul, 1);
    EXPECT_EQ(StrokeScaleYMul, 1);
    EXPECT_EQ(CurrentFont, systemFont);
    EXPECT_STREQ(StrokeGlyphs[31], "\n");  // the space draws nothing
    EXPECT_GT(std::strlen(StrokeGlyphs['A' - 1]), 3u);
    float maxColumn, maxRow;
    int cw = 0, ch = 0;
    GetScreenInfo(maxColumn, maxRow, cw, ch);
    EXPECT_EQ(cw, 8);
    EXPECT_EQ(ch, 16);
    // The glyphs stay loaded when another font is selected.
    SelectFont(14);
    EXPECT_GT(std::strlen(StrokeGlyphs['A' - 1]), 3u);
}

TEST(MediaStrokeFont, AMissingFileEndsTheProgramWithStatusZero) {
    MediaEnv m;
    EXPECT_EXIT(SelectFont(-1), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(mediatest::LogHas(
        m.env,
        "msgbox \"QRV Windows version 1\" \"Cannot find file: Tavs1.fon in same directory as application\" "
        "icon=error"));
}

// Whatever is called Tavs1.f and is not a regular file is a missing font:
// nothing waits on a pipe or reads a device without end.
class MediaStrokeFontNotAFile : public ::testing::TestWithParam<const char*> {};

TEST_P(MediaStrokeFontNotAFile, IsAMissingFile) {
    const std::string kind = GetParam();
    MediaEnv m;
    const std::string path = m.Path("Tavs1.f");
    if (kind == "folder") std::filesystem::create_directory(path);
    if (kind == "fifo") {
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    }
    if (kind == "zero") std::filesystem::create_symlink("/dev/zero", path);
    if (kind == "link_to_a_folder") std::filesystem::create_directory_symlink("/", path);
    EXPECT_EXIT(SelectFont(-1), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(mediatest::LogHas(
        m.env,
        "msgbox \"QRV Windows version 1\" \"Cannot find file: Tavs1.fon in same directory as application\" "
        "icon=error"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MediaStrokeFontNotAFile,
                         ::testing::Values("folder", "fifo", "zero", "link_to_a_folder"),
                         [](const auto& info) { return std::string(info.param); });

TEST(MediaStrokeFont, ALargeFileIsReadOnlyAsFarAsItsGlyphs) {
    // A sparse file of a terabyte: its first line holds the glyph of code 1,
    // the rest is zero bytes that are never read.
    MediaEnv m;
    const std::string path = m.Path("Tavs1.f");
    testsupport::WriteBytes(path, "APIX\n");
    ASSERT_EQ(truncate(path.c_str(), off_t(1) << 40), 0);
    SelectFont(-1);
    EXPECT_STREQ(StrokeGlyphs[0], "APIX\n");
    EXPECT_STREQ(StrokeGlyphs[1], "");
}

TEST(MediaStrokeFont, DrawsTheGlyphLinesOfTheFilesExamples) {
    MediaEnv m;
    std::vector<std::string> lines(300, "");
    lines['A' - 1] = "APIX";
    lines['B' - 1] = "APAX PIPIX";
    lines['C' - 1] = "A";
    lines['D' - 1] = std::string(50, 'B');
    lines[254] = "BQCR";
    lines[255] = "junk past the last glyph";
    WriteStrokeFont(m, lines);
    SelectFont(-1);
    EXPECT_EQ(std::strlen(StrokeGlyphs['D' - 1]), 39u);  // cut at 38 letters, then the newline
    EXPECT_STREQ(StrokeGlyphs[254], "BQCR\n");

    // A, P, I, X: one line from (1, 0) to (9, 8) from the origin.
    MovePen(100, 100);
    WriteText("A");
    for (int k = 0; k <= 8; ++k) {
        EXPECT_EQ(InBack(101 + k, MaxY - 100 - k), Black) << k;
        EXPECT_EQ(OnScreen(101 + k, MaxY - 100 - k), Black) << k;
    }
    EXPECT_EQ(InBack(100, MaxY - 100), White);
    EXPECT_EQ(InBack(102, MaxY - 100), White);
    EXPECT_EQ(PenX, 109);  // where the last stroke ended
    EXPECT_EQ(PenY, 108);

    // A, P, A, X, space, P, I, P, I, X: two upright strokes 8 apart.
    MovePen(200, 100);
    WriteText("B");
    for (int k = 0; k <= 8; ++k) {
        EXPECT_EQ(OnScreen(201, MaxY - 100 - k), Black) << k;
        EXPECT_EQ(OnScreen(209, MaxY - 100 - k), Black) << k;
        EXPECT_EQ(InBack(205, MaxY - 100 - k), White) << k;
    }
    EXPECT_EQ(InBack(201, MaxY - 109), White);

    // A glyph of one letter draws nothing and leaves the pen where it was.
    MovePen(300, 100);
    WriteText("C");
    EXPECT_EQ(PenX, 300);
    EXPECT_EQ(PenY, 100);
    EXPECT_EQ(PenDeviceX, 308);
    for (int y = MaxY - 120; y <= MaxY - 80; ++y)
        for (int x = 290; x < 330; ++x) ASSERT_EQ(InBack(x, y), White) << x << ", " << y;
}

TEST(MediaStrokeFont, AHugeLineIsCutAndTheNextLineStillFollows) {
    MediaEnv m;
    std::vector<std::string> lines(66, "");
    lines['A' - 1] = std::string(3000000, 'C') + "\r";
    lines['B' - 1] = "APIX\r";
    WriteStrokeFont(m, lines);
    SelectFont(-1);
    EXPECT_EQ(std::string(StrokeGlyphs['A' - 1]), std::string(38, 'C') + "\n");
    EXPECT_STREQ(StrokeGlyphs['B' - 1], "APIX\n");
    EXPECT_STREQ(StrokeGlyphs['C' - 1], "");
}

TEST(MediaStrokeFont, WritingAdvancesByTheScaledCellAndKeepsTheRow) {
    MediaEnv m;
    UseOurStrokeFont(m);
    SelectFont(-1);
    MovePen(100, 200);
    ASSERT_EQ(PenDeviceX, 100);
    ASSERT_EQ(PenDeviceY, MaxY - 200);
    WriteText("AB");
    EXPECT_EQ(PenDeviceX, 116);
    EXPECT_EQ(PenDeviceY, MaxY - 200);
    SetStrokeScale(3, 2, 2, 1);  // 12 pixels a character
    WriteText("AB");
    EXPECT_EQ(PenDeviceX, 140);
    EXPECT_EQ(PenDeviceY, MaxY - 200);
    // The scale reaches the strokes: "|" of our font runs from y -1 to 9,
    // twice as high at a vertical scale of 2.
    MovePen(400, 200);
    WriteText("|");
    const int column = 405;  // x = 3, scaled by 1.5: 404.5, rounded up
    EXPECT_EQ(InBack(column, MaxY - 200 + 2), Black);
    EXPECT_EQ(InBack(column, MaxY - 200 - 18), Black);
    EXPECT_EQ(InBack(column, MaxY - 200 - 19), White);
}

// Each call starts on the row the pen is on, wherever the last stroke of the
// text before ended: four "|" (whose stroke ends at the top of the cell)
// stand side by side, not as a rising staircase, and so does every glyph.
TEST(MediaStrokeFont, EveryWriteStartsOnTheSameRow) {
    MediaEnv m;
    UseOurStrokeFont(m);
    SelectFont(-1);
    MovePen(100, 200);
    const int row = PenDeviceY;
    for (int i = 0; i < 4; ++i) {
        WriteText("|");
        EXPECT_EQ(PenDeviceY, row) << "after " << i + 1;
    }
    // Every "|" spans the same rows: from y -1 up to 9 of its cell.
    for (int i = 0; i < 4; ++i) {
        const int column = 103 + 8 * i;
        EXPECT_EQ(InBack(column, row + 1), Black) << i;
        EXPECT_EQ(InBack(column, row - 9), Black) << i;
        EXPECT_EQ(InBack(column, row - 10), White) << i;
    }
    for (int c = 33; c < 127; ++c) {
        MovePen(100, 300);
        const char text[2] = {char(c), 0};
        WriteText(text);
        EXPECT_EQ(PenDeviceY, MaxY - 300) << "after " << text;
    }
}

TEST(MediaStrokeFont, AZeroDivisorInTheScaleIsSurvived) {
    MediaEnv m;
    UseOurStrokeFont(m);
    SelectFont(-1);
    MovePen(100, 100);
    SetStrokeScale(1, 0, 0, 0);  // infinite width, undefined height
    WriteText("AB@");
    SetStrokeScale(-1, 0, 1, 1);
    WriteText("AB");
    SetStrokeScale(1, 1, 1, 1);
    MovePen(100, 100);
    WriteText("A");
    EXPECT_EQ(PenDeviceX, 108);
}

// Stroke text takes the position's device pixel as a world point: under a
// world window with y downward it lands mirrored, at row MaxY - r for a
// position on row r, and upside down.
TEST(MediaStrokeFont, UnderAYDownWorldWindowTheTextMirrors) {
    MediaEnv m;
    std::vector<std::string> lines(66, "");
    lines['A' - 1] = "APAXEX";  // up from (1, 0) to (1, 8), then a bar to (5, 8)
    WriteStrokeFont(m, lines);
    SelectFont(-1);
    SetWorldWindow(0, float(MaxX), float(MaxY), 0);
    MovePen(100, 50);
    ASSERT_EQ(PenDeviceY, 50);
    WriteText("A");
    const int row = MaxY - 50;
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(InBack(101, row + k), Black) << k;
    for (int x = 101; x <= 105; ++x) EXPECT_EQ(InBack(x, row + 8), Black) << x;
    EXPECT_EQ(InBack(101, row - 1), White);
    for (int y = 40; y <= 60; ++y)
        for (int x = 95; x <= 115; ++x) ASSERT_EQ(InBack(x, y), White) << x << ", " << y;
    EXPECT_EQ(PenDeviceX, 108);
    EXPECT_EQ(PenDeviceY, 50);
}

TEST(MediaStrokeFont, StrokeGlyphsFollowTheTransformation) {
    MediaEnv m;
    std::vector<std::string> lines(66, "");
    lines['A' - 1] = "APIP";  // a horizontal stroke 8 long
    WriteStrokeFont(m, lines);
    SelectFont(-1);
    Translate(200, 100);
    Rotate(-90);  // counter-clockwise: the stroke points up
    DrawStrokeChar(0, 0, 1, 1, 'A');
    ResetTransformation();
    // (1, 0) .. (9, 0) turned to (0, 1) .. (0, 9), moved to (200, 101) .. (200, 109).
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(InBack(200, MaxY - 100 - k), Black) << k;
    EXPECT_EQ(InBack(201, MaxY - 105), White);
}

}  // namespace
