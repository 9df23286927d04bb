// Tests of the piece motions: spawning, gravity, the hard drop with its
// awards and cues, the shifts with their wall guards and the turn. Run on
// the headless backend (for the cues, the random generator and the gravity
// wait); the pictures are not loaded, so redrawing the well draws nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "brixelfall_resources.h"
#include "game_session.h"
#include "headless_env.h"

using testsupport::Blocks;
using testsupport::CellSet;
using testsupport::PieceCells;

namespace {

int Count(const std::vector<std::string>& events, const std::string& line) {
    return int(std::count(events.begin(), events.end(), line));
}

int LowestDy(int k, int o) {
    int m = 0;
    for (const CellOffset& c : ShapeCells[k][o]) m = std::min(m, c.dy);
    return m;
}

class RulesMotion : public ::testing::Test {
protected:
    RulesMotion() : env_("", BrixelfallResources) { testsupport::ResetRules(); }
    int Cues() const { return Count(env_.Events(), "sound 134"); }
    testsupport::HeadlessEnv env_;
};

TEST_F(RulesMotion, SpawnTakesTheNextKindAndDrawsKindBeforeColumn) {
    for (std::uint32_t seed : {0u, 1u, 77u, 1000000000u, 0xFFFFFFFFu}) {
        testsupport::ResetRules();
        QrvSeedRandom(seed);
        testsupport::ExpectedRandom expected(seed);
        EXPECT_EQ(NextKind, 6);  // the first piece is an O
        int kind = 6;
        for (int piece = 0; piece < 50; ++piece) {
            LeftReach = RightReach = BottomReach = 7;  // the previous piece's values stay
            CurrentOrientation = 3;
            SpawnPiece();
            EXPECT_EQ(CurrentKind, kind);
            EXPECT_EQ(CurrentOrientation, 0);
            EXPECT_EQ(PieceRow, 20);
            EXPECT_EQ(BottomReach, 7);
            const int kinds[7] = {0, 6, 1, 2, 3, 4, 5};
            const int next = kinds[expected.Next() % 7];
            int column = expected.Next() % 10 + 1;
            const Reach r = ReachOf(kind, 0);
            column = std::clamp(column, 1 + r.left, 10 - r.right);
            EXPECT_EQ(NextKind, next) << "seed " << seed << " piece " << piece;
            EXPECT_EQ(PieceColumn, column) << "seed " << seed << " piece " << piece;
            kind = next;
        }
    }
}

TEST_F(RulesMotion, DropOfAFlatIFromTheTop) {
    testsupport::PlacePieceAt(1, 0, 5, 20);
    Level = 3;
    DropPiece();
    // 20 passes (19 rows moved): landing award 1 x 3 + 20, then 20 x 3 + 20.
    EXPECT_EQ(Score, 23 + 80);
    EXPECT_EQ(Blocks(), PieceCells(1, 0, 5, 1));
    EXPECT_EQ(PieceRow, 0);
    EXPECT_EQ(Cues(), 2);
}

TEST_F(RulesMotion, DropOntoTheEmptyFloorEndsInRowOne) {
    // Level 0: 20 points and one cue for a bottom reach of 1 or 2; 40 points
    // and two cues for a bottom reach of 0 (a landing at the floor as well).
    int cues = 0;
    for (int k = 0; k < KindCount; ++k)
        for (int o = 0; o < OrientationCount; ++o) {
            testsupport::ResetRules();
            testsupport::PlacePieceAt(k, o, 5, 15);
            DropPiece();
            const int reach = ReachOf(k, o).bottom;
            EXPECT_EQ(Score, reach == 0 ? 40 : 20) << k << "/" << o;
            cues += reach == 0 ? 2 : 1;
            EXPECT_EQ(Cues(), cues) << k << "/" << o;
            EXPECT_EQ(Blocks(), PieceCells(k, o, 5, 1 - LowestDy(k, o))) << k << "/" << o;
        }
}

TEST_F(RulesMotion, DropAwardCountsThePasses) {
    struct Case {
        int kind, orientation, row, level;
        int score;  // landing award (if any) plus drop award
    } cases[] = {
        {6, 0, 20, 2, 19 * 2 + 20},        // the O: 18 rows moved, 19 passes, floor: no landing
        {0, 0, 20, 2, 0 + 20 + 20 * 2 + 20},  // the T: 19 rows moved, 20 passes, floor landing at test row 0
        {0, 1, 20, 2, 18 * 2 + 20},        // 18 rows moved, lowest cell in row 1
        {1, 1, 20, 1, 18 * 1 + 20},        // upright I: 17 rows moved, 18 passes
        {2, 1, 12, 5, 11 * 5 + 20},        // a flat S: 10 rows moved, 11 passes, no landing (bottom reach 1)
        {3, 1, 12, 5, 1 * 5 + 20 + 12 * 5 + 20},  // a flat Z: bottom reach 0, landing at test row 1
    };
    for (const Case& c : cases) {
        testsupport::ResetRules();
        testsupport::PlacePieceAt(c.kind, c.orientation, 5, c.row);
        Level = c.level;
        DropPiece();
        EXPECT_EQ(Score, c.score) << c.kind << "/" << c.orientation;
    }
}

TEST_F(RulesMotion, DropOntoBlocksGivesBothAwardsAndCues) {
    testsupport::PlacePieceAt(4, 0, 5, 15);  // an L, lowest cells in row 14
    testsupport::SetBlocks({{5, 5}, {6, 5}});
    Level = 2;
    DropPiece();
    // Comes to rest with its lowest cells in row 6, reference row 7: nine
    // passes (in place, then 8 rows down), landing at test row 7.
    EXPECT_EQ(Blocks(), testsupport::Union(PieceCells(4, 0, 5, 7), {{5, 5}, {6, 5}}));
    EXPECT_EQ(Score, (7 * 2 + 20) + (9 * 2 + 20));
    EXPECT_EQ(PieceRow, 0);
    EXPECT_EQ(PieceStandingRow, 0);
    EXPECT_EQ(Cues(), 2);
}

TEST_F(RulesMotion, DropAtRestGivesTwentyEveryTime) {
    testsupport::PlacePieceAt(2, 0, 5, 3);
    PieceRow = 0;  // after a landing
    PieceStandingRow = 0;
    Level = 9;
    const CellSet before = Blocks();
    for (int press = 1; press <= 3; ++press) {
        DropPiece();
        EXPECT_EQ(Score, 20 * press);
        EXPECT_EQ(Cues(), press);
        EXPECT_EQ(Blocks(), before);
    }
}

TEST_F(RulesMotion, ATNeverDropsIntoBlocks) {
    // A T resting on blocks (its next gravity step would land it): the drop's
    // first pass is tested like every other, so nothing is written into the
    // blocks, and the landing is the one gravity would have made.
    for (int o = 0; o < OrientationCount; ++o) {
        testsupport::ResetRules();
        testsupport::PlacePieceAt(0, o, 5, 10);
        for (int dx = -1; dx <= 1; ++dx)
            for (int r = 1; r <= 10 + LowestDy(0, o) - 1; ++r) SetCell(5 + dx, r);
        // Complete nothing: leave column 1 empty so no row is full.
        const CellSet before = Blocks();
        Level = 1;
        DropPiece();
        EXPECT_EQ(Blocks(), before) << o;
        EXPECT_EQ(PieceRow, 0) << o;
        EXPECT_EQ(Score, (10 * 1 + 20) + (1 * 1 + 20)) << o;  // landing at test row 10, one pass
    }
}

TEST_F(RulesMotion, GravityLandsOnTheFloorWithoutAward) {
    // Every kind in every orientation comes to rest with its lowest cell in
    // row 1, the T in orientations 1 to 3 as well, and earns nothing.
    for (int k = 0; k < KindCount; ++k)
        for (int o = 0; o < OrientationCount; ++o) {
            testsupport::ResetRules();
            FallDelay = 0;  // no wait between the steps
            CurrentKind = k;
            CurrentOrientation = o;
            PieceColumn = 5;
            PieceRow = 20;
            FallPiece();
            EXPECT_EQ(Blocks(), PieceCells(k, o, 5, 1 - LowestDy(k, o))) << k << "/" << o;
            EXPECT_EQ(Score, 0);
            EXPECT_EQ(PieceStandingRow, 1 - LowestDy(k, o));
        }
    EXPECT_EQ(Cues(), 0);
}

TEST_F(RulesMotion, GravityLandingOnBlocksMarksTheRow) {
    FallDelay = 0;
    NextKind = 1;
    SpawnPiece();
    PieceColumn = 5;
    testsupport::SetBlocks({{4, 10}, {1, 1}});
    Level = 1;
    FallPiece();
    EXPECT_EQ(Blocks(), testsupport::Union(PieceCells(1, 0, 5, 11), {{4, 10}, {1, 1}}));
    EXPECT_EQ(PieceRow, -1);  // 0 at the landing, -1 after the last wait
    EXPECT_EQ(Score, 11 * 1 + 20);
    EXPECT_EQ(Cues(), 1);
}

TEST_F(RulesMotion, ShiftsAreGuardedByTheTestThenTheWall) {
    // The I lying flat at column 2: its leftmost cell is in column 1.
    testsupport::PlacePieceAt(1, 0, 2, 10);
    MoveLeft(1);
    EXPECT_EQ(PieceColumn, 2);
    EXPECT_EQ(Blocks(), PieceCells(1, 0, 2, 10));
    MoveRight(1);
    EXPECT_EQ(PieceColumn, 3);
    EXPECT_EQ(Blocks(), PieceCells(1, 0, 3, 10));
    // A block just right of it refuses the shift.
    SetCell(6, 10);
    MoveRight(1);
    EXPECT_EQ(PieceColumn, 3);
    // At the right wall: column 8 is as far as a flat I goes.
    testsupport::ResetRules();
    testsupport::PlacePieceAt(1, 0, 8, 10);
    MoveRight(1);
    EXPECT_EQ(PieceColumn, 8);
    MoveLeft(1);
    EXPECT_EQ(PieceColumn, 7);
    EXPECT_EQ(Blocks(), PieceCells(1, 0, 7, 10));
}

TEST_F(RulesMotion, TurnsUpdateTheReachAtOnce) {
    testsupport::PlacePieceAt(0, 0, 5, 10);
    RotatePiece();
    EXPECT_EQ(CurrentOrientation, 1);
    EXPECT_EQ(Blocks(), PieceCells(0, 1, 5, 10));
    EXPECT_EQ(BottomReach, 2);
    EXPECT_EQ(LeftReach, 0);
    for (int turn = 2; turn <= 4; ++turn) RotatePiece();
    EXPECT_EQ(CurrentOrientation, 0);
    EXPECT_EQ(Blocks(), PieceCells(0, 0, 5, 10));
    // Refused: nothing changes.
    SetCell(5, 9);
    RotatePiece();
    EXPECT_EQ(CurrentOrientation, 0);
}

TEST_F(RulesMotion, TurningTheOChangesOnlyItsOrientation) {
    testsupport::PlacePieceAt(6, 0, 5, 10);
    SetCell(1, 1);
    const CellSet before = Blocks();
    RotatePiece();
    EXPECT_EQ(CurrentOrientation, 1);
    EXPECT_EQ(Blocks(), before);
    EXPECT_EQ(BottomReach, 1);
}

}  // namespace
