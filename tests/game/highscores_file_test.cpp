// The high-score file: creation, the exact format, field reading, score
// conversion, damaged files and open failures.
#include "highscores.h"

#include "brixelfall_resources.h"
#include "headless_env.h"
#include "scratch_dir.h"
#include "stopped_lock_holder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// The C library's fsync, or, once a test asks for it, a stop in it first: a
// copy of the game stopped (in a terminal, a debugger) while it writes.
bool StopInNextFsync = false;
extern "C" int fsync(int fd) {
    if (StopInNextFsync) {
        StopInNextFsync = false;
        raise(SIGSTOP);
    }
    return int(syscall(SYS_fsync, fd));
}

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

const std::string Spaces(64, ' ');
const char* const FileName = "vorpel.dat";

std::string Entry(const std::string& name, const std::string& score) {
    return "?+" + name + "+" + score + "+";
}

std::string DefaultFile() {
    std::string s;
    for (int i = 0; i < 10; ++i) s += Entry("Empty", "1000");
    return s + Spaces;
}

class HighScoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(HighScoreTable, 0, sizeof HighScoreTable);
        HighScoreCount = 0;
    }

    // What the game does at every start.
    static void StartUp() {
        CountHighScores();
        ReadHighScores();
        SortHighScores();
        WriteHighScores();
        CountHighScores();
        ReadHighScores();
    }

    static std::string File() { return ReadBytes(FileName); }

    // Sets the table from (name, score) pairs.
    static void SetTable(const std::vector<std::pair<std::string, std::uint32_t>>& entries) {
        HighScoreCount = int(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::snprintf(HighScoreTable[i].name, sizeof HighScoreTable[i].name, "%s",
                          entries[i].first.c_str());
            HighScoreTable[i].score = entries[i].second;
        }
    }

    testsupport::ScratchDir dir_;
};

TEST_F(HighScoreFile, MissingFileBecomesTheTenDefaultEntries) {
    CountHighScores();
    ASSERT_TRUE(std::filesystem::exists(FileName));
    EXPECT_EQ(std::filesystem::file_size(FileName), 0u);
    EXPECT_EQ(HighScoreCount, 0);

    ReadHighScores();
    SortHighScores();
    WriteHighScores();
    EXPECT_EQ(File(), DefaultFile());
    EXPECT_EQ(File().size(), 194u);

    CountHighScores();
    ReadHighScores();
    EXPECT_EQ(HighScoreCount, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_STREQ(HighScoreTable[i].name, "Empty") << i;
        EXPECT_EQ(HighScoreTable[i].score, 1000u) << i;
    }
}

TEST_F(HighScoreFile, ThreeEntriesStayThreeAndAreSorted) {
    WriteBytes(FileName, Entry("Ann", "500") + Entry("Bob", "1500") + Entry("Cy", "700") + Spaces);
    StartUp();
    EXPECT_EQ(HighScoreCount, 3);
    EXPECT_STREQ(HighScoreTable[0].name, "Bob");
    EXPECT_EQ(HighScoreTable[0].score, 1500u);
    EXPECT_STREQ(HighScoreTable[1].name, "Cy");
    EXPECT_EQ(HighScoreTable[1].score, 700u);
    EXPECT_STREQ(HighScoreTable[2].name, "Ann");
    EXPECT_EQ(HighScoreTable[2].score, 500u);
    EXPECT_EQ(File(), Entry("Bob", "1500") + Entry("Cy", "700") + Entry("Ann", "500") + Spaces);
}

TEST_F(HighScoreFile, ScoreFieldConversion) {
    struct Case {
        std::string field;
        std::uint32_t score;
    };
    const std::vector<Case> cases = {
        {"0", 0},
        {"1000", 1000},
        {"99999999", 99999999},
        {"100000000", 99999999},
        {"123456789", 99999999},
        {"4294967295", 99999999},
        {"4294967296", 99999999},   // does not fit 32 bits: would wrap to 0
        {"4294968296", 99999999},   // would wrap to 1000
        {"18446744073709551617", 99999999},
        {"99999999999999999999999999999", 99999999},
        {"-5", 99999999},          // negative, stored as unsigned
        {"-1", 99999999},
        {"-4294967295", 99999999},  // would wrap to 1
        {"-0", 0},
        {"  \t42", 42},
        {"42abc", 42},
        {"00012", 12},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"--5", 0},
        {" ", 0},
    };
    for (const auto& c : cases) {
        WriteBytes(FileName, Entry("N", c.field) + Spaces);
        CountHighScores();
        ASSERT_EQ(HighScoreCount, 1) << c.field;
        HighScoreTable[0].score = 12345;
        ReadHighScores();
        EXPECT_EQ(HighScoreTable[0].score, c.score) << "field \"" << c.field << "\"";
    }
}

TEST_F(HighScoreFile, ScoreAboveTheCeilingIsWrittenInFullAndReadBackAtTheCeiling) {
    SetTable({{"Big", 123456789u}, {"Max", 4294967295u}});
    WriteHighScores();
    EXPECT_EQ(File(), Entry("Big", "123456789") + Entry("Max", "4294967295") + Spaces);
    StartUp();
    EXPECT_EQ(HighScoreCount, 2);
    EXPECT_EQ(HighScoreTable[0].score, 99999999u);
    EXPECT_EQ(HighScoreTable[1].score, 99999999u);
}

TEST_F(HighScoreFile, FifteenMarksCountAsTenAndTheRestIsCutOff) {
    std::string content;
    for (int i = 0; i < 15; ++i) content += Entry("E" + std::to_string(i), std::to_string(100 + i));
    WriteBytes(FileName, content + Spaces);

    CountHighScores();
    EXPECT_EQ(HighScoreCount, 10);
    ReadHighScores();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(HighScoreTable[i].name, "E" + std::to_string(i));
        EXPECT_EQ(HighScoreTable[i].score, 100u + i);
    }
    EXPECT_STREQ(HighScoreTable[10].name, "");  // the spare slot is not read into
    SortHighScores();
    WriteHighScores();
    std::string expected;
    for (int i = 9; i >= 0; --i) expected += Entry("E" + std::to_string(i), std::to_string(100 + i));
    EXPECT_EQ(File(), expected + Spaces);
}

TEST_F(HighScoreFile, NameFieldsOfElevenCharactersFitAndLongerOnesAreCut) {
    const std::string longName(200, 'x');  // several 80-character fields
    WriteBytes(FileName, Entry("Abcdefghijk", "5000") + Entry("Lmnopqrstuvwxyz", "4000") + Spaces);
    StartUp();
    ASSERT_EQ(HighScoreCount, 2);
    EXPECT_STREQ(HighScoreTable[0].name, "Abcdefghijk");
    EXPECT_STREQ(HighScoreTable[1].name, "Lmnopqrstuv");
    EXPECT_EQ(File(), Entry("Abcdefghijk", "5000") + Entry("Lmnopqrstuv", "4000") + Spaces);
}

TEST_F(HighScoreFile, FieldsAreAtMostEightyCharacters) {
    // 80 characters then "+": one field. 81 characters: a field of 80 and one of 1.
    const std::string eighty(80, 'a');
    WriteBytes(FileName, "?+" + eighty + "+7+");
    CountHighScores();
    ReadHighScores();
    ASSERT_EQ(HighScoreCount, 1);
    EXPECT_STREQ(HighScoreTable[0].name, "aaaaaaaaaaa");
    EXPECT_EQ(HighScoreTable[0].score, 7u);

    WriteBytes(FileName, "?+" + eighty + "9+7+");
    ReadHighScores();
    EXPECT_EQ(HighScoreTable[0].score, 9u);  // the 81st character is the score field

    // A run of 80 "?" characters is not a mark; "?" after 80 characters is one.
    WriteBytes(FileName, std::string(80, '?') + "?+N+1+");
    CountHighScores();
    EXPECT_EQ(HighScoreCount, 1);
}

TEST_F(HighScoreFile, LongRunsWithoutSeparatorAreManyFields) {
    // 2080 bytes without "+", 26 fields of 80; the mark after them counts,
    // and the first entry is made of the first three runs.
    WriteBytes(FileName, std::string(80 * 26, '7') + "?+Late+5+");
    CountHighScores();
    EXPECT_EQ(HighScoreCount, 1);
    ReadHighScores();
    EXPECT_STREQ(HighScoreTable[0].name, "77777777777");
    EXPECT_EQ(HighScoreTable[0].score, 99999999u);
}

TEST_F(HighScoreFile, OnlyTheStartThatTenEntriesCanReachIsRead) {
    // Ten entries of three fields of 80 characters and their "+" end within
    // 2430 bytes; a mark further in is never looked at, however large the
    // file (here about two megabytes).
    const std::string entry = "?+" + std::string(80, 'n') + "+" + std::string(80, '1') + "+";
    std::string within;
    for (int i = 0; i < 9; ++i) within += entry;
    within += std::string(80, 'x') + "+?+";  // the tenth mark, well within
    WriteBytes(FileName, within + std::string(80 * 26214, '7') + "?+Late+5+");
    CountHighScores();
    EXPECT_EQ(HighScoreCount, 10);
    WriteBytes(FileName, std::string(2430, '7') + "?+Late+5+");
    CountHighScores();
    EXPECT_EQ(HighScoreCount, 0);
    WriteBytes(FileName, std::string(2429, '7') + "?+Late+5+");
    CountHighScores();
    EXPECT_EQ(HighScoreCount, 0);  // the field is "7?": no mark
    WriteBytes(FileName, std::string(2428, '7') + "+?+Late+5+");
    CountHighScores();
    EXPECT_EQ(HighScoreCount, 1);  // "?" is the field of the last byte read
}

TEST_F(HighScoreFile, MissingFieldsAtTheEndReadAsEmpty) {
    WriteBytes(FileName, "?+Ann+300+?+Bo");
    CountHighScores();
    ASSERT_EQ(HighScoreCount, 2);
    std::snprintf(HighScoreTable[1].name, 12, "old");
    HighScoreTable[1].score = 77;
    ReadHighScores();
    EXPECT_STREQ(HighScoreTable[0].name, "Ann");
    EXPECT_EQ(HighScoreTable[0].score, 300u);
    EXPECT_STREQ(HighScoreTable[1].name, "Bo");
    EXPECT_EQ(HighScoreTable[1].score, 0u);

    WriteBytes(FileName, "?+Ann+300+?");
    CountHighScores();
    ASSERT_EQ(HighScoreCount, 2);
    ReadHighScores();
    EXPECT_STREQ(HighScoreTable[1].name, "");
    EXPECT_EQ(HighScoreTable[1].score, 0u);
}

TEST_F(HighScoreFile, MarksAreCountedAnywhereButEntriesAreReadFromTheStart) {
    // The mark field of an entry is not examined: entries are taken three
    // fields at a time from the start, whatever the marks say.
    WriteBytes(FileName, "x+Ann+300+?+?+Bob+200+");
    CountHighScores();
    EXPECT_EQ(HighScoreCount, 2);
    ReadHighScores();
    EXPECT_STREQ(HighScoreTable[0].name, "Ann");
    EXPECT_EQ(HighScoreTable[0].score, 300u);
    EXPECT_STREQ(HighScoreTable[1].name, "");  // the field "?"
    EXPECT_EQ(HighScoreTable[1].score, 0u);  // "Bob"
}

TEST_F(HighScoreFile, NameThatIsAMarkDoesNotGrowTheTable) {
    // The file holds two marks, so two entries are read; written back as it
    // is, the name "?" would count as one more entry at every start. It reads
    // as an empty name and the table stays at two.
    WriteBytes(FileName, "?+?+6+" + Spaces);
    StartUp();
    EXPECT_EQ(HighScoreCount, 2);
    EXPECT_STREQ(HighScoreTable[0].name, "");
    const std::string once = Entry("", "6") + Entry("", "0") + Spaces;
    EXPECT_EQ(File(), once);
    for (int i = 0; i < 3; ++i) StartUp();
    EXPECT_EQ(HighScoreCount, 2);
    EXPECT_EQ(File(), once);
}

TEST_F(HighScoreFile, ShorterContentLeavesNoPhantomEntries) {
    // Long names are cut when read, so the rewritten content is much shorter
    // than the old one; the old tail (here holding "+?+C+3+") must not stay
    // behind the 64 spaces, where the next start would count it.
    const std::string a(80, 'a'), b(80, 'b');
    WriteBytes(FileName, Entry(a, "1") + Entry(b, "2") + Entry("C", "3") + Spaces);
    StartUp();
    ASSERT_EQ(HighScoreCount, 3);
    const std::string expected =
        Entry("C", "3") + Entry("bbbbbbbbbbb", "2") + Entry("aaaaaaaaaaa", "1") + Spaces;
    EXPECT_EQ(File(), expected);
    StartUp();
    EXPECT_EQ(HighScoreCount, 3);
    EXPECT_EQ(File(), expected);
}

TEST_F(HighScoreFile, WriteOverALongerFileKeepsItsPlaceAndCutsTheRest) {
    WriteBytes(FileName, DefaultFile() + std::string(300, 'z'));
    SetTable({{"Al", 5}});
    WriteHighScores();
    EXPECT_EQ(File(), Entry("Al", "5") + Spaces);
}

TEST_F(HighScoreFile, EmptyTableWritesTheDefaults) {
    WriteBytes(FileName, "garbage without marks");
    StartUp();
    EXPECT_EQ(File(), DefaultFile());
    EXPECT_EQ(HighScoreCount, 10);
}

TEST_F(HighScoreFile, NonTextBytesAreReadAsTheFormatSaysAndRewrittenInIt) {
    using namespace std::string_literals;
    const std::string content = "?+Na\0me+12\0" "3+"s + "?+\xff\xfe+\x80 7+"s + "?\0+Zed+9+"s +
                                std::string(5, '\0') + "\x81"s;
    WriteBytes(FileName, content);
    CountHighScores();
    EXPECT_EQ(HighScoreCount, 2);  // "?\0" is not a mark
    ReadHighScores();
    EXPECT_STREQ(HighScoreTable[0].name, "Na");
    EXPECT_EQ(HighScoreTable[0].score, 12u);
    EXPECT_STREQ(HighScoreTable[1].name, "\xff\xfe");
    EXPECT_EQ(HighScoreTable[1].score, 0u);
    SortHighScores();
    WriteHighScores();
    EXPECT_EQ(File(), Entry("Na", "12") + Entry("\xff\xfe", "0") + Spaces);
}

// Every entry of a rewritten file is "?+NAME+SCORE+" with a name of at most 11
// characters without "+" or zero bytes and a plain decimal score; then 64 spaces.
::testing::AssertionResult InTheFormat(const std::string& s, int entries) {
    if (s.size() < 64 || s.substr(s.size() - 64) != Spaces)
        return ::testing::AssertionFailure() << "no 64 spaces at the end";
    std::size_t p = 0;
    for (int e = 0; e < entries; ++e) {
        if (s.compare(p, 2, "?+") != 0) return ::testing::AssertionFailure() << "mark " << e;
        p += 2;
        const std::size_t name = s.find('+', p);
        if (name == std::string::npos || name - p > 11)
            return ::testing::AssertionFailure() << "name " << e;
        if (s.find('\0', p) < name) return ::testing::AssertionFailure() << "zero in name " << e;
        p = name + 1;
        const std::size_t score = s.find('+', p);
        if (score == std::string::npos || score == p) return ::testing::AssertionFailure() << "score";
        for (std::size_t i = p; i < score; ++i)
            if (s[i] < '0' || s[i] > '9') return ::testing::AssertionFailure() << "digit " << e;
        if (score - p > 1 && s[p] == '0') return ::testing::AssertionFailure() << "leading zero";
        p = score + 1;
    }
    if (p != s.size() - 64) return ::testing::AssertionFailure() << "extra bytes";
    return ::testing::AssertionSuccess();
}

TEST_F(HighScoreFile, RandomBytesNeverBreakTheTable) {
    std::mt19937 rng(20261220);
    using namespace std::string_literals;
    const std::string alphabet = "?+?+?+-0123456789 \t\0\xff\x80" "abcZ"s;
    for (int round = 0; round < 300; ++round) {
        std::string bytes(rng() % 600, '\0');
        for (char& c : bytes)
            c = (rng() % 4 == 0) ? char(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
        WriteBytes(FileName, bytes);
        StartUp();
        ASSERT_GE(HighScoreCount, 1);
        ASSERT_LE(HighScoreCount, 10);
        for (int i = 0; i < HighScoreCount; ++i) {
            ASSERT_LE(std::strlen(HighScoreTable[i].name), 11u);
            ASSERT_LE(HighScoreTable[i].score, 99999999u);
            if (i > 0) {
                ASSERT_GE(HighScoreTable[i - 1].score, HighScoreTable[i].score);
            }
        }
        const std::string once = File();
        ASSERT_TRUE(InTheFormat(once, HighScoreCount)) << "round " << round << " [" << once << "]";
        const int count = HighScoreCount;
        StartUp();
        ASSERT_EQ(HighScoreCount, count);
        ASSERT_EQ(File(), once) << "round " << round;
    }
}

// Runs `operation` in a child process with the standard output going to a
// file, and expects the open failure: the message and exit status 1.
void ExpectOpenFailure(void (*operation)(), bool dropPrivileges = false) {
    std::filesystem::remove("stdout.txt");
    EXPECT_EXIT(
        {
            if (!std::freopen("stdout.txt", "w", stdout)) std::_Exit(98);
            if (dropPrivileges) {
                if (setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(99);
                // The directory must still be reachable: the failure has to
                // come from the missing write permission alone.
                if (access(".", R_OK | X_OK) != 0) std::_Exit(96);
            }
            operation();
            std::_Exit(97);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadBytes("stdout.txt"), "File Opened Failed !");
}

TEST_F(HighScoreFile, UnopenableFileGivesTheMessageAndStatusOne) {
    std::filesystem::create_directory(FileName);  // no user can open a directory for writing
    for (auto* op : {&CountHighScores, &ReadHighScores, &WriteHighScores}) ExpectOpenFailure(op);
    EXPECT_TRUE(std::filesystem::is_directory(FileName));
}

TEST_F(HighScoreFile, OpenFailureEndsThroughThePlatformsExit) {
    std::filesystem::create_directory(FileName);
    testsupport::HeadlessEnv env("", BrixelfallResources);
    ASSERT_TRUE(env.Ok());
    ExpectOpenFailure(&CountHighScores);
    const auto events = env.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "exit 1");
}

TEST_F(HighScoreFile, ReadOnlyFileFailsAlreadyWhenCounting) {
    WriteBytes(FileName, DefaultFile());
    ASSERT_EQ(chmod(FileName, 0444), 0);
    // chmod does not stop the superuser: then the child gives up its rights
    // before it opens the file.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chmod(".", 0755), 0);
    }
    for (auto* op : {&CountHighScores, &ReadHighScores, &WriteHighScores})
        ExpectOpenFailure(op, root);
    EXPECT_EQ(File(), DefaultFile());
}

TEST_F(HighScoreFile, UnwritableDirectoryWithoutTheFileFails) {
    ASSERT_EQ(chmod(".", 0555), 0);
    const bool root = geteuid() == 0;
    ExpectOpenFailure(&CountHighScores, root);
    ASSERT_EQ(chmod(".", 0755), 0);
    EXPECT_FALSE(std::filesystem::exists(FileName));
}

// Another copy stopped (Ctrl+Z, a debugger) while it holds the file's lock:
// a write neither waits for it without end nor loses the new entry, and
// shows no box. The table keeps the entry, and the first write after the
// holder has gone puts it in the file.
TEST_F(HighScoreFile, AStoppedCopyHoldingTheFileDelaysTheEntryButKeepsIt) {
    testsupport::HeadlessEnv env("", BrixelfallResources);
    ASSERT_TRUE(env.Ok());
    WriteBytes(FileName, DefaultFile());
    StartUp();
    testsupport::StoppedLockHolder holder(FileName);
    ASSERT_TRUE(holder.Stopped());
    // The end of a game with a new best score.
    std::snprintf(HighScoreTable[HighScoreCount].name, sizeof HighScoreTable[0].name, "Ada");
    HighScoreTable[HighScoreCount].score = 5000;
    SortHighScores();
    WriteHighScores();
    CountHighScores();
    EXPECT_EQ(File(), DefaultFile());
    EXPECT_STREQ(HighScoreTable[0].name, "Ada");
    EXPECT_EQ(HighScoreCount, 10);
    // The next game's write, still while the holder is stopped.
    SortHighScores();
    WriteHighScores();
    EXPECT_EQ(File(), DefaultFile());
    holder.Release();
    WriteHighScores();
    EXPECT_EQ(File().rfind(Entry("Ada", "5000") + Entry("Empty", "1000"), 0), 0u) << File();
    for (const std::string& e : env.Events()) EXPECT_EQ(e.find("msgbox"), std::string::npos) << e;
}

// A copy stopped while it writes: it holds the lock, and another copy that
// ends meanwhile writes its entries without the lock after its waits. When
// the stopped copy goes on, the entries of both are in the file.
TEST_F(HighScoreFile, ACopyStoppedWhileItWritesKeepsTheEntriesOfBoth) {
    testsupport::HeadlessEnv env("", BrixelfallResources);
    ASSERT_TRUE(env.Ok());
    WriteBytes(FileName, DefaultFile());
    StartUp();
    // Each copy ends a game with a new best score; the one of `name` stops
    // in the flush of its write, the other ends.
    auto copy = [](const char* name, std::uint32_t score, bool stops) {
        const pid_t pid = fork();
        if (pid == 0) {
            std::snprintf(HighScoreTable[HighScoreCount].name, sizeof HighScoreTable[0].name, "%s", name);
            HighScoreTable[HighScoreCount].score = score;
            SortHighScores();
            StopInNextFsync = stops;
            WriteHighScores();
            std::exit(0);  // as the game ends: a write still owed is made now
        }
        return pid;
    };
    const pid_t stopped = copy("Amy", 5000, true);
    int status = 0;
    ASSERT_EQ(waitpid(stopped, &status, WUNTRACED), stopped);
    ASSERT_TRUE(WIFSTOPPED(status));
    const pid_t ended = copy("Bob", 4000, false);
    int endedStatus = 0;
    EXPECT_EQ(waitpid(ended, &endedStatus, 0), ended);
    EXPECT_TRUE(WIFEXITED(endedStatus) && WEXITSTATUS(endedStatus) == 0) << endedStatus;
    EXPECT_EQ(File().rfind(Entry("Bob", "4000") + Entry("Empty", "1000"), 0), 0u) << File();
    kill(stopped, SIGCONT);
    ASSERT_EQ(waitpid(stopped, &status, 0), stopped);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(File().rfind(Entry("Amy", "5000") + Entry("Bob", "4000") + Entry("Empty", "1000"), 0), 0u) << File();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

}  // namespace
