// Whole runs through RunProgram: the log from start to exit, exit statuses,
// files flushed at the end, settings and script errors before the start.
#include "core_recorder.h"
#include "headless_env.h"
#include "scratch_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace plat;
using testsupport::HeadlessEnv;
using ::testing::ExitedWithCode;

namespace {

// A small program: a window shown and a message loop until the quit.
int Program(Instance*) {
    Window* w = coretest::MakeWindow(640, 500, "Brixelfall");
    ShowWindow(w, ShowNormal);
    UpdateWindow(w);
    Msg m;
    while (GetMessage(m) > 0) {
        TranslateMessage(m);
        DispatchMessage(m);
    }
    return int(m.wparam);
}

int RunIt(int (*entry)(Instance*)) {
    char name[] = "program";
    char* argv[] = {name, nullptr};
    return RunProgram(1, argv, ResourceTable{nullptr, 0}, entry);
}

TEST(HeadlessRun, TheLogRunsFromStartToExit) {
    HeadlessEnv env("10 key a\n20 close\n");
    EXPECT_EXIT(RunIt(Program), ExitedWithCode(0), "");
    auto lines = env.LogLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "0 start headless display=1920x1080");
    EXPECT_EQ(lines[1], "0 window \"Brixelfall\" outer=640x500 client=634x448");
    EXPECT_EQ(lines[2], "0 size 634x448");
    EXPECT_EQ(lines.back(), "20 exit 0");
}

TEST(HeadlessRun, TheDisplaySettingShowsInTheFirstLine) {
    HeadlessEnv env("", {}, {{"PLAT_DISPLAY", "800x600"}});
    EXPECT_EXIT(RunIt(Program), ExitedWithCode(0), "");
    auto events = env.Events();
    EXPECT_EQ(events.front(), "start headless display=800x600");
    EXPECT_EQ(events[events.size() - 2], "idle-close");
    EXPECT_EQ(events.back(), "exit 0");
}

TEST(HeadlessRun, TheStatusIsTheOneAShellSees) {
    {
        HeadlessEnv env;
        EXPECT_EXIT(RunIt([](Instance*) { return -1; }), ExitedWithCode(255), "");
        EXPECT_EQ(env.Events().back(), "exit 255");
    }
    HeadlessEnv env;
    EXPECT_EXIT(Exit(300), ExitedWithCode(44), "");
    EXPECT_EQ(env.Events().back(), "exit 44");
}

TEST(HeadlessRun, ExitFlushesOpenFiles) {
    testsupport::ScratchDir here;
    HeadlessEnv env;
    EXPECT_EXIT(RunIt([](Instance*) {
                    std::FILE* f = std::fopen("scores.txt", "w");
                    std::fputs("HAL 1000\n", f);
                    return 0;  // never closed by the program
                }),
                ExitedWithCode(0), "");
    EXPECT_EQ(testsupport::ReadBytes(here.path() / "scores.txt"), "HAL 1000\n");
}

TEST(HeadlessRun, ABadScriptStopsTheProgramBeforeItStarts) {
    HeadlessEnv env;
    {
        std::FILE* f = std::fopen(env.ScriptPath().c_str(), "w");
        std::fputs("10 key a\n20 fly away\n", f);
        std::fclose(f);
    }
    EXPECT_EXIT(RunIt([](Instance*) { return 5; }), ExitedWithCode(2), "script line 2: unknown event 'fly'");
    EXPECT_EQ(env.LogLines().size(), 1u);  // the test's own start; the program wrote nothing
}

TEST(HeadlessRun, UnusableSettingsStopTheProgramBeforeItStarts) {
    struct Case { const char* name; const char* value; const char* message; };
    const Case cases[] = {
        {"PLAT_DISPLAY", "abc", "PLAT_DISPLAY: 'abc' is not a display size WxH"},
        {"PLAT_SCRIPT", "/no/such/file", "PLAT_SCRIPT: cannot read '/no/such/file'"},
        {"PLAT_LOG", "/no/such/dir/log", "PLAT_LOG: cannot write '/no/such/dir/log'"},
        {"PLAT_BACKEND", "gdi", "PLAT_BACKEND: 'gdi' is not a backend"},
        {"PLAT_SCRIPT", "/", "PLAT_SCRIPT: '/' is a folder, not a script"},
        {"PLAT_TIME", "0x-5", "PLAT_TIME: '0x-5' is not a number of seconds"},
        {"PLAT_TICK0", "0x+5", "PLAT_TICK0: '0x.5' is not a 32-bit tick count"},
    };
    for (const auto& c : cases) {
        HeadlessEnv env;
        setenv(c.name, c.value, 1);
        EXPECT_EXIT(RunIt([](Instance*) { return 5; }), ExitedWithCode(2), c.message) << c.name;
    }
}

// A run whose log or snapshots could not be written ends with status 2 and
// says which, whatever the program returned.
TEST(HeadlessRun, ARunWithoutItsEvidenceEndsWithStatus2) {
    {
        HeadlessEnv env("10 close\n");
        setenv("PLAT_LOG", "/dev/full", 1);
        EXPECT_EXIT(RunIt(Program), ExitedWithCode(2), "PLAT_LOG: cannot write '/dev/full'");
    }
    {
        HeadlessEnv env("10 snapshot one\n15 snapshot two\n20 close\n");
        const auto dir = std::filesystem::path(env.ScriptPath()).parent_path();
        std::filesystem::create_directory(dir / "one.bmp");
        setenv("PLAT_SNAPSHOTS", dir.c_str(), 1);
        EXPECT_EXIT(RunIt(Program), ExitedWithCode(2), "snapshot .*/one.bmp: cannot write the file");
        EXPECT_EQ(env.Events().back(), "exit 2");
        // The other snapshot was written.
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / "two.bmp"));
    }
}

TEST(HeadlessRun, AnUnusableValueIsCutAndItsControlBytesEscapedInTheMessage) {
    struct Case { const char* name; std::string value, message; };
    const std::string paint = "\x1b[31m", shown = "\\x1b[31m";
    const Case cases[] = {
        {"PLAT_DISPLAY", paint + std::string(5000, 'w'),
         "PLAT_DISPLAY: '" + shown + std::string(251, 'w') + "...' is not a display size WxH"},
        {"PLAT_LOG", "/no/such/dir/" + paint + std::string(3000, 'w'),
         "PLAT_LOG: cannot write '/no/such/dir/" + shown + std::string(238, 'w') + "...'"},
        {"PLAT_SCRIPT", "/no/such/" + paint + std::string(3000, 'w'),
         "PLAT_SCRIPT: cannot read '/no/such/" + shown + std::string(242, 'w') + "...'"},
    };
    for (const auto& c : cases) {
        HeadlessEnv env;
        setenv(c.name, c.value.c_str(), 1);
        EXPECT_EXIT(RunIt([](Instance*) { return 5; }), ExitedWithCode(2),
                    ::testing::AllOf(::testing::HasSubstr(c.message),
                                     ::testing::Not(::testing::HasSubstr(std::string(300, 'w'))),
                                     ::testing::Not(::testing::HasSubstr("\x1b"))))
            << c.name;
    }
}

// Virtual time in the log does not wrap at 2^32 ms (49.7 days).
TEST(HeadlessRun, TheLogsTimesAreSixtyFourBit) {
    HeadlessEnv env("290856 key a\n4294967396 snapshot late\n",
                    {}, {{"PLAT_TIMEOUT_MS", "5000000000"}});
    EXPECT_EXIT(RunIt(Program), ExitedWithCode(0), "");
    const auto lines = env.LogLines();
    EXPECT_THAT(lines, ::testing::Contains("4294967396 snapshot " + env.SnapshotPath("late")));
    EXPECT_EQ(lines.back(), "4294967396 exit 0");
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(std::stoull(lines[i - 1]), std::stoull(lines[i])) << lines[i];
}

#if !defined(__SANITIZE_ADDRESS__)
// The characters typed, 0 when they are all capital As; key messages are
// translated but not dispatched, so that the window records none.
int CountCapitals(Instance*) {
    Window* w = coretest::MakeWindow(640, 500, "Brixelfall");
    ShowWindow(w, ShowNormal);
    long capitals = 0;
    Msg m;
    while (GetMessage(m) > 0) {
        TranslateMessage(m);
        if (m.message == MsgChar) capitals += m.wparam == 'A' ? 1 : -1000000000L;
        else if (m.message != MsgKeyDown && m.message != MsgKeyUp) DispatchMessage(m);
    }
    return capitals == 257L * 65000 ? 0 : 1;
}

// Runs the program with room for `extra` bytes of address space beyond what
// this process has mapped.
int RunWithinAddressSpace(int (*entry)(Instance*), rlim_t extra) {
    std::ifstream status("/proc/self/status");
    long sizeKb = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) sizeKb = std::atol(line.c_str() + 7);
    const rlim_t limit = rlim_t(sizeKb) * 1024 + extra;
    const struct rlimit r {limit, limit};
    setrlimit(RLIMIT_AS, &r);
    return RunIt(entry);
}
#endif

// The keys of `type` lines are made as they are played: 257 lines of 65,000
// capitals at one moment (a 16.7 MB script, 66.8 million key messages) are
// typed within an address space 256 MB larger than the test's own. Under the
// address sanitizer the address space is no measure; bench/ measures the
// memory.
TEST(HeadlessRun, TypedTextIsExpandedAsItIsPlayed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#else
    std::string script;
    for (int i = 0; i < 257; ++i) script += "10 type " + std::string(65000, 'A') + "\n";
    HeadlessEnv env(script);
    EXPECT_EXIT(RunWithinAddressSpace(CountCapitals, rlim_t(256) << 20), ExitedWithCode(0), "");
    EXPECT_EQ(env.Events().back(), "exit 0");
#endif
}

}  // namespace
