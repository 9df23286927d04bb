// The headless virtual clock: reads, sleeps, jumps to the next event, events
// carried out as they come due, the timeout and idle-close.
#include "core_recorder.h"
#include "headless_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace plat;
using coretest::MakeWindow;
using testsupport::HeadlessEnv;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ExitedWithCode;

namespace {

// Pumps messages until the quit or until a wait fails. The tests use it where only the log or the
// window's end matters.
void RunUntilQuit() {
    Msg m;
    while (GetMessage(m) > 0) {
        TranslateMessage(m);
        DispatchMessage(m);
    }
}

TEST(HeadlessClock, OnlyReadsLooksSleepsAndWaitsMoveTime) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);
    InvalidateRect(w, nullptr, true);
    UpdateWindow(w);
    PostMessage(w, MsgUser, 0, 0);
    Msg m;
    EXPECT_TRUE(PeekMessage(m, true));  // a look that finds something
    EXPECT_EQ(TheBackend().Now(), 0u);
    GetTickCount();
    GetTickCount();
    // Each read of the clock moves it by 1 ms, so two reads make 2.
    EXPECT_EQ(TheBackend().Now(), 2u);
    Sleep(0);
    EXPECT_EQ(TheBackend().Now(), 2u);
    Sleep(40);
    EXPECT_EQ(TheBackend().Now(), 42u);
    EXPECT_FALSE(PeekMessage(m, true));
    // A look that finds nothing costs 1 ms, from 42 to 43, whereas the one above that found a
    // message was free. Without this cost a program that only polls would never reach its timeout.
    EXPECT_EQ(TheBackend().Now(), 43u);
}

TEST(HeadlessClock, EventsComeDueWhileTheProgramSleepsOrReadsTheClock) {
    HeadlessEnv env("10 key a\n20 menu 7\n");
    MakeWindow();
    // The sleep runs past 10, so the key is already waiting when it ends.
    Sleep(15);
    EXPECT_TRUE(InputWaiting());
    Msg m;
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.message, MsgKeyDown);
    // The loop ends because every read moves the clock; the menu event comes due as it reaches 20.
    while (GetTickCount() < 20) {
    }
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.message, MsgCommand);  // posted: ahead of the key-up still waiting
    EXPECT_EQ(m.wparam, 7u);
}

TEST(HeadlessClock, AWaitJumpsToTheNextEvent) {
    HeadlessEnv env("1000 menu 1\n5000 menu 2\n5000 menu 3\n");
    MakeWindow();
    Msg m;
    std::vector<std::pair<std::uint32_t, std::uintptr_t>> got;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(GetMessage(m), 1);
        got.emplace_back(TheBackend().Now(), m.wparam);
    }
    // The clock goes straight from 0 to 1000 and then to 5000. Two events at the same moment keep
    // their script order, and the second costs no further time.
    EXPECT_THAT(got, ElementsAre(std::pair{1000u, std::uintptr_t(1)}, std::pair{5000u, std::uintptr_t(2)},
                                 std::pair{5000u, std::uintptr_t(3)}));
}

TEST(HeadlessClock, EventsAtTimeZeroComeAtTheFirstLook) {
    HeadlessEnv env("0 menu 9\n");
    MakeWindow();
    Msg m;
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.wparam, 9u);
    EXPECT_EQ(TheBackend().Now(), 0u);
}

TEST(HeadlessClock, WhenEverythingIsDoneTheWindowIsClosedIdle) {
    HeadlessEnv env("50 key a\n");
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);
    RunUntilQuit();
    EXPECT_FALSE(IsWindow(w));
    // The close comes at the time of the last event, with no delay added.
    EXPECT_EQ(env.TimeOf("idle-close"), 50);
    EXPECT_THAT(coretest::MessageNumbers(), Contains(MsgClose));
}

TEST(HeadlessClock, AWaitThatNothingCanEndFails) {
    HeadlessEnv env;
    Msg m;
    EXPECT_EQ(GetMessage(m), -1);  // no window, no script
}

TEST(HeadlessClock, PastTheTimeoutTheRunEndsWith124) {
    HeadlessEnv env("", {}, {{"PLAT_TIMEOUT_MS", "500"}});
    MakeWindow();
    // EXPECT_EXIT runs the statement in a child process. The endless loop ends there, and this
    // process learns of it from the exit status and the log file.
    EXPECT_EXIT(
        {
            for (;;) GetTickCount();
        },
        ExitedWithCode(124), "");
    auto lines = env.LogLines();
    // Must stop the test here, as lines.size() - 2 would wrap round to a huge index in a shorter
    // log.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "500 timeout");
    EXPECT_EQ(lines.back(), "500 exit 124");
}

TEST(HeadlessClock, AWaitForAnEventBeyondTheTimeoutTimesOut) {
    HeadlessEnv env("100 menu 1\n9000 menu 2\n", {}, {{"PLAT_TIMEOUT_MS", "2000"}});
    MakeWindow();
    EXPECT_EXIT(RunUntilQuit(), ExitedWithCode(124), "");
    // The wait is cut off at the limit: the clock stops at 2000 and does not jump on to 9000.
    EXPECT_EQ(env.TimeOf("timeout"), 2000);
}

TEST(HeadlessClock, AProgramThatPollsWithoutReadingTheClockStillTimesOut) {
    HeadlessEnv env("", {}, {{"PLAT_TIMEOUT_MS", "300"}});
    MakeWindow();
    EXPECT_EXIT(
        {
            Msg m;
            for (;;) PeekMessage(m, true);
        },
        ExitedWithCode(124), "");
    // At 1 ms for each empty look, the limit of 300 is reached after some 300 looks.
    EXPECT_EQ(env.TimeOf("timeout"), 300);
}

TEST(HeadlessClock, IdenticalRunsWriteIdenticalLogs) {
    auto run = [] {
        // Made inside the lambda, so that each run has an environment of its own and nothing is
        // carried over from the first to the second.
        HeadlessEnv env("10 key a\n20 minimize\n30 restore\n40 click 5 5\n50 menu 3\n60 close\n");
        Window* w = MakeWindow();
        ShowWindow(w, ShowNormal);
        SetCursor(LoadStandardCursor(CursorShape::Cross));
        RunUntilQuit();
        return env.LogLines();
    };
    auto first = run();
    EXPECT_EQ(first, run());
    // Two empty logs would be equal as well, so this makes sure that the runs wrote something.
    EXPECT_GT(first.size(), 5u);
}

}  // namespace
