// raster_text.cpp - what writing a short string costs: TextOut of 8
// characters in a created 12-point font (Arial Bold, height -16) into a
// memory bitmap, transparent and opaque, and measuring it. Glyphs are
// rendered once per face, so each call only blends cached coverage.
//
// Run: bench_raster_text.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "backend.h"

namespace {

struct Setup {
    plat::Dc* dc = nullptr;
    plat::Font* font = nullptr;
    Setup() {
        dc = plat::CreateCompatibleDc(nullptr);
        plat::SelectBitmap(dc, plat::CreateCompatibleBitmap(dc, 634, 448));
        plat::LogFont lf;
        lf.height = -16;
        std::snprintf(lf.faceName, sizeof lf.faceName, "Arial Bold");
        font = plat::CreateFont(lf);
        plat::SelectFont(dc, font);
    }
};

Setup& S() {
    static Setup s;
    return s;
}

void BM_TextOut8(benchmark::State& state) {
    Setup& s = S();
    plat::SetBkMode(s.dc, state.range(0) ? plat::BkOpaque : plat::BkTransparent);
    for (auto _ : state) plat::TextOut(s.dc, 529, 20, "Score: 0", 8);
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_TextOut8)->Arg(0)->Arg(1);

void BM_TextExtent8(benchmark::State& state) {
    Setup& s = S();
    for (auto _ : state) benchmark::DoNotOptimize(plat::GetTextExtent(s.dc, "Score: 0", 8));
}
BENCHMARK(BM_TextExtent8);

// Creating the font anew each time (as the package does on every size or
// angle change): the face is shared, so this is a lookup, not a load.
void BM_CreateFont(benchmark::State& state) {
    plat::LogFont lf;
    lf.height = -16;
    std::snprintf(lf.faceName, sizeof lf.faceName, "Arial Bold");
    for (auto _ : state) plat::DeleteFont(plat::CreateFont(lf));
}
BENCHMARK(BM_CreateFont);

}  // namespace

BENCHMARK_MAIN();
