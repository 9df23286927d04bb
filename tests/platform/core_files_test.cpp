// Data files: reading only regular files and only their start, replacing a
// file whole (through links, keeping the old content on failure), rewriting
// it in place where it cannot be replaced, and updates that follow one
// another between processes, also when a lock holder is stopped or the file
// system has no locks.
#include "backend.h"
#include "scratch_dir.h"
#include "stopped_lock_holder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The C library's flock, or the failure of a file system without locks
// when a test sets one.
int LockFailure = 0;
extern "C" int flock(int fd, int operation) {
    if (LockFailure != 0) {
        errno = LockFailure;
        return -1;
    }
    return int(syscall(SYS_flock, fd, operation));
}

// Where a test stops or kills the process that updates a file: as a copy
// stopped in a terminal or a debugger while it flushes its write, or killed
// at a step of a rewrite in place. Each is cleared once it has happened.
enum class Halt { None, StopInFsync, KillInFsync, KillBeforeTruncate, KillAfterTruncate };
Halt HaltAt = Halt::None;
namespace {
void HaltIf(Halt at, int signal) {
    if (HaltAt != at) return;
    HaltAt = Halt::None;
    raise(signal);
}
}  // namespace
extern "C" int fsync(int fd) {
    HaltIf(Halt::StopInFsync, SIGSTOP);
    HaltIf(Halt::KillInFsync, SIGKILL);
    return int(syscall(SYS_fsync, fd));
}
extern "C" int ftruncate(int fd, off_t length) {
    HaltIf(Halt::KillBeforeTruncate, SIGKILL);
    const int r = int(syscall(SYS_ftruncate, fd, length));
    HaltIf(Halt::KillAfterTruncate, SIGKILL);
    return r;
}

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

std::function<std::string(const std::string&)> Becomes(const std::string& next) {
    return [next](const std::string&) { return next; };
}

// Runs `body` in a child process and gives its exit status (-1 when it was
// killed). When the test runs as the superuser, who may write anything, the
// child first becomes user `uid` in the groups `groups` (the first its own);
// otherwise it stays the test's user. A child that does not end is a fault
// (the safety net is far beyond any run, and no measure of speed).
int InChild(const std::function<int()>& body, uid_t uid = 2001, std::vector<gid_t> groups = {2001}) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(groups.size(), groups.data()) != 0 || setgid(groups[0]) != 0 ||
                               setuid(uid) != 0))
            _exit(99);
        _exit(body());
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the child did not end";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ino_t InodeOf(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 ? st.st_ino : 0;
}

std::size_t FilesIn(const char* folder) {
    return std::size_t(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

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

// An empty name names no file: the replacement is refused before anything
// is made in the working directory.
TEST(CoreFiles, AnEmptyNameIsNoFileToReplace) {
    testsupport::ScratchDir dir;
    std::string why;
    EXPECT_EQ(plat::BeginFileReplacement("", &why), nullptr);
    EXPECT_EQ(why, std::strerror(ENOENT));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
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

// A copy that holds the lock and is stopped (Ctrl+Z, a debugger) neither
// stops an update nor lets it run unserialised: the update waits a bounded
// time and reports Busy, or goes on without the lock when asked to.
TEST(CoreFiles, AStoppedLockHolderLeavesAnUpdateBusy) {
    testsupport::ScratchDir dir;
    WriteBytes("table", "old");
    testsupport::StoppedLockHolder holder("table");
    ASSERT_TRUE(holder.Stopped());
    struct Case {
        plat::FileLock lock;
        plat::FileUpdate result;
        const char* after;
    } cases[] = {
        {plat::FileLock::Wait, plat::FileUpdate::Busy, "old"},
        {plat::FileLock::Try, plat::FileUpdate::Busy, "old"},
        {plat::FileLock::WaitThenWithout, plat::FileUpdate::Done, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.lock));
        const int got = InChild([&] { return int(plat::UpdateFile("table", 100, Becomes("new"), nullptr, c.lock)); },
                                geteuid(), {getegid()});
        EXPECT_EQ(got, int(c.result));
        EXPECT_EQ(ReadBytes("table"), c.after);
    }
    holder.Release();
    // Once the holder is gone the lock is free again.
    EXPECT_EQ(plat::UpdateFile("table", 100, Becomes("newer"), nullptr), plat::FileUpdate::Done);
    EXPECT_EQ(ReadBytes("table"), "newer");
}

// One copy stopped while it writes (in the flush of its new file, before
// the rename), another that updates the file meanwhile: the one holding the
// lock and the one going on without it after the wait, either way round.
// When the stopped copy goes on, it does not put back a file without the
// other's update: it starts again from the file as it is now, and both
// updates are in the file.
TEST(CoreFiles, AnUpdateStoppedBeforeItsRenameKeepsTheOneMadeMeanwhile) {
    testsupport::ScratchDir dir;
    auto append = [](const char* text) { return [text](const std::string& old) { return old + text; }; };
    for (bool stoppedHoldsTheLock : {true, false}) {
        SCOPED_TRACE(stoppedHoldsTheLock ? "the stopped copy holds the lock" : "the stopped copy goes without it");
        WriteBytes("table", "old");
        // Without the lock: a third copy holds it while the stopped one waits.
        std::optional<testsupport::StoppedLockHolder> holder;
        if (!stoppedHoldsTheLock) {
            holder.emplace("table");
            ASSERT_TRUE(holder->Stopped());
        }
        const pid_t stopped = fork();
        if (stopped == 0) {
            HaltAt = Halt::StopInFsync;
            const auto r = plat::UpdateFile("table", 100, append(" stopped"), nullptr,
                                            stoppedHoldsTheLock ? plat::FileLock::Wait : plat::FileLock::WaitThenWithout);
            _exit(r == plat::FileUpdate::Done ? 0 : 1);
        }
        struct Reaper {
            pid_t pid;
            ~Reaper() {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        };
        std::optional<Reaper> reaper;
        reaper.emplace(stopped);
        int status = 0;
        ASSERT_EQ(waitpid(stopped, &status, WUNTRACED), stopped);
        ASSERT_TRUE(WIFSTOPPED(status));
        if (holder) holder->Release();
        EXPECT_EQ(plat::UpdateFile("table", 100, append(" meanwhile"), nullptr, plat::FileLock::WaitThenWithout),
                  plat::FileUpdate::Done);
        EXPECT_EQ(ReadBytes("table"), "old meanwhile");
        kill(stopped, SIGCONT);
        ASSERT_EQ(waitpid(stopped, &status, 0), stopped);
        reaper.reset();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadBytes("table"), "old meanwhile stopped");
        EXPECT_EQ(FilesIn("."), 1u);
    }
}

// Where the file can be written but not locked (NFS without its lock
// daemon, some FUSE file systems), updates go on without the lock.
TEST(CoreFiles, WithoutLocksUpdatesGoOn) {
    testsupport::ScratchDir dir;
    for (int failure : {ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(failure);
        WriteBytes("table", "old");
        std::string seen;
        LockFailure = failure;
        const auto r = plat::UpdateFile("table", 100, [&](const std::string& old) {
            seen = old;
            return old + " and new";
        }, nullptr);
        LockFailure = 0;
        EXPECT_EQ(r, plat::FileUpdate::Done);
        EXPECT_EQ(seen, "old");
        EXPECT_EQ(ReadBytes("table"), "old and new");
    }
}

// A file the user may write in a folder the user may not (a shared games
// folder): no file can be made beside it, so it is rewritten in place, cut
// to its new length; a write that fails on the way puts the old content
// back.
TEST(CoreFiles, AFileInAFolderTheUserMayNotWriteIsRewrittenInPlace) {
    testsupport::ScratchDir dir;
    ASSERT_EQ(chmod(".", 0755), 0);
    std::filesystem::create_directory("games");
    WriteBytes("games/table", "the old table");
    ASSERT_EQ(chown("games/table", 2001, 2001), geteuid() == 0 ? 0 : -1);
    ASSERT_EQ(chmod("games", 0555), 0);
    const ino_t before = InodeOf("games/table");
    EXPECT_EQ(InChild([] { return int(plat::UpdateFile("games/table", 100, Becomes("new"), nullptr)); }),
              int(plat::FileUpdate::Done));
    EXPECT_EQ(ReadBytes("games/table"), "new");
    EXPECT_EQ(InodeOf("games/table"), before);
    // Files may not grow past 3 bytes: the longer table fails half-written,
    // and the old one is back.
    EXPECT_EQ(InChild([] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 3;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        const auto r = plat::UpdateFile("games/table", 100, Becomes("a longer table"), &why);
        return r == plat::FileUpdate::CannotWrite && why == "File too large" ? 0 : 1;
    }), 0);
    EXPECT_EQ(ReadBytes("games/table"), "new");
    EXPECT_EQ(FilesIn("games"), 1u);
    ASSERT_EQ(chmod("games", 0755), 0);
}

// A rewrite in place killed at any step leaves the old content whole, the
// new one, or the old one cut at the new length, which for a table ends
// within its trailer: never the new content with the rest of the old after
// it.
TEST(CoreFiles, ARewriteInPlaceKilledAtAnyStepLeavesNoOldTail) {
    testsupport::ScratchDir dir;
    ASSERT_EQ(chmod(".", 0755), 0);
    std::filesystem::create_directory("games");
    const std::string old = "the old table", next = "new";
    for (Halt at : {Halt::KillBeforeTruncate, Halt::KillAfterTruncate, Halt::KillInFsync}) {
        SCOPED_TRACE(int(at));
        ASSERT_EQ(chmod("games", 0755), 0);
        WriteBytes("games/table", old);
        ASSERT_EQ(chown("games/table", 2001, 2001), geteuid() == 0 ? 0 : -1);
        ASSERT_EQ(chmod("games", 0555), 0);
        EXPECT_EQ(InChild([at, &next] {
            HaltAt = at;
            plat::UpdateFile("games/table", 100, Becomes(next), nullptr);
            return 0;
        }), -1) << "the step was never reached";
        const std::string after = ReadBytes("games/table");
        EXPECT_TRUE(after == old || after == next || after == old.substr(0, next.size())) << after;
        EXPECT_EQ(FilesIn("games"), 1u);
    }
    ASSERT_EQ(chmod("games", 0755), 0);
}

// A table shared through a group (folder 775 and file 664 of group 3000):
// an update by one member keeps the file's group and permissions, so that
// the next member can still write it; the superuser keeps its owner too. A
// user who may write the file but is not in its group cannot give a new file
// that group: the file is rewritten in place.
TEST(CoreFiles, AReplacementKeepsTheGroupAndPermissionsOfASharedFile) {
    if (geteuid() != 0) GTEST_SKIP() << "other users and groups need the superuser";
    testsupport::ScratchDir dir;
    ASSERT_EQ(chmod(".", 0755), 0);
    std::filesystem::create_directory("games");
    ASSERT_EQ(chown("games", 0, 3000), 0);
    ASSERT_EQ(chmod("games", 0775), 0);
    auto owned = [](const char* path, uid_t uid, gid_t gid, mode_t mode) {
        struct stat st {};
        return ::stat(path, &st) == 0 && st.st_uid == uid && st.st_gid == gid && (st.st_mode & 07777) == mode;
    };
    WriteBytes("games/table", "first");
    ASSERT_EQ(chown("games/table", 2002, 3000), 0);
    ASSERT_EQ(chmod("games/table", 0664), 0);
    auto update = [](const char* next) {
        return [next] { return int(plat::UpdateFile("games/table", 100, Becomes(next), nullptr)); };
    };
    const int done = int(plat::FileUpdate::Done);
    EXPECT_EQ(InChild(update("by 2001"), 2001, {2001, 3000}), done);
    EXPECT_TRUE(owned("games/table", 2001, 3000, 0664));
    EXPECT_EQ(InChild(update("by 2002"), 2002, {2002, 3000}), done);
    EXPECT_EQ(ReadBytes("games/table"), "by 2002");
    EXPECT_TRUE(owned("games/table", 2002, 3000, 0664));
    EXPECT_EQ(plat::UpdateFile("games/table", 100, Becomes("by root"), nullptr), plat::FileUpdate::Done);
    EXPECT_TRUE(owned("games/table", 2002, 3000, 0664));
    ASSERT_EQ(chmod("games/table", 0666), 0);
    const ino_t before = InodeOf("games/table");
    EXPECT_EQ(InChild(update("by 2003"), 2003, {2003}), done);
    EXPECT_EQ(ReadBytes("games/table"), "by 2003");
    EXPECT_EQ(InodeOf("games/table"), before);
    EXPECT_TRUE(owned("games/table", 2002, 3000, 0666));
    EXPECT_EQ(FilesIn("games"), 1u);
}

}  // namespace
