// The game's high-score file as a player finds it: created when missing,
// kept when it holds entries, mended when damaged, and a start-up failure
// when it cannot be opened.
#include "e2e_run.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

const std::string kDefaultFile = [] {
    std::string s;
    for (int i = 0; i < 10; ++i) s += "?+Empty+1000+";
    return s + std::string(64, ' ');
}();

// The program's title and backdrop come first; the Quit command ends it.
const char* kQuitSoon = "6000 menu 40003\n";

TEST(E2eFiles, MissingFileBecomesTheDefaultTable) {
    e2e::Game g;
    auto r = g.Play(kQuitSoon);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(e2e::ReadFile(r.File("vorpel.dat")), kDefaultFile);
}

TEST(E2eFiles, EntriesAreSortedAndKept) {
    e2e::Game g;
    e2e::WriteFile(g.Dir() / "vorpel.dat", "?+Ann+500+?+Bob+9000+?+Cy+700+");
    auto r = g.Play(kQuitSoon);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(e2e::ReadFile(r.File("vorpel.dat")),
              "?+Bob+9000+?+Cy+700+?+Ann+500+" + std::string(64, ' '));
}

TEST(E2eFiles, CorruptFileIsReadAsTheFormatSaysAndRewritten) {
    e2e::Game g;
    // A zero byte, bytes above 127, a score past the ceiling and a negative one.
    const char bytes[] = "?+A\0b+123456789+?+\xff\xfe+-5+";
    std::string corrupt = std::string(bytes, sizeof bytes - 1) + "junk without marks";
    e2e::WriteFile(g.Dir() / "vorpel.dat", corrupt);
    auto r = g.Play(kQuitSoon);
    EXPECT_EQ(r.status, 0);
    std::string after = e2e::ReadFile(r.File("vorpel.dat"));
    EXPECT_EQ(after.substr(after.size() - 64), std::string(64, ' '));
    EXPECT_EQ(std::count(after.begin(), after.end(), '?'), 2);
    EXPECT_NE(after.find("+99999999+"), std::string::npos);
}

TEST(E2eFiles, StartUpReadsSortsAndRewritesTheTable) {
    // What the file holds at start-up, and what it begins with afterwards.
    std::string fifteen, firstTenSorted;
    for (int i = 0; i < 15; ++i) fifteen += "?+P" + std::to_string(i) + "+" + std::to_string(i * 100) + "+";
    for (int i = 9; i >= 0; --i) firstTenSorted += "?+P" + std::to_string(i) + "+" + std::to_string(i * 100) + "+";
    struct Case {
        const char* name;
        std::string before, after;
    } cases[] = {
        {"empty file", "", kDefaultFile},
        {"spaces only", std::string(64, ' '), kDefaultFile},
        {"fifteen entries: the first ten", fifteen + std::string(64, ' '), firstTenSorted + std::string(64, ' ')},
        {"eleven-letter name, score without digits", "?+Elevenchars+x12+?+B+7+",
         "?+B+7+?+Elevenchars+0+" + std::string(64, ' ')},
        {"equal scores keep their order", "?+First+5+?+Second+5+?+Top+6+",
         "?+Top+6+?+First+5+?+Second+5+" + std::string(64, ' ')},
        {"blanks or a sign before the score, text after it", "?+A+  42+?+B+-0+?+C+\t7abc+",
         "?+A+42+?+C+7+?+B+0+" + std::string(64, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Game g;
        e2e::WriteFile(g.Dir() / "vorpel.dat", c.before);
        auto r = g.Play(kQuitSoon);
        EXPECT_EQ(r.status, 0);
        const std::string file = e2e::ReadFile(r.File("vorpel.dat"));
        EXPECT_EQ(file.substr(0, c.after.size()), c.after);
    }
}

TEST(E2eFiles, UnopenableFileEndsStartUpWithStatus1) {
    e2e::Game g;
    // A directory in the file's place cannot be opened for writing, even by root.
    std::filesystem::create_directory(g.Dir() / "vorpel.dat");
    auto r = g.Play(kQuitSoon);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "File Opened Failed !");
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.back().substr(r.log.back().find(' ') + 1), "exit 1");
}

TEST(E2eFiles, ReadOnlyFileEndsStartUpWithStatus1) {
    if (geteuid() == 0) GTEST_SKIP() << "root opens read-only files for writing";
    e2e::Game g;
    e2e::WriteFile(g.Dir() / "vorpel.dat", kDefaultFile);
    chmod((g.Dir() / "vorpel.dat").c_str(), 0444);
    auto r = g.Play(kQuitSoon);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "File Opened Failed !");
}

// A pipe in the table's place is refused at once, before anything waits on
// it: the WebAssembly build under node too, whose file system opens files
// without O_NONBLOCK.
TEST(E2eFiles, APipeInTheFilesPlaceEndsStartUpWithStatus1) {
    e2e::Game g;
    ASSERT_EQ(mkfifo((g.Dir() / "vorpel.dat").c_str(), 0644), 0);
    auto r = g.Play(kQuitSoon, 60);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "File Opened Failed !");
}

}  // namespace
