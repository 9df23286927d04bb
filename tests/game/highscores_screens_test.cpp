// Name entry for a new high score and the table screen, on the headless
// backend: which scores earn a place, which keys make the name, what the two
// screens show and where.
#include "game_screen.h"
#include "highscores.h"
#include "rules.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::Box;
using testsupport::ExpectedScreen;
using testsupport::DiffBox;
using testsupport::Differences;
using testsupport::GameScreen;
using testsupport::Image;
using testsupport::Matches;

// Ten entries "E0".."E9" with scores 10000, 9000, .., 1000; the spare slot
// marked so that a change shows.
void SetTenEntries() {
    // Clearing the whole array also zeroes slot 10 and the bytes behind each short name, so
    // nothing from an earlier case can pass for a result.
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    for (int i = 0; i < 10; ++i) {
        std::snprintf(HighScoreTable[i].name, sizeof HighScoreTable[i].name, "E%d", i);
        HighScoreTable[i].score = std::uint32_t(10000 - 1000 * i);
    }
    // The score 7 is below the tenth entry's 1000, so sorting without a new entry leaves "spare"
    // where it is. Tests read this slot to see whether an entry was stored.
    std::snprintf(HighScoreTable[10].name, sizeof HighScoreTable[10].name, "spare");
    HighScoreTable[10].score = 7;
    HighScoreCount = 10;
}

// The name entry with `keys` scripted at 100 ms; the name it stores.
std::string EnterName(const std::string& keys, std::int32_t score = 20000) {
    // The script has to be in place before the name entry runs, as it supplies the keys. The
    // default score of 20000 beats the tenth entry's 1000, so the entry really opens.
    GameScreen screen(keys);
    SetTenEntries();
    Score = score;
    EnterHighScoreName();
    // The score is stored next to the name in slot 10, just past the ten counted entries. It stays
    // there until SortHighScores moves it.
    EXPECT_EQ(HighScoreTable[10].score, std::uint32_t(score));
    return HighScoreTable[10].name;
}

TEST(HighScoreNameEntry, TakesLettersOnlyUntilEnter) {
    struct Case {
        const char* what;
        std::string script;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"A, b, 3, c, D, Enter", "100 type Ab3cD\n110 key enter\n", "AbcD"},
        {"Enter at once", "100 key enter\n", "0"},
        {"no erasing; space, digits, extended keys ignored",
         "100 type a 1\n110 key backspace\n120 key left\n130 key f1\n140 key kp5\n150 key "
         "delete\n160 type b\n170 key enter\n",
         "ab"},
        {"eight letters end the entry without Enter", "100 type abcdEFGH\n", "abcdEFGH"},
    };
    // Each call starts its own GameScreen and refills the table, so no key or name carries over
    // between cases.
    for (const auto& c : cases) EXPECT_EQ(EnterName(c.script), c.name) << c.what;
}

TEST(HighScoreNameEntry, NinthLetterStaysInTheKeyBuffer) {
    GameScreen screen("100 type abcdefghi\n200 key enter\n");
    SetTenEntries();
    Score = 20000;
    EnterHighScoreName();
    EXPECT_STREQ(HighScoreTable[10].name, "abcdefgh");
    // The entry returns on the eighth letter, "h", without reading on. The "i" must therefore be
    // the next key out, and the Enter scripted for 200 ms must follow it.
    EXPECT_EQ(GetKey(0), 'i');
    EXPECT_EQ(GetKey(0), KeyEnter);
}

TEST(HighScoreNameEntry, LettersTypedBeforeTheEntryComeFirst) {
    // Typed during the game-over hold, in which no message is handled.
    GameScreen screen("100 type xy\n2000 type z\n2100 key enter\n");
    SetTenEntries();
    // The hold covers 0 to 1800 ms: "xy", due at 100 ms, falls inside it and "z", due at 2000 ms,
    // comes after. The name must join both in typing order.
    Delay(1800);
    Score = 20000;
    EnterHighScoreName();
    EXPECT_STREQ(HighScoreTable[10].name, "xyz");
}

TEST(HighScoreNameEntry, OnlyAScoreAboveTheLastEntryEarnsAPlace) {
    struct Case {
        std::uint32_t last;
        std::int32_t score;
        bool place;
    };
    // Both sides of the limit are covered: equal and one less fail, one more succeeds. The last
    // row pairs the read ceiling for scores with the largest signed 32-bit score.
    const std::vector<Case> cases = {
        {1000, 1000, false}, {1000, 1001, true}, {1000, 999, false},
        {0, 0, false},       {0, 1, true},       {99999999, 2147483647, true},
    };
    // One Enter per place taken.
    std::string script;
    for (int i = 0; i < 10; ++i) script += std::to_string(100 * (i + 1)) + " key enter\n";
    GameScreen screen(script);
    // Three of the six cases earn a place and use up one Enter each, so seven of the ten must
    // remain at the end. A screen opened for a losing score would take one more.
    int places = 0;
    for (const auto& c : cases) {
        SetTenEntries();
        // Just the tenth entry is changed, so the table may be out of order here. With a last
        // score of 0, a score of 1 earns a place though it is below the nine others.
        HighScoreTable[9].score = c.last;
        Score = c.score;
        EnterHighScoreName();
        if (c.place) {
            ++places;
            EXPECT_STREQ(HighScoreTable[10].name, "0") << c.last << " " << c.score;
            EXPECT_EQ(HighScoreTable[10].score, std::uint32_t(c.score));
        } else {
            // A losing score must leave both the name and the score of the spare slot as
            // SetTenEntries set them.
            EXPECT_STREQ(HighScoreTable[10].name, "spare") << c.last << " " << c.score;
            EXPECT_EQ(HighScoreTable[10].score, 7u);
        }
    }
    // The Enters not taken are still queued.
    for (int i = places; i < 10; ++i) EXPECT_EQ(GetKey(0), KeyEnter) << i;
}

TEST(HighScoreNameEntry, TieWithTheTenthGetsNoPlaceOneMoreReplacesIt) {
    GameScreen screen("100 key n\n110 key enter\n");
    SetTenEntries();
    Score = 1000;
    // This call must return without reading a key: the "n" and the Enter are needed by the second
    // call below.
    EnterHighScoreName();
    SortHighScores();
    EXPECT_STREQ(HighScoreTable[9].name, "E9");
    EXPECT_STREQ(HighScoreTable[10].name, "spare");

    Score = 1001;
    EnterHighScoreName();
    // 1001 beats E9's 1000 but not E8's 2000, so the new entry rises exactly one slot and E9 takes
    // its place in slot 10.
    SortHighScores();
    EXPECT_STREQ(HighScoreTable[9].name, "n");
    EXPECT_EQ(HighScoreTable[9].score, 1001u);
    EXPECT_STREQ(HighScoreTable[10].name, "E9");  // leaves the table
}

TEST(HighScoreNameEntry, NewBestMovesToTheTopAndTheOthersDownOne) {
    GameScreen screen("100 type Top\n110 key enter\n");
    SetTenEntries();
    Score = 123456;
    EnterHighScoreName();
    SortHighScores();
    EXPECT_STREQ(HighScoreTable[0].name, "Top");
    // The loop runs to slot 10 inclusive, so it also checks that E9 was pushed into the spare slot
    // and not lost.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(std::string(HighScoreTable[i].name), "E" + std::to_string(i - 1)) << i;
}

TEST(HighScoreNameEntry, ScreenShowsItsPicturesAndTheNameInTheField) {
    GameScreen screen("100 snapshot name_empty\n200 type Ab\n300 snapshot name_ab\n400 key enter\n"
                      "500 snapshot name_done\n");
    ShowBackdrop();
    BlankWell();
    SetTenEntries();
    Score = 20000;
    EnterHighScoreName();
    // The entry ends with the Enter at 400 ms, before the last snapshot is due. Time has to be run
    // on to 500 ms for that picture to exist.
    screen.SleepUntil(500);

    ExpectedScreen expected = ExpectedScreen::Backdrop();
    testsupport::ComposeBlankWell(expected);
    expected.PutResource(122, 228, 22);   // 228-409 x 22-61
    expected.PutResource(124, 228, 82);   // 228-409 x 82-121
    expected.PutResource(135, 222, 133);  // 222-416 x 133-197
    EXPECT_TRUE(Matches(screen.Shot("name_empty"), expected.image));

    const Image ab = screen.Shot("name_ab");
    const Box field{222, 133, 416, 197};
    // With the field left out of the comparison, this proves that typing changes nothing elsewhere
    // on the screen.
    EXPECT_TRUE(Matches(ab, expected.image, {field}));
    // The box around all pixels that differ from the empty field is the extent of the drawn
    // letters. The bounds below allow a few pixels of play, so the test does not depend on exact
    // glyph shapes.
    const Box ink = DiffBox(ab, expected.image, field);
    ASSERT_GE(ink.right, ink.left);
    EXPECT_GE(ink.left, 246);
    EXPECT_LE(ink.left, 248);
    EXPECT_GE(ink.top, 156);
    EXPECT_LE(ink.top, 160);
    EXPECT_LE(ink.bottom, 156 + 17);
    EXPECT_TRUE(Matches(screen.Shot("name_done"), ab));  // Enter draws nothing
}

TEST(HighScoreNameEntry, NoPlaceDrawsNothing) {
    GameScreen screen("100 key a\n1000 snapshot no_place\n");
    ShowBackdrop();
    SetTenEntries();
    Score = 500;
    EnterHighScoreName();
    // The call returns at once for a score of 500, so the test itself must let time reach the
    // snapshot. The "a" read afterwards shows that no key was taken.
    screen.SleepUntil(1000);
    EXPECT_TRUE(Matches(screen.Shot("no_place"), ExpectedScreen::Backdrop().image));
    EXPECT_EQ(GetKey(0), 'a');
}

TEST(HighScoreTableScreen, DefaultTableShowsTenLines) {
    GameScreen screen("100 snapshot table\n3000 click 300 200\n");
    ShowBackdrop();
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    for (int i = 0; i < 10; ++i) {
        std::snprintf(HighScoreTable[i].name, 12, "Empty");
        HighScoreTable[i].score = 1000;
    }
    HighScoreCount = 10;
    ShowHighScores();
    // The click at 3000 ms is the only one in the script, so an earlier return would mean the
    // screen did not wait for it.
    EXPECT_GE(plat::GetTickCount(), 3000u);
    const Image shot = screen.Shot("table");

    ExpectedScreen expected = ExpectedScreen::Backdrop();
    testsupport::ComposeBlankWell(expected);
    expected.PutResource(120, 228, 12);   // 228-409 x 12-51
    expected.PutResource(118, 228, 347);  // 228-409 x 347-386
    const Box lines{218, 62, 417, 270};
    EXPECT_TRUE(Matches(shot, expected.image, {lines}));
    Box first{}, line{};
    for (int k = 0; k < 10; ++k) {
        const int y = 67 + 20 * k;  // slot 0 at device y 67, slot 9 at y 247
        // Each strip is 20 rows high, from y - 2 to y + 17, so neighbours touch without
        // overlapping: slot 0 covers 65 to 84 and slot 1 covers 85 to 104. Columns up to 339
        // belong to the name, those from 340 to the score.
        const Box name = DiffBox(shot, expected.image, {218, y - 2, 339, y + 17});
        const Box score = DiffBox(shot, expected.image, {340, y - 2, 417, y + 17});
        ASSERT_GE(name.right, name.left) << k;
        ASSERT_GE(score.right, score.left) << k;
        EXPECT_GE(name.left, 232) << k;
        EXPECT_LE(name.left, 234) << k;
        EXPECT_GE(score.left, 340) << k;
        EXPECT_LE(score.left, 342) << k;
        EXPECT_GE(name.top, y) << k;
        EXPECT_LE(name.top, y + 5) << k;
        // Every line looks the same, 20 pixels lower than the one before.
        if (k == 0) first = name;
        line = name;
        // All names are "Empty", so every line must have the width of the first and differ in
        // height alone.
        EXPECT_EQ(line.top - first.top, 20 * k);
        EXPECT_EQ(line.right - line.left, first.right - first.left);
    }
    // Nothing between the last line and the Continue picture.
    EXPECT_LT(DiffBox(shot, expected.image, {218, 266, 417, 346}).right, 0);
}

TEST(HighScoreTableScreen, ShowsOnlyTheCountedEntriesAndWaitsForAClick) {
    GameScreen screen("100 snapshot short_table\n500 click 300 200\n");
    ShowBackdrop();
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    std::snprintf(HighScoreTable[0].name, 12, "Abcdefghijk");
    HighScoreTable[0].score = 99999999;
    std::snprintf(HighScoreTable[1].name, 12, "Bo");
    HighScoreTable[1].score = 5;
    std::snprintf(HighScoreTable[2].name, 12, "Hidden");
    HighScoreTable[2].score = 4;
    // Slot 2 is filled but not counted, so "Hidden" would show up if the screen went by the
    // contents of the table instead of the count.
    HighScoreCount = 2;
    const std::uint32_t start = plat::GetTickCount();
    ShowHighScores();
    const std::uint32_t took = plat::GetTickCount() - start;
    EXPECT_GE(took, 2000u);  // the delay first; the click made during it ends the wait then
    EXPECT_LE(took, 2010u);
    const Image shot = screen.Shot("short_table");
    ExpectedScreen expected = ExpectedScreen::Backdrop();
    testsupport::ComposeBlankWell(expected);
    expected.PutResource(120, 228, 12);
    expected.PutResource(118, 228, 347);
    // Rows 62 to 106 hold the two counted lines, at y 67 and 87. The next check needs ink in the
    // second, and the last one needs none from row 107 on, where slot 2 would be drawn.
    EXPECT_TRUE(Matches(shot, expected.image, {{218, 62, 417, 106}}));
    EXPECT_GE(DiffBox(shot, expected.image, {218, 87, 417, 106}).right, 0);
    EXPECT_LT(DiffBox(shot, expected.image, {218, 107, 417, 346}).right, 0);
}

}  // namespace
