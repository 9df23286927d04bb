// shapes.cpp - the seven piece kinds: the cells of each orientation and the
// reach values that bound them, the inward correction of a spawn column, and
// the three write operations (place one row lower, turn, shift) of each kind.
//
// Depends on: rules.h (the well's cell writers), screens.h (DrawBoard).
// Does not: test anything; the collision tests of collision.cpp decide
// whether a move may happen, and these operations never look at what a
// cell holds.
#include "rules.h"
#include "screens.h"

// Offsets (dx, dy) from the reference cell, dx to the right, dy upward.
const CellOffset ShapeCells[KindCount][OrientationCount][4] = {
    // 0 T:  .X. / XRX     X. / RX / X.     XRX / .X.     .X / XR / .X
    {{{-1, 0}, {0, 0}, {1, 0}, {0, 1}},
     {{0, 1}, {0, 0}, {1, 0}, {0, -1}},
     {{-1, 0}, {0, 0}, {1, 0}, {0, -1}},
     {{0, 1}, {-1, 0}, {0, 0}, {0, -1}}},
    // 1 I:  XRXX    X / R / X / X
    {{{-1, 0}, {0, 0}, {1, 0}, {2, 0}},
     {{0, 1}, {0, 0}, {0, -1}, {0, -2}},
     {{-1, 0}, {0, 0}, {1, 0}, {2, 0}},
     {{0, 1}, {0, 0}, {0, -1}, {0, -2}}},
    // 2 S:  X. / RX / .X    .RX / XX.
    {{{0, 1}, {0, 0}, {1, 0}, {1, -1}},
     {{0, 0}, {1, 0}, {-1, -1}, {0, -1}},
     {{0, 1}, {0, 0}, {1, 0}, {1, -1}},
     {{0, 0}, {1, 0}, {-1, -1}, {0, -1}}},
    // 3 Z:  .X / XR / X.    XX. / .RX
    {{{0, 1}, {-1, 0}, {0, 0}, {-1, -1}},
     {{-1, 1}, {0, 1}, {0, 0}, {1, 0}},
     {{0, 1}, {-1, 0}, {0, 0}, {-1, -1}},
     {{-1, 1}, {0, 1}, {0, 0}, {1, 0}}},
    // 4 L:  X. / R. / XX    XRX / X..    XX / .R / .X    ..X / XRX
    {{{0, 1}, {0, 0}, {0, -1}, {1, -1}},
     {{-1, 0}, {0, 0}, {1, 0}, {-1, -1}},
     {{-1, 1}, {0, 1}, {0, 0}, {0, -1}},
     {{1, 1}, {-1, 0}, {0, 0}, {1, 0}}},
    // 5 J:  .X / .R / XX    X.. / XRX    XX / R. / X.    XRX / ..X
    {{{0, 1}, {0, 0}, {-1, -1}, {0, -1}},
     {{-1, 1}, {-1, 0}, {0, 0}, {1, 0}},
     {{0, 1}, {1, 1}, {0, 0}, {0, -1}},
     {{-1, 0}, {0, 0}, {1, 0}, {1, -1}}},
    // 6 O:  RX / XX in every orientation
    {{{0, 0}, {1, 0}, {0, -1}, {1, -1}},
     {{0, 0}, {1, 0}, {0, -1}, {1, -1}},
     {{0, 0}, {1, 0}, {0, -1}, {1, -1}},
     {{0, 0}, {1, 0}, {0, -1}, {1, -1}}},
};

// Left, right, bottom. The T's bottom reach of 2 in orientations 1 to 3 is
// one more than its shape: the hard drop writes the T one row below
// PieceRow and relies on it to end with the piece's lowest cell in row 1.
const Reach ShapeReach[KindCount][OrientationCount] = {
    {{1, 1, 0}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}},  // 0 T
    {{1, 2, 0}, {0, 0, 2}, {1, 2, 0}, {0, 0, 2}},  // 1 I
    {{0, 1, 1}, {1, 1, 1}, {0, 1, 1}, {1, 1, 1}},  // 2 S
    {{1, 0, 1}, {1, 1, 0}, {1, 0, 1}, {1, 1, 0}},  // 3 Z
    {{0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {1, 1, 0}},  // 4 L
    {{1, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}},  // 5 J
    {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}},  // 6 O
};

std::int32_t CurrentKind = 0;
std::int32_t CurrentOrientation = 0;
std::int32_t NextKind = 6;
std::int32_t PieceColumn = 5;
std::int32_t PieceRow = 20;
std::int32_t LeftReach = 1, RightReach = 1, BottomReach = 0;

namespace {

bool ValidPiece(int kind, int orientation) {
    return kind >= 0 && kind < KindCount && orientation >= 0 && orientation < OrientationCount;
}

bool Covers(const CellOffset (&shape)[4], int column, int row, int atColumn, int atRow) {
    for (const CellOffset& c : shape)
        if (column + c.dx == atColumn && row + c.dy == atRow) return true;
    return false;
}

// The rule every write operation shares: clear the cells of Old that are not
// in New, set every cell of New, redraw the well.
void MovePieceCells(int kind, int oldOrientation, int oldColumn, int oldRow, int newOrientation,
                    int newColumn, int newRow) {
    const CellOffset(&oldShape)[4] = ShapeCells[kind][oldOrientation];
    const CellOffset(&newShape)[4] = ShapeCells[kind][newOrientation];
    for (const CellOffset& c : oldShape) {
        const int column = oldColumn + c.dx, row = oldRow + c.dy;
        if (!Covers(newShape, newColumn, newRow, column, row)) ClearCell(column, row);
    }
    for (const CellOffset& c : newShape) SetCell(newColumn + c.dx, newRow + c.dy);
    DrawBoard();
}

template <int Kind>
void PlaceKind(int column, int row, int orientation) {
    if (orientation < 0 || orientation >= OrientationCount) return;
    MovePieceCells(Kind, orientation, column, row + 1, orientation, column, row);
}

template <int Kind>
void TurnKind(int column, int row, int orientation) {
    if (orientation < 0 || orientation >= OrientationCount) return;
    if constexpr (Kind == 6) {
        // The O covers the same cells in every orientation: only the redraw.
        DrawBoard();
        return;
    }
    MovePieceCells(Kind, (orientation + 3) % 4, column, row, orientation, column, row);
}

template <int Kind>
void ShiftKind(int column, int row, int orientation, char direction) {
    if (orientation < 0 || orientation >= OrientationCount) return;
    int from;
    if (direction == 'l')
        from = column + 1;
    else if (direction == 'r')
        from = column - 1;
    else
        return;
    MovePieceCells(Kind, orientation, from, row, orientation, column, row);
}

template <int Kind>
constexpr PieceWriter WriterFor() {
    return {PlaceKind<Kind>, TurnKind<Kind>, ShiftKind<Kind>};
}

// The order in which the per-kind dispatch tests the kinds.
constexpr int DispatchOrder[KindCount] = {0, 6, 1, 2, 3, 4, 5};

}  // namespace

const PieceWriter PieceWriters[KindCount] = {
    WriterFor<0>(), WriterFor<1>(), WriterFor<2>(), WriterFor<3>(),
    WriterFor<4>(), WriterFor<5>(), WriterFor<6>(),
};

const PieceWriter* WriterOf(int kind) {
    for (int k : DispatchOrder)
        if (kind == k) return &PieceWriters[k];
    return nullptr;
}

Reach ReachOf(int kind, int orientation) {
    if (!ValidPiece(kind, orientation)) return {0, 0, 0};
    return ShapeReach[kind][orientation];
}

void UpdateReach() {
    if (!ValidPiece(CurrentKind, CurrentOrientation)) return;
    const Reach r = ShapeReach[CurrentKind][CurrentOrientation];
    LeftReach = r.left;
    RightReach = r.right;
    BottomReach = r.bottom;
}

void FitSpawnColumn() {
    // The new piece's own reach: the reach variables still describe the
    // previous piece at this moment.
    const Reach r = ReachOf(CurrentKind, CurrentOrientation);
    if (PieceColumn - r.left < 1) PieceColumn = 1 + r.left;
    if (PieceColumn + r.right > WellWidth) PieceColumn = WellWidth - r.right;
}
