// Hostile conditions for the whole program: floods of commands, special files
// where the program expects its own, and settings or scripts beyond what the
// headless backend takes.
#include "e2e_game.h"
#include "stopped_lock_holder.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <map>
#include <random>
#include <regex>
#include <set>

namespace {

const std::string kDefaultFile = [] {
    std::string s;
    for (int i = 0; i < 10; ++i) s += "?+Empty+1000+";
    return s + std::string(64, ' ');
}();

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
        auto r = g.Play(s.Text(), 900);  // a safety net only: some minutes on a slow machine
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

// Whatever is called vorpel.dat and is not a regular file cannot be opened
// as the table: start-up ends as with an unopenable file, and nothing waits
// on a pipe or reads a device without end.
TEST(E2eHostile, AHighScoreFileThatIsNoRegularFileEndsStartUpWithStatus1) {
    for (const char* kind : {"fifo", "link to /dev/zero", "folder"}) {
        SCOPED_TRACE(kind);
        e2e::Game g;
        const auto path = g.Dir() / "vorpel.dat";
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        }
        if (std::string(kind) == "folder") std::filesystem::create_directory(path);
        if (std::string(kind) == "link to /dev/zero") std::filesystem::create_symlink("/dev/zero", path);
        auto r = g.Play("6000 menu 40003\n", 60);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "File Opened Failed !");
    }
}

// A display too small for the window's frame and menu bar around the least
// a program can draw in is refused before the program starts; on the
// smallest one taken the game starts and ends with nothing to report.
TEST(E2eHostile, ADisplayTooSmallForAWindowIsRefusedBeforeTheStart) {
    struct Case { const char* display; int status; const char* err; };
    for (const Case& c : {Case{"1x1", 2, "PLAT_DISPLAY: '1x1' is not a display size WxH from 8x54 to 16384x16384\n"},
                          Case{"7x54", 2, "PLAT_DISPLAY: '7x54' is not a display size WxH from 8x54 to 16384x16384\n"},
                          Case{"8x54", 0, ""}}) {
        SCOPED_TRACE(c.display);
        e2e::Game g;
        g.Env("PLAT_DISPLAY", c.display);
        auto r = g.Play("6000 menu 40003\n");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
}

// A write of the table that fails (here: files may not grow past 280 bytes,
// as on a full disk) leaves the file as it was, says so, and the game goes
// on; the player sees the box at every write.
TEST(E2eHostile, AFailedWriteOfTheTableKeepsTheFileAndIsSaid) {
    e2e::Game g;
    std::string table;
    for (int i = 0; i < 10; ++i) table += "?+" + std::string(11, char('A' + i)) + "+" + std::to_string(99999999 - i) + "+";
    table += std::string(64, ' ');  // 294 bytes
    e2e::WriteFile(g.Dir() / "vorpel.dat", table);
    g.FileSizeLimit(280);  // room for the log, not for the table
    auto r = g.Play("100 answer ok\n6000 menu 40003\n");
    EXPECT_EQ(r.status, 0);
    const std::string box =
        "msgbox \"QRV Windows version 1\" \"The high scores could not be saved in vorpel.dat: File too large\" "
        "icon=error";
    EXPECT_EQ(r.Lines("msgbox"), std::vector<std::string>{box});
    EXPECT_GE(r.TimeOf("exit"), 6000);  // the title, then the backdrop and play
    EXPECT_EQ(e2e::ReadFile(r.File("vorpel.dat")), table);
    for (const auto& entry : std::filesystem::directory_iterator(g.Dir()))
        EXPECT_EQ(entry.path().filename().string().find(".vorpel.dat."), std::string::npos);
}

// The log past the file-size limit of a shell's `ulimit -f`, or into a pipe
// whose reader has gone (`PLAT_LOG=/dev/stdout brixelfall | head -1`): the
// write fails as on a full disk and the run ends with status 2, saying the
// log is incomplete, instead of being ended by the signal of the write.
TEST(E2eHostile, ALogPastTheSizeLimitOrIntoAClosedPipeEndsTheRunWithStatus2) {
    {
        SCOPED_TRACE("the file-size limit");
        e2e::Game g;
        g.FileSizeLimit(100, true);
        auto r = g.Play("6000 menu 40003\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "PLAT_LOG: cannot write 'events.log'; the log is incomplete\n");
    }
    SCOPED_TRACE("a closed pipe");
    e2e::Game g;
    const std::filesystem::path pipe = g.Dir() / "log.pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // The pipe is full before the game opens it, so that its first line
    // waits there until the reader has gone.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    {
        const int filler = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(filler, 0);
        const char byte = '#';
        while (write(filler, &byte, 1) == 1) {
        }
        close(filler);
    }
    e2e::WriteFile(g.Dir() / "script.txt", "6000 menu 40003\n");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(g.Dir().c_str()) != 0) _exit(126);
        const int null = open("/dev/null", O_RDWR);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err, 2);
        setenv("PLAT_BACKEND", "headless", 1);
        setenv("PLAT_SCRIPT", "script.txt", 1);
        setenv("PLAT_LOG", "log.pipe", 1);
        execl(BRIXELFALL_EXE, BRIXELFALL_EXE, static_cast<char*>(nullptr));
        _exit(127);
    }
    // Whether the game has the pipe open for writing.
    struct stat fifo {};
    ASSERT_EQ(stat(pipe.c_str(), &fifo), 0);
    auto writing = [&] {
        const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        std::error_code ec;
        for (std::filesystem::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
            struct stat st {};
            if (stat(it->path().c_str(), &st) != 0 || st.st_ino != fifo.st_ino || st.st_dev != fifo.st_dev) continue;
            const std::string info = e2e::ReadFile("/proc/" + std::to_string(pid) + "/fdinfo/" +
                                                   it->path().filename().string());
            const std::size_t flags = info.find("flags:");
            if (flags != std::string::npos && (std::stoul(info.substr(flags + 6), nullptr, 8) & O_ACCMODE) == O_WRONLY)
                return true;
        }
        return false;
    };
    int status = 0;
    while (!writing() && waitpid(pid, &status, WNOHANG) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    close(reader);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(e2e::ReadFile(g.Dir() / "stderr.txt"), "PLAT_LOG: cannot write 'log.pipe'; the log is incomplete\n");
}

// Through a symbolic link the link stays and its target gets the table.
TEST(E2eHostile, TheTableIsWrittenThroughASymbolicLink) {
    e2e::Game g;
    std::filesystem::create_directory(g.Dir() / "saved");
    e2e::WriteFile(g.Dir() / "saved" / "scores", "?+Ann+500+");
    std::filesystem::create_symlink("saved/scores", g.Dir() / "vorpel.dat");
    auto r = g.Play("6000 menu 40003\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(g.Dir() / "vorpel.dat"));
    EXPECT_EQ(e2e::ReadFile(g.Dir() / "saved" / "scores"), "?+Ann+500+" + std::string(64, ' '));
}

// Two copies of the game playing in one folder, each recording its entries
// (names "a" and "b"), while the file is read over and over: every read
// finds a whole table, and no entry a copy has written is lost to the
// other's writes; an entry leaves the table only below ten better ones. One
// copy is killed halfway; the other goes on and leaves no leftovers.
TEST(E2eHostile, TwoCopiesInOneFolderKeepEachOthersEntries) {
    e2e::Game g;
    const std::filesystem::path dir = g.Dir();
    // Expert and a random key every quarter of a second (its own sequence for
    // each copy), so that scores differ from game to game; the letter of the
    // copy and Enter every second for the name, a click for the table.
    auto script = [](char letter, unsigned seed, long endMs) {
        static const char* keys[] = {"left", "right", "up", "space", "down"};
        std::mt19937 random(seed);
        e2e::Script s;
        s.At(100, "menu 40010");
        for (long t = 6000; t < endMs; t += 250) {
            if (t % 1000 == 0) s.At(t, std::string("type ") + letter).At(t + 1, "key enter");
            else if (t % 1000 == 500) s.At(t, "click 300 200");
            else s.At(t, std::string("key ") + keys[random() % 5]);
        }
        s.At(endMs, "menu 40003");
        return s.Text();
    };
    constexpr long kEndMs = 2'100'000;  // some two hundred short games each
    // A table of low scores, so that many games earn a place.
    std::string low;
    for (int i = 10; i >= 1; --i) low += "?+z+" + std::to_string(i) + "+";
    e2e::WriteFile(dir / "vorpel.dat", low + std::string(64, ' '));
    // Pairs of copies play in turn until the table has been read kReads
    // times while one was running, however fast the machine plays; each pair
    // has its own calendar time and key sequences, so that its games differ
    // from the last pair's.
    constexpr long kReads = 1000;
    struct Copy { char letter; unsigned time; pid_t pid = -1; int status = 0; };  // status -1: running
    Copy copies[] = {{'a', 1000000000}, {'b', 1234567890}};
    auto start = [&](Copy& c, unsigned pair) {
        const std::string name(1, c.letter);
        e2e::WriteFile(dir / ("script-" + name + ".txt"), script(c.letter, unsigned(c.letter) + 7 * pair, kEndMs));
        c.status = -1;
        c.pid = fork();
        if (c.pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            setenv("PLAT_BACKEND", "headless", 1);
            setenv("PLAT_SCRIPT", ("script-" + name + ".txt").c_str(), 1);
            setenv("PLAT_LOG", ("events-" + name + ".log").c_str(), 1);
            setenv("PLAT_TIME", std::to_string(c.time + 86400 * pair).c_str(), 1);
            setenv("PLAT_TIMEOUT_MS", "100000000", 1);
            execl(BRIXELFALL_EXE, BRIXELFALL_EXE, static_cast<char*>(nullptr));
            _exit(127);
        }
    };

    using Entry = std::pair<std::string, std::uint32_t>;
    static const std::regex kWhole("(\\?\\+[A-Za-z0-9]{1,11}\\+[0-9]+\\+){10} {64}");
    auto entries = [](const std::string& table) {
        std::map<Entry, int> r;
        static const std::regex kEntry("\\?\\+([^+]*)\\+([0-9]+)\\+");
        for (std::sregex_iterator it(table.begin(), table.end(), kEntry), end; it != end; ++it)
            ++r[{(*it)[1].str(), std::uint32_t(std::stoul((*it)[2].str()))}];
        return r;
    };
    std::map<Entry, int> seen;  // each entry with the most copies of it one table held
    std::set<std::string> tables;
    long reads = 0, broken = 0;
    unsigned pairs = 0;
    bool killed = false;
    auto running = [&] {
        int alive = 0;
        for (Copy& c : copies) {
            if (c.status >= 0) continue;
            int st = 0;
            if (waitpid(c.pid, &st, WNOHANG) == c.pid) c.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            else ++alive;
        }
        return alive > 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(900);
    for (;;) {
        if (!running()) {
            // The first copy of every pair ends by its Quit command.
            if (pairs > 0) {
                EXPECT_EQ(copies[0].status, 0) << "pair " << pairs;
            }
            if (reads >= kReads || HasFailure()) break;
            for (Copy& c : copies) start(c, pairs);
            ++pairs;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            for (Copy& c : copies)
                if (c.status < 0) kill(c.pid, SIGKILL);
            ADD_FAILURE() << "the copies did not end in time";
            while (running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            break;
        }
        const std::string table = e2e::ReadFile(dir / "vorpel.dat");
        ++reads;
        if (!std::regex_match(table, kWhole)) {
            if (++broken <= 3) ADD_FAILURE() << "not a whole table: '" << table << "'";
            continue;
        }
        if (tables.insert(table).second)
            for (const auto& [e, n] : entries(table)) seen[e] = std::max(seen[e], n);
        // Once the table has changed often, the second copy dies mid-run.
        if (!killed && tables.size() >= 20 && copies[1].status < 0) {
            kill(copies[1].pid, SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(killed) << tables.size() << " tables";
    RecordProperty("reads", int(reads));
    RecordProperty("tables", int(tables.size()));
    RecordProperty("pairs", int(pairs));
    EXPECT_GE(reads, kReads);
    EXPECT_EQ(broken, 0);

    const std::string last = e2e::ReadFile(dir / "vorpel.dat");
    ASSERT_TRUE(std::regex_match(last, kWhole)) << last;
    const auto final = entries(last);
    std::uint32_t lowest = UINT32_MAX;
    for (const auto& [e, n] : final) lowest = std::min(lowest, e.second);
    std::set<std::string> names;
    for (const auto& [e, n] : seen) {
        names.insert(e.first);
        if (e.second <= lowest) continue;  // pushed out by better ones, or a tie at the bottom
        const auto kept = final.find(e);
        EXPECT_TRUE(kept != final.end() && kept->second >= n)
            << "lost: " << e.first << " " << e.second << " (the table ends at " << lowest << ")\n" << last;
    }
    // Both copies recorded entries.
    EXPECT_TRUE(names.count("a") && names.count("b")) << last;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".vorpel.dat."), std::string::npos) << entry.path();
}

// A copy stopped while it holds the table's lock (Ctrl+Z, a debugger, a
// suspended laptop; here a process that takes the lock and stops) holds no
// other copy: it starts, plays and ends as usual and shows no box, and the
// entries it recorded are in the file once it has ended.
TEST(E2eHostile, ACopyStoppedWithTheLockHoldsUpNoOtherCopy) {
    e2e::Game g;
    std::string low;
    for (int i = 10; i >= 1; --i) low += "?+z+" + std::to_string(i) + "+";
    e2e::WriteFile(g.Dir() / "vorpel.dat", low + std::string(64, ' '));
    testsupport::StoppedLockHolder holder((g.Dir() / "vorpel.dat").c_str());
    ASSERT_TRUE(holder.Stopped());
    // Expert, every piece dropped at once: short games. The letter "a" and
    // Enter every second for the name, a click for the table.
    e2e::Script s;
    s.At(100, "menu 40010");
    for (long t = 6000; t < 60000; t += 250) {
        if (t % 1000 == 0) s.At(t, "type a").At(t + 1, "key enter");
        else if (t % 1000 == 500) s.At(t, "click 300 200");
        else s.At(t, "key space");
    }
    s.At(60000, "menu 40003");
    auto r = g.Play(s.Text());
    holder.Release();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.Lines("msgbox"), std::vector<std::string>{});
    EXPECT_GE(r.TimeOf("exit"), 60000);
    const std::string file = e2e::ReadFile(g.Dir() / "vorpel.dat");
    EXPECT_TRUE(std::regex_search(file, std::regex("\\?\\+a+\\+[0-9]{3,}\\+"))) << file;
}

}  // namespace
