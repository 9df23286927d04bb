// kernel.cpp - tick count, sleep, calendar time, the C runtime's random
// generator and MulDiv.
//
// Depends on: the backend for the clock and the calendar (the headless
// backend's are virtual).
#include "core.h"

#include <ctime>

namespace plat {
namespace {
struct KernelState {
    std::uint32_t random = 1;  // the C runtime generator's state
};
KernelState& State() {
    static KernelState* s = new KernelState;
    return *s;
}
}

void core::ResetKernel() { State().random = 1; }

std::uint32_t GetTickCount() { return TheBackend().ReadTick(); }

void Sleep(std::uint32_t ms) { TheBackend().Sleep(ms); }

std::int64_t Time() { return TheBackend().CalendarTime(); }

std::int64_t Backend::CalendarTime() { return std::int64_t(std::time(nullptr)); }

void SeedRandom(std::uint32_t seed) { State().random = seed; }

int Random() {
    State().random = State().random * 214013u + 2531011u;
    return int((State().random >> 16) & 0x7FFF);
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    std::int64_t p = std::int64_t(number) * numerator;
    std::int64_t d = denominator;
    if (d < 0) { p = -p; d = -d; }
    std::int64_t q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return int(q);
}

}  // namespace plat
