// Tests of rows, score, levels and difficulty: clearing full rows with their
// awards and cues, the score ceiling, the fall-delay table, the garbage of
// each difficulty and the choice of difficulty.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "brixelfall_resources.h"
#include "game_session.h"
#include "headless_env.h"
#include "highscores.h"

using testsupport::Blocks;
using testsupport::CellSet;

namespace {

// Runs the row, score, level and difficulty rules on the global game state, then compares the
// well, the counters and the recorded sound events with values worked out beforehand. The fixture
// resets the rules before each test, and tests that loop over cases often reset them again between
// cases. Those resets leave the event log alone, so the expected cues add up over a whole test.
class RulesRows : public ::testing::Test {
protected:
    RulesRows() : env_("", BrixelfallResources) { testsupport::ResetRules(); }
    // Keeps the order of the events. Searching backwards from position 0 can match only at the
    // very start, so this is a test for the prefix.
    std::vector<std::string> Sounds() const {
        std::vector<std::string> r;
        for (const auto& e : env_.Events())
            if (e.rfind("sound ", 0) == 0) r.push_back(e);
        return r;
    }
    testsupport::HeadlessEnv env_;
};

// Columns run from 1 to 10, so the default exception 0 matches none and the row comes out full.
void FillRow(int row, int except = 0) {
    for (int c = 1; c <= 10; ++c)
        if (c != except) SetCell(c, row);
}

// Each remaining row sinks by the number of full rows beneath it: row 2 by one, row 4 by two. The
// two rows are paid as a pair, 2500 rather than twice 1000, with a single cue.
TEST_F(RulesRows, RowsOneAndThreeAtOnce) {
    FillRow(1);
    FillRow(2, 4);  // a gap in row 2
    FillRow(3);
    SetCell(7, 4);
    ClearRows();
    EXPECT_EQ(Lines, 2);
    EXPECT_EQ(Score, 2500);
    CellSet expected;
    for (int c = 1; c <= 10; ++c)
        if (c != 4) expected.insert({c, 1});  // the former row 2
    expected.insert({7, 2});                  // the former row 4
    EXPECT_EQ(Blocks(), expected);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound 103"}));
}

// Five or more rows still leave the well and count as lines, but earn no points and sound no cue.
TEST_F(RulesRows, AwardAndCueByCount) {
    struct Case {
        int rows;
        int award;
        const char* cue;  // null: none
    } cases[] = {
        {0, 0, nullptr}, {1, 1000, "sound 103"}, {2, 2500, "sound 103"}, {3, 4500, "sound 128"},
        {4, 8000, "sound 126"}, {5, 0, nullptr}, {7, 0, nullptr},
    };
    std::vector<std::string> cues;
    for (const Case& c : cases) {
        testsupport::ResetRules();
        for (int r = 1; r <= c.rows; ++r) FillRow(2 * r);  // apart, with gaps between
        // Lies below all the full rows, so it must not move whatever is cleared above it.
        SetCell(1, 1);
        ClearRows();
        EXPECT_EQ(Lines, c.rows);
        EXPECT_EQ(Score, c.award) << c.rows;
        EXPECT_EQ(Level, 0);
        EXPECT_EQ(Blocks(), (CellSet{{1, 1}})) << c.rows;
        if (c.cue) cues.push_back(c.cue);
        EXPECT_EQ(Sounds(), cues) << c.rows;
    }
}

TEST_F(RulesRows, SoundOffSilencesTheRowCue) {
    SoundOn = false;
    FillRow(1);
    ClearRows();
    EXPECT_EQ(Score, 1000);
    EXPECT_TRUE(Sounds().empty());
}

// The level is the line count divided by ten: 6 + 4 = 10 lines gives level 1.
TEST_F(RulesRows, TheTenthLineRaisesTheLevel) {
    Lines = 6;
    for (int r = 1; r <= 4; ++r) FillRow(r);
    ClearRows();
    EXPECT_EQ(Lines, 10);
    EXPECT_EQ(Level, 1);
    UpdateFallDelay();
    EXPECT_EQ(FallDelay, 900);
}

// The ceiling is compared with the score before the award is added, so one award may carry the
// score past it: 99999998 + 1000 = 100000998.
TEST_F(RulesRows, RowAwardsStopAtTheCeiling) {
    struct Case {
        std::int32_t before, after;
    } cases[] = {
        {99999998, 100000998},  // below the ceiling: the full award
        {99999999, 99999999},   // at the ceiling: nothing
        {100000998, 100000998},
        {INT_MAX - 10, INT_MAX - 10},
    };
    for (const Case& c : cases) {
        testsupport::ResetRules();
        SoundOn = false;
        Score = c.before;
        FillRow(5);
        ClearRows();
        EXPECT_EQ(Score, c.after) << c.before;
    }
    // The landing and drop awards still count past the ceiling, and stop at
    // the int maximum.
    testsupport::ResetRules();
    SoundOn = false;
    Score = 99999999;
    testsupport::PlacePieceAt(6, 0, 5, 2);
    PieceRow = 0;
    DropPiece();
    EXPECT_EQ(Score, 99999999 + 20);
    // Adding 20 here would overflow the int by 17, so the sum has to be limited rather than simply
    // added.
    Score = INT_MAX - 3;
    DropPiece();
    EXPECT_EQ(Score, INT_MAX);
}

// Four more lines would pass the int maximum by 3; the count stops there and the level follows
// from the limited count.
TEST_F(RulesRows, LinesSaturate) {
    SoundOn = false;
    Lines = INT_MAX - 1;
    for (int r = 1; r <= 4; ++r) FillRow(r);
    ClearRows();
    EXPECT_EQ(Lines, INT_MAX);
    EXPECT_EQ(Level, INT_MAX / 10);
    UpdateFallDelay();
    EXPECT_EQ(FallDelay, 100);
}

// Each entry is the smaller of 1000 - 100 x level and the difficulty's own cap of 1000, 800, 600
// or 400. At level 5 and difficulty 3 that is min(500, 400) = 400. From level 9 on the delay stays
// at 100.
TEST_F(RulesRows, TheFallDelayTable) {
    const int table[10][4] = {
        {1000, 800, 600, 400}, {900, 800, 600, 400}, {800, 800, 600, 400}, {700, 700, 600, 400},
        {600, 600, 600, 400},  {500, 500, 500, 400}, {400, 400, 400, 400}, {300, 300, 300, 300},
        {200, 200, 200, 200},  {100, 100, 100, 100},
    };
    for (int level = 0; level <= 20; ++level)
        for (int d = 0; d < 4; ++d) {
            Level = level;
            Difficulty = d;
            UpdateFallDelay();
            EXPECT_EQ(FallDelay, table[std::min(level, 9)][d]) << "level " << level << " difficulty " << d;
        }
    // The highest level the saturated line count can give; multiplying it by 100 would overflow an
    // int, so the level has to be limited first.
    Level = INT_MAX / 10;
    Difficulty = 0;
    UpdateFallDelay();
    EXPECT_EQ(FallDelay, 100);
}

TEST_F(RulesRows, GarbagePerDifficultyForASeed) {
    const int blocks[4] = {0, 8, 25, 45};
    const int rows[4] = {1, 8, 10, 15};
    for (std::uint32_t seed : {1u, 12345u, 1000000000u})
        for (int d = 0; d < 4; ++d) {
            testsupport::ResetRules();
            Difficulty = d;
            QrvSeedRandom(seed);
            testsupport::ExpectedRandom expected(seed);
            // A set, because two draws may hit the same cell; the well can then hold fewer blocks
            // than were drawn.
            CellSet cells;
            for (int i = 0; i < blocks[d]; ++i) {
                const int column = expected.Next() % 10 + 1;  // the column is drawn first
                const int row = expected.Next() % rows[d] + 1;
                cells.insert({column, row});
            }
            FillGarbage();
            EXPECT_EQ(Blocks(), cells) << "seed " << seed << " difficulty " << d;
            // The next number agrees only if both generators stand at the same place in the
            // sequence, so an extra or omitted draw shows up here.
            EXPECT_EQ(QrvRandom(), expected.Next()) << "two draws per block";
            for (const auto& [c, r] : Blocks()) EXPECT_LE(r, rows[d]);
        }
}

TEST_F(RulesRows, GarbageKeepsBlocksThatAreThere) {
    FillRow(1, 2);
    Difficulty = 3;
    QrvSeedRandom(5);
    FillGarbage();
    for (int c = 1; c <= 10; ++c) {
        // Column 2 was left open, and whether garbage fills it depends on the draws.
        if (c == 2) continue;
        EXPECT_EQ(Board[c][1], 1) << c;
    }
}

TEST_F(RulesRows, SetDifficultyWritesTheHighScoreCountIntoTheWell) {
    testsupport::OpenGameWindow();
    // Counts the pixels that are not white in a small rectangle of the well, x 249 to 289 and y
    // 341 to 365.
    auto inked = [] {
        int n = 0;
        for (float x = 249; x < 290; ++x)
            for (float y = 365; y > 340; --y)
                if (GetPixelColour(x, y) != 0xFFFFFF) ++n;
        return n;
    };
    // The area must start out blank, or the later count would prove nothing about SetDifficulty.
    ASSERT_EQ(inked(), 0);
    HighScoreCount = 10;
    for (int d : {1, 1, 3, 0}) {  // choosing the same difficulty again writes it as well
        SetDifficulty(d);
        EXPECT_EQ(Difficulty, d);
    }
    EXPECT_GT(inked(), 10);
    EXPECT_EQ(FallDelay, 1000);  // the delay changes from the next piece
    EXPECT_TRUE(Blocks().empty());  // and no garbage until the next game or pause
}

}  // namespace
