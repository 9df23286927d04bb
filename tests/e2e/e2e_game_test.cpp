// Whole games from scripts: what a player sees in the log, the snapshots and
// the exit status.
#include "e2e_run.h"

namespace {

TEST(E2eGame, StartsWithTitleAndEndsOnQuitCommand) {
    e2e::Game g;
    auto r = g.Play("6000 menu 40003\n");
    EXPECT_EQ(r.status, 0);
    ASSERT_GE(r.log.size(), 3u);
    EXPECT_NE(r.log.front().find("start headless"), std::string::npos);
    EXPECT_NE(r.log[1].find("window \".:Brixelfall:.       Version 1.1\" outer=640x500 client=634x448"),
              std::string::npos);
    EXPECT_NE(r.log.back().find("exit 0"), std::string::npos);
}

TEST(E2eGame, ClosingTheWindowEndsWithStatus0) {
    e2e::Game g;
    auto r = g.Play("7000 close\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.log.back().find("exit 0"), std::string::npos);
}

}  // namespace
