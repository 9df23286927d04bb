// layout.cpp - the twelve pictures and the fixed screen layout: the backdrop,
// the well cell by cell, the counters and the preview of the next piece.
//
// With the world window equal to the client area and MaxY = 447: the well's
// cells cover device x 218-417, y 1-400; the preview box x 55-154, y 20-119;
// the value boxes x 527-606 at y 20-39 (Score), 52-71 (Level), 88-107 (Lines).
//
// Depends on: qrv.h (pictures, pen, text) and the game state of rules.h.
// Does not: keep track of what changed; every call redraws its whole area,
// one picture at a time, each on screen before the next.
#include "screens.h"

#include <string>

#include "rules.h"

Picture BackdropPicture;
Picture BlockPicture;
Picture EmptyPicture;
Picture AboutPicture;
Picture ContinuePicture;
Picture GameOverPicture;
Picture HighScoresPicture;
Picture PausedPicture;
Picture NewHighScorePicture;
Picture EnterNamePicture;
Picture NameFieldPicture;
Picture TitlePicture;

const PictureResource PictureResources[PictureCount] = {
    {&BackdropPicture, 112},     {&BlockPicture, 114},      {&EmptyPicture, 116},
    {&PausedPicture, 121},       {&GameOverPicture, 119},   {&HighScoresPicture, 120},
    {&ContinuePicture, 118},     {&AboutPicture, 115},      {&EnterNamePicture, 124},
    {&NewHighScorePicture, 122}, {&NameFieldPicture, 135},  {&TitlePicture, 136},
};

// Each shape centred in the preview box, on device point (105, 70).
const WorldPoint PreviewBlocks[7][4] = {
    {{75, 377}, {95, 377}, {115, 377}, {95, 397}},   // 0 T: a row of three, one above the middle
    {{65, 387}, {85, 387}, {105, 387}, {125, 387}},  // 1 I: a row of four
    {{85, 407}, {85, 387}, {105, 387}, {105, 367}},  // 2 S: left column a block higher
    {{105, 407}, {105, 387}, {85, 387}, {85, 367}},  // 3 Z: right column a block higher
    {{85, 407}, {85, 387}, {85, 367}, {105, 367}},   // 4 L: foot to the right
    {{105, 407}, {105, 387}, {105, 367}, {85, 367}}, // 5 J: foot to the left
    {{85, 397}, {105, 397}, {85, 377}, {105, 377}},  // 6 O: a 2 x 2 square
};

namespace {

constexpr WorldPoint BackdropPoint{0, 447};

// The preview box: 5 x 5 empty cells from (55, 347).
constexpr float PreviewLeft = 55, PreviewBottom = 347;
constexpr int PreviewCells = 5;

// A value box is four empty cells from (527, y); its text starts at (529, y).
constexpr float ValueBoxLeft = 527, ValueTextLeft = 529;
constexpr int ValueBoxCells = 4;
struct Counter {
    const std::int32_t* value;
    float y;
};
const Counter Counters[] = {{&Score, 427}, {&Level, 395}, {&Lines, 359}};

// BlankWell's points, the empty cells of the well.
constexpr float WellLeft = 218, WellBottom = 66;

constexpr int CellSize = 20;

static_assert(sizeof PreviewBlocks / sizeof PreviewBlocks[0] == KindCount);

}  // namespace

void LoadPictures() {
    for (const PictureResource& r : PictureResources) LoadPicture(*r.picture, r.bitmap);
}

// FreePicture empties the record it releases, so a second release does
// nothing, and a released picture draws nothing.
void FreePictures() {
    for (const PictureResource& r : PictureResources) FreePicture(*r.picture);
}

void ShowBackdrop() { DrawPicture(BackdropPoint.x, BackdropPoint.y, BackdropPicture); }

void DrawBoard() {
    // Column by column from the bottom up: a block's bottom pixel row covers
    // the top pixel row of the empty cell below it.
    for (int column = 1; column <= WellWidth; ++column) {
        for (int row = 1; row <= WellHeight; ++row) {
            const std::int32_t cell = Board[column][row];
            if (cell == 1)
                DrawPicture(CellX(column), BlockCellY(row), BlockPicture);
            else if (cell == 0)
                DrawPicture(CellX(column), EmptyCellY(row), EmptyPicture);
        }
    }
}

void DrawScorePanel() {
    for (const Counter& counter : Counters) {
        for (int i = 0; i < ValueBoxCells; ++i)
            DrawPicture(ValueBoxLeft + float(CellSize * i), counter.y, EmptyPicture);
        MovePen(ValueTextLeft, counter.y);
        WriteText(std::to_string(*counter.value).c_str());
    }
}

void DrawNextPiece() {
    for (int i = 0; i < PreviewCells; ++i)
        for (int j = 0; j < PreviewCells; ++j)
            DrawPicture(PreviewLeft + float(CellSize * i), PreviewBottom + float(CellSize * j),
                        EmptyPicture);
    if (NextKind < 0 || NextKind >= KindCount) return;
    for (const WorldPoint& p : PreviewBlocks[NextKind]) DrawPicture(p.x, p.y, BlockPicture);
}

void BlankWell() {
    for (int i = 0; i < WellWidth; ++i)
        for (int j = 0; j < WellHeight; ++j)
            DrawPicture(WellLeft + float(CellSize * i), WellBottom + float(CellSize * j),
                        EmptyPicture);
}
