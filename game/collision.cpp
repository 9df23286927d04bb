// collision.cpp - the four tests that decide whether the falling piece may
// move: shift left, shift right, turn, fall. Each examines a fixed list of
// cells per kind and orientation, kept here as tables; the falling test also
// carries out a landing on blocks (the landing mark in PieceRow, the game
// over test, the landing cue and award).
//
// Depends on: rules.h (the well, the shape table, the score, the cues,
// NewGame).
// Does not: move the piece (motion.cpp does) or guard the walls of the
// sideways moves (MoveLeft and MoveRight do, after these tests).
#include <climits>

#include "rules.h"

namespace {

constexpr int Any = INT_MIN;  // a bound that never refuses
constexpr int AnyMax = INT_MAX;

}  // namespace

// For every row the piece covers, the cell just left of its leftmost cell.
const ExaminedCells ShiftLeftCells[KindCount][OrientationCount] = {
    {{2, {{-2, 0}, {-1, 1}}},                     // 0 T
     {3, {{-1, 1}, {-1, 0}, {-1, -1}}},
     {2, {{-2, 0}, {-1, -1}}},
     {3, {{-1, 1}, {-2, 0}, {-1, -1}}}},
    {{1, {{-2, 0}}},                              // 1 I
     {4, {{-1, 1}, {-1, 0}, {-1, -1}, {-1, -2}}},
     {1, {{-2, 0}}},
     {4, {{-1, 1}, {-1, 0}, {-1, -1}, {-1, -2}}}},
    {{3, {{-1, 1}, {-1, 0}, {0, -1}}},            // 2 S
     {2, {{-1, 0}, {-2, -1}}},
     {3, {{-1, 1}, {-1, 0}, {0, -1}}},
     {2, {{-1, 0}, {-2, -1}}}},
    {{3, {{-1, 1}, {-2, 0}, {-2, -1}}},           // 3 Z
     {2, {{-2, 1}, {-1, 0}}},
     {3, {{-1, 1}, {-2, 0}, {-2, -1}}},
     {2, {{-2, 1}, {-1, 0}}}},
    {{3, {{-1, 1}, {-1, 0}, {-1, -1}}},           // 4 L
     {2, {{-2, 0}, {-2, -1}}},
     {3, {{-2, 1}, {-1, 0}, {-1, -1}}},
     {2, {{0, 1}, {-2, 0}}}},
    {{3, {{-1, 1}, {-1, 0}, {-2, -1}}},           // 5 J
     {2, {{-2, 1}, {-2, 0}}},
     {3, {{-1, 1}, {-1, 0}, {-1, -1}}},
     {2, {{-2, 0}, {0, -1}}}},
    {{2, {{-1, 0}, {-1, -1}}},                    // 6 O
     {2, {{-1, 0}, {-1, -1}}},
     {2, {{-1, 0}, {-1, -1}}},
     {2, {{-1, 0}, {-1, -1}}}},
};

// For every row the piece covers, the cell just right of its rightmost cell.
const ExaminedCells ShiftRightCells[KindCount][OrientationCount] = {
    {{2, {{2, 0}, {1, 1}}},                       // 0 T
     {3, {{1, 1}, {2, 0}, {1, -1}}},
     {2, {{2, 0}, {1, -1}}},
     {3, {{1, 1}, {1, 0}, {1, -1}}}},
    {{1, {{3, 0}}},                               // 1 I
     {4, {{1, 1}, {1, 0}, {1, -1}, {1, -2}}},
     {1, {{3, 0}}},
     {4, {{1, 1}, {1, 0}, {1, -1}, {1, -2}}}},
    {{3, {{1, 1}, {2, 0}, {2, -1}}},              // 2 S
     {2, {{2, 0}, {1, -1}}},
     {3, {{1, 1}, {2, 0}, {2, -1}}},
     {2, {{2, 0}, {1, -1}}}},
    {{3, {{1, 1}, {1, 0}, {0, -1}}},              // 3 Z
     {2, {{1, 1}, {2, 0}}},
     {3, {{1, 1}, {1, 0}, {0, -1}}},
     {2, {{1, 1}, {2, 0}}}},
    {{3, {{1, 1}, {1, 0}, {2, -1}}},              // 4 L
     {2, {{2, 0}, {0, -1}}},
     {3, {{1, 1}, {1, 0}, {1, -1}}},
     {2, {{2, 1}, {2, 0}}}},
    {{3, {{1, 1}, {1, 0}, {1, -1}}},              // 5 J
     {2, {{0, 1}, {2, 0}}},
     {3, {{2, 1}, {1, 0}, {1, -1}}},
     {2, {{2, 0}, {2, -1}}}},
    {{2, {{2, 0}, {2, -1}}},                      // 6 O
     {2, {{2, 0}, {2, -1}}},
     {2, {{2, 0}, {2, -1}}},
     {2, {{2, 0}, {2, -1}}}},
};

// By the current orientation: the cells the next orientation adds.
const ExaminedCells TurnCells[KindCount][OrientationCount] = {
    {{1, {{0, -1}}},                              // 0 T
     {1, {{-1, 0}}},
     {1, {{0, 1}}},
     {1, {{1, 0}}}},
    {{3, {{0, 1}, {0, -1}, {0, -2}}},             // 1 I
     {3, {{-1, 0}, {1, 0}, {2, 0}}},
     {3, {{0, 1}, {0, -1}, {0, -2}}},
     {3, {{-1, 0}, {1, 0}, {2, 0}}}},
    {{2, {{-1, -1}, {0, -1}}},                    // 2 S
     {2, {{0, 1}, {1, -1}}},
     {2, {{-1, -1}, {0, -1}}},
     {2, {{0, 1}, {1, -1}}}},
    {{2, {{-1, 1}, {1, 0}}},                      // 3 Z
     {2, {{-1, 0}, {-1, -1}}},
     {2, {{-1, 1}, {1, 0}}},
     {2, {{-1, 0}, {-1, -1}}}},
    {{3, {{-1, -1}, {-1, 0}, {1, 0}}},            // 4 L
     {3, {{-1, 1}, {0, 1}, {0, -1}}},
     {3, {{-1, 0}, {1, 0}, {1, 1}}},
     {3, {{0, 1}, {0, -1}, {1, -1}}}},
    {{3, {{-1, 1}, {-1, 0}, {1, 0}}},             // 5 J
     {3, {{0, 1}, {1, 1}, {0, -1}}},
     {3, {{-1, 0}, {1, 0}, {1, -1}}},
     {3, {{0, 1}, {0, -1}, {-1, -1}}}},
    {{0, {}}, {0, {}}, {0, {}}, {0, {}}},         // 6 O: the same cells in every orientation
};

// By the current orientation: where a turn would take an added cell through
// a side wall or the floor. The top of the well is not a bound.
const TurnBoundary TurnBoundaries[KindCount][OrientationCount] = {
    {{Any, AnyMax, 2}, {2, AnyMax, Any}, {Any, AnyMax, Any}, {Any, 9, Any}},   // 0 T
    {{Any, AnyMax, 3}, {2, 8, Any}, {Any, AnyMax, 3}, {2, 8, Any}},            // 1 I
    {{2, AnyMax, Any}, {Any, AnyMax, Any}, {2, AnyMax, Any}, {Any, AnyMax, Any}},  // 2 S
    {{Any, 9, Any}, {Any, AnyMax, 2}, {Any, 9, Any}, {Any, AnyMax, 2}},        // 3 Z
    {{2, AnyMax, Any}, {Any, AnyMax, Any}, {Any, 9, Any}, {Any, AnyMax, 2}},   // 4 L
    {{Any, 9, Any}, {Any, AnyMax, 2}, {2, AnyMax, Any}, {Any, AnyMax, Any}},   // 5 J
    {{Any, AnyMax, Any}, {Any, AnyMax, Any}, {Any, AnyMax, Any}, {Any, AnyMax, Any}},  // 6 O
};

// Offsets from the standing row S: for every column the piece covers, the
// cell just below its lowest cell there.
const ExaminedCells FallCells[KindCount][OrientationCount] = {
    {{3, {{-1, -1}, {0, -1}, {1, -1}}},           // 0 T
     {2, {{0, -2}, {1, -1}}},
     {3, {{-1, -1}, {0, -2}, {1, -1}}},
     {2, {{-1, -1}, {0, -2}}}},
    {{4, {{-1, -1}, {0, -1}, {1, -1}, {2, -1}}},  // 1 I
     {1, {{0, -3}}},
     {4, {{-1, -1}, {0, -1}, {1, -1}, {2, -1}}},
     {1, {{0, -3}}}},
    {{2, {{0, -1}, {1, -2}}},                     // 2 S
     {3, {{-1, -2}, {0, -2}, {1, -1}}},
     {2, {{0, -1}, {1, -2}}},
     {3, {{-1, -2}, {0, -2}, {1, -1}}}},
    {{2, {{-1, -2}, {0, -1}}},                    // 3 Z
     {3, {{-1, 0}, {0, -1}, {1, -1}}},
     {2, {{-1, -2}, {0, -1}}},
     {3, {{-1, 0}, {0, -1}, {1, -1}}}},
    {{2, {{0, -2}, {1, -2}}},                     // 4 L
     {3, {{-1, -2}, {0, -1}, {1, -1}}},
     {2, {{-1, 0}, {0, -2}}},
     {3, {{-1, -1}, {0, -1}, {1, -1}}}},
    {{2, {{-1, -2}, {0, -2}}},                    // 5 J
     {3, {{-1, -1}, {0, -1}, {1, -1}}},
     {2, {{0, -2}, {1, 0}}},
     {3, {{-1, -1}, {0, -1}, {1, -2}}}},
    {{2, {{0, -2}, {1, -2}}},                     // 6 O
     {2, {{0, -2}, {1, -2}}},
     {2, {{0, -2}, {1, -2}}},
     {2, {{0, -2}, {1, -2}}}},
};

// The lowest standing row at which the piece's lowest cell is in row 2 or
// higher, so that the cells below it lie in the well; below it nothing is
// examined (the floor is the callers' bound).
const int FallLowestStandingRow[KindCount][OrientationCount] = {
    {2, 3, 3, 3},  // 0 T
    {2, 4, 2, 4},  // 1 I
    {3, 3, 3, 3},  // 2 S
    {3, 2, 3, 2},  // 3 Z
    {3, 3, 3, 2},  // 4 L
    {3, 2, 3, 3},  // 5 J
    {3, 3, 3, 3},  // 6 O
};

namespace {

bool ValidPiece() {
    return CurrentKind >= 0 && CurrentKind < KindCount && CurrentOrientation >= 0 &&
           CurrentOrientation < OrientationCount;
}

bool AnyBlock(const ExaminedCells& examined, int column, int row) {
    for (int i = 0; i < examined.count; ++i)
        if (IsBlock(column + examined.cells[i].dx, row + examined.cells[i].dy)) return true;
    return false;
}

}  // namespace

bool CanShiftLeft(int column, int row) {
    if (!ValidPiece()) return true;
    // Touching the left wall: nothing to examine; MoveLeft's guard refuses.
    if (column - ShapeReach[CurrentKind][CurrentOrientation].left <= 1) return true;
    return !AnyBlock(ShiftLeftCells[CurrentKind][CurrentOrientation], column, row);
}

bool CanShiftRight(int column, int row) {
    if (!ValidPiece()) return true;
    if (column + ShapeReach[CurrentKind][CurrentOrientation].right >= WellWidth) return true;
    return !AnyBlock(ShiftRightCells[CurrentKind][CurrentOrientation], column, row);
}

bool CanRotate(int column, int row) {
    if (!ValidPiece()) return true;
    const TurnBoundary& b = TurnBoundaries[CurrentKind][CurrentOrientation];
    if (column < b.minColumn || column > b.maxColumn || row < b.minRow) return false;
    return !AnyBlock(TurnCells[CurrentKind][CurrentOrientation], column, row);
}

bool CanFall(int column, int row, bool dropping) {
    if (!ValidPiece()) return true;
    // The row the piece stands in before the move; while dropping, the T has
    // already been written one row lower.
    const int standing = (CurrentKind == 0 && dropping) ? row : row + 1;
    // The test row, which sets the landing award and the game over test.
    const int testRow = (CurrentKind == 6) ? standing - 1 : standing;
    if (standing >= FallLowestStandingRow[CurrentKind][CurrentOrientation] &&
        AnyBlock(FallCells[CurrentKind][CurrentOrientation], column, standing))
        PieceRow = 0;
    // The landing steps look at PieceRow itself, whatever made it 0.
    if (PieceRow != 0) return true;
    PieceStandingRow = 0;
    if (testRow > WellHeight - 1) NewGame(true);
    PlayCue(CueLanding);
    AddToScore(std::int64_t(testRow) * Level + 20);
    return false;
}
