// game_session.h - helpers for tests of the game rules: the game state put
// back to its program-start values, the well filled and read as sets of
// cells, and the game's window opened on the headless backend the way
// WinMain opens it.
//
// Use:
//   testsupport::ResetRules();                 // every rule global as at program start
//   testsupport::SetBlocks({{5, 1}, {6, 1}});  // blocks through SetCell
//   EXPECT_EQ(testsupport::Blocks(), (testsupport::CellSet{{5, 1}, {6, 1}}));
//
//   testsupport::HeadlessEnv env(script, BrixelfallResources, {{"PLAT_TIMEOUT_MS", "99999999"}});
//   testsupport::OpenGameWindow();             // window, mapping, seed, font, command table
#pragma once

#include <set>
#include <utility>

#include "qrv.h"
#include "rules.h"
#include "pixel_window.h"

namespace testsupport {

using Cell = std::pair<int, int>;  // (column, row)
using CellSet = std::set<Cell>;

// The rule globals as at program start.
inline void ResetRules() {
    for (auto& column : Board)
        for (auto& cell : column) cell = 0;
    Score = 0;
    Level = 0;
    Lines = 0;
    FallDelay = 1000;
    PieceRow = 20;
    PieceColumn = 5;
    CurrentKind = 0;
    CurrentOrientation = 0;
    NextKind = 6;
    LeftReach = 1;
    RightReach = 1;
    BottomReach = 0;
    Difficulty = 0;
    SoundOn = true;
    KeyCode = 0;
    Paused = false;
    QuitRequested = false;
    PieceStandingRow = 0;
}

inline void SetBlocks(const CellSet& cells) {
    for (const auto& [c, r] : cells) SetCell(c, r);
}

// Every storage cell that holds a block.
inline CellSet Blocks() {
    CellSet s;
    for (int c = 0; c < BoardColumns; ++c)
        for (int r = 0; r < BoardRows; ++r)
            if (Board[c][r] != 0) s.insert({c, r});
    return s;
}

// The cells of a kind and orientation with its reference cell at (column, row).
inline CellSet PieceCells(int kind, int orientation, int column, int row) {
    CellSet s;
    for (const CellOffset& o : ShapeCells[kind][orientation]) s.insert({column + o.dx, row + o.dy});
    return s;
}

// The cells of PieceCells that SetCell accepts.
inline CellSet VisibleCells(const CellSet& cells) {
    CellSet s;
    for (const auto& [c, r] : cells)
        if (c >= 1 && c <= 10 && r >= 1 && r <= 20) s.insert({c, r});
    return s;
}

inline CellSet Union(CellSet a, const CellSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Puts a piece into the well as the gravity loop leaves it during a wait: its
// cells written, PieceRow at its reference cell, the reach values up to date.
inline void PlacePieceAt(int kind, int orientation, int column, int row) {
    CurrentKind = kind;
    CurrentOrientation = orientation;
    PieceColumn = column;
    PieceRow = row;
    PieceStandingRow = row;
    UpdateReach();
    SetBlocks(PieceCells(kind, orientation, column, row));
}

// WinMain's start-up up to the pictures: the window (640 x 500, white, the
// game's title), the command table (`handler`, the game's own by default),
// one world unit per pixel, the random seed from the calendar time, font 14.
inline void OpenGameWindow(void (*handler)(int) = HandleMenuCommand) {
    OpenPixelWindow(plat::MainInstance());
    SetMenuCommandHandler(handler);
    QrvSeedRandom(unsigned(QrvTime()));
    SelectFont(14);
}

// The C runtime's generator, computed independently of the platform's: the
// expected sequence for a seed.
struct ExpectedRandom {
    std::uint32_t state;
    explicit ExpectedRandom(std::uint32_t seed) : state(seed) {}
    int Next() {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    }
};

}  // namespace testsupport
