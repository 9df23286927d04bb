// The log and the script at paths outside the run's folder, as a tester may
// set them: a device that is always full, one that never ends, and a folder
// of the host's shared memory. The WebAssembly build under node must do what
// the native game does with each.
#include "e2e_run.h"

#include <unistd.h>

namespace {

const char* kQuitSoon = "6000 menu 40003\n";

TEST(E2ePaths, ALogThatCannotBeWrittenEndsTheRunWithStatus2) {
    e2e::Game g;
    g.Env("PLAT_LOG", "/dev/full");
    auto r = g.Play(kQuitSoon);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "PLAT_LOG: cannot write '/dev/full'; the log is incomplete\n");
}

TEST(E2ePaths, AScriptThatNeverEndsIsRefusedAtItsFirstLine) {
    e2e::Game g;
    g.Env("PLAT_SCRIPT", "/dev/zero");
    auto r = g.Play(kQuitSoon);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "script line 1: longer than 65536 bytes\n");
    EXPECT_TRUE(r.log.empty());
}

TEST(E2ePaths, ALogInSharedMemoryIsWrittenThere) {
    if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    const std::string log = "/dev/shm/brixelfall-e2e-" + std::to_string(getpid()) + ".log";
    e2e::Game g;
    g.Env("PLAT_LOG", log);
    auto r = g.Play(kQuitSoon);
    std::filesystem::remove(log);
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.front(), "0 start headless display=1920x1080");
    EXPECT_EQ(r.Lines("exit"), std::vector<std::string>{"exit 0"});
}

}  // namespace
