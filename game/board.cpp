// board.cpp - the well: 11 columns of 28 cells, stored column after column,
// with the two cell writers that ignore cells outside their bounds, the
// clearing of the whole well and the removal of one row.
//
// Depends on: rules.h only.
// Does not: draw (the write operations of shapes.cpp redraw the well), or
// know about pieces: a falling piece's cells are ordinary blocks here.
#include "rules.h"

std::int32_t Board[BoardColumns][BoardRows] = {};

namespace {

constexpr int SetRowLimit = WellHeight;  // SetCell: rows 1..20
constexpr int ClearRowLimit = 24;        // ClearCell: rows 1..24

bool InWellColumns(int column) { return column >= 1 && column <= WellWidth; }

}  // namespace

void SetCell(int column, int row) {
    if (InWellColumns(column) && row >= 1 && row <= SetRowLimit) Board[column][row] = 1;
}

void ClearCell(int column, int row) {
    if (InWellColumns(column) && row >= 1 && row <= ClearRowLimit) Board[column][row] = 0;
}

void ClearBoard() {
    for (int row = 1; row <= ClearRowLimit; ++row)
        for (int column = 1; column <= WellWidth; ++column) ClearCell(column, row);
}

void RemoveRow(int row) {
    if (row < 1 || row > WellHeight) return;
    // Bottom upwards: every source row is read before it is overwritten.
    // Row 20 takes row 21, which is always empty.
    for (int q = row; q <= WellHeight; ++q)
        for (int column = 0; column < BoardColumns; ++column) Board[column][q] = Board[column][q + 1];
}

bool IsBlock(int column, int row) {
    return InWellColumns(column) && row >= 1 && row <= WellHeight && Board[column][row] == 1;
}
