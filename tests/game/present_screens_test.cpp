// The title, About, pause and game-over screens on the headless backend:
// pictures pixel for pixel at their points, texts at theirs, the sleep, the
// delay and the click wait on the virtual clock, the game-over cue in the log.
#include "game_screen.h"
#include "rules.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <algorithm>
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
using testsupport::ResourceBitmap;

// The backdrop with an empty well.
ExpectedScreen BlankedBackdrop() {
    ExpectedScreen c = ExpectedScreen::Backdrop();
    testsupport::ComposeBlankWell(c);
    return c;
}

bool KeyRingEmpty() { return KeyReadIndex == KeyWriteIndex; }

TEST(PresentScreens, TitleCoversTheWindowAndSleepsFiveSecondsWithoutServicingIt) {
    GameScreen screen("100 snapshot title\n300 key a\n300 click 10 10\n");
    const std::uint32_t before = plat::GetTickCount();
    ShowTitle();
    const std::uint32_t after = plat::GetTickCount();
    EXPECT_EQ(after - before, 5001u);  // the sleep, and the one read of the clock
    EXPECT_TRUE(KeyRingEmpty());       // the key waits in the queue, not dispatched
    EXPECT_EQ(MouseEvent, 0);
    EXPECT_TRUE(Matches(screen.Shot("title"), ExpectedScreen{ResourceBitmap(136)}.image));
}

// The About screen's seven lines: top-left points (device) and the region
// each may cover.
struct Line {
    int x, y;
};
const Line AboutLines[] = {{240, 92},  {271, 112}, {258, 152}, {248, 172},
                           {238, 217}, {236, 237}, {275, 287}};

TEST(PresentScreens, AboutShowsItsPicturesAndSevenLinesInTheWell) {
    GameScreen screen("100 snapshot about\n3000 click 300 200\n");
    ShowBackdrop();
    Board[3][3] = 1;
    DrawBoard();
    SetFontSize(20);
    ShowAbout();
    EXPECT_EQ(FontSize, 12);
    const Image shot = screen.Shot("about");

    ExpectedScreen expected = ExpectedScreen::Backdrop();
    testsupport::ComposeBoard(expected);
    testsupport::ComposeBlankWell(expected);
    expected.PutResource(115, 226, 12);   // 226-407 x 12-51
    expected.PutResource(118, 228, 347);  // 228-409 x 347-386
    std::vector<Box> textBoxes;
    for (const Line& l : AboutLines) textBoxes.push_back({l.x - 2, l.y - 2, 417, l.y + 17});
    EXPECT_TRUE(Matches(shot, expected.image, textBoxes));

    for (const Line& l : AboutLines) {
        const Box ink = DiffBox(shot, expected.image, {l.x - 2, l.y - 2, 417, l.y + 17});
        ASSERT_GE(ink.right, ink.left) << "no text at " << l.x << "," << l.y;
        EXPECT_GE(ink.left, l.x) << l.y;
        EXPECT_LE(ink.left, l.x + 3) << l.y;
        EXPECT_GE(ink.top, l.y) << l.y;
        EXPECT_LE(ink.top, l.y + 5) << l.y;
        EXPECT_LE(ink.bottom - ink.top, 13) << l.y;  // 9 points: 12 pixels high at most
        EXPECT_LT(ink.right, 417) << "the line at y " << l.y << " runs out of the well";
    }
}

TEST(PresentScreens, AboutHoldsTwoSecondsThenTakesAClickMadeDuringThem) {
    GameScreen screen("500 click 300 200\n");
    const std::uint32_t start = plat::GetTickCount();
    ShowAbout();
    const std::uint32_t end = plat::GetTickCount();
    EXPECT_GE(end - start, 2000u);
    EXPECT_LE(end - start, 2010u);
    EXPECT_EQ(LeftButton, 0);  // the release was reported and reset
}

TEST(PresentScreens, AboutIsEndedByAMouseButtonOnly) {
    for (const char* button : {"left", "middle", "right"}) {
        GameScreen screen(std::string("2500 key a\n2600 key enter\n2700 key space\n4000 click 300 200 ") +
                          button + "\n");
        ShowAbout();
        EXPECT_GE(plat::GetTickCount(), 4000u) << button;
    }
}

TEST(PresentScreens, PausedBannerInAnEmptyWell) {
    GameScreen screen("1000 snapshot paused\n");
    ShowBackdrop();
    for (int c = 1; c <= 10; ++c) Board[c][1] = Board[c][2] = 1;
    DrawBoard();
    NextKind = 2;
    DrawNextPiece();
    ShowPaused();
    screen.SleepUntil(1000);
    ExpectedScreen expected = ExpectedScreen::Backdrop();
    testsupport::ComposeBoard(expected);
    testsupport::ComposePreview(expected, 2);
    // The blocks of row 1 reach one pixel below the well (y 401), which
    // blanking does not cover.
    testsupport::ComposeBlankWell(expected);
    expected.PutResource(121, 229, 162);  // 229-395 x 162-206
    EXPECT_TRUE(Matches(screen.Shot("paused"), expected.image));
}

TEST(PresentScreens, GameOverPlaysItsCueOnlyWithSoundOnAndDrawsTheBanner) {
    for (bool sound : {true, false}) {
        GameScreen screen("1000 snapshot gameover\n");
        ShowBackdrop();
        SoundOn = sound;
        ShowGameOver();
        screen.SleepUntil(1000);
        ExpectedScreen expected = BlankedBackdrop();
        expected.PutResource(119, 237, 167);  // 237-403 x 167-211
        EXPECT_TRUE(Matches(screen.Shot("gameover"), expected.image)) << sound;
        const auto events = screen.Env().Events();
        const auto sounds = std::count_if(events.begin(), events.end(), [](const std::string& e) {
            return e.rfind("sound", 0) == 0;
        });
        EXPECT_EQ(sounds, sound ? 1 : 0);
        if (sound) {
            EXPECT_NE(std::find(events.begin(), events.end(), "sound 102"), events.end());
        }
    }
}

}  // namespace
