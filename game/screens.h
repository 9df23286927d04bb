// screens.h - what the player sees: the twelve pictures, the fixed screen
// layout, the well drawn cell by cell, the counters, the preview of the next
// piece, and the title, About, pause and game-over screens.
//
// Holds: the pictures (static storage, layout.cpp), the layout operations
// (layout.cpp) and the screens (screens.cpp).
// Depends on: qrv.h (pictures, text, pen, delays, the mouse) and the game
// state of rules.h (Board, Score, Level, Lines, NextKind, the cues).
// Does not: change any game state; every position is a world point of the
// mapping the game sets up (one unit a pixel, y upward from the bottom row),
// and a picture hangs to the right of and below its point.
#pragma once

#include "qrv.h"

// ================================================================ pictures (layout.cpp)

extern Picture BackdropPicture;      // 112, 634 x 448: flames, the well, panels, key legend
extern Picture BlockPicture;         // 114, 20 x 20: a block of the well and the preview
extern Picture EmptyPicture;         // 116, 20 x 20: an empty cell, plain white
extern Picture AboutPicture;         // 115, 182 x 40
extern Picture ContinuePicture;      // 118, 182 x 40: Click to Continue
extern Picture GameOverPicture;      // 119, 167 x 45
extern Picture HighScoresPicture;    // 120, 182 x 40
extern Picture PausedPicture;        // 121, 167 x 45
extern Picture NewHighScorePicture;  // 122, 182 x 40
extern Picture EnterNamePicture;     // 124, 182 x 40
extern Picture NameFieldPicture;     // 135, 195 x 65: the field behind the typed name
extern Picture TitlePicture;         // 136, 634 x 448

// The twelve pictures with their bitmap resources, in the order of loading
// and release.
struct PictureResource {
    Picture* picture;
    unsigned int bitmap;
};
constexpr int PictureCount = 12;
extern const PictureResource PictureResources[PictureCount];

// Loads the twelve pictures: bitmaps 112, 114, 116, 121, 119, 120, 118, 115,
// 124, 122, 135, 136.
void LoadPictures();
// Releases them in the same order; a picture already released is skipped.
void FreePictures();

// ================================================================ layout (layout.cpp)

// The world point of the empty cell (column, row) of the well (columns 1..10,
// rows 1..20 from the bottom); a block stands one pixel lower.
constexpr float CellX(int column) { return float(20 * column + 198); }
constexpr float EmptyCellY(int row) { return float(20 * row + 46); }
constexpr float BlockCellY(int row) { return float(20 * row + 45); }

struct WorldPoint {
    float x, y;
};
// The four block points of the preview of each kind, in drawing order.
extern const WorldPoint PreviewBlocks[7][4];

// The backdrop over the whole client area.
void ShowBackdrop();
// All 200 visible cells from Board: a block, an empty cell, or, for any other
// value, nothing.
void DrawBoard();
// Score, Level and Lines in their value boxes.
void DrawScorePanel();
// The preview box with the blocks of NextKind.
void DrawNextPiece();
// Every cell of the well empty on screen.
void BlankWell();

// ================================================================ screens (screens.cpp)

// The title over the whole client area, then 5 seconds of sleep in which the
// window is not serviced.
void ShowTitle();
// The credits in the well area; 2 seconds of delay, then a wait for a click.
void ShowAbout();
// The pause banner in an empty well.
void ShowPaused();
// The game-over cue (when the sound is on) and banner in an empty well.
void ShowGameOver();
// Waits until WaitMouseClick reports a released button (left, middle or
// right); a click made before the call ends the wait at once. Keys that
// reached the key buffer meanwhile are dropped, so that the key messages
// after the screen and the codes GetKey reads stay in step.
void WaitForClick();
