// sdl_drawboard.cpp - the game's well redraw on a real display (run it under
// Xvfb; bench/run does), through the package and the sdl backend as the game
// does it, against one presentation of the well's rectangle, in the same run.
//
//   BM_SdlDrawBoard         DrawBoard (200 DrawPicture calls, each copying
//                           its cell into the back buffer and repainting that
//                           rectangle into the window at once), then a sleep
//                           of 0 ms, before which the backend presents what
//                           changed: the time until all of it is on the
//                           screen.
//   BM_SdlWellPresentation  the well's rectangle repainted once from the back
//                           buffer, then the same sleep.
// The first should stay within 1.5 times the second.
//
// Run: bench_sdl_drawboard with DISPLAY set (the sdl backend is the default).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "brixelfall_resources.h"
#include "plat.h"
#include "qrv.h"
#include "rules.h"
#include "screens.h"
#include "window_bench.h"

namespace {

// Device rectangle of the well: columns 1..10 and rows 20..1, a block's
// bottom pixel row included.
const plat::Rect WellRect{218, 1, 418, 402};

// A well in the middle of a game: the lower rows partly filled, a piece near
// the top; `shift` moves the pattern, so that each redraw changes pixels.
void FillTypicalBoard(int shift) {
    for (int c = 1; c <= WellWidth; ++c)
        for (int r = 1; r <= WellHeight; ++r) Board[c][r] = 0;
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= WellWidth; ++c) Board[c][r] = (c * 7 + r * 3 + shift) % 5 != 0;
    Board[5][18] = Board[5][19] = Board[6][19] = Board[5][20] = 1;
}

void BM_SdlDrawBoard(benchmark::State& state) {
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillTypicalBoard(++k);
        state.ResumeTiming();
        DrawBoard();
        plat::Sleep(0);
    }
}
BENCHMARK(BM_SdlDrawBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdlWellPresentation(benchmark::State& state) {
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillTypicalBoard(++k);
        state.ResumeTiming();
        plat::InvalidateRect(MainWindow, &WellRect, false);
        plat::UpdateWindow(MainWindow);
        plat::Sleep(0);
    }
}
BENCHMARK(BM_SdlWellPresentation)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window and mapping as the game sets them, with the backdrop shown.
void ShowBackdropAndSettle() {
    LoadPictures();
    ShowBackdrop();
    int kind = 0;
    for (int i = 0; i < 50; ++i) PollEvent(kind);  // the window's first messages
}

}  // namespace

int main(int argc, char** argv) {
    return windowbench::Main(argc, argv, ShowBackdropAndSettle, FreePictures);
}
