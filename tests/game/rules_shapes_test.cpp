// Tests of the piece catalogue: every row of the shape table against its
// picture, the reach values, the spawn column corrections and the three
// write operations of each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_session.h"

using testsupport::Blocks;
using testsupport::CellSet;
using testsupport::PieceCells;

namespace {

// Cells of a picture: rows from top to bottom separated by " / ", R the
// reference cell, X another cell.
CellSet CellsOfPicture(const std::string& picture) {
    // Splits the picture at the slashes and drops the spaces; dots stay, since they keep the
    // columns aligned.
    std::vector<std::string> rows;
    std::string row;
    for (char ch : picture) {
        if (ch == '/') {
            rows.push_back(row);
            row.clear();
        } else if (ch != ' ') {
            row += ch;
        }
    }
    // No slash follows the last row, so it is added after the loop.
    rows.push_back(row);
    // The reference cell is found in a pass of its own, because cells that come before it in the
    // picture need its position too.
    int refRow = -1, refColumn = -1;
    for (int i = 0; i < int(rows.size()); ++i)
        for (int j = 0; j < int(rows[i].size()); ++j)
            if (rows[i][j] == 'R') refRow = i, refColumn = j;
    CellSet cells;
    for (int i = 0; i < int(rows.size()); ++i)
        for (int j = 0; j < int(rows[i].size()); ++j)
            if (rows[i][j] == 'R' || rows[i][j] == 'X') cells.insert({j - refColumn, refRow - i});
    // Picture rows count downwards and well rows upwards, hence refRow - i. In "X. / RX / X." the
    // R is at row 1, column 0, so the cells become (0, 1), (0, 0), (1, 0) and (0, -1).
    return cells;
}

// One picture with its reach, shared by all the orientations listed, since some kinds look the
// same after a half turn or after any turn.
struct ShapeRow {
    int kind;
    std::vector<int> orientations;
    const char* picture;
    Reach reach;
};

// The reach is given as left, right, bottom, counted from the reference cell. For kind 0 in
// orientations 1 to 3 the bottom value is 2 although the picture goes only one row below R.
const ShapeRow ShapeTable[] = {
    {0, {0}, ".X. / XRX", {1, 1, 0}},
    {0, {1}, "X. / RX / X.", {0, 1, 2}},
    {0, {2}, "XRX / .X.", {1, 1, 2}},
    {0, {3}, ".X / XR / .X", {1, 0, 2}},
    {6, {0, 1, 2, 3}, "RX / XX", {0, 1, 1}},
    {1, {0, 2}, "XRXX", {1, 2, 0}},
    {1, {1, 3}, "X / R / X / X", {0, 0, 2}},
    {2, {0, 2}, "X. / RX / .X", {0, 1, 1}},
    {2, {1, 3}, ".RX / XX.", {1, 1, 1}},
    {3, {0, 2}, ".X / XR / X.", {1, 0, 1}},
    {3, {1, 3}, "XX. / .RX", {1, 1, 0}},
    {4, {0}, "X. / R. / XX", {0, 1, 1}},
    {4, {1}, "XRX / X..", {1, 1, 1}},
    {4, {2}, "XX / .R / .X", {1, 0, 1}},
    {4, {3}, "..X / XRX", {1, 1, 0}},
    {5, {0}, ".X / .R / XX", {1, 0, 1}},
    {5, {1}, "X.. / XRX", {1, 1, 0}},
    {5, {2}, "XX / R. / X.", {0, 1, 1}},
    {5, {3}, "XRX / ..X", {1, 1, 1}},
};

TEST(RulesShapes, EveryRowOfTheShapeTable) {
    int covered = 0;
    for (const ShapeRow& row : ShapeTable) {
        for (int o : row.orientations) {
            ++covered;
            SCOPED_TRACE("kind " + std::to_string(row.kind) + " orientation " + std::to_string(o));
            EXPECT_EQ(PieceCells(row.kind, o, 0, 0), CellsOfPicture(row.picture));
            // The set merges equal cells, so a size of four shows that no offset is repeated.
            EXPECT_EQ(PieceCells(row.kind, o, 0, 0).size(), 4u);  // four distinct cells
            testsupport::ResetRules();
            CurrentKind = row.kind;
            CurrentOrientation = o;
            UpdateReach();
            EXPECT_EQ(LeftReach, row.reach.left);
            EXPECT_EQ(RightReach, row.reach.right);
            EXPECT_EQ(BottomReach, row.reach.bottom);
        }
    }
    // Seven kinds in four orientations make 28 checks; an orientation left out of the table lowers
    // the count.
    EXPECT_EQ(covered, 7 * 4);
}

// Derives the reach from the cell offsets. The extremes start at 0, the reference cell itself, so
// no reach is negative. Kind 0 in orientation 1 has its lowest offset at -1, and with the extra
// row its bottom reach is 2.
TEST(RulesShapes, ReachIsTheShapesExtentExceptTheTsBottom) {
    for (int k = 0; k < KindCount; ++k)
        for (int o = 0; o < OrientationCount; ++o) {
            int minX = 0, maxX = 0, minY = 0;
            for (const CellOffset& c : ShapeCells[k][o]) {
                minX = std::min(minX, c.dx);
                maxX = std::max(maxX, c.dx);
                minY = std::min(minY, c.dy);
            }
            const Reach r = ReachOf(k, o);
            EXPECT_EQ(r.left, -minX) << k << "/" << o;
            EXPECT_EQ(r.right, maxX) << k << "/" << o;
            const int extraRow = (k == 0 && o != 0) ? 1 : 0;
            EXPECT_EQ(r.bottom, -minY + extraRow) << k << "/" << o;
        }
}

// Kind 7 is one past the last kind, so the reach keeps the values it had after the reset.
TEST(RulesShapes, UpdateReachIgnoresAKindOutsideTheCatalogue) {
    testsupport::ResetRules();
    CurrentKind = 7;
    UpdateReach();
    EXPECT_EQ(LeftReach, 1);
    EXPECT_EQ(RightReach, 1);
    EXPECT_EQ(BottomReach, 0);
}

TEST(RulesShapes, FitSpawnColumnMovesPiecesInward) {
    // For each kind: the column each drawn column 1..10 becomes.
    const int expected[KindCount][10] = {
        {2, 2, 3, 4, 5, 6, 7, 8, 9, 9},  // T: 1 -> 2, 10 -> 9
        {2, 2, 3, 4, 5, 6, 7, 8, 8, 8},  // I: 1 -> 2, 9 -> 8, 10 -> 8
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 9},  // S: 10 -> 9
        {2, 2, 3, 4, 5, 6, 7, 8, 9, 10}, // Z: 1 -> 2
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 9},  // L: 10 -> 9
        {2, 2, 3, 4, 5, 6, 7, 8, 9, 10}, // J: 1 -> 2
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 9},  // O: 10 -> 9
    };
    for (int k = 0; k < KindCount; ++k)
        for (int column = 1; column <= 10; ++column) {
            testsupport::ResetRules();
            // The reach variables still describe another piece: not used.
            LeftReach = 0;
            // With both reaches at 0 a correction based on them would move nothing; column 1
            // becoming 2 for kind 0 shows that the limits come from the kind's own shape.
            RightReach = 0;
            CurrentKind = k;
            CurrentOrientation = 0;
            PieceColumn = column;
            FitSpawnColumn();
            EXPECT_EQ(PieceColumn, expected[k][column - 1]) << "kind " << k << " column " << column;
        }
}

// Compares addresses, so the result must point into PieceWriters itself. A kind on either side of
// the range gives null, not an address outside the table.
TEST(RulesShapes, DispatchFindsEachKindsWriter) {
    for (int k = 0; k < KindCount; ++k) EXPECT_EQ(WriterOf(k), &PieceWriters[k]);
    EXPECT_EQ(WriterOf(-1), nullptr);
    EXPECT_EQ(WriterOf(7), nullptr);
}

// Each operation is given the new position and works out the old one itself. The well is therefore
// first filled with the placement the piece is supposed to come from, and afterwards must hold
// exactly the new one.
TEST(RulesShapes, EachKindsWritersUseThatKindsShape) {
    for (int k = 0; k < KindCount; ++k)
        for (int o = 0; o < OrientationCount; ++o) {
            SCOPED_TRACE(std::to_string(k) + "/" + std::to_string(o));
            const CellSet now = PieceCells(k, o, 5, 10);

            testsupport::ResetRules();
            // PlacePiece assumes a fall of one row, so the piece starts in row 11 to arrive in row
            // 10.
            testsupport::SetBlocks(PieceCells(k, o, 5, 11));
            PieceWriters[k].PlacePiece(5, 10, o);
            EXPECT_EQ(Blocks(), now);

            testsupport::ResetRules();
            // The orientation passed is the new one; (o + 3) % 4 is the one before it, so
            // orientation 0 is reached from 3.
            testsupport::SetBlocks(PieceCells(k, (o + 3) % 4, 5, 10));
            PieceWriters[k].TurnPiece(5, 10, o);
            EXPECT_EQ(Blocks(), now);
            testsupport::SetBlocks({{1, 1}});  // a turn clears only cells of the old placement
            PieceWriters[k].TurnPiece(5, 10, (o + 1) % 4);
            EXPECT_EQ(Blocks(), testsupport::Union(PieceCells(k, (o + 1) % 4, 5, 10), {{1, 1}}));

            testsupport::ResetRules();
            // The column passed is the destination: a shift left to column 5 starts from 6, and
            // the shift right below starts from 4.
            testsupport::SetBlocks(PieceCells(k, o, 6, 10));
            PieceWriters[k].ShiftPiece(5, 10, o, 'l');
            EXPECT_EQ(Blocks(), now);

            testsupport::ResetRules();
            testsupport::SetBlocks(PieceCells(k, o, 4, 10));
            PieceWriters[k].ShiftPiece(5, 10, o, 'r');
            EXPECT_EQ(Blocks(), now);
        }
}

TEST(RulesShapes, PlacePieceOfTheL) {
    testsupport::ResetRules();
    // The L at (5, 11), and blocks where the operation clears and sets.
    testsupport::SetBlocks({{5, 12}, {5, 11}, {5, 10}, {6, 10}, {1, 1}});
    // Clears only what the new placement does not cover again, (5, 12) and (6, 10), and sets (5,
    // 9) and (6, 9).
    PieceWriters[4].PlacePiece(5, 10, 0);
    EXPECT_EQ(Blocks(), (CellSet{{5, 11}, {5, 10}, {5, 9}, {6, 9}, {1, 1}}));
}

// The writers clear and set fixed cells without checking whose blocks they hold. Whether the
// target is free has to be settled before the call, or other blocks are erased or merged with the
// piece.
TEST(RulesShapes, WriteOperationsDoNotLookAtCells) {
    testsupport::ResetRules();
    // Nothing of the L stands there: (5, 12) and (6, 10) are other blocks,
    // and (5, 9) already holds one.
    testsupport::SetBlocks({{5, 12}, {6, 10}, {5, 9}});
    PieceWriters[4].PlacePiece(5, 10, 0);
    EXPECT_EQ(Blocks(), (CellSet{{5, 11}, {5, 10}, {5, 9}, {6, 9}}));
}

TEST(RulesShapes, TurnPieceOfTheS) {
    testsupport::ResetRules();
    testsupport::SetBlocks(PieceCells(2, 0, 5, 10));  // (5,11) (5,10) (6,10) (6,9)
    testsupport::SetBlocks({{3, 3}});
    // (5, 10) and (6, 10) belong to both orientations and stay; (5, 11) and (6, 9) are cleared,
    // (4, 9) and (5, 9) are set.
    PieceWriters[2].TurnPiece(5, 10, 1);
    EXPECT_EQ(Blocks(), (CellSet{{5, 10}, {6, 10}, {4, 9}, {5, 9}, {3, 3}}));
}

TEST(RulesShapes, ShiftPieceOfTheI) {
    // The bottom row, one in the middle and the top row.
    for (int row : {1, 12, 20}) {
        testsupport::ResetRules();
        testsupport::SetBlocks({{4, row}, {5, row}, {6, row}, {7, row}, {8, row}, {2, row}});
        PieceWriters[1].ShiftPiece(4, row, 0, 'l');
        // Only (7, row) is cleared; (2, row) and (8, row) are left alone.
        EXPECT_EQ(Blocks(), (CellSet{{2, row}, {3, row}, {4, row}, {5, row}, {6, row}, {8, row}}));
    }
}

// Row 20 is the top of the well, so a cell one row above the reference cell falls in row 21 and
// must be skipped.
TEST(RulesShapes, PlacePieceAtTheTopLeavesRowsAboveTheWellUnwritten) {
    for (int k = 0; k < KindCount; ++k) {
        testsupport::ResetRules();
        PieceWriters[k].PlacePiece(5, 20, 0);
        EXPECT_EQ(Blocks(), testsupport::VisibleCells(PieceCells(k, 0, 5, 20))) << k;
        // T, S, Z, L and J show three cells; I and O all four.
        const bool allFour = (k == 1 || k == 6);
        EXPECT_EQ(Blocks().size(), allFour ? 4u : 3u) << k;
    }
}

// The row passed must be one below where the piece stands. Given the row it already occupies,
// PlacePiece still clears the cells of a piece coming from row 11, here (5, 11) and (6, 11), even
// though they hold other blocks.
TEST(RulesShapes, PlacePieceWhereThePieceStandsEmptiesTheCellsAboveIt) {
    testsupport::ResetRules();
    // An O at (5, 10), with blocks just above its two columns.
    testsupport::SetBlocks(PieceCells(6, 0, 5, 10));
    testsupport::SetBlocks({{5, 11}, {6, 11}, {5, 12}});
    PieceWriters[6].PlacePiece(5, 10, 0);
    EXPECT_EQ(Blocks(), testsupport::Union(PieceCells(6, 0, 5, 10), CellSet{{5, 12}}));
}

// The four cells lie in one column, so a fall frees only the topmost, (5, 11), and adds only the
// lowest, (5, 7). The blocks in rows 12 and 13 are not touched.
TEST(RulesShapes, PlacePieceOfAnUprightIClearsOneCell) {
    testsupport::ResetRules();
    testsupport::SetBlocks({{5, 12}, {5, 11}, {5, 10}, {5, 9}, {5, 8}, {5, 13}});
    PieceWriters[1].PlacePiece(5, 9, 1);  // from (5, 10) to (5, 9)
    EXPECT_EQ(Blocks(), (CellSet{{5, 13}, {5, 12}, {5, 10}, {5, 9}, {5, 8}, {5, 7}}));
}

// No O stands in the well here, so any cell the turn wrote around (5, 10) would show up in the
// result.
TEST(RulesShapes, TurnPieceOfTheOWritesNoCell) {
    testsupport::ResetRules();
    testsupport::SetBlocks({{2, 2}, {9, 9}});
    PieceWriters[6].TurnPiece(5, 10, 1);
    EXPECT_EQ(Blocks(), (CellSet{{2, 2}, {9, 9}}));
}

}  // namespace
