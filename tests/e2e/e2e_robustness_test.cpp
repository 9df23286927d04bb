// Long runs: a flood of keys and many games in a row, under the sanitizers
// of the build, with no fault and no growth of the stack or of memory. A run
// is compared with one three or four times as long: the peak resident memory (from
// the kernel) and the largest stack (sampled from /proc) must stay the same
// within a small margin. Both runs get the same script, the shorter one with
// the Quit command early, so that the script's own storage counts alike
// (the headless backend holds the parsed script, some hundred bytes an event).
//
// Many games: Expert, chosen during the first game, and no play at all:
// pieces fall where they enter until the well is full. The table after each
// game waits for a click and a qualifying score for a name, so the script
// clicks and presses Enter once a second each; neither does anything during
// play. bench/robustness.sh runs the full 10,000 games.
#include "e2e_game.h"

#include <cstdlib>

namespace {

// Margins for a run three or four times as long. A game that nested every new game
// inside the old one would add stack frames per game, and kept state would
// add memory per game or per key.
// The flood's peak is the backlog of queued messages, which differs from
// flood to flood with the state the game is in (the keys after each click
// screen act, so each flood plays its own games), and the longer run's peak
// is the largest of its three floods: up to about 5 MB above a single one
// with the sanitizers. A growth per key would add more than 8 MB over the
// 120,000 keys of the two further floods once it passed 70 bytes a key; lost
// blocks are the leak sanitizer's to find at the end.
constexpr long kStackMarginKb = 32;
constexpr long kRssMarginKb = 2 * 1024;
constexpr long kFloodRssMarginKb = 8 * 1024;

std::string GamesScript(long endMs, long quitMs) {
    e2e::Script s;
    s.At(100, "menu 40010");  // Expert
    for (long t = 6000; t < endMs; t += 1000) s.At(t, t % 2000 ? "key enter" : "click 300 200");
    s.At(quitMs, "menu 40003");
    return s.Text();
}

// Floods of one key a millisecond for 60 s, each followed by 400 s without
// keys: every key of the game and others besides (not the quit key), a
// click every half second for the screens, Expert difficulty. The game takes
// about two virtual milliseconds a message (each look at the clock moves it
// on by one), so a flood leaves a backlog of queued messages that it works
// off in the quiet time; the peak of memory is that backlog, the same for
// every flood, and only a growth per key would raise it from one flood to
// the next.
std::string FloodScript(int floods, int quitAfter) {
    static const char* keys[] = {"left", "right",  "up",  "down", "space", "4",     "6",   "8",
                                 "5",    "kp4",    "kp6", "kp8",  "kp5",   "a",     "b",   "enter",
                                 "p",    "escape", "f1",  "home", "shift", "ctrl+a", "tab", "z",
                                 "p",    "numlock", "kp2", "backspace"};
    constexpr long kFloodMs = 60'000, kQuietMs = 400'000;
    std::string text = "100 menu 40010\n";
    std::size_t k = 0;
    long t = 5000;
    for (int f = 0; f < floods; ++f) {
        for (const long end = t + kFloodMs; t < end; ++t) {
            text += std::to_string(t) + " key " + keys[k++ % (sizeof keys / sizeof *keys)] + "\n";
            if (t % 500 == 0) text += std::to_string(t) + " click 300 200\n";
        }
        for (const long end = t + kQuietMs; t < end; t += 1000) text += std::to_string(t) + " click 300 200\n";
        if (f + 1 == quitAfter) text += std::to_string(t) + " menu 40003\n";
    }
    text += std::to_string(t) + " menu 40003\n";
    return text;
}

e2e::Run Long(const std::string& script) {
    e2e::Game g;
    g.Env("PLAT_TIMEOUT_MS", "1000000000");
    // A small quarantine of freed memory, so that the address sanitizer's own
    // keeping of freed blocks does not pass for growth; and no release of
    // free memory to the system, which the sanitizer does every few seconds
    // of wall time: the peak then depends on the program alone, not on how
    // fast the machine ran it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    g.Env("ASAN_OPTIONS", std::string(asan ? asan : "") + (asan ? ":" : "") +
                              "quarantine_size_mb=1:allocator_release_to_os_interval_ms=-1");
    auto r = g.Play(script, 110);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.TimeOf("timeout"), -1);
    EXPECT_FALSE(r.log.empty() || r.log.back().find("exit 0") == std::string::npos);
    return r;
}

int Games(const e2e::Run& r) {
    int n = 0;
    for (const auto& l : r.log) n += l.find(" sound 102") != std::string::npos;
    return n;
}

TEST(E2eRobustness, ManyGamesInARowKeepStackAndMemory) {
    // About 21 s of virtual time a game.
    auto shortRun = Long(GamesScript(2'400'000, 600'000));
    auto longRun = Long(GamesScript(2'400'000, 2'400'000));
    const int few = Games(shortRun), many = Games(longRun);
    EXPECT_GE(few, 20);
    EXPECT_GE(many, 4 * few - 4);
    RecordProperty("games", many);
    RecordProperty("peak_rss_kb_short", shortRun.peakRssKb);
    RecordProperty("peak_rss_kb_long", longRun.peakRssKb);
    RecordProperty("peak_stack_kb_short", shortRun.peakStackKb);
    RecordProperty("peak_stack_kb_long", longRun.peakStackKb);
    EXPECT_GT(shortRun.peakStackKb, 0);
    EXPECT_LE(longRun.peakStackKb, shortRun.peakStackKb + kStackMarginKb)
        << few << " games: " << shortRun.peakStackKb << " kB, " << many << " games: " << longRun.peakStackKb;
    EXPECT_LE(longRun.peakRssKb, shortRun.peakRssKb + kRssMarginKb)
        << few << " games: " << shortRun.peakRssKb << " kB, " << many << " games: " << longRun.peakRssKb;
}

TEST(E2eRobustness, RestartsInARowKeepStackAndMemory) {
    // Restart Game every 50 ms, each from inside the gravity wait of the game
    // before: 2,400 games in 120 s against 600.
    auto script = [](long quitMs) {
        e2e::Script s;
        for (long t = 5100; t < 125'000; t += 50) s.At(t, "menu 40004");
        s.At(quitMs, "menu 40003");
        return s.Text();
    };
    auto shortRun = Long(script(35'000));
    auto longRun = Long(script(125'000));
    EXPECT_GT(shortRun.peakStackKb, 0);
    EXPECT_LE(longRun.peakStackKb, shortRun.peakStackKb + kStackMarginKb)
        << shortRun.peakStackKb << " kB, then " << longRun.peakStackKb;
    EXPECT_LE(longRun.peakRssKb, shortRun.peakRssKb + kRssMarginKb)
        << shortRun.peakRssKb << " kB, then " << longRun.peakRssKb;
}

TEST(E2eRobustness, KeyFloodKeepsStackAndMemory) {
    auto shortRun = Long(FloodScript(3, 1));
    auto longRun = Long(FloodScript(3, 3));
    // The flood plays: pieces are dropped and games end.
    EXPECT_GE(Games(longRun), 1);
    RecordProperty("peak_rss_kb_short", shortRun.peakRssKb);
    RecordProperty("peak_rss_kb_long", longRun.peakRssKb);
    RecordProperty("peak_stack_kb_short", shortRun.peakStackKb);
    RecordProperty("peak_stack_kb_long", longRun.peakStackKb);
    EXPECT_GT(shortRun.peakStackKb, 0);
    EXPECT_LE(longRun.peakStackKb, shortRun.peakStackKb + kStackMarginKb)
        << shortRun.peakStackKb << " kB, then " << longRun.peakStackKb;
    EXPECT_LE(longRun.peakRssKb, shortRun.peakRssKb + kFloodRssMarginKb)
        << shortRun.peakRssKb << " kB, then " << longRun.peakRssKb;
}

}  // namespace
