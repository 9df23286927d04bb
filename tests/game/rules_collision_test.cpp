// Tests of the four collision tests: for every kind and orientation, which
// cells each test examines (each one alone must block, no other may), the
// wall, floor and boundary conditions, and the landing that CanFall carries
// out. The expected cells are derived from the shape table by the rule each
// test follows, and the test tables are checked against the same rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>

#include "game_session.h"

using testsupport::CellSet;
using testsupport::PieceCells;

namespace {

using Offsets = std::set<std::pair<int, int>>;

Offsets Cells(int k, int o) { return PieceCells(k, o, 0, 0); }

Offsets TableCells(const ExaminedCells& e) {
    Offsets s;
    for (int i = 0; i < e.count; ++i) s.insert({e.cells[i].dx, e.cells[i].dy});
    return s;
}

// For every row the piece covers, the cell beyond its outermost cell there.
Offsets SidewaysRule(int k, int o, int direction) {
    std::map<int, int> outer;  // dy -> outermost dx
    for (auto [dx, dy] : Cells(k, o)) {
        auto it = outer.find(dy);
        if (it == outer.end()) outer[dy] = dx;
        else it->second = direction < 0 ? std::min(it->second, dx) : std::max(it->second, dx);
    }
    Offsets s;
    for (auto [dy, dx] : outer) s.insert({dx + direction, dy});
    return s;
}

// The cells the next orientation adds.
Offsets TurnRule(int k, int o) {
    Offsets next = Cells(k, (o + 1) % 4), current = Cells(k, o), s;
    for (const auto& c : next)
        if (!current.count(c)) s.insert(c);
    return s;
}

// For every column the piece covers, the cell below its lowest cell there.
Offsets FallRule(int k, int o) {
    std::map<int, int> lowest;  // dx -> lowest dy
    for (auto [dx, dy] : Cells(k, o)) {
        auto it = lowest.find(dx);
        if (it == lowest.end()) lowest[dx] = dy;
        else it->second = std::min(it->second, dy);
    }
    Offsets s;
    for (auto [dx, dy] : lowest) s.insert({dx, dy - 1});
    return s;
}

int LowestDy(int k, int o) {
    int m = 0;
    for (auto [dx, dy] : Cells(k, o)) m = std::min(m, dy);
    return m;
}

void Piece(int k, int o) {
    testsupport::ResetRules();
    SoundOn = false;
    CurrentKind = k;
    CurrentOrientation = o;
    PieceRow = 9;  // not a landing mark
}

std::string Name(int k, int o) { return "kind " + std::to_string(k) + " orientation " + std::to_string(o); }

TEST(RulesCollision, TablesFollowTheShapeTable) {
    for (int k = 0; k < KindCount; ++k)
        for (int o = 0; o < OrientationCount; ++o) {
            SCOPED_TRACE(Name(k, o));
            EXPECT_EQ(TableCells(ShiftLeftCells[k][o]), SidewaysRule(k, o, -1));
            EXPECT_EQ(TableCells(ShiftRightCells[k][o]), SidewaysRule(k, o, +1));
            EXPECT_EQ(TableCells(TurnCells[k][o]), TurnRule(k, o));
            EXPECT_EQ(TableCells(FallCells[k][o]), FallRule(k, o));
            EXPECT_EQ(FallLowestStandingRow[k][o], 2 - LowestDy(k, o));
        }
}

// Every cell around the piece at (5, 10) that is not one of its own, each
// alone on the board: the test fails exactly for the expected cells.
template <typename Test>
void ExpectExaminedCells(int k, int o, const Offsets& expected, Test test) {
    const Offsets own = Cells(k, o);
    for (int dx = -4; dx <= 4; ++dx)
        for (int dy = -4; dy <= 4; ++dy) {
            if (own.count({dx, dy})) continue;
            Piece(k, o);
            SetCell(5 + dx, 10 + dy);
            const bool blocked = !test();
            EXPECT_EQ(blocked, expected.count({dx, dy}) == 1) << Name(k, o) << " block at " << dx << "," << dy;
        }
}

TEST(RulesCollision, EveryRowOfTheSidewaysTable) {
    for (int k = 0; k < KindCount; ++k)
        for (int o = 0; o < OrientationCount; ++o) {
            ExpectExaminedCells(k, o, SidewaysRule(k, o, -1), [] { return CanShiftLeft(5, 10); });
            ExpectExaminedCells(k, o, SidewaysRule(k, o, +1), [] { return CanShiftRight(5, 10); });
        }
}

// Fills the whole well except the piece's own cells.
void FillAround(int k, int o, int column, int row) {
    const CellSet own = PieceCells(k, o, column, row);
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 20; ++r)
            if (!own.count({c, r})) SetCell(c, r);
}

TEST(RulesCollision, SidewaysTestsAtTheWallsExamineNothing) {
    for (int k = 0; k < KindCount; ++k)
        for (int o = 0; o < OrientationCount; ++o) {
            const Reach r = ReachOf(k, o);
            for (int column = 1; column <= 10; ++column) {
                Piece(k, o);
                FillAround(k, o, column, 10);
                EXPECT_EQ(CanShiftLeft(column, 10), column - r.left <= 1) << Name(k, o) << " column " << column;
                EXPECT_EQ(CanShiftRight(column, 10), column + r.right >= 10) << Name(k, o) << " column " << column;
            }
        }
}

TEST(RulesCollision, SidewaysEdgeCases) {
    Piece(0, 0);
    SetCell(1, 11);
    EXPECT_TRUE(CanShiftLeft(2, 10));  // touching the wall

    for (int dy : {1, 0, -1, -2}) {
        Piece(1, 1);
        SetCell(6, 10 + dy);
        EXPECT_FALSE(CanShiftRight(5, 10)) << dy;
    }
    Piece(1, 0);
    SetCell(8, 10);
    EXPECT_FALSE(CanShiftRight(5, 10));
    Piece(1, 0);
    FillAround(1, 0, 8, 10);
    EXPECT_TRUE(CanShiftRight(8, 10));

    for (int dy : {1, 0}) {
        Piece(4, 3);
        SetCell(7, 10 + dy);
        EXPECT_FALSE(CanShiftRight(5, 10)) << dy;
    }
}

TEST(RulesCollision, EveryRowOfTheTurningTable) {
    for (int k = 0; k < KindCount; ++k)
        for (int o = 0; o < OrientationCount; ++o)
            ExpectExaminedCells(k, o, TurnRule(k, o), [] { return CanRotate(5, 10); });
}

TEST(RulesCollision, TurnsAreRefusedWhereAnAddedCellWouldLeaveTheWell) {
    // For a piece inside the well, on an empty board: refused exactly where a
    // cell the turn adds lies beyond a side wall or below the floor; the top
    // of the well is no bound.
    for (int k = 0; k < KindCount; ++k)
        for (int o = 0; o < OrientationCount; ++o)
            for (int column = 1; column <= 10; ++column)
                for (int row = 1; row <= 24; ++row) {
                    bool inside = true;
                    for (auto [c, r] : PieceCells(k, o, column, row)) inside &= c >= 1 && c <= 10 && r >= 1;
                    if (!inside) continue;
                    bool leaves = false;
                    for (auto [dx, dy] : TurnRule(k, o)) {
                        const int c = column + dx, r = row + dy;
                        leaves |= c < 1 || c > 10 || r < 1;
                    }
                    Piece(k, o);
                    EXPECT_EQ(CanRotate(column, row), !leaves) << Name(k, o) << " at " << column << "," << row;
                }
}

TEST(RulesCollision, TurningEdgeCases) {
    Piece(6, 2);
    FillAround(6, 2, 5, 10);
    EXPECT_TRUE(CanRotate(5, 10));  // the O on any board

    for (int row : {1, 2}) {
        Piece(1, 0);
        EXPECT_FALSE(CanRotate(5, row)) << row;
    }
    for (int column : {1, 9, 10}) {
        Piece(1, 1);
        EXPECT_FALSE(CanRotate(column, 10)) << column;
    }
    Piece(0, 0);
    EXPECT_FALSE(CanRotate(5, 1));
    Piece(0, 0);
    FillAround(0, 0, 5, 2);
    Board[5][1] = 0;
    EXPECT_TRUE(CanRotate(5, 2));  // only (5, 1) matters
    SetCell(5, 1);
    EXPECT_FALSE(CanRotate(5, 2));

    for (auto [c, r] : CellSet{{4, 9}, {4, 10}, {6, 10}}) {
        Piece(4, 0);
        SetCell(c, r);
        EXPECT_FALSE(CanRotate(5, 10)) << c << "," << r;
    }
    Piece(0, 2);
    FillAround(0, 2, 5, 20);
    EXPECT_TRUE(CanRotate(5, 20));  // its only examined cell is (5, 21)
}

TEST(RulesCollision, EveryRowOfTheFallingTable) {
    // Standing rows 1..19 (test rows below the game-over line). A block alone
    // at each cell around the piece: a landing exactly at the expected cells,
    // and only while the piece's lowest cell is in row 2 or higher.
    for (int k = 0; k < KindCount; ++k)
        for (int o = 0; o < OrientationCount; ++o)
            for (int standing = 1; standing <= 19; ++standing) {
                const Offsets expected = FallRule(k, o);
                const Offsets own = Cells(k, o);
                const bool examined = standing + LowestDy(k, o) >= 2;
                for (int dx = -3; dx <= 3; ++dx)
                    for (int dy = -4; dy <= 2; ++dy) {
                        if (own.count({dx, dy})) continue;
                        Piece(k, o);
                        SetCell(5 + dx, standing + dy);
                        const bool landed = !CanFall(5, standing - 1, false);
                        const bool want = examined && expected.count({dx, dy});
                        ASSERT_EQ(landed, want) << Name(k, o) << " standing " << standing << " block " << dx << ","
                                                << dy;
                        EXPECT_EQ(PieceRow, want ? 0 : 9);
                    }
            }
}

TEST(RulesCollision, TheTWhileDroppingStandsInTheRowItIsGiven) {
    Piece(0, 0);
    SetCell(5, 9);
    EXPECT_TRUE(CanFall(5, 10, false));  // standing in row 11: (5, 9) is not below it
    EXPECT_FALSE(CanFall(5, 10, true));  // standing in row 10
    Piece(1, 0);
    SetCell(5, 9);
    EXPECT_TRUE(CanFall(5, 10, true));  // other kinds stand one row higher also while dropping
}

TEST(RulesCollision, LandingAwardByTestRow) {
    struct Case {
        int kind, row, level;
        int award;
    } cases[] = {
        {2, 6, 3, 41},   // test row 7 at level 3: 7 x 3 + 20
        {6, 7, 3, 41},   // the O: test row one below its standing row 8
        {4, 6, 0, 20},   // level 0: always 20
        {1, 17, 0, 20},
        {3, 18, 10, 210},
    };
    for (const Case& c : cases) {
        Piece(c.kind, 0);
        Level = c.level;
        Score = 100;
        for (auto [dx, dy] : FallRule(c.kind, 0)) SetCell(5 + dx, c.row + 1 + dy);
        EXPECT_FALSE(CanFall(5, c.row, false));
        EXPECT_EQ(Score, 100 + c.award) << c.kind;
        EXPECT_EQ(PieceRow, 0);
    }
}

TEST(RulesCollision, ALandingMarkAlreadySetGivesTheLandingSteps) {
    struct Case {
        int kind;
        bool dropping;
        int award;  // at level 4
    } cases[] = {
        {1, true, 4 + 20}, {2, true, 4 + 20}, {5, false, 4 + 20}, {0, true, 20}, {0, false, 4 + 20},
    };
    for (const Case& c : cases) {
        Piece(c.kind, 0);
        Level = 4;
        PieceRow = 0;
        PieceStandingRow = 3;
        EXPECT_FALSE(CanFall(5, 0, c.dropping)) << c.kind;
        EXPECT_EQ(Score, c.award) << c.kind;
        EXPECT_EQ(PieceStandingRow, 0);  // at rest now
    }
}

TEST(RulesCollision, TheFloorIsNotReported) {
    for (int k = 0; k < KindCount; ++k)
        for (int o = 0; o < OrientationCount; ++o) {
            // Lowest cell in row 1: nothing below it is examined.
            const int standing = 1 - LowestDy(k, o);
            Piece(k, o);
            EXPECT_TRUE(CanFall(5, standing - 1, false)) << Name(k, o);
            EXPECT_EQ(Score, 0);
        }
}

TEST(RulesCollision, ScoreSaturatesAtTheIntMaximum) {
    Piece(1, 0);
    Score = INT_MAX - 5;
    Level = INT_MAX / 10;
    SetCell(5, 10);
    EXPECT_FALSE(CanFall(5, 10, false));
    EXPECT_EQ(Score, INT_MAX);
}

}  // namespace
