// Hostile conditions for the whole program: floods of commands, special files
// where the program expects its own, and settings or scripts beyond what the
// headless backend takes.
#include "e2e_game.h"

#include <sys/stat.h>

namespace {

// Thousands of About or View Hi-Scores commands queued at one moment: every
// screen is drawn and held in turn and takes its own click, innermost first,
// and the stack stays that of a single screen.
TEST(E2eHostile, QueuedScreensTakeAClickEachInBoundedStack) {
    struct Case { int command, screens; e2e::Rect banner; };
    for (const Case& c : {Case{40002, 10000, e2e::kAboutBanner}, Case{40001, 300, e2e::kHighScoresBanner}}) {
        SCOPED_TRACE(c.command);
        constexpr long kQueued = 6000;
        // Each screen holds for two seconds and a few milliseconds of drawing.
        const long held = kQueued + 2100L * c.screens;
        e2e::Script s;
        for (int i = 0; i < c.screens; ++i) s.At(kQueued, "menu " + std::to_string(c.command));
        s.At(held, "snapshot held");
        for (int i = 1; i < c.screens; ++i) s.At(held + 100, "click 300 200");
        s.At(held + 1000, "snapshot last");
        s.At(held + 1100, "click 300 200");
        s.At(held + 2600, "snapshot continued");
        s.At(held + 2700, "menu 40003");
        e2e::Game g;
        g.Env("PLAT_TIMEOUT_MS", "100000000");
        auto r = g.Play(s.Text(), 280);
        ASSERT_EQ(r.status, 0) << r.err;
        // The Quit command ends the game when it comes, not later.
        EXPECT_GE(r.TimeOf("exit"), held + 2700);
        EXPECT_LT(r.TimeOf("exit"), held + 2800);
        for (const char* name : {"held", "last"}) {
            SCOPED_TRACE(name);
            auto img = e2e::Snap(r, name);
            EXPECT_TRUE(e2e::Shows(img, c.banner));
            EXPECT_TRUE(e2e::Shows(img, e2e::kContinueBanner));
        }
        // The game goes on after the last click.
        EXPECT_FALSE(e2e::Shows(e2e::Snap(r, "continued"), e2e::kContinueBanner));
        EXPECT_LT(r.peakStackKb, 1024);
    }
}

}  // namespace
