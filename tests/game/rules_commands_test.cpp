// Tests of the player's keys and the menu's command table: the key table in
// its order, the piece keys acting on the piece where it stands (during a
// pause, after a landing), and the effect of every command number.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

class RulesCommands : public ::testing::Test {
protected:
    explicit RulesCommands(const std::string& script = "")
        : env_(script, BrixelfallResources, {{"PLAT_TIMEOUT_MS", "100000000"}}) {
        testsupport::ResetRules();
    }
    int Cues() const {
        auto e = env_.Events();
        return int(std::count(e.begin(), e.end(), "sound 134"));
    }
    void Key(int code) {
        KeyCode = code;
        HandleKey();
    }
    testsupport::ScratchDir dir_;
    testsupport::HeadlessEnv env_;
};

TEST_F(RulesCommands, TheKeyTable) {
    enum Effect { Quits, Pauses, Turns, ShiftsLeft, ShiftsRight, Drops, Nothing };
    struct Case {
        int code;
        Effect effect;
    } cases[] = {
        {81, Quits},        {113, Quits},       {0, Quits},
        {80, Pauses},       {112, Pauses},
        {56, Turns},        {9728, Turns},
        {52, ShiftsLeft},   {9472, ShiftsLeft},
        {54, ShiftsRight},  {9984, ShiftsRight},
        {53, Drops},        {10240, Drops},     {32, Drops},
        // Keypad codes with Num Lock on match nothing; nor do other keys.
        {26624, Nothing},   {25600, Nothing},   {25088, Nothing}, {25856, Nothing},
        {'a', Nothing},     {'R', Nothing},     {13, Nothing},    {27, Nothing},
        {8448, Nothing},    {57, Nothing},      {50, Nothing},    {56 * 256, Nothing},
    };
    for (const Case& c : cases) {
        testsupport::ResetRules();
        testsupport::PlacePieceAt(0, 0, 5, 10);
        Key(c.code);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(QuitRequested, c.effect == Quits);
        EXPECT_EQ(Paused, c.effect == Pauses);
        EXPECT_EQ(CurrentOrientation, c.effect == Turns ? 1 : 0);
        EXPECT_EQ(PieceColumn, c.effect == ShiftsLeft ? 4 : c.effect == ShiftsRight ? 6 : 5);
        EXPECT_EQ(Score > 0, c.effect == Drops);
        const CellSet at = c.effect == Turns        ? PieceCells(0, 1, 5, 10)
                           : c.effect == ShiftsLeft  ? PieceCells(0, 0, 4, 10)
                           : c.effect == ShiftsRight ? PieceCells(0, 0, 6, 10)
                           : c.effect == Drops       ? PieceCells(0, 0, 5, 1)
                                                     : PieceCells(0, 0, 5, 10);
        EXPECT_EQ(Blocks(), at);
    }
    // The pause key toggles.
    Key('p');
    Key('P');
    EXPECT_FALSE(Paused);
}

// The state of a pause that began after a gravity step: the piece's
// reference cell in `row`, PieceRow one below it.
void PausedAt(int kind, int orientation, int column, int row) {
    testsupport::PlacePieceAt(kind, orientation, column, row);
    PieceRow = row - 1;
    Paused = true;
}

TEST_F(RulesCommands, KeysDuringAPauseMoveThePieceWhereItStands) {
    PausedAt(4, 0, 5, 12);
    SetCell(8, 11);  // a settled block
    Key(9472);
    EXPECT_EQ(Blocks(), testsupport::Union(PieceCells(4, 0, 4, 12), {{8, 11}}));
    EXPECT_EQ(PieceColumn, 4);
    EXPECT_EQ(PieceRow, 11);  // still one below: gravity resumes from there
    Key(9728);
    EXPECT_EQ(Blocks(), testsupport::Union(PieceCells(4, 1, 4, 12), {{8, 11}}));
    Key(9984);
    EXPECT_EQ(Blocks(), testsupport::Union(PieceCells(4, 1, 5, 12), {{8, 11}}));
    // The shift test looks beside the piece where it stands: a block left of
    // its reference row refuses the shift.
    SetCell(3, 12);
    Key(9472);
    EXPECT_EQ(PieceColumn, 5);
    EXPECT_TRUE(Paused);
}

TEST_F(RulesCommands, DropDuringAPauseStartsWhereThePieceStands) {
    // An O resting on blocks: its next step would land it.
    PausedAt(6, 0, 5, 10);
    testsupport::SetBlocks({{5, 8}, {6, 8}});
    const CellSet before = Blocks();
    Level = 2;
    Key(' ');
    EXPECT_EQ(Blocks(), before);  // nothing written into the blocks
    EXPECT_EQ(PieceRow, 0);
    EXPECT_EQ(Score, (9 * 2 + 20) + (1 * 2 + 20));  // landing at test row 9, one pass
    EXPECT_EQ(Cues(), 2);
}

TEST_F(RulesCommands, DropDuringAPauseOfAPieceNearTheFloor) {
    // A T standing one row above the floor (reference row 3, bottom reach 2):
    // the drop brings its lowest cell down to row 1.
    PausedAt(0, 1, 5, 3);
    Key(' ');
    EXPECT_EQ(Blocks(), PieceCells(0, 1, 5, 2));
    EXPECT_EQ(Score, 1 * 0 + 20);  // one pass at level 0
    // An O on the floor: one pass in place, no move.
    testsupport::ResetRules();
    PausedAt(6, 0, 5, 2);
    Level = 3;
    Key(' ');
    EXPECT_EQ(Blocks(), PieceCells(6, 0, 5, 2));
    EXPECT_EQ(Score, 1 * 3 + 20);
    // Resumed, gravity ends at once.
    Paused = false;
    FallPiece();
    EXPECT_EQ(Blocks(), PieceCells(6, 0, 5, 2));
}

TEST_F(RulesCommands, GravityResumesAfterKeysInAPause) {
    PausedAt(2, 0, 5, 12);
    Key('4');
    Key('8');
    Paused = false;
    FallDelay = 0;
    FallPiece();
    EXPECT_EQ(Blocks(), PieceCells(2, 1, 4, 2));  // a flat S on the floor
}

TEST_F(RulesCommands, KeysAfterALandingLeaveTheWellAsItWas) {
    for (int pausedAfter : {0, 1}) {
        testsupport::ResetRules();
        testsupport::PlacePieceAt(3, 0, 5, 6);
        testsupport::SetBlocks({{4, 3}, {5, 4}, {9, 1}});
        PieceRow = 0;  // the landing
        PieceStandingRow = 0;
        if (pausedAfter) {
            PieceRow = -1;
            Paused = true;
        }
        const CellSet before = Blocks();
        for (int code : {9472, 9984, 9728, 52, 54, 56}) Key(code);
        EXPECT_EQ(Blocks(), before);
        EXPECT_EQ(PieceColumn, 5);
        EXPECT_EQ(CurrentOrientation, 0);
        Level = 7;
        Key(10240);
        EXPECT_EQ(Blocks(), before);
        EXPECT_EQ(Score, 20);  // the drop still gives its award and cue
    }
    EXPECT_EQ(Cues(), 2);
}

TEST_F(RulesCommands, AfterADropTheKeysStillFindThePiece) {
    // A flat S dropped to the floor: PieceRow is one below its reference cell.
    testsupport::PlacePieceAt(2, 1, 5, 14);
    Key(' ');
    ASSERT_EQ(Blocks(), PieceCells(2, 1, 5, 2));
    ASSERT_EQ(PieceRow, 1);
    Key(9472);
    EXPECT_EQ(Blocks(), PieceCells(2, 1, 4, 2));
    EXPECT_EQ(PieceRow, 1);
    // A further drop moves nothing and gives 20.
    Level = 5;
    const int before = Score;
    Key(' ');
    EXPECT_EQ(Score, before + 20);
    // Turned upright on the floor, the piece stands where it is.
    Key(9728);
    EXPECT_EQ(Blocks(), PieceCells(2, 0, 4, 2));
    // And an upright I turned flat after its drop falls from where it is.
    testsupport::ResetRules();
    testsupport::PlacePieceAt(1, 1, 5, 14);
    Key(' ');
    ASSERT_EQ(Blocks(), PieceCells(1, 1, 5, 3));
    Key(9728);
    ASSERT_EQ(Blocks(), PieceCells(1, 0, 5, 3));
    FallDelay = 0;
    --PieceRow;  // the end of the gravity wait
    FallPiece();
    EXPECT_EQ(Blocks(), PieceCells(1, 0, 5, 1));
}

TEST_F(RulesCommands, CommandsThatOnlySetFlags) {
    testsupport::OpenGameWindow();
    struct Case {
        int command;
        bool sound, paused;
        int difficulty;
    } cases[] = {
        {40006, false, false, 0}, {40012, true, false, 0}, {40011, true, true, 0},
        {40007, true, false, 0},  {40008, true, false, 1}, {40009, true, false, 2},
        {40010, true, false, 3},  {40005, true, false, 0}, {40000, true, false, 0},
        {40013, true, false, 0},  {0, true, false, 0},     {-40004, true, false, 0},
        {65535, true, false, 0},
    };
    for (const Case& c : cases) {
        testsupport::ResetRules();
        HandleMenuCommand(c.command);
        EXPECT_EQ(SoundOn, c.sound) << c.command;
        EXPECT_EQ(Paused, c.paused) << c.command;
        EXPECT_EQ(Difficulty, c.difficulty) << c.command;
        EXPECT_FALSE(QuitRequested) << c.command;
    }
    Paused = true;
    HandleMenuCommand(40011);
    EXPECT_FALSE(Paused);  // chosen twice, play resumes
}

class RulesCommandsClick : public RulesCommands {
protected:
    RulesCommandsClick() : RulesCommands("100 click 300 200\n4000 click 300 200\n") {}
};

TEST_F(RulesCommandsClick, ViewHiScoresAndAboutEndAPauseFirst) {
    testsupport::OpenGameWindow();
    CountHighScores();
    WriteHighScores();
    CountHighScores();
    ReadHighScores();
    LoadPictures();
    for (int command : {40001, 40002}) {
        Paused = true;
        const std::uint32_t start = QrvTickCount();
        HandleMenuCommand(command);
        EXPECT_FALSE(Paused) << command;
        EXPECT_GE(QrvTickCount() - start, 2000u) << command;  // the screen's hold
    }
}

TEST_F(RulesCommands, QuitCommandReleasesThePicturesAndEndsAtTheNextPump) {
    testsupport::OpenGameWindow();
    LoadPictures();
    ASSERT_NE(BlockPicture.context, nullptr);
    HandleMenuCommand(40003);
    EXPECT_EQ(BlockPicture.context, nullptr);
    EXPECT_FALSE(QuitRequested);  // no flag: the game carries on until a pump meets the quit
    EXPECT_EXIT(
        {
            for (;;) PollInput();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(env_.Events().back(), "exit 0");
}

}  // namespace
