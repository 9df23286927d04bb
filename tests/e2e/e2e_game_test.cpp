// Whole games from scripts: what a player sees in the log, the snapshots and
// the exit status. The piece sequence follows from the seed (PLAT_TIME), so
// the scripts steer known pieces to known places.
#include "e2e_game.h"

#include <algorithm>
#include <set>

namespace {

using Cells = std::set<std::pair<int, int>>;

Cells Set(const std::vector<std::pair<int, int>>& v) { return Cells(v.begin(), v.end()); }

// Cells of an O whose reference cell is (c, r): the reference is its top-left cell.
Cells OCells(int c, int r) { return {{c, r}, {c + 1, r}, {c, r - 1}, {c + 1, r - 1}}; }

Cells Union(Cells a, const Cells& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Only the rows 1..top of a set of cells.
Cells Below(const Cells& cells, int top) {
    Cells out;
    for (auto cell : cells)
        if (cell.second <= top) out.insert(cell);
    return out;
}

int Count(const e2e::Run& r, const std::string& line) {
    return int(std::count_if(r.log.begin(), r.log.end(), [&](const std::string& l) {
        return l.substr(l.find(' ') + 1) == line;
    }));
}

TEST(E2eGame, StartsWithTitleAndEndsOnQuitCommand) {
    e2e::Game g;
    auto r = g.Play("4990 snapshot title\n5100 snapshot play\n6000 menu 40003\n");
    EXPECT_EQ(r.status, 0);
    ASSERT_GE(r.log.size(), 3u);
    EXPECT_NE(r.log.front().find("start headless"), std::string::npos);
    EXPECT_NE(r.log[1].find("window \".:Brixelfall:.       Version 1.1\" outer=640x500 client=634x448"),
              std::string::npos);
    EXPECT_NE(r.log.back().find("exit 0"), std::string::npos);
    // The title covers the whole client area for five seconds, the white
    // well of the backdrop included; then the backdrop with the well.
    auto title = e2e::Snap(r, "title"), play = e2e::Snap(r, "play");
    ASSERT_EQ(title.width, 634);
    ASSERT_EQ(title.height, 448);
    EXPECT_GT(e2e::InkIn(title, 218, 1, 417, 400), 200 * 400 / 2);
    EXPECT_LT(e2e::InkIn(play, 218, 1, 417, 400), 4 * 400 + 1);
}

TEST(E2eGame, QuitCommandAndClosingTheWindowEndWithStatus0) {
    // From play, from a pause, from inside the table's and the About screen's
    // click wait: every way out ends the program with status 0.
    struct Case {
        const char* name;
        const char* script;
    } cases[] = {
        {"quit during play", "6000 menu 40003\n"},
        {"close during play", "6000 close\n"},
        {"close during a pause", "5300 key p\n6500 close\n"},
        {"quit during a pause", "5300 key p\n6500 menu 40003\n"},
        {"close during the table", "5300 menu 40001\n8000 close\n"},
        {"quit during About", "5300 menu 40002\n8000 menu 40003\n"},
        {"close during the title", "2000 close\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Game g;
        auto r = g.Play(c.script);
        EXPECT_EQ(r.status, 0);
        ASSERT_FALSE(r.log.empty());
        EXPECT_NE(r.log.back().find("exit 0"), std::string::npos);
        EXPECT_EQ(r.TimeOf("idle-close"), -1);
        EXPECT_EQ(r.TimeOf("timeout"), -1);
    }
}

TEST(E2eGame, FirstPieceIsAnOAndThePreviewShowsTheNextKind) {
    for (std::uint32_t seed : {e2e::kDefaultSeed, 1000000001u, 1000000113u, 1234567890u, 7u}) {
        SCOPED_TRACE(seed);
        const auto pieces = e2e::Pieces(seed, 3);
        ASSERT_EQ(pieces[0].kind, e2e::O);
        e2e::Game g;
        g.Env("PLAT_TIME", std::to_string(seed));
        auto r = g.Play("5100 snapshot first\n6100 snapshot second\n6200 menu 40003\n");
        EXPECT_EQ(r.status, 0);
        auto first = e2e::Snap(r, "first"), second = e2e::Snap(r, "second");
        // The O enters at the top, in full, and falls one row per second.
        EXPECT_EQ(Set(e2e::Blocks(first)), OCells(pieces[0].column, 20)) << e2e::WellText(first);
        EXPECT_EQ(Set(e2e::Blocks(second)), OCells(pieces[0].column, 19)) << e2e::WellText(second);
        EXPECT_EQ(e2e::PreviewKind(first), pieces[1].kind);
    }
}

// The default seed's first pieces: an O in column 1, an S in column 2.
// The O goes right by three columns and is dropped to the floor (drop award
// 20); the S is turned, moved right by three and dropped onto the O
// (landing award 20, drop award 20): 60 points.
struct KeysCase {
    const char* name;
    e2e::KeySet keys;
    const char* before;  // script lines before play starts
};

class E2eKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(E2eKeys, MoveTurnAndDropThePieceWithTheirAwards) {
    const auto pieces = e2e::Pieces(e2e::kDefaultSeed, 3);
    ASSERT_EQ(pieces[0].kind, e2e::O);
    ASSERT_EQ(pieces[0].column, 1);
    ASSERT_EQ(pieces[1].kind, e2e::S);
    ASSERT_EQ(pieces[1].column, 2);

    e2e::Game g;
    e2e::WriteFile(g.Dir() / "vorpel.dat", e2e::HighScoreFile({{"Sixty", 60}, {"Zero", 0}}));
    e2e::Script s(GetParam().keys);
    s.At(5050, GetParam().before);
    long t = s.Steer(e2e::PieceTime(0), 1, 0, 4, false);
    s.At(t + 10, "snapshot moved");
    s.Steer(t + 20, 4, 0, 4, true);
    s.At(t + 40, "snapshot dropped");
    t = s.Steer(e2e::PieceTime(1), 2, 1, 5, false);
    s.At(t + 10, "snapshot turned");
    s.Steer(t + 20, 5, 0, 5, true);
    s.At(t + 40, "snapshot landed");
    s.At(e2e::PieceTime(2), "menu 40001");
    s.At(e2e::PieceTime(2) + 500, "snapshot table");
    s.At(e2e::PieceTime(2) + 3000, "menu 40003");
    auto r = g.Play(s.Text());
    EXPECT_EQ(r.status, 0);

    auto moved = e2e::Snap(r, "moved"), dropped = e2e::Snap(r, "dropped");
    auto turned = e2e::Snap(r, "turned"), landed = e2e::Snap(r, "landed");
    EXPECT_EQ(Set(e2e::Blocks(moved)), OCells(4, 20)) << e2e::WellText(moved);
    EXPECT_EQ(Set(e2e::Blocks(dropped)), OCells(4, 2)) << e2e::WellText(dropped);
    // The S turned a quarter clockwise about its reference cell (5, 20).
    EXPECT_EQ(Set(e2e::Blocks(turned)), Union(OCells(4, 2), {{5, 20}, {6, 20}, {4, 19}, {5, 19}}))
        << e2e::WellText(turned);
    EXPECT_EQ(Set(e2e::Blocks(landed)), Union(OCells(4, 2), {{5, 4}, {6, 4}, {4, 3}, {5, 3}}))
        << e2e::WellText(landed);
    // One landing cue for the S on the O, one for each drop.
    EXPECT_EQ(Count(r, "sound 134"), 3);

    auto table = e2e::Snap(r, "table");
    EXPECT_TRUE(e2e::Shows(table, e2e::kHighScoresBanner));
    EXPECT_TRUE(e2e::CounterShowsTableScore(table, e2e::kScoreY, 0)) << "the score box does not show 60";
    EXPECT_TRUE(e2e::CounterShowsTableScore(table, e2e::kLevelY, 1));
    EXPECT_TRUE(e2e::CounterShowsTableScore(table, e2e::kLinesY, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, E2eKeys,
    ::testing::Values(KeysCase{"arrows", {"left", "right", "up", "down"}, "snapshot begin"},
                      KeysCase{"digits", {"4", "6", "8", "5"}, "snapshot begin"},
                      KeysCase{"space", {"left", "right", "up", "space"}, "snapshot begin"},
                      KeysCase{"keypad", {"kp4", "kp6", "kp8", "kp5"}, "snapshot begin"},
                      KeysCase{"keypad_navigation", {"kp4", "kp6", "kp8", "kp2"}, "key numlock"},
                      KeysCase{"keypad_numlock_off", {"kp4", "kp6", "kp8", "kp5"}, "key numlock"},
                      KeysCase{"controller", {"dpleft", "dpright", "a", "b", "pad"}, "snapshot begin"},
                      KeysCase{"controller_dpad", {"dpleft", "dpright", "dpup", "dpdown", "pad"},
                               "snapshot begin"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(E2eGame, AHeldControllerDirectionRepeatsAsAHeldKeyDoes) {
    // The default seed's O enters in column 1. Held for 600 ms, the D-pad
    // moves it once at the press and once for each repeat (after 500 ms,
    // then every 33 ms): five columns.
    e2e::Game g;
    e2e::Script s;
    s.At(e2e::PieceTime(0, 100), "paddown dpright");
    s.At(e2e::PieceTime(0, 700), "padup dpright");
    s.At(e2e::PieceTime(0, 800), "snapshot held");
    s.At(e2e::PieceTime(0, 900), "menu 40003");
    auto r = g.Play(s.Text());
    EXPECT_EQ(r.status, 0);
    auto held = e2e::Snap(r, "held");
    EXPECT_EQ(Set(e2e::Blocks(held)), OCells(6, 20)) << e2e::WellText(held);
}

// Rows filled by steering known pieces: the O (and, for three and four rows,
// an L or a second O) into columns 1 and 2, the I pieces upright into
// columns 3..10; or five O pieces side by side.
struct RowsCase {
    const char* name;
    std::uint32_t seed;
    int rows;
    const char* cue;
    std::uint32_t score;
    Cells left;  // the blocks left in the well afterwards
};

class E2eRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(E2eRows, FullRowsVanishWithTheirAwardAndCue) {
    const RowsCase& c = GetParam();
    const auto pieces = e2e::Pieces(c.seed, 11);
    e2e::Script s;
    int nextIColumn = 3, nextOColumn = 1;
    int placed = 0;
    for (int i = 0; i < 10 && placed < (c.rows == 2 ? 5 : 10); ++i, ++placed) {
        const auto& p = pieces[i];
        const long t = e2e::PieceTime(i);
        if (c.rows == 2) {
            ASSERT_EQ(p.kind, e2e::O);
            s.Steer(t, p.column, 0, nextOColumn);
            nextOColumn += 2;
        } else if (p.kind == e2e::I) {
            s.Steer(t, p.column, 1, nextIColumn++);
        } else {
            ASSERT_TRUE(p.kind == e2e::O || p.kind == e2e::L) << "piece " << i;
            s.Steer(t, p.column, 0, 1);
        }
    }
    if (c.rows != 2) {
        ASSERT_EQ(nextIColumn, 11);
    }
    const int next = placed;  // the piece that enters after the rows vanished
    s.At(e2e::PieceTime(next), "snapshot after");
    s.At(e2e::PieceTime(next) + 10, "menu 40001");
    s.At(e2e::PieceTime(next) + 200, "snapshot table");
    s.At(e2e::PieceTime(next) + 3000, "menu 40003");

    e2e::Game g;
    g.Env("PLAT_TIME", std::to_string(c.seed));
    e2e::WriteFile(g.Dir() / "vorpel.dat",
                   e2e::HighScoreFile({{"Score", c.score}, {"Lines", std::uint32_t(c.rows)}, {"Zero", 0}}));
    auto r = g.Play(s.Text());
    EXPECT_EQ(r.status, 0);

    // The row cue comes once, when the next piece is about to enter.
    EXPECT_EQ(Count(r, c.cue), 1);
    for (const char* other : {"sound 103", "sound 128", "sound 126"})
        if (std::string(other) != c.cue) {
            EXPECT_EQ(Count(r, other), 0) << other;
        }
    const long cueAt = r.TimeOf(c.cue);
    EXPECT_GT(cueAt, e2e::PieceTime(next - 1));
    EXPECT_LT(cueAt, e2e::PieceTime(next));

    auto after = e2e::Snap(r, "after");
    EXPECT_EQ(Below(Set(e2e::Blocks(after)), 17), c.left) << e2e::WellText(after);
    auto table = e2e::Snap(r, "table");
    EXPECT_TRUE(e2e::CounterShowsTableScore(table, e2e::kScoreY, 0)) << "score is not " << c.score;
    EXPECT_TRUE(e2e::CounterShowsTableScore(table, e2e::kLinesY, 1)) << "lines are not " << c.rows;
    EXPECT_TRUE(e2e::CounterShowsTableScore(table, e2e::kLevelY, 2)) << "level is not 0";
}

Cells RowOf(int row, std::initializer_list<int> columns) {
    Cells out;
    for (int c : columns) out.insert({c, row});
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, E2eRows,
    ::testing::Values(
        // Five O pieces dropped to the floor (20 each), two rows: 2500.
        RowsCase{"two", 1000000113u, 2, "sound 103", 5 * 20 + 2500, {}},
        // O to the floor (20), L onto it (40), eight I to the floor (160):
        // rows 1..3 go, 4500; the L's top and the I pieces' tops stay in row 1.
        RowsCase{"three", 1001810648u, 3, "sound 128", 20 + 40 + 160 + 4500,
                 Union(RowOf(1, {1, 3, 4, 5, 6, 7, 8, 9, 10}), RowOf(2, {1}))},
        // O (20), O onto it (40), eight I (160): rows 1..4 go, 8000.
        RowsCase{"four", 1000678853u, 4, "sound 126", 20 + 40 + 160 + 8000, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Thirty-one pieces of the default seed, each turned and moved (at the top
// of the well, where nothing is in the way) and dropped: ten rows in nine
// clears, all of one or two rows, none higher than row 7. The tenth line
// raises the level: the next piece falls with 900 ms a row.
struct Placement {
    int turns, column;
};
constexpr Placement kTenLines[] = {
    {0, 1}, {0, 3}, {0, 6}, {1, 5}, {3, 8}, {0, 1}, {0, 9}, {1, 3}, {0, 7}, {1, 10}, {2, 8},
    {0, 5}, {0, 7}, {2, 4}, {0, 1}, {0, 1}, {0, 3}, {0, 4}, {0, 6}, {0, 4}, {1, 9}, {0, 10},
    {1, 2}, {0, 7}, {0, 3}, {2, 9}, {0, 1}, {2, 6}, {1, 8}, {0, 5}, {0, 9}};
constexpr int kTenLinesKinds[] = {6, 2, 1, 3, 5, 6, 2, 3, 0, 1, 0, 6, 1, 0, 6, 6,
                                  4, 2, 6, 2, 5, 5, 5, 0, 5, 5, 4, 0, 1, 1, 6};
// Every piece: drop award 20, and 20 more for a landing on blocks or a drop
// to the floor of a piece with nothing below its reference cell; nine clears
// of which one of two rows.
constexpr std::uint32_t kTenLinesScore = 11660;

TEST(E2eGame, TheTenthLineRaisesTheLevel) {
    constexpr int count = int(sizeof kTenLines / sizeof *kTenLines);
    const auto pieces = e2e::Pieces(e2e::kDefaultSeed, count + 1);
    e2e::Script s;
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(pieces[i].kind, kTenLinesKinds[i]) << "piece " << i;
        s.Steer(e2e::PieceTime(i), pieces[i].column, kTenLines[i].turns, kTenLines[i].column);
    }
    // Where the last clear happened: the next piece enters right after its cue.
    long enters = -1;
    {
        e2e::Game probe;
        auto r = probe.Play(s.Text() + std::to_string(e2e::PieceTime(count + 2)) + " menu 40003\n");
        EXPECT_EQ(Count(r, "sound 103"), 9);
        EXPECT_EQ(Count(r, "sound 128") + Count(r, "sound 126"), 0);
        for (const auto& line : r.log)
            if (line.find(" sound 103") != std::string::npos) enters = std::stol(line);
    }
    ASSERT_GT(enters, e2e::PieceTime(count - 1));
    ASSERT_LT(enters, e2e::PieceTime(count));

    s.At(enters + 850, "snapshot before_step");
    s.At(enters + 960, "snapshot after_step");  // 900 ms a row now, 1000 before
    s.At(enters + 1000, "menu 40001");
    s.At(enters + 1200, "snapshot table");
    s.At(enters + 1300, "menu 40003");
    e2e::Game g;
    e2e::WriteFile(g.Dir() / "vorpel.dat",
                   e2e::HighScoreFile({{"Score", kTenLinesScore}, {"Lines", 10}, {"Level", 1}}));
    auto r = g.Play(s.Text());
    EXPECT_EQ(r.status, 0);
    auto before = e2e::Snap(r, "before_step"), after = e2e::Snap(r, "after_step");
    auto top = [](const testsupport::Image& img) {
        int row = 0;
        for (auto [c, r] : e2e::Blocks(img)) row = std::max(row, r);
        return row;
    };
    EXPECT_EQ(top(before), 20) << e2e::WellText(before);
    EXPECT_EQ(top(after), 19) << e2e::WellText(after);
    auto table = e2e::Snap(r, "table");
    EXPECT_TRUE(e2e::CounterShowsTableScore(table, e2e::kScoreY, 0)) << "score is not " << kTenLinesScore;
    EXPECT_TRUE(e2e::CounterShowsTableScore(table, e2e::kLinesY, 1)) << "lines are not 10";
    EXPECT_TRUE(e2e::CounterShowsTableScore(table, e2e::kLevelY, 2)) << "level is not 1";
}

}  // namespace
