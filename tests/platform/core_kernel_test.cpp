// Kernel services: the random generator, MulDiv, the tick count and the
// calendar time of the headless run.
#include "headless_env.h"

#include <gtest/gtest.h>

using namespace plat;
using testsupport::HeadlessEnv;

namespace {

TEST(CoreKernel, SeedOneGivesTheClassicSequence) {
    HeadlessEnv env;
    SeedRandom(1);
    // The first value by hand: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) EXPECT_EQ(Random(), e);
}

TEST(CoreKernel, AnUnseededGeneratorStartsFromStateOne) {
    HeadlessEnv env;
    EXPECT_EQ(Random(), 41);
    EXPECT_EQ(Random(), 18467);
}

TEST(CoreKernel, RandomFollowsTheLinearCongruenceForAnySeed) {
    HeadlessEnv env;
    for (std::uint32_t seed : {0u, 12345u, 1000000000u, 0xFFFFFFFFu}) {
        SeedRandom(seed);
        std::uint32_t state = seed;
        for (int i = 0; i < 1000; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, and the sequence relies on it. The result is
            // bits 16 to 30 of the new state, so it stays within 0..32767.
            state = state * 214013u + 2531011u;
            int r = Random();
            ASSERT_EQ(r, int((state >> 16) & 0x7FFF));
            ASSERT_GE(r, 0);
            ASSERT_LE(r, RandomMax);
        }
    }
}

TEST(CoreKernel, MulDivRoundsHalvesAwayFromZero) {
    struct Case { int n, num, den, expected; };
    // 10 * 1 / 4 is 2.5 and gives 3, while -2.5 gives -3. The failure value -1 is also a possible
    // quotient, so the result alone does not tell the two apart.
    const Case cases[] = {
        {12, 96, 72, 16}, {10, 1, 4, 3}, {-10, 1, 4, -3}, {10, -1, 4, -3}, {7, 1, 2, 4},
        {-7, 1, 2, -4},   {5, 1, 3, 2},  {1, 1, 3, 0},    {6, 1, -4, -2}, {0, 5, 7, 0},
        {2000000000, 2, 2, 2000000000},  // the product does not overflow
        {2000000000, 2, 1, -1},          // the result does not fit
        {5, 3, 0, -1},                   // no denominator
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.expected) << c.n << "*" << c.num << "/" << c.den;
}

TEST(CoreKernel, EachTickReadReturnsTheTimeThenAdvancesIt) {
    HeadlessEnv env("", {}, {{"PLAT_TICK0", "1000"}});
    EXPECT_EQ(GetTickCount(), 1000u);
    EXPECT_EQ(GetTickCount(), 1001u);
    // The clock began at 0 and each of the two reads moved it by 1; Now() itself does not move it.
    // A tick is PLAT_TICK0 plus this clock, hence 1000 + 2 + 500 = 1502 after the sleep.
    EXPECT_EQ(TheBackend().Now(), 2u);
    Sleep(500);
    EXPECT_EQ(GetTickCount(), 1502u);
}

TEST(CoreKernel, TheTickCountWrapsAround) {
    HeadlessEnv env("", {}, {{"PLAT_TICK0", "4294967294"}});
    EXPECT_EQ(GetTickCount(), 4294967294u);
    EXPECT_EQ(GetTickCount(), 4294967295u);
    EXPECT_EQ(GetTickCount(), 0u);
    std::uint32_t start = 4294967294u;
    // This fourth read gives 1, and 1 - 4294967294 is 3 in 32-bit unsigned arithmetic.
    EXPECT_EQ(GetTickCount() - start, 3u);  // elapsed time modulo 2^32
}

TEST(CoreKernel, CalendarTimeIsTheSetting) {
    {
        HeadlessEnv env;
        EXPECT_EQ(Time(), 1000000000);
    }
    HeadlessEnv env("", {}, {{"PLAT_TIME", "1234567890"}});
    // Sleeping moves the tick clock but not the calendar time.
    Sleep(5000);
    EXPECT_EQ(Time(), 1234567890);
}

}  // namespace
