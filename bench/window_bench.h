// window_bench.h - the main of a benchmark program that draws through the
// package: the program runs on the platform with the game's resources, opens
// the package's pixel-mapped window (see tests/support/pixel_window.h), runs
// `setUp`, every registered benchmark, then `tearDown`. The backend is the
// one PLAT_BACKEND names (force it before calling); no script is read.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "brixelfall_resources.h"
#include "pixel_window.h"
#include "plat.h"

namespace windowbench {

struct Run {
    int argc = 0;
    char** argv = nullptr;
    void (*setUp)() = nullptr;
    void (*tearDown)() = nullptr;
};
inline Run& TheRun() {
    static Run run;
    return run;
}

inline int Entry(plat::Instance* instance) {
    const Run& run = TheRun();
    OpenPixelWindow(instance);
    if (run.setUp) run.setUp();
    int argc = run.argc;
    benchmark::Initialize(&argc, run.argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (run.tearDown) run.tearDown();
    return 0;
}

inline int Main(int argc, char** argv, void (*setUp)() = nullptr, void (*tearDown)() = nullptr) {
    unsetenv("PLAT_SCRIPT");
    TheRun() = Run{argc, argv, setUp, tearDown};
    return plat::RunProgram(argc, argv, BrixelfallResources, &Entry);
}

}  // namespace windowbench
