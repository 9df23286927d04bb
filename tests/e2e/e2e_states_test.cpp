// The game's states from outside: pause and resume, garbage after a pause,
// quit and restart from a pause, the table and About screens from inside
// the gravity wait and the keys after them, sound off, minimising. All with the default seed: the
// first piece is an O in column 1, entering at 5000 ms and falling one row a
// second; then an S in column 2, an I in column 7, a Z.
#include "e2e_game.h"

#include <set>

namespace {

using Cells = std::set<std::pair<int, int>>;

Cells Set(const std::vector<std::pair<int, int>>& v) { return Cells(v.begin(), v.end()); }
Cells OCells(int c, int r) { return {{c, r}, {c + 1, r}, {c, r - 1}, {c + 1, r - 1}}; }
Cells Below(const Cells& cells, int top) {
    Cells out;
    for (auto cell : cells)
        if (cell.second <= top) out.insert(cell);
    return out;
}

long ExitTime(const e2e::Run& r) { return r.TimeOf("exit"); }

TEST(E2eStates, DefaultSeedPieces) {
    // What the scripts of this file rely on.
    const auto p = e2e::Pieces(e2e::kDefaultSeed, 4);
    EXPECT_EQ(p[0].kind, e2e::O);
    EXPECT_EQ(p[0].column, 1);
    EXPECT_EQ(p[1].kind, e2e::S);
    EXPECT_EQ(p[1].column, 2);
    EXPECT_EQ(p[2].kind, e2e::I);
    EXPECT_EQ(p[2].column, 7);
    EXPECT_EQ(p[3].kind, e2e::Z);
}

TEST(E2eStates, GravityKeepsItsPaceAcrossTheTickCountsWrapAround) {
    // The tick count starts just below 2^32 and wraps during the title or
    // during the first gravity waits.
    for (const char* tick0 : {"4294962296", "4294966000", "4294967295"}) {
        SCOPED_TRACE(tick0);
        e2e::Game g;
        g.Env("PLAT_TICK0", tick0);
        auto r = g.Play("5100 snapshot a\n6100 snapshot b\n7100 snapshot c\n12100 snapshot d\n12200 menu 40003\n");
        EXPECT_EQ(r.status, 0);
        int row = 20;
        for (const char* name : {"a", "b", "c"}) {
            auto img = e2e::Snap(r, name);
            EXPECT_EQ(Set(e2e::Blocks(img)), OCells(1, row--)) << name << "\n" << e2e::WellText(img);
        }
        auto d = e2e::Snap(r, "d");
        EXPECT_EQ(Set(e2e::Blocks(d)), OCells(1, 13)) << e2e::WellText(d);
    }
}

struct PauseCase {
    const char* name;
    const char* pause;
    const char* resume;
};

class E2ePause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(E2ePause, PauseHoldsThePieceAndResumeContinuesIt) {
    e2e::Script s;
    s.At(5300, GetParam().pause);
    s.At(5800, "snapshot before");  // the pause begins when the gravity wait ends
    s.At(6500, "snapshot paused");
    s.At(8500, "snapshot still");
    s.At(9000, GetParam().resume);
    s.At(9100, "snapshot resumed");
    s.At(10100, "snapshot falling");
    s.At(10200, "menu 40003");
    e2e::Game g;
    auto r = g.Play(s.Text());
    EXPECT_EQ(r.status, 0);
    auto before = e2e::Snap(r, "before"), paused = e2e::Snap(r, "paused"), still = e2e::Snap(r, "still");
    EXPECT_EQ(Set(e2e::Blocks(before)), OCells(1, 20)) << e2e::WellText(before);
    for (const auto* img : {&paused, &still}) {
        EXPECT_TRUE(e2e::Shows(*img, e2e::kPausedBanner));
        EXPECT_TRUE(e2e::BlocksOutside(*img, e2e::kPausedBanner).empty()) << e2e::WellText(*img);
        EXPECT_EQ(e2e::PreviewKind(*img), e2e::S);
    }
    auto resumed = e2e::Snap(r, "resumed"), falling = e2e::Snap(r, "falling");
    EXPECT_FALSE(e2e::Shows(resumed, e2e::kPausedBanner));
    EXPECT_EQ(Set(e2e::Blocks(resumed)), OCells(1, 19)) << e2e::WellText(resumed);
    EXPECT_EQ(Set(e2e::Blocks(falling)), OCells(1, 18)) << e2e::WellText(falling);
}

INSTANTIATE_TEST_SUITE_P(Pause, E2ePause,
                         ::testing::Values(PauseCase{"key", "key p", "key p"},
                                           PauseCase{"command", "menu 40011", "menu 40011"},
                                           PauseCase{"shift_key_then_command", "key shift+p", "menu 40011"},
                                           PauseCase{"controller_start", "pad start", "pad start"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(E2eStates, NoControllerButtonQuits) {
    e2e::Script s;
    long t = 5300;
    for (const char* b : {"back", "x", "y", "leftshoulder", "rightshoulder", "a", "b", "dpleft", "dpright",
                          "dpup", "dpdown", "start", "start"})
        s.At(t += 100, std::string("pad ") + b);
    s.At(9000, "menu 40003");
    e2e::Game g;
    auto r = g.Play(s.Text());
    EXPECT_EQ(r.status, 0);
    EXPECT_GE(r.TimeOf("exit"), 9000) << "the game ended before its Quit command";
}

TEST(E2eStates, PieceKeysStillActDuringAPause) {
    e2e::Game g;
    auto r = g.Play("5300 key p\n7000 key right\n7100 key right\n9000 key p\n9100 snapshot resumed\n"
                    "9200 menu 40003\n");
    EXPECT_EQ(r.status, 0);
    auto resumed = e2e::Snap(r, "resumed");
    EXPECT_EQ(Set(e2e::Blocks(resumed)), OCells(3, 19)) << e2e::WellText(resumed);
}

TEST(E2eStates, AModifierAloneHoldsGravityUntilAKeyWithACode) {
    // Shift gives no key code: the game waits for one, and the piece hangs;
    // menu commands still work meanwhile (Medium writes the high-score count
    // into the well). The next key acts, and gravity goes on.
    e2e::Game g;
    auto r = g.Play("5300 key shift\n8000 snapshot held\n8500 menu 40008\n8600 snapshot command\n"
                    "9000 key right\n9100 snapshot moved\n9200 menu 40003\n");
    EXPECT_EQ(r.status, 0);
    auto held = e2e::Snap(r, "held"), command = e2e::Snap(r, "command"), moved = e2e::Snap(r, "moved");
    EXPECT_EQ(Set(e2e::Blocks(held)), OCells(1, 20)) << e2e::WellText(held);
    EXPECT_EQ(e2e::InkIn(held, 249, 82, 290, 100), 0);
    EXPECT_GT(e2e::InkIn(command, 249, 82, 290, 100), 0);
    EXPECT_EQ(Set(e2e::Blocks(moved)), OCells(2, 19)) << e2e::WellText(moved);
}

// A difficulty chosen during the first piece: the O is dropped, the S is
// paused, resumed, moved to column 6 and dropped; once it has landed the
// garbage of the difficulty comes into the well (two random numbers a block:
// column, then row), and the next piece enters above it.
struct GarbageCase {
    const char* name;
    int command;
    long delay;  // the gravity wait from the second piece on
    int blocks;
    int rows;
};

class E2eGarbage : public ::testing::TestWithParam<GarbageCase> {};

TEST_P(E2eGarbage, PauseAddsTheDifficultysGarbageOnceThePieceHasLanded) {
    const GarbageCase& c = GetParam();
    e2e::Lcg rng(e2e::kDefaultSeed);
    for (int i = 0; i < 4; ++i) rng.Next();  // two spawns
    Cells garbage;
    for (int i = 0; i < c.blocks; ++i) {
        const int column = rng.Next() % 10 + 1;
        garbage.insert({column, rng.Next() % c.rows + 1});
    }
    Cells expected = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {6, 3}, {6, 2}, {7, 2}, {7, 1}};
    expected.insert(garbage.begin(), garbage.end());
    for (int row = 1; row <= 20; ++row) {
        int n = 0;
        for (int col = 1; col <= 10; ++col) n += expected.count({col, row}) ? 1 : 0;
        ASSERT_LT(n, 10) << "row " << row << " would be full and cleared";
    }

    e2e::Script s;
    s.At(5100, "menu " + std::to_string(c.command));
    s.At(5110, "snapshot chosen");
    s.At(5200, "key space");
    const long spawn1 = 6000;
    s.At(spawn1 + c.delay / 3, "key p");
    const long resume = spawn1 + c.delay + 300;
    s.At(resume, "key p");
    s.Steer(resume + 20, 2, 0, 6);
    const long spawn2 = resume + c.delay;
    s.At(spawn2 + c.delay / 2, "snapshot garbage");
    s.At(spawn2 + c.delay / 2 + 10, "menu 40003");
    e2e::Game g;
    auto r = g.Play(s.Text());
    EXPECT_EQ(r.status, 0);
    // The high-score count (10) is written into the well when a difficulty is chosen.
    auto chosen = e2e::Snap(r, "chosen");
    EXPECT_GT(e2e::InkIn(chosen, 249, 82, 290, 100), 0);
    auto shot = e2e::Snap(r, "garbage");
    EXPECT_EQ(Below(Set(e2e::Blocks(shot)), 16), expected) << e2e::WellText(shot);
}

INSTANTIATE_TEST_SUITE_P(Garbage, E2eGarbage,
                         ::testing::Values(GarbageCase{"easy", 40007, 1000, 0, 1},
                                           GarbageCase{"medium", 40008, 800, 8, 8},
                                           GarbageCase{"hard", 40009, 600, 25, 10},
                                           GarbageCase{"expert", 40010, 400, 45, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(E2eStates, QuitDuringAPauseTakesEffectWhenThePauseEnds) {
    struct Case {
        const char* name;
        const char* end;    // what ends the pause at 9000
        long clickAt;       // a click that ends a screen, or 0
        long exitFrom;      // the program ends at or after this time
    } cases[] = {
        {"pause key", "key p", 0, 9000},
        {"pause command", "menu 40011", 0, 9000},
        {"view hi-scores", "menu 40001", 12000, 12000},
        {"about", "menu 40002", 12000, 12000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Script s;
        s.At(5300, "key p");
        s.At(6500, "key q");
        s.At(8900, "snapshot paused");
        s.At(9000, c.end);
        if (c.clickAt) s.At(c.clickAt, "click 300 200");
        s.At(20000, "snapshot late");
        e2e::Game g;
        auto r = g.Play(s.Text());
        EXPECT_EQ(r.status, 0);
        auto paused = e2e::Snap(r, "paused");
        EXPECT_TRUE(e2e::Shows(paused, e2e::kPausedBanner));
        EXPECT_GE(ExitTime(r), c.exitFrom);
        EXPECT_LT(ExitTime(r), c.exitFrom + 100);
        EXPECT_EQ(r.TimeOf("idle-close"), -1);
    }
}

TEST(E2eStates, RestartStartsANewGameAtOnceAlsoFromAPause) {
    // The new game begins with the kind rolled last (the I of the third
    // spawn would have been next), unpaused, with an empty well and 0 points.
    const auto p = e2e::Pieces(e2e::kDefaultSeed, 4);
    const Cells i20 = {{6, 20}, {7, 20}, {8, 20}, {9, 20}};
    const Cells i19 = {{6, 19}, {7, 19}, {8, 19}, {9, 19}};
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "from a pause" : "from play");
        e2e::Script s;
        s.At(5200, "key space");  // the O to the floor: 20 points
        if (paused) s.At(6200, "key p");
        s.At(7500, "menu 40004");
        s.At(7600, "snapshot restarted");
        s.At(8600, "snapshot falling");
        s.At(8700, "menu 40001");
        s.At(8900, "snapshot table");
        s.At(9000, "menu 40003");
        e2e::Game g;
        e2e::WriteFile(g.Dir() / "vorpel.dat", e2e::HighScoreFile({{"Zero", 0}}));
        auto r = g.Play(s.Text());
        EXPECT_EQ(r.status, 0);
        auto restarted = e2e::Snap(r, "restarted"), falling = e2e::Snap(r, "falling");
        EXPECT_FALSE(e2e::Shows(restarted, e2e::kPausedBanner));
        EXPECT_EQ(Set(e2e::Blocks(restarted)), i20) << e2e::WellText(restarted);
        EXPECT_EQ(e2e::PreviewKind(restarted), p[3].kind);
        EXPECT_EQ(Set(e2e::Blocks(falling)), i19) << e2e::WellText(falling);
        auto table = e2e::Snap(r, "table");
        EXPECT_TRUE(e2e::CounterShowsTableScore(table, e2e::kScoreY, 0)) << "score is not 0";
        // The restart rewrote the file; no game over, so no entry was added.
        EXPECT_EQ(e2e::ReadFile(r.File("vorpel.dat")), e2e::HighScoreFile({{"Zero", 0}}));
        EXPECT_EQ(r.TimeOf("sound 102"), -1);
    }
}

struct ScreenCase {
    const char* name;
    int command;
    e2e::Rect banner;
    bool paused;   // the screen is opened from a pause
    long clickAt;  // after the command at 6500
    long shownUntil, continuedBy;  // the screen shows at the first time, the piece moves by the second
    int row;  // the O's top row once the piece continues
};

class E2eScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(E2eScreens, ScreenFromTheGravityWaitEndsWithAClickAndThePieceContinues) {
    const ScreenCase& c = GetParam();
    e2e::Script s;
    if (c.paused) s.At(5300, "key p");
    s.At(6500, "menu " + std::to_string(c.command));
    s.At(6700, "snapshot screen");
    s.At(c.shownUntil, "snapshot shown");
    s.At(c.clickAt, "click 300 200");
    s.At(c.continuedBy, "snapshot continued");
    s.At(c.continuedBy + 1000, "snapshot later");
    s.At(c.continuedBy + 1100, "menu 40003");
    e2e::Game g;
    auto r = g.Play(s.Text());
    EXPECT_EQ(r.status, 0);
    for (const char* name : {"screen", "shown"}) {
        SCOPED_TRACE(name);
        auto img = e2e::Snap(r, name);
        EXPECT_TRUE(e2e::Shows(img, c.banner));
        EXPECT_TRUE(e2e::Shows(img, e2e::kContinueBanner));
        EXPECT_EQ(e2e::PreviewKind(img), e2e::S);  // the rest of the screen stays
    }
    // The piece stood still while the screen was up; it goes on from where it was.
    auto continued = e2e::Snap(r, "continued"), later = e2e::Snap(r, "later");
    EXPECT_FALSE(e2e::Shows(continued, e2e::kContinueBanner));
    EXPECT_EQ(Set(e2e::Blocks(continued)), OCells(1, c.row)) << e2e::WellText(continued);
    EXPECT_EQ(Set(e2e::Blocks(later)), OCells(1, c.row - 1)) << e2e::WellText(later);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, E2eScreens,
    ::testing::Values(
        // The O is in rows 19..18 from 6000; the screen holds it there, and
        // the gravity step it missed follows the click.
        ScreenCase{"table_click_after_delay", 40001, e2e::kHighScoresBanner, false, 12000, 11900, 12100, 18},
        ScreenCase{"about_click_after_delay", 40002, e2e::kAboutBanner, false, 12000, 11900, 12100, 18},
        // A click during the two-second delay ends the screen when the delay is over.
        ScreenCase{"table_click_during_delay", 40001, e2e::kHighScoresBanner, false, 7000, 8400, 8700, 18},
        ScreenCase{"about_click_during_delay", 40002, e2e::kAboutBanner, false, 7000, 8400, 8700, 18},
        // From a pause: the pause ends first. The O is still in rows 20..19,
        // since the pause began at the end of its first wait, and falls on
        // when the screen is closed.
        ScreenCase{"table_from_pause", 40001, e2e::kHighScoresBanner, true, 12000, 11900, 12100, 19},
        ScreenCase{"about_from_pause", 40002, e2e::kAboutBanner, true, 12000, 11900, 12100, 19}),
    [](const auto& info) { return std::string(info.param.name); });

// The columns the falling piece's blocks stand in.
std::set<int> Columns(const testsupport::Image& img) {
    std::set<int> out;
    for (auto [c, r] : e2e::Blocks(img)) out.insert(c);
    return out;
}

struct KeysAroundAScreen {
    const char* name;
    int command;
    const char* left;   // script events that shift the piece
    const char* right;
};

class E2eKeysAfterAScreen : public ::testing::TestWithParam<KeysAroundAScreen> {};

// Keys pressed while a click screen is up (during its delay and during the
// click wait) do not put the keys after it one behind: after the click, each
// key acts exactly once, at once.
TEST_P(E2eKeysAfterAScreen, EveryKeyActsOnceAtOnceAfterTheClick) {
    const KeysAroundAScreen& c = GetParam();
    e2e::Script s;
    s.At(6500, "menu " + std::to_string(c.command));
    s.At(7000, c.left);   // during the two-second delay
    s.At(9000, c.left);   // during the click wait
    s.At(9100, c.right);
    s.At(12000, "click 300 200");
    s.At(12300, c.right);
    s.At(12400, "snapshot one");
    s.At(12500, c.right);
    s.At(12600, "snapshot two");
    s.At(12700, c.left);
    s.At(12800, "snapshot three");
    s.At(13000, "menu 40003");
    e2e::Game g;
    auto r = g.Play(s.Text());
    EXPECT_EQ(r.status, 0);
    // The O came down in columns 1 and 2.
    EXPECT_EQ(Columns(e2e::Snap(r, "one")), (std::set<int>{2, 3}));
    EXPECT_EQ(Columns(e2e::Snap(r, "two")), (std::set<int>{3, 4}));
    EXPECT_EQ(Columns(e2e::Snap(r, "three")), (std::set<int>{2, 3}));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, E2eKeysAfterAScreen,
    ::testing::Values(KeysAroundAScreen{"table_arrows", 40001, "key left", "key right"},
                      KeysAroundAScreen{"about_arrows", 40002, "key left", "key right"},
                      KeysAroundAScreen{"table_digits", 40001, "type 4", "type 6"},
                      KeysAroundAScreen{"about_digits", 40002, "type 4", "type 6"}),
    [](const auto& info) { return std::string(info.param.name); });

// Many keys typed during the table do not hold back the quit key after it.
TEST(E2eStates, KeysTypedDuringTheTableDoNotDelayTheQuitKey) {
    e2e::Script s;
    s.At(6500, "menu 40001");
    for (int i = 0; i < 200; ++i) s.At(9000 + 5 * i, i % 2 ? "key left" : "type x");
    s.At(12000, "click 300 200");
    s.At(12300, "key q");
    s.At(20000, "menu 40003");
    e2e::Game g;
    auto r = g.Play(s.Text());
    EXPECT_EQ(r.status, 0);
    // The quit ends the game when the gravity step it came in is over (the
    // first one after the click); a held-back key would wait for the menu's
    // quit at 20000.
    const long exitAt = ExitTime(r);
    EXPECT_GE(exitAt, 12300);
    EXPECT_LT(exitAt, 12300 + 1000 + 100);
}

TEST(E2eStates, SoundOffSilencesTheCuesUntilSoundOn) {
    e2e::Script s;
    s.At(5100, "menu 40006");
    s.At(5200, "key space");   // the O: drop cue
    s.At(5300, "key space");   // again: drop cue
    s.At(e2e::PieceTime(1), "menu 40012");
    s.Steer(e2e::PieceTime(1) + 10, 2, 0, 2);  // the S onto the O: landing and drop cues
    s.At(e2e::PieceTime(2), "menu 40003");
    e2e::Game g;
    auto r = g.Play(s.Text());
    EXPECT_EQ(r.status, 0);
    const auto sounds = r.Lines("sound");
    EXPECT_EQ(sounds, (std::vector<std::string>{"sound 134", "sound 134"}));
    EXPECT_GT(r.TimeOf("sound"), e2e::PieceTime(1));
}

TEST(E2eStates, MinimisingAndRestoringLetsTheGameGoOn) {
    e2e::Game g;
    auto r = g.Play("6300 minimize\n6500 snapshot hidden\n8300 restore\n8400 snapshot back\n"
                    "8500 menu 40003\n");
    EXPECT_EQ(r.status, 0);
    const long minimised = r.TimeOf("size 0x0");
    EXPECT_EQ(minimised, 6300);
    EXPECT_GE(r.TimeOf("size 634x448", 3), 8300);
    auto hidden = e2e::Snap(r, "hidden");
    EXPECT_EQ(hidden.width, 0);
    // The O fell on while the window was minimised: rows 20..19 at 5000,
    // one row a second.
    auto back = e2e::Snap(r, "back");
    ASSERT_EQ(back.width, 634);
    EXPECT_EQ(Set(e2e::Blocks(back)), OCells(1, 17)) << e2e::WellText(back);
    EXPECT_EQ(e2e::PreviewKind(back), e2e::S);
}

}  // namespace
