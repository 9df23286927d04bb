// Ten copies of the game playing in one folder at once, each ending one game
// with its own name: the table keeps all ten entries, since every write
// holds the table's lock and merges the entries the other copies wrote.
#include "e2e_game.h"

#include <regex>
#include <set>

namespace {

TEST(E2eCopies, TenCopiesInOneFolderKeepTheirTenEntries) {
    e2e::Game g;
    const std::filesystem::path dir = g.Dir();
    std::string low;
    for (int i = 10; i >= 1; --i) low += "?+z+" + std::to_string(i) + "+";
    e2e::WriteFile(dir / "vorpel.dat", low + std::string(64, ' '));
    // Expert, every piece dropped at once until well past the game's end;
    // the name waits for its letter, then the table for its click; the next
    // game is quit at once.
    auto script = [](char letter) {
        e2e::Script s;
        s.At(100, "menu 40010");
        for (long t = 6000; t < 60000; t += 250) s.At(t, "key space");
        s.At(60000, std::string("type ") + letter).At(60001, "key enter");
        s.At(63000, "click 300 200");
        s.At(63100, "menu 40003");
        return s.Text();
    };
    constexpr int kCopies = 10;
    pid_t pids[kCopies];
    for (int i = 0; i < kCopies; ++i) {
        const std::string name(1, char('a' + i));
        e2e::WriteFile(dir / ("script-" + name + ".txt"), script(name[0]));
        pids[i] = fork();
        if (pids[i] == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            setenv("PLAT_BACKEND", "headless", 1);
            setenv("PLAT_SCRIPT", ("script-" + name + ".txt").c_str(), 1);
            setenv("PLAT_LOG", ("events-" + name + ".log").c_str(), 1);
            setenv("PLAT_TIME", std::to_string(1000000000 + 7919 * i).c_str(), 1);
            execl(BRIXELFALL_EXE, BRIXELFALL_EXE, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(10);  // a safety net only
    for (pid_t pid : pids) {
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limit) {
                for (pid_t p : pids) kill(p, SIGKILL);
                ADD_FAILURE() << "the copies did not end";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::string table = e2e::ReadFile(dir / "vorpel.dat");
    static const std::regex kEntry("\\?\\+([^+]*)\\+([0-9]+)\\+");
    std::set<std::string> names;
    int entries = 0;
    for (std::sregex_iterator it(table.begin(), table.end(), kEntry), end; it != end; ++it, ++entries)
        names.insert((*it)[1].str());
    EXPECT_EQ(entries, 10) << table;
    for (int i = 0; i < kCopies; ++i) EXPECT_EQ(names.count(std::string(1, char('a' + i))), 1u) << table;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().rfind(".vorpel.dat", 0), std::string::npos) << e.path();
}

}  // namespace
