// The end of a game: the game-over banner and its hold, the name entry for a
// qualifying score, the table, and the next game at the same difficulty.
//
// Each case plays a game to its end by dropping every piece where it
// enters. A first run finds when the game ends (the game-over cue in the
// log); runs are deterministic, so a second run with the same script up to
// that moment ends the same way, and then gets the snapshots and the name.
#include "e2e_game.h"

#include <set>

namespace {

struct GameOverCase {
    const char* name;
    std::uint32_t seed;
    bool rowsFirst;   // five O pieces side by side first: two rows, 2500 points
    bool soundOff;
    bool qualifies;   // the table holds low scores, or scores no game reaches
};

class E2eGameOver : public ::testing::TestWithParam<GameOverCase> {};

std::string FileOf(bool qualifies) {
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    for (int i = 0; i < 10; ++i) entries.push_back({"Old" + std::to_string(i), qualifies ? 100u : 50000u});
    return e2e::HighScoreFile(entries);
}

// Medium from the first piece on: the first piece falls with 1000 ms a row,
// the others with 800.
long Time(int piece, long offset = 300) { return e2e::PieceTime(piece, offset, 1000, 800); }

TEST_P(E2eGameOver, BannerHoldNameTableAndTheNextGame) {
    const GameOverCase& c = GetParam();
    const auto pieces = e2e::Pieces(c.seed, 80);
    e2e::Script s;
    s.At(5050, "menu 40008");  // Medium
    if (c.soundOff) s.At(5060, "menu 40006");
    int first = 0;
    if (c.rowsFirst) {
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(pieces[i].kind, e2e::O);
            s.Steer(Time(i), pieces[i].column, 0, 1 + 2 * i);
        }
        first = 5;
    }
    for (int i = first; i < 80; ++i) s.At(Time(i), "key space");

    long over = -1;
    {
        e2e::Game probe;
        probe.Env("PLAT_TIME", std::to_string(c.seed));
        e2e::WriteFile(probe.Dir() / "vorpel.dat", FileOf(c.qualifies));
        auto r = probe.Play(s.Text());
        over = c.soundOff ? -1 : r.TimeOf("sound 102");
        if (c.soundOff) {
            // Without the cue the end shows in the log only as the silence
            // after the last landing; take it from a run with sound.
            EXPECT_EQ(r.TimeOf("sound"), -1);
            e2e::Game loud;
            loud.Env("PLAT_TIME", std::to_string(c.seed));
            e2e::WriteFile(loud.Dir() / "vorpel.dat", FileOf(c.qualifies));
            e2e::Script t;
            t.At(5050, "menu 40008");
            for (int i = 0; i < 80; ++i) t.At(Time(i), "key space");
            ASSERT_FALSE(c.rowsFirst);
            over = loud.Play(t.Text()).TimeOf("sound 102");
        }
    }
    ASSERT_GT(over, Time(10));
    ASSERT_LT(over, Time(79));

    e2e::Script s2;
    const std::string text = s.TextBefore(over);  // the game up to its end, then:
    s2.At(over + 500, "menu 40011");  // a pause chosen during the hold has no lasting effect
    s2.At(over + 800, "type Te");     // letters typed during the hold begin the name
    s2.At(over + 1000, "snapshot hold");
    s2.At(over + 1750, "snapshot hold_end");
    s2.At(over + 1900, "snapshot entry");
    s2.At(over + 2000, "type ster");
    s2.At(over + 2100, "key enter");
    s2.At(over + 2500, "snapshot table");
    s2.At(over + 3000, "click 300 200");  // during the table's two-second delay
    s2.At(over + 3700, "snapshot still_table");  // inside the delay in both cases
    s2.At(over + 4500, "snapshot next");
    s2.At(over + 5400, "snapshot next_later");
    s2.At(over + 5500, "menu 40003");

    e2e::Game g;
    g.Env("PLAT_TIME", std::to_string(c.seed));
    e2e::WriteFile(g.Dir() / "vorpel.dat", FileOf(c.qualifies));
    auto r = g.Play(text + s2.TextBefore(LONG_MAX));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.TimeOf("sound 102"), c.soundOff ? -1 : over);

    // The hold: the banner in an empty well, and nothing handled for 1.8 s.
    for (const char* name : {"hold", "hold_end"}) {
        SCOPED_TRACE(name);
        auto img = e2e::Snap(r, name);
        EXPECT_TRUE(e2e::Shows(img, e2e::kGameOverBanner));
        EXPECT_TRUE(e2e::BlocksOutside(img, e2e::kGameOverBanner).empty()) << e2e::WellText(img);
        EXPECT_FALSE(e2e::Shows(img, e2e::kNewHighScoreBanner));
        EXPECT_FALSE(e2e::Shows(img, e2e::kHighScoresBanner));
    }
    auto entry = e2e::Snap(r, "entry"), table = e2e::Snap(r, "table");
    const std::string file = e2e::ReadFile(r.File("vorpel.dat"));
    if (c.qualifies) {
        EXPECT_TRUE(e2e::Shows(entry, e2e::kNewHighScoreBanner));
        EXPECT_TRUE(e2e::Shows(entry, e2e::kEnterNameBanner));
        EXPECT_GT(e2e::PictureShare(entry, e2e::kNameField), 0.8);  // the name is written over it
        // The new best entry leads the table; the lowest old one has left.
        ASSERT_EQ(file.rfind("?+Tester+", 0), 0u) << file;
        const std::uint32_t score = std::stoul(file.substr(9));
        if (c.rowsFirst) {
            EXPECT_GE(score, 2600u);
        }
        std::vector<std::pair<std::string, std::uint32_t>> expected = {{"Tester", score}};
        for (int i = 0; i < 9; ++i) expected.push_back({"Old" + std::to_string(i), 100});
        EXPECT_EQ(file, e2e::HighScoreFile(expected));
        // The table shows the score that the score box still shows.
        EXPECT_TRUE(e2e::CounterShowsTableScore(table, e2e::kScoreY, 0));
    } else {
        EXPECT_FALSE(e2e::Shows(entry, e2e::kNewHighScoreBanner));
        EXPECT_TRUE(e2e::Shows(entry, e2e::kHighScoresBanner));
        EXPECT_EQ(file, FileOf(false));
    }
    EXPECT_TRUE(e2e::Shows(table, e2e::kHighScoresBanner));
    EXPECT_TRUE(e2e::Shows(table, e2e::kContinueBanner));
    auto still = e2e::Snap(r, "still_table");
    EXPECT_TRUE(e2e::Shows(still, e2e::kHighScoresBanner));

    // The next game: Medium's garbage in rows 1..8, the new piece entering
    // at the top and falling (not paused), the counters at 0.
    auto next = e2e::Snap(r, "next"), later = e2e::Snap(r, "next_later");
    EXPECT_FALSE(e2e::Shows(next, e2e::kHighScoresBanner));
    int garbage = 0;
    std::set<std::pair<int, int>> top, topLater;
    for (auto [col, row] : e2e::Blocks(next)) {
        EXPECT_TRUE(row <= 8 || row >= 17) << e2e::WellText(next);
        if (row <= 8) ++garbage;
        else top.insert({col, row});
    }
    for (auto [col, row] : e2e::Blocks(later))
        if (row > 8) topLater.insert({col, row});
    EXPECT_GE(garbage, 1);
    EXPECT_LE(garbage, 8);
    EXPECT_GE(top.size(), 3u);
    EXPECT_NE(top, topLater) << "the new game's first piece does not fall";
    EXPECT_FALSE(e2e::Shows(later, e2e::kPausedBanner));
    EXPECT_TRUE(e2e::SameInk(next, e2e::kCounterX, e2e::kScoreY, e2e::kCounterX, e2e::kLevelY,
                             e2e::kTextW, e2e::kTextH))
        << "score and level do not both show 0";
    EXPECT_TRUE(e2e::SameInk(next, e2e::kCounterX, e2e::kLinesY, e2e::kCounterX, e2e::kLevelY,
                             e2e::kTextW, e2e::kTextH));
}

INSTANTIATE_TEST_SUITE_P(
    GameOver, E2eGameOver,
    ::testing::Values(GameOverCase{"qualifying_after_two_rows", 1000000113u, true, false, true},
                      GameOverCase{"qualifying", e2e::kDefaultSeed, false, false, true},
                      GameOverCase{"not_qualifying", e2e::kDefaultSeed, false, false, false},
                      GameOverCase{"sound_off", e2e::kDefaultSeed, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The default seed on Easy, every piece dropped where it enters: the game
// ends by a drop, and the score (under 1000) earns no place in the default
// table. Returns the time of the game-over cue.
long DefaultGameOver(e2e::Script& s) {
    for (int i = 0; i < 60; ++i) s.At(e2e::PieceTime(i), "key space");
    e2e::Game probe;
    auto r = probe.Play(s.Text());
    return r.TimeOf("sound 102");
}

TEST(E2eGameOverScreens, CommandsDuringTheEndOfAGameWaitForItsPumps) {
    e2e::Script game;
    const long over = DefaultGameOver(game);
    ASSERT_GT(over, e2e::PieceTime(5));
    const std::string upToTheEnd = game.TextBefore(over + 1);
    struct Case {
        const char* name;
        const char* event;
        long at;        // after the game-over cue
        long exitFrom;  // the program ends at this time after the cue, or -1: it goes on
    } cases[] = {
        // The hold handles nothing, nor does the table's delay: the close is
        // met by the click wait after them.
        {"close during the hold", "close", 700, 1800 + 2000},
        {"close during the table's delay", "close", 2500, 1800 + 2000},
        {"quit command during the table", "menu 40003", 4500, 4500},
        // A Restart from the table's click wait starts the next game.
        {"restart from the table", "menu 40004", 2500, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Script s;
        s.At(over + c.at, c.event);
        s.At(over + 5000, "snapshot after");
        s.At(over + 6000, "menu 40003");
        e2e::Game g;
        auto r = g.Play(upToTheEnd + s.Text());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.TimeOf("sound 102"), over);
        const long exit = r.TimeOf("exit");
        if (c.exitFrom >= 0) {
            EXPECT_GE(exit, over + c.exitFrom);
            EXPECT_LT(exit, over + c.exitFrom + 50);
        } else {
            EXPECT_GE(exit, over + 6000);
            auto after = e2e::Snap(r, "after");
            EXPECT_FALSE(e2e::Shows(after, e2e::kContinueBanner));
            EXPECT_FALSE(e2e::Blocks(after).empty()) << "no piece in the next game";
        }
    }
}

TEST(E2eGameOverScreens, QuitKeyInALaterGameEndsTheProgram) {
    e2e::Script game;
    const long over = DefaultGameOver(game);
    e2e::Script s;
    s.At(over + 2500, "click 300 200");  // ends the table after its delay
    s.At(over + 5000, "key q");
    s.At(over + 30000, "snapshot late");
    e2e::Game g;
    auto r = g.Play(game.TextBefore(over + 1) + s.Text());
    EXPECT_EQ(r.status, 0);
    const long exit = r.TimeOf("exit");
    // The quit waits for the end of the gravity wait it came in.
    EXPECT_GE(exit, over + 5000);
    EXPECT_LT(exit, over + 6100);
    EXPECT_EQ(r.TimeOf("idle-close"), -1);
}

}  // namespace
