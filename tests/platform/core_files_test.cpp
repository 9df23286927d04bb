// Data files: reading only regular files and only their start, replacing a
// file whole (through links, keeping the old content on failure), and
// updates that follow one another between processes.
#include "backend.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

TEST(CoreFiles, OnlyTheStartOfARegularFileIsRead) {
    testsupport::ScratchDir dir;
    WriteBytes("table", "0123456789");
    std::string got;
    EXPECT_TRUE(plat::ReadFileStart("table", 4, got, false));
    EXPECT_EQ(got, "0123");
    // For writing: a missing file is made, empty.
    EXPECT_TRUE(plat::ReadFileStart("new", 100, got, true));
    EXPECT_EQ(got, "");
    EXPECT_TRUE(std::filesystem::is_regular_file("new"));
    EXPECT_FALSE(plat::ReadFileStart("missing", 100, got, false));
    // Nothing else is read, and nothing waits.
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    std::filesystem::create_symlink("/dev/zero", "zero");
    std::filesystem::create_directory("folder");
    for (const char* name : {"fifo", "zero", "folder"})
        for (bool forWriting : {false, true}) {
            got = "x";
            EXPECT_FALSE(plat::ReadFileStart(name, 100, got, forWriting)) << name;
            EXPECT_EQ(got, "") << name;
        }
}

// A write that fails (files may not grow past 8 bytes here, as on a full
// disk) leaves the old file as it was and no temporary file beside it.
TEST(CoreFiles, AFailedUpdateLeavesTheOldFile) {
    testsupport::ScratchDir dir;
    WriteBytes("table", "old");
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 8;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        const auto r = plat::UpdateFile("table", 100, [](const std::string&) { return std::string(100, 'n'); }, &why);
        _exit(r == plat::FileUpdate::CannotWrite && why == "File too large" ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes("table"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST(CoreFiles, AnUpdateReplacesALinksTargetAndRemovesLeftovers) {
    testsupport::ScratchDir dir;
    std::filesystem::create_directory("real");
    WriteBytes("real/table", "old");
    chmod("real/table", 0640);
    std::filesystem::create_symlink("real/table", "link1");
    std::filesystem::create_symlink("link1", "table");
    // What a writer killed before its rename leaves behind.
    WriteBytes("real/.table.Ab12Cd", "half");
    std::string seen, why;
    const auto r = plat::UpdateFile("table", 100, [&](const std::string& old) {
        seen = old;
        return old + " and new";
    }, &why);
    EXPECT_EQ(r, plat::FileUpdate::Done) << why;
    EXPECT_EQ(seen, "old");
    EXPECT_TRUE(std::filesystem::is_symlink("table"));
    EXPECT_TRUE(std::filesystem::is_symlink("link1"));
    EXPECT_EQ(ReadBytes("real/table"), "old and new");
    struct stat st {};
    ASSERT_EQ(stat("real/table", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(std::filesystem::exists("real/.table.Ab12Cd"));
    // Not a regular file: nothing is changed.
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    EXPECT_EQ(plat::UpdateFile("fifo", 100, [](const std::string&) { return std::string("x"); }, &why),
              plat::FileUpdate::CannotOpen);
}

// Processes that update one file at once each see the last one's content:
// no update is lost.
TEST(CoreFiles, UpdatesOfManyProcessesFollowOneAnother) {
    testsupport::ScratchDir dir;
    WriteBytes("count", "");
    constexpr int kProcesses = 4, kUpdates = 200;
    pid_t children[kProcesses];
    for (pid_t& child : children) {
        child = fork();
        if (child == 0) {
            for (int i = 0; i < kUpdates; ++i) {
                const auto r = plat::UpdateFile("count", 1 << 20, [](const std::string& old) { return old + "x"; },
                                                nullptr);
                if (r != plat::FileUpdate::Done) _exit(1);
            }
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ReadBytes("count"), std::string(kProcesses * kUpdates, 'x'));
}

}  // namespace
