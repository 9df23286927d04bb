// Tests of the game loop as the program runs it, on the headless backend
// from scripts: the first piece, pause and quit, Restart (also while paused
// and from inside the high-score table), the game-over sequence, garbage
// after a pause, and thousands of consecutive games with a call depth that
// does not grow. A test command handler stands in front of the game's
// command table: it records the game's state (command 40100) or fills the
// well so that the game ends (40101), and hands every other command on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "brixelfall_resources.h"
#include "game_session.h"
#include "headless_env.h"
#include "highscores.h"
#include "scratch_dir.h"
#include "screens.h"

using testsupport::Blocks;
using testsupport::CellSet;
using testsupport::PieceCells;

namespace {

constexpr int RecordCommand = 40100;
constexpr int EndGameCommand = 40101;

struct Record {
    int command;
    std::uintptr_t frame;  // the handler's stack frame
    std::uint32_t time;
    int kind, next, column, row, orientation, score, difficulty;
    bool paused, quit;
    CellSet blocks;
};
std::vector<Record> Records;

// Fills rows 1..20 but for one column that the falling piece does not
// cover, so that no row is full and the next piece cannot enter the well.
void FillForGameOver() {
    const int free = PieceColumn <= 5 ? 10 : 1;
    for (int c = 1; c <= 10; ++c)
        if (c != free)
            for (int r = 1; r <= 20; ++r) SetCell(c, r);
}

void TestCommands(int command) {
    Record r{};
    r.command = command;
    r.frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (command == RecordCommand) {
        r.time = QrvTickCount();
        r.kind = CurrentKind;
        r.next = NextKind;
        r.column = PieceColumn;
        r.row = PieceStandingRow;
        r.orientation = CurrentOrientation;
        r.score = Score;
        r.difficulty = Difficulty;
        r.paused = Paused;
        r.quit = QuitRequested;
        r.blocks = Blocks();
        Records.push_back(r);
        return;
    }
    Records.push_back(r);
    if (command == EndGameCommand) FillForGameOver();
    else HandleMenuCommand(command);
}

std::vector<Record> RecordsOf(int command) {
    std::vector<Record> r;
    for (const Record& x : Records)
        if (x.command == command) r.push_back(x);
    return r;
}

class RulesLoop : public ::testing::Test {
protected:
    explicit RulesLoop(const std::string& script, const char* tick0 = "0")
        : env_(script, BrixelfallResources, {{"PLAT_TIMEOUT_MS", "2000000000"}, {"PLAT_TICK0", tick0}}) {
        testsupport::ResetRules();
        Records.clear();
    }
    // WinMain's start-up without the title, then the games, then the end.
    void Play(bool pictures = true, int difficulty = 0) {
        testsupport::OpenGameWindow(TestCommands);
        CountHighScores();
        ReadHighScores();
        SortHighScores();
        WriteHighScores();
        CountHighScores();
        ReadHighScores();
        if (pictures) LoadPictures();
        Difficulty = difficulty;
        PlayGames(false, false);
        end_ = QrvTickCount();
        CloseGraphics();  // returns: the last game loop posted the quit message
    }
    int Count(const std::string& event) const {
        auto e = env_.Events();
        return int(std::count(e.begin(), e.end(), event));
    }
    testsupport::ScratchDir dir_;
    testsupport::HeadlessEnv env_;
    std::uint32_t end_ = 0;
};

// The first spawn's two draws for the default calendar time as seed.
struct FirstSpawn {
    int next, column;
};
FirstSpawn ExpectedFirstSpawn(int garbageDraws = 0) {
    testsupport::ExpectedRandom r(1000000000u);
    for (int i = 0; i < garbageDraws; ++i) r.Next();
    const int kinds[7] = {0, 6, 1, 2, 3, 4, 5};
    FirstSpawn s;
    s.next = kinds[r.Next() % 7];
    s.column = std::min(r.Next() % 10 + 1, 9);  // the O: 10 -> 9
    return s;
}

class RulesLoopWait : public RulesLoop {
protected:
    RulesLoopWait() : RulesLoop("500 key p\n") {}
};

TEST_F(RulesLoopWait, PollsInputUntilTheTimeHasPassed) {
    testsupport::OpenGameWindow(TestCommands);
    const std::uint32_t start = QrvTickCount();
    ASSERT_LT(start, 400u);
    WaitWithInput(0);  // returns at once: one look at the clock, no message handled
    EXPECT_LE(QrvTickCount() - start, 2u);
    WaitWithInput(1000);
    EXPECT_TRUE(Paused);  // the key came during the wait and was acted on
    const std::uint32_t elapsed = QrvTickCount() - start;
    EXPECT_GE(elapsed, 1000u);
    EXPECT_LT(elapsed, 1010u);
}

class RulesLoopWaitAcrossTheWrap : public RulesLoop {
protected:
    RulesLoopWaitAcrossTheWrap() : RulesLoop("", "4294966900") {}
};

TEST_F(RulesLoopWaitAcrossTheWrap, EndsAfterTheRequestedTime) {
    testsupport::OpenGameWindow(TestCommands);
    const std::uint32_t start = QrvTickCount();
    ASSERT_GT(start, 4294966000u);
    WaitWithInput(1000);
    const std::uint32_t now = QrvTickCount();
    EXPECT_LT(now, 1000u);  // the tick count wrapped
    EXPECT_GE(std::uint32_t(now - start), 1000u);
    EXPECT_LT(std::uint32_t(now - start), 1010u);
}

class RulesLoopFirstPiece : public RulesLoop {
protected:
    RulesLoopFirstPiece() : RulesLoop("50 menu 40100\n60 key q\n") {}
};

TEST_F(RulesLoopFirstPiece, IsAnOAndTheQuitKeyEndsTheLoop) {
    Play();
    const auto rec = RecordsOf(RecordCommand);
    ASSERT_EQ(rec.size(), 1u);
    const FirstSpawn s = ExpectedFirstSpawn();
    EXPECT_EQ(rec[0].kind, 6);
    EXPECT_EQ(rec[0].next, s.next);
    EXPECT_EQ(rec[0].column, s.column);
    EXPECT_EQ(rec[0].blocks, PieceCells(6, 0, s.column, 20));
    // The quit waits for the end of the gravity wait.
    EXPECT_GE(end_, 1000u);
    EXPECT_LT(end_, 1100u);
}

class RulesLoopQuitInPause : public RulesLoop {
protected:
    RulesLoopQuitInPause() : RulesLoop("20 key p\n40 key q\n3000 menu 40100\n5000 key p\n") {}
};

TEST_F(RulesLoopQuitInPause, TakesEffectWhenThePauseEnds) {
    Play();
    const auto rec = RecordsOf(RecordCommand);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_TRUE(rec[0].paused);
    EXPECT_TRUE(rec[0].quit);
    EXPECT_GE(end_, 5000u);
    EXPECT_LT(end_, 5100u);
}

class RulesLoopPauseKeys : public RulesLoop {
protected:
    RulesLoopPauseKeys()
        : RulesLoop("20 key p\n1500 key left\n1600 menu 40100\n1700 key p\n1800 menu 40100\n1900 key q\n") {}
};

TEST_F(RulesLoopPauseKeys, AShiftDuringAPauseMovesThePieceWhereItStands) {
    Play();
    const auto rec = RecordsOf(RecordCommand);
    ASSERT_EQ(rec.size(), 2u);
    const int column = std::max(ExpectedFirstSpawn().column - 1, 1);
    EXPECT_TRUE(rec[0].paused);
    EXPECT_EQ(rec[0].column, column);
    EXPECT_EQ(rec[0].blocks, PieceCells(6, 0, column, 20));
    // Resumed: the next gravity step from there.
    EXPECT_FALSE(rec[1].paused);
    EXPECT_EQ(rec[1].blocks, PieceCells(6, 0, column, 19));
}

class RulesLoopRestartInPause : public RulesLoop {
protected:
    RulesLoopRestartInPause() : RulesLoop("20 key p\n1500 menu 40004\n1600 menu 40100\n1700 key q\n") {}
};

TEST_F(RulesLoopRestartInPause, StartsTheNewGameUnpaused) {
    Play();
    const auto rec = RecordsOf(RecordCommand);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_FALSE(rec[0].paused);
    EXPECT_EQ(rec[0].score, 0);
    EXPECT_EQ(rec[0].kind, ExpectedFirstSpawn().next);  // the kind rolled in the game before
    EXPECT_EQ(rec[0].blocks, testsupport::VisibleCells(PieceCells(rec[0].kind, 0, rec[0].column, 20)));
    // The quit of the second game ends everything.
    EXPECT_GE(end_, 2500u);
}

class RulesLoopGameOver : public RulesLoop {
protected:
    RulesLoopGameOver()
        : RulesLoop("5 menu 40008\n10 menu 40101\n20 click 300 200\n12000 menu 40100\n12100 key q\n") {}
};

TEST_F(RulesLoopGameOver, ShowsTheTableAndStartsTheNextGameAtTheSameDifficulty) {
    Play();
    EXPECT_EQ(Count("sound 102"), 1);
    const long over = env_.TimeOf("sound 102");
    ASSERT_GT(over, 0);
    const auto rec = RecordsOf(RecordCommand);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].difficulty, 1);
    EXPECT_EQ(rec[0].score, 0);
    // The new well: Medium's garbage (rows 1..8) and the falling piece.
    const CellSet piece = PieceCells(rec[0].kind, rec[0].orientation, rec[0].column, rec[0].row);
    for (const auto& [c, r] : rec[0].blocks) EXPECT_TRUE(r <= 8 || piece.count({c, r})) << c << "," << r;
    // The hold and the table's two seconds came before the next game.
    EXPECT_EQ(testsupport::ReadBytes(dir_.path() / "vorpel.dat").size(), 194u);
    EXPECT_GE(rec[0].time, std::uint32_t(over) + 3800);
}

class RulesLoopPauseGarbage : public RulesLoop {
protected:
    RulesLoopPauseGarbage() : RulesLoop("20 key p\n1500 key p\n1600 key space\n2600 menu 40100\n2700 key q\n") {}
};

TEST_F(RulesLoopPauseGarbage, ComesAgainOnceThePausedPieceHasLanded) {
    // Medium: 8 blocks at each start of the outer loop, 16 draws.
    Play(true, 1);
    const auto rec = RecordsOf(RecordCommand);
    ASSERT_EQ(rec.size(), 1u);
    testsupport::ExpectedRandom r(1000000000u);
    CellSet first, second;
    for (int i = 0; i < 8; ++i) {
        const int c = r.Next() % 10 + 1;
        first.insert({c, r.Next() % 8 + 1});
    }
    r.Next();  // the first spawn
    r.Next();
    for (int i = 0; i < 8; ++i) {
        const int c = r.Next() % 10 + 1;
        second.insert({c, r.Next() % 8 + 1});
    }
    for (const auto& cell : second) EXPECT_TRUE(rec[0].blocks.count(cell)) << cell.first << "," << cell.second;
    // The second piece is the kind the first spawn rolled.
    EXPECT_EQ(rec[0].kind, ExpectedFirstSpawn(16).next);
    EXPECT_FALSE(std::includes(first.begin(), first.end(), second.begin(), second.end()));
}

class RulesLoopLaterGameQuit : public RulesLoop {
protected:
    RulesLoopLaterGameQuit() : RulesLoop("20 menu 40004\n40 menu 40004\n60 key q\n") {}
};

TEST_F(RulesLoopLaterGameQuit, EndsTheWholeProgram) {
    Play();  // PlayGames returns once, and CloseGraphics meets the quit message
    EXPECT_EQ(RecordsOf(40004).size(), 2u);
    EXPECT_LT(end_, 1200u);
    for (const auto& e : env_.Events()) EXPECT_NE(e.rfind("exit", 0), 0u) << e;  // no exit from inside
}

// Thousands of games in a row: Restarts during play, game overs, Restarts
// from inside the high-score table and from a pause. Every command that
// comes during a gravity wait is handed over at the same depth of the stack.
std::string ManyGamesScript(int restarts, int gameOvers) {
    std::ostringstream s;
    long t = 10;
    for (int i = 0; i < restarts; ++i, t += 10) s << t << " menu 40004\n";
    for (int i = 0; i < gameOvers; ++i) {
        s << t << " menu 40101\n";
        if (i % 4 == 3) {
            // No click: the table waits, and a Restart ends it.
            s << t + 5000 << " menu 40004\n";
        } else if (i % 4 == 2) {
            s << t + 1 << " click 300 200\n" << t + 6000 << " key p\n" << t + 6100 << " menu 40004\n";
        } else {
            s << t + 1 << " click 300 200\n";
        }
        t += 7000;
    }
    s << t << " menu 40100\n" << t + 10 << " key q\n";
    return s.str();
}

// Every member of `records` at the same depth of the stack.
void ExpectOneDepth(const std::vector<Record>& records, const char* what) {
    ASSERT_FALSE(records.empty()) << what;
    for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(records[i].frame, records.front().frame) << what << " " << i;
}

std::vector<Record> EveryOther(const std::vector<Record>& records, std::size_t first) {
    std::vector<Record> r;
    for (std::size_t i = first; i < records.size(); i += 2) r.push_back(records[i]);
    return r;
}

class RulesLoopManyRestarts : public RulesLoop {
protected:
    RulesLoopManyRestarts() : RulesLoop(ManyGamesScript(10000, 0)) {}
};

TEST_F(RulesLoopManyRestarts, KeepTheCallDepthConstant) {
    Play(false);
    const auto restarts = RecordsOf(40004);
    ASSERT_EQ(restarts.size(), 10000u);
    // Each Restart comes in the first gravity wait of the game before it.
    ExpectOneDepth(restarts, "restart");
    const auto last = RecordsOf(RecordCommand);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].frame, restarts.front().frame);
    EXPECT_EQ(last[0].score, 0);
}

class RulesLoopManyGameOvers : public RulesLoop {
protected:
    RulesLoopManyGameOvers() : RulesLoop(ManyGamesScript(0, 10000)) {}
};

TEST_F(RulesLoopManyGameOvers, KeepTheCallDepthConstant) {
    Play(false);
    const auto ends = RecordsOf(EndGameCommand);
    const auto restarts = RecordsOf(40004);
    ASSERT_EQ(ends.size(), 10000u);
    ASSERT_EQ(restarts.size(), 5000u);
    EXPECT_EQ(Count("sound 102"), 10000);
    // The triggers come during play, the Restarts alternately from a pause
    // loop and from inside the high-score table of a game over.
    ExpectOneDepth(ends, "game over");
    ExpectOneDepth(EveryOther(restarts, 0), "restart from a pause");
    ExpectOneDepth(EveryOther(restarts, 1), "restart from the table");
    const auto last = RecordsOf(RecordCommand);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].frame, ends.front().frame);
    EXPECT_FALSE(last[0].paused);
}

}  // namespace
