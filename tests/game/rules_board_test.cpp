// Tests of the well's cells: the bounds of the two cell writers, clearing,
// and the removal of a row.
#include <gtest/gtest.h>

#include "game_session.h"

using testsupport::Blocks;
using testsupport::CellSet;

namespace {

TEST(RulesBoard, CellsAreStoredColumnAfterColumn) {
    testsupport::ResetRules();
    SetCell(3, 7);
    const std::int32_t* flat = &Board[0][0];
    // Column 3 starts at 3 * 28 = 84, so row 7 of it is flat element 91. An array laid out row
    // after row would fail here.
    EXPECT_EQ(flat[3 * 28 + 7], 1);
    EXPECT_EQ(sizeof Board, 11u * 28u * 4u);
}

TEST(RulesBoard, WritersKeepToTheirBounds) {
    // The two writers have different upper bounds: at row 21 or 24 SetCell writes nothing while
    // ClearCell still empties the cell, and from row 25 both ignore the call.
    struct Case {
        int column, row;
        bool set, cleared;  // SetCell writes it; ClearCell empties it
    } cases[] = {
        {1, 1, true, true},    {10, 20, true, true},   {5, 21, false, true}, {5, 24, false, true},
        {5, 25, false, false}, {0, 5, false, false},   {11, 5, false, false}, {5, 0, false, false},
        {5, -1, false, false}, {-3, 2, false, false},  {1000, 1000, false, false},
    };
    for (const Case& c : cases) {
        testsupport::ResetRules();
        SetCell(c.column, c.row);
        EXPECT_EQ(Blocks().size(), c.set ? 1u : 0u) << c.column << "," << c.row;
        // ClearCell: put a 1 there directly where the storage has the cell.
        if (c.column >= 0 && c.column < 11 && c.row >= 0 && c.row < 28) {
            // SetCell would refuse some of these cells, and on a cell already 0 a working
            // ClearCell could not be told from an ignored call.
            Board[c.column][c.row] = 1;
            ClearCell(c.column, c.row);
            EXPECT_EQ(Board[c.column][c.row], c.cleared ? 0 : 1) << c.column << "," << c.row;
        } else {
            ClearCell(c.column, c.row);  // far outside: ignored, no write out of the array
        }
    }
}

TEST(RulesBoard, ReadsOutsideTheWellAreEmpty) {
    testsupport::ResetRules();
    // Written past SetCell's bounds, so these cells really hold 1 and IsBlock has to reject them
    // by position, not by content.
    Board[0][5] = 1;
    Board[5][0] = 1;
    Board[5][22] = 1;
    for (auto [c, r] : CellSet{{0, 5}, {5, 0}, {5, 22}, {5, -3}, {11, 1}, {-1, 1}})
        EXPECT_FALSE(IsBlock(c, r)) << c << "," << r;
    SetCell(4, 4);
    EXPECT_TRUE(IsBlock(4, 4));
}

TEST(RulesBoard, ClearBoardEmptiesTheWellAndRowsAboveIt) {
    testsupport::ResetRules();
    // Direct writes, because SetCell stops at row 20 and rows 21 to 24 must be filled too.
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 24; ++r) Board[c][r] = 1;
    ClearBoard();
    EXPECT_TRUE(Blocks().empty());
}

TEST(RulesBoard, RemoveRowMovesTheRowsAboveDown) {
    testsupport::ResetRules();
    testsupport::SetBlocks({{1, 1}, {2, 2}, {3, 3}, {4, 20}});
    // (2, 2) goes with its row, (3, 3) drops to (3, 2) and (4, 20) to (4, 19), while (1, 1) lies
    // below and stays.
    RemoveRow(2);
    EXPECT_EQ(Blocks(), (CellSet{{1, 1}, {3, 2}, {4, 19}}));
}

TEST(RulesBoard, RemoveRowOfTheTopRowEmptiesIt) {
    testsupport::ResetRules();
    testsupport::SetBlocks({{1, 19}, {2, 20}, {10, 20}});
    RemoveRow(20);
    EXPECT_EQ(Blocks(), (CellSet{{1, 19}}));
}

TEST(RulesBoard, RemoveRowOneOfAFullWell) {
    testsupport::ResetRules();
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 20; ++r) SetCell(c, r);
    // Every row is full, yet one call takes out one row: rows 2 to 20 move to 1 to 19 and only row
    // 20 is left empty.
    RemoveRow(1);
    for (int c = 1; c <= 10; ++c) {
        for (int r = 1; r <= 19; ++r) EXPECT_EQ(Board[c][r], 1);
        EXPECT_EQ(Board[c][20], 0);
    }
}

}  // namespace
