// raster_blit.cpp - what copying pictures costs at the drawing device: 200
// pictures of 20 x 20 copied into a 634 x 448 back buffer (source copy,
// memory context to memory context), each followed by copying its rectangle
// into a window's surface through the window's own context, against a plain
// memory copy of the same bytes (row by row, into two buffers of the same
// sizes), in the same run.
//
// Run: bench_raster_blit (no display needed: the window lives on the
// headless backend that the layer starts when none is installed).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "backend.h"

namespace {

constexpr int BackW = 634, BackH = 448, Cell = 20, Pictures = 200;

// Where picture k goes: a 10 x 20 well of cells, like the game's.
int CellX(int k) { return 218 + (k % 10) * Cell; }
int CellY(int k) { return 20 + (k / 10) * Cell; }

std::intptr_t Proc(plat::Window* w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    return plat::DefWindowProc(w, m, wp, lp);
}

struct Setup {
    plat::Dc *back = nullptr, *picture = nullptr, *window = nullptr;
    Setup() {
        plat::WindowClass wc;
        wc.proc = Proc;
        wc.style = plat::ClassOwnDc;
        wc.name = "RasterBench";
        plat::RegisterClass(wc);
        plat::Window* w = plat::CreateWindow("RasterBench", "bench", plat::StyleSysMenu, 0, 0, 640, 500,
                                             nullptr, nullptr, nullptr);
        window = plat::GetDc(w);
        back = plat::CreateCompatibleDc(window);
        plat::SelectBitmap(back, plat::CreateCompatibleBitmap(window, BackW + 1, BackH + 1));
        picture = plat::CreateCompatibleDc(window);
        plat::SelectBitmap(picture, plat::CreateCompatibleBitmap(window, Cell, Cell));
        plat::Brush* b = plat::CreateSolidBrush(plat::MakeColour(200, 30, 30));
        plat::FillRect(picture, plat::Rect{0, 0, Cell, Cell}, b);
        plat::DeleteBrush(b);
    }
};

Setup& S() {
    static Setup s;
    return s;
}

void BM_BlitPictures(benchmark::State& state) {
    Setup& s = S();
    for (auto _ : state) {
        for (int k = 0; k < Pictures; ++k) {
            int x = CellX(k), y = CellY(k);
            plat::BitBlt(s.back, x, y, Cell, Cell, s.picture, 0, 0, plat::RopSrcCopy);
            plat::BitBlt(s.window, x, y, Cell, Cell, s.back, x, y, plat::RopSrcCopy);
        }
    }
    state.SetItemsProcessed(state.iterations() * Pictures);
    state.SetBytesProcessed(state.iterations() * Pictures * 2 * Cell * Cell * 4);
}
BENCHMARK(BM_BlitPictures);

void BM_PlainCopy(benchmark::State& state) {
    std::vector<std::uint32_t> back(std::size_t(BackW + 1) * (BackH + 1)), window(std::size_t(BackW) * BackH);
    std::vector<std::uint32_t> picture(Cell * Cell, 0xC81E1E);
    for (auto _ : state) {
        for (int k = 0; k < Pictures; ++k) {
            int x = CellX(k), y = CellY(k);
            for (int r = 0; r < Cell; ++r)
                std::memcpy(&back[std::size_t(y + r) * (BackW + 1) + std::size_t(x)], &picture[std::size_t(r) * Cell],
                            Cell * 4);
            for (int r = 0; r < Cell; ++r)
                std::memcpy(&window[std::size_t(y + r) * BackW + std::size_t(x)],
                            &back[std::size_t(y + r) * (BackW + 1) + std::size_t(x)], Cell * 4);
            benchmark::DoNotOptimize(window.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Pictures);
    state.SetBytesProcessed(state.iterations() * Pictures * 2 * Cell * Cell * 4);
}
BENCHMARK(BM_PlainCopy);

}  // namespace

BENCHMARK_MAIN();
