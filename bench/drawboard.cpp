// drawboard.cpp - what one redraw of the well costs: DrawBoard through the
// package's real paint path (200 DrawPicture calls, each copying its cell into
// the back buffer and repainting that rectangle into the window at once), on
// the headless backend, against a plain memory copy of the same bytes (each
// 20 x 20 cell copied row by row into a back buffer and into a window-sized
// pixel buffer), in the same run.
//
// Run: bench_drawboard (the headless backend is chosen here; no display).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "brixelfall_resources.h"
#include "plat.h"
#include "qrv.h"
#include "rules.h"
#include "screens.h"
#include "window_bench.h"

namespace {

// A well in the middle of a game: the lower rows partly filled, a piece near
// the top.
void FillTypicalBoard() {
    for (int c = 1; c <= WellWidth; ++c)
        for (int r = 1; r <= WellHeight; ++r) Board[c][r] = 0;
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= WellWidth; ++c) Board[c][r] = (c * 7 + r * 3) % 5 != 0;
    Board[5][18] = Board[5][19] = Board[6][19] = Board[5][20] = 1;
}

void BM_DrawBoard(benchmark::State& state) {
    FillTypicalBoard();
    for (auto _ : state) DrawBoard();
    state.SetItemsProcessed(state.iterations() * 200);
    state.SetBytesProcessed(state.iterations() * 200 * 2 * 20 * 20 * 4);
}

// The same 200 rectangles of 20 x 20 pixels of 4 bytes, each copied into a
// back buffer of (MaxX + 1) x (MaxY + 2) pixels and into a window of
// MaxX x (MaxY + 1) pixels, row by row.
void BM_PlainCopy(benchmark::State& state) {
    FillTypicalBoard();
    const int backWidth = MaxX + 1, backHeight = MaxY + 2;
    const int windowWidth = MaxX, windowHeight = MaxY + 1;
    std::vector<std::uint32_t> back(std::size_t(backWidth) * std::size_t(backHeight));
    std::vector<std::uint32_t> window(std::size_t(windowWidth) * std::size_t(windowHeight));
    std::vector<std::uint32_t> block(400, 0x00C02020), empty(400, 0x00FFFFFF);
    for (auto _ : state) {
        for (int c = 1; c <= WellWidth; ++c) {
            for (int r = 1; r <= WellHeight; ++r) {
                const bool isBlock = Board[c][r] == 1;
                const std::uint32_t* src = isBlock ? block.data() : empty.data();
                const int x = 20 * c + 198;
                const int y = MaxY - (isBlock ? 20 * r + 45 : 20 * r + 46);
                for (int row = 0; row < 20; ++row) {
                    std::memcpy(&back[std::size_t(y + row) * std::size_t(backWidth) + std::size_t(x)],
                                src + row * 20, 20 * 4);
                }
                for (int row = 0; row < 20; ++row) {
                    std::memcpy(&window[std::size_t(y + row) * std::size_t(windowWidth) + std::size_t(x)],
                                &back[std::size_t(y + row) * std::size_t(backWidth) + std::size_t(x)],
                                20 * 4);
                }
            }
        }
        benchmark::DoNotOptimize(back.data());
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200);
    state.SetBytesProcessed(state.iterations() * 200 * 2 * 20 * 20 * 4);
}

BENCHMARK(BM_DrawBoard);
BENCHMARK(BM_PlainCopy);

}  // namespace

// The window and mapping as the game sets them, with the pictures loaded.
int main(int argc, char** argv) {
    setenv("PLAT_BACKEND", "headless", 1);
    return windowbench::Main(argc, argv, LoadPictures, FreePictures);
}
