// The play screen on the headless backend, checked pixel for pixel in the
// snapshots against a screen composed from the program's own bitmaps: the
// pictures, the backdrop, the well cell by cell, the preview and the counters.
#include "game_screen.h"
#include "rules.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::Box;
using testsupport::ExpectedScreen;
using testsupport::ComposeBoard;
using testsupport::DiffBox;
using testsupport::Differences;
using testsupport::GameScreen;
using testsupport::Image;
using testsupport::Matches;
using testsupport::ResourceBitmap;

// World points count upwards from the bottom, so a device row is MaxRow minus the world y: the
// counter at world y 427 starts at device row 447 - 427 = 20.
constexpr int MaxRow = 447;  // MaxY of a 634 x 448 client area

// Zeroes the whole global Board array, not just columns 1-10 and rows 1-20 that the tests fill. A
// test that sets single cells calls this first, so that leftovers cannot reach the screen or the
// image ComposeBoard makes from the same array.
void ClearWell() {
    for (auto& column : Board)
        for (auto& cell : column) cell = 0;
}

TEST(PresentPictures, TwelvePicturesInTheirOrderAndSizes) {
    GameScreen screen;
    struct Expected {
        Picture* picture;
        unsigned bitmap;
        int width, height;
    };
    const Expected expected[] = {
        {&BackdropPicture, 112, 634, 448},    {&BlockPicture, 114, 20, 20},
        {&EmptyPicture, 116, 20, 20},         {&PausedPicture, 121, 167, 45},
        {&GameOverPicture, 119, 167, 45},     {&HighScoresPicture, 120, 182, 40},
        {&ContinuePicture, 118, 182, 40},     {&AboutPicture, 115, 182, 40},
        {&EnterNamePicture, 124, 182, 40},    {&NewHighScorePicture, 122, 182, 40},
        {&NameFieldPicture, 135, 195, 65},    {&TitlePicture, 136, 634, 448},
    };
    // Asserted before the loop because the loop indexes PictureResources up to 11; a shorter table
    // would be read past its end.
    ASSERT_EQ(PictureCount, 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(PictureResources[i].picture, expected[i].picture) << i;
        EXPECT_EQ(PictureResources[i].bitmap, expected[i].bitmap) << i;
        EXPECT_NE(expected[i].picture->context, nullptr) << expected[i].bitmap;
        EXPECT_EQ(expected[i].picture->width, expected[i].width) << expected[i].bitmap;
        EXPECT_EQ(expected[i].picture->height, expected[i].height) << expected[i].bitmap;
    }
}

TEST(PresentPictures, ReleasedPicturesDrawNothingAndReleasingTwiceDoesNothing) {
    GameScreen screen("1000 snapshot released\n");
    // Painted while its picture is still loaded. Whatever is drawn after FreePictures must leave
    // these pixels alone, so the snapshot is compared with the bare backdrop.
    ShowBackdrop();
    FreePictures();
    FreePictures();
    for (const auto& r : PictureResources) EXPECT_EQ(r.picture->context, nullptr) << r.bitmap;
    ClearWell();
    // One filled cell among empty ones gives DrawBoard a reason to use both the block picture and
    // the empty picture, each released by now.
    Board[1][1] = 1;
    DrawBoard();
    BlankWell();
    DrawNextPiece();
    // The script takes its snapshot at 1000 on the virtual clock, so everything that should appear
    // in it has to be drawn before this sleep.
    screen.SleepUntil(1000);
    EXPECT_TRUE(Matches(screen.Shot("released"), ExpectedScreen::Backdrop().image));
    LoadPictures();  // for the screen's own clean-up
}

TEST(PresentLayout, BackdropCoversTheClientArea) {
    GameScreen screen("1000 snapshot backdrop\n");
    ShowBackdrop();
    screen.SleepUntil(1000);
    const Image shot = screen.Shot("backdrop");
    EXPECT_EQ(shot.width, 634);
    EXPECT_EQ(shot.height, 448);
    EXPECT_TRUE(Matches(shot, ExpectedScreen::Backdrop().image));
}

TEST(PresentLayout, EmptyWellIsWhiteExactlyOverItsArea) {
    GameScreen screen("1000 snapshot empty_well\n");
    ShowBackdrop();
    ClearWell();
    DrawBoard();
    screen.SleepUntil(1000);
    const Image shot = screen.Shot("empty_well");
    ExpectedScreen expected = ExpectedScreen::Backdrop();
    ComposeBoard(expected);
    EXPECT_TRUE(Matches(shot, expected.image));
    // x 218-417, y 1-400 white; the backdrop around it as it was.
    const Image backdrop = ResourceBitmap(112);
    // Compares with fixed coordinates instead of ComposeBoard, so a wrong offset shared by the
    // program and the composer still shows. The scan takes in one pixel beyond the well on each
    // side, 202 x 402 pixels, and ASSERT stops it at the first mismatch.
    for (int y = 0; y <= 401; ++y)
        for (int x = 217; x <= 418; ++x) {
            const bool inside = x >= 218 && x <= 417 && y >= 1 && y <= 400;
            ASSERT_EQ(shot.At(x, y), inside ? 0xFFFFFFu : backdrop.At(x, y)) << x << "," << y;
        }
}

TEST(PresentLayout, WellWithBlocks) {
    GameScreen screen("1000 snapshot first\n2000 snapshot second\n");
    ShowBackdrop();
    ClearWell();
    // The bottom rows partly filled, a column of three, a piece at the top,
    // corners of the well.
    for (int c = 1; c <= 10; ++c) Board[c][1] = c != 4;
    Board[1][2] = Board[2][2] = Board[9][2] = 1;
    Board[6][5] = Board[6][6] = Board[6][7] = 1;
    // Row 20 is the top of the well: columns 4, 5 and 6 there with column 5 of row 19 below them
    // form a T-shaped piece.
    Board[5][19] = Board[5][20] = Board[6][20] = Board[4][20] = 1;
    Board[10][20] = 1;
    DrawBoard();
    screen.SleepUntil(1000);
    // This image is kept for the second snapshot as well. Composing the changed board over it, as
    // the game draws over its own window, is what preserves pixels that no later picture covers.
    ExpectedScreen expected = ExpectedScreen::Backdrop();
    ComposeBoard(expected);
    const Image first = screen.Shot("first");
    EXPECT_TRUE(Matches(first, expected.image));
    // A block in column 1, row 1 covers x 218-237, y 382-401.
    const Image block = ResourceBitmap(114);
    for (int y = 382; y <= 401; ++y)
        for (int x = 218; x <= 237; ++x) ASSERT_EQ(first.At(x, y), block.At(x - 218, y - 382));

    // The top of the column of three gone: the top pixel row of cell (6, 6),
    // which its block does not cover, keeps the bottom row of the block once
    // drawn above it.
    Board[6][7] = 0;
    Board[3][3] = 2;  // not a well value: nothing is drawn there
    DrawBoard();
    screen.SleepUntil(2000);
    ComposeBoard(expected);
    const Image second = screen.Shot("second");
    EXPECT_TRUE(Matches(second, expected.image));
    // A block sits one pixel lower than an empty picture in the same cell. The block of row 7
    // covered y 262-281, the empty picture that replaces it covers 261-280, and the block of row 6
    // starts at 282. Row 447 - 166 = 281 therefore still shows the old block's last row.
    EXPECT_EQ(second.At(6 * 20 + 198 + 5, MaxRow - (20 * 6 + 46)), block.At(5, 19));
    // Makes sure the pixel compared above is not white; otherwise a leftover block edge could not
    // be told from a blanked one.
    EXPECT_NE(block.At(5, 19), 0xFFFFFFu);
}

TEST(PresentLayout, CellsHoldingOtherValuesKeepTheirPicture) {
    GameScreen screen("1000 snapshot kept\n");
    ShowBackdrop();
    ClearWell();
    Board[3][5] = 1;
    Board[7][12] = 1;
    DrawBoard();
    ExpectedScreen expected = ExpectedScreen::Backdrop();
    ComposeBoard(expected);
    Board[3][5] = 2;
    Board[7][12] = -1;
    Board[8][1] = 7;  // never drawn: the backdrop stays in that cell
    // A normal change next to the odd values shows that the second DrawBoard did draw. This block
    // covers y 362-381, so its last row falls on the top pixel row of cell (8, 1).
    Board[8][2] = 1;
    DrawBoard();
    ComposeBoard(expected);
    screen.SleepUntil(1000);
    const Image shot = screen.Shot("kept");
    EXPECT_TRUE(Matches(shot, expected.image));
    const Image block = ResourceBitmap(114);
    // Column 3, row 5 has its block at x 258, y 302, so this reads the pixel at (268, 312). It
    // must still be the block's face although the cell now holds 2.
    EXPECT_EQ(shot.At(20 * 3 + 198 + 10, MaxRow - (20 * 5 + 45) + 10), block.At(10, 10));
}

TEST(PresentLayout, BlankWellEmptiesEveryCell) {
    GameScreen screen("1000 snapshot blank\n");
    ShowBackdrop();
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 20; ++r) Board[c][r] = (c + r) % 3 == 0;
    DrawBoard();
    BlankWell();
    screen.SleepUntil(1000);
    ExpectedScreen expected = ExpectedScreen::Backdrop();
    ComposeBoard(expected);
    // Twenty empty pictures per column run from y 381 (j = 0) up to y 1 (j = 19), covering y
    // 1-400. Blocks drawn in row 1 reach y 401, so composing the board first keeps their last
    // pixel row in the expected image.
    const Image empty = ResourceBitmap(116);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 20; ++j) expected.Put(empty, 218 + 20 * i, MaxRow - (66 + 20 * j));
    const Image shot = screen.Shot("blank");
    EXPECT_TRUE(Matches(shot, expected.image));
    for (int y = 1; y <= 400; ++y)
        for (int x = 218; x <= 417; ++x) ASSERT_EQ(shot.At(x, y), 0xFFFFFFu) << x << "," << y;
}

TEST(PresentLayout, PreviewOfEachKind) {
    std::string script;
    // Kinds 0-6 have a shape; 7 and -1 lie just outside that range and must leave the preview
    // blank. Snapshots are named by position in this list, not by kind.
    const std::vector<int> kinds = {0, 1, 2, 3, 4, 5, 6, 7, -1};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        script += std::to_string(1000 * (i + 1)) + " snapshot preview_" + std::to_string(i) + "\n";
    GameScreen screen(script);
    ShowBackdrop();
    const Image block = ResourceBitmap(114), empty = ResourceBitmap(116);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int kind = kinds[i];
        NextKind = kind;
        DrawNextPiece();
        screen.SleepUntil(std::uint32_t(1000 * (i + 1)));
        // Built afresh from the backdrop for each kind, while the real window keeps what was drawn
        // before. Any block left from the previous shape therefore shows up as a difference.
        ExpectedScreen expected = ExpectedScreen::Backdrop();
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b) expected.Put(empty, 55 + 20 * a, MaxRow - (347 + 20 * b));
        if (kind >= 0 && kind < 7) {
            // Every shape is centred on device (105, 70).
            int left = 1000, right = -1000, top = 1000, bottom = -1000;
            for (const WorldPoint& p : PreviewBlocks[kind]) {
                const int x = int(p.x), y = MaxRow - int(p.y);
                expected.Put(block, x, y);
                left = std::min(left, x);
                right = std::max(right, x + 20);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 20);
            }
            // The right and bottom bounds are exclusive, so their sum with the opposite edge is
            // twice the centre and needs no rounding. The row of four gives 65 + 145 = 210 and 60
            // + 80 = 140.
            EXPECT_EQ(left + right, 2 * 105) << "kind " << kind;
            EXPECT_EQ(top + bottom, 2 * 70) << "kind " << kind;
        }
        const Image shot = screen.Shot("preview_" + std::to_string(i));
        EXPECT_TRUE(Matches(shot, expected.image)) << "kind " << kind;
        if (kind == 1) {  // a row of four: x 65-144, y 60-79
            for (int y = 60; y <= 79; ++y)
                for (int x = 65; x <= 144; ++x)
                    ASSERT_EQ(shot.At(x, y), block.At((x - 65) % 20, y - 60)) << x << "," << y;
        }
        // The box x 55-154, y 20-119 only.
        EXPECT_TRUE(Matches(shot, ExpectedScreen::Backdrop().image, {{55, 20, 154, 119}})) << kind;
    }
}

TEST(PresentLayout, CountersAreWrittenInTheirBlankedBoxes) {
    GameScreen screen("1000 snapshot counters_big\n2000 snapshot counters_zero\n"
                      "3000 snapshot counters_reference\n");
    ShowBackdrop();
    const Image empty = ResourceBitmap(116);
    ExpectedScreen boxes = ExpectedScreen::Backdrop();
    for (int y : {427, 395, 359})
        for (int i = 0; i < 4; ++i) boxes.Put(empty, 527 + 20 * i, MaxRow - y);
    const Box valueBoxes[] = {{527, 20, 606, 39}, {527, 52, 606, 71}, {527, 88, 606, 107}};

    Score = 1234567;
    Level = 12;
    Lines = 123;
    DrawScorePanel();
    screen.SleepUntil(1000);
    const Image big = screen.Shot("counters_big");

    // Score 0 after a longer number: the box is blanked first, then "0".
    Score = 0;
    Level = 0;
    Lines = -5;
    DrawScorePanel();
    screen.SleepUntil(2000);
    const Image zero = screen.Shot("counters_zero");
    // Outside the value boxes nothing changes.
    EXPECT_TRUE(Matches(zero, boxes.image, {valueBoxes[0], valueBoxes[1], valueBoxes[2]}));
    for (const Box& b : valueBoxes) {
        // The bounding box of the pixels that differ from the blanked box is the extent of the
        // text. Without any difference its right edge lies left of its left edge, which the
        // assertion below catches.
        const Box ink = DiffBox(zero, boxes.image, b);
        ASSERT_GE(ink.right, ink.left) << "no text in the box at y " << b.top;
        EXPECT_GE(ink.left, 529);
        EXPECT_LE(ink.left, 531);
        EXPECT_GE(ink.top, b.top);
        EXPECT_LE(ink.top, b.top + 5);
        EXPECT_LE(ink.bottom, b.bottom);
        // "0" is narrower than "1234567".
        const Box wide = DiffBox(big, boxes.image, b);
        // Limited to the score box, the one where a single digit replaces seven. It also shows
        // that the first, longer number was really drawn.
        if (b.top == 20) {
            EXPECT_GT(wide.right - wide.left, 4 * (ink.right - ink.left));
        }
    }

    // The same texts written by hand at the text points look the same.
    for (int y : {427, 395, 359})
        for (int i = 0; i < 4; ++i) DrawPicture(float(527 + 20 * i), float(y), EmptyPicture);
    // Text starts 2 pixels right of the box's left edge at 527. No font is chosen here, so the
    // texts use whatever is in force after DrawScorePanel.
    MovePen(529, 427);
    WriteText("0");
    MovePen(529, 395);
    WriteText("0");
    MovePen(529, 359);
    WriteText("-5");
    screen.SleepUntil(3000);
    EXPECT_TRUE(Matches(zero, screen.Shot("counters_reference")));
}

}  // namespace
