// qrv_primitives.cpp - what the package's drawing primitives cost through
// the real paint path (each draws into the back buffer and repaints its
// rectangle into the window at once), on the headless backend, with the
// game's mapping: short and long lines, a small solid rectangle, a filled
// circle with the platform's ellipse and the same circle as chords under a
// transformation, a polygon, and the mapping of one world point.
//
// Run: bench_qrv_primitives (the headless backend is chosen here).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "brixelfall_resources.h"
#include "plat.h"
#include "qrv.h"
#include "window_bench.h"

namespace {

void BM_ShortLine(benchmark::State& state) {
    SetFillStyle(6);
    float x = 100;
    for (auto _ : state) {
        MovePen(x, 100);
        DrawLineTo(x + 10, 110);
        x = x > 500 ? 100 : x + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LongLine(benchmark::State& state) {
    for (auto _ : state) {
        MovePen(0, 0);
        DrawLineTo(633, 447);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FillRectangle20(benchmark::State& state) {
    SetFillStyle(7);
    for (auto _ : state) FillRectangle(200, 220, 220, 200);
    state.SetItemsProcessed(state.iterations());
    SetFillStyle(6);
}

void BM_CircleEllipse(benchmark::State& state) {
    SetFillStyle(7);
    for (auto _ : state) DrawCircle(300, 200, 30);
    state.SetItemsProcessed(state.iterations());
    SetFillStyle(6);
}

void BM_CircleChords(benchmark::State& state) {
    Translate(0, 0);
    for (auto _ : state) DrawCircle(300, 200, 30);  // 25 chords, each repainted
    state.SetItemsProcessed(state.iterations());
    ResetTransformation();
}

void BM_PolygonStar(benchmark::State& state) {
    const float star[] = {300, 260, 335, 150, 243, 218, 357, 218, 265, 150};
    SetFillStyle(7);
    for (auto _ : state) DrawPolygon(star, 10, 2);
    state.SetItemsProcessed(state.iterations());
    SetFillStyle(6);
}

void BM_WorldToScreenTransformed(benchmark::State& state) {
    Translate(100, 50);
    Rotate(30);
    Scale(2, 0.5f);
    float x = 0;
    for (auto _ : state) {
        int dx, dy;
        WorldToScreen(x, 17.25f, dx, dy);
        benchmark::DoNotOptimize(dx);
        benchmark::DoNotOptimize(dy);
        x += 0.5f;
    }
    state.SetItemsProcessed(state.iterations());
    ResetTransformation();
}

BENCHMARK(BM_ShortLine);
BENCHMARK(BM_LongLine);
BENCHMARK(BM_FillRectangle20);
BENCHMARK(BM_CircleEllipse);
BENCHMARK(BM_CircleChords);
BENCHMARK(BM_PolygonStar);
BENCHMARK(BM_WorldToScreenTransformed);

void DrawInRed() { SetColour(PackColour(200, 30, 30)); }

}  // namespace

int main(int argc, char** argv) {
    setenv("PLAT_BACKEND", "headless", 1);
    return windowbench::Main(argc, argv, DrawInRed);
}
