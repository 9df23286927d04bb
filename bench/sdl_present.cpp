// sdl_present.cpp - the sdl backend on a real display (run it under Xvfb;
// bench/run does): what it costs to get the well on the screen, and what a
// program polling an empty queue costs in processor time.
//
//   BM_WellRedraw200Paints  200 cells of 20 x 20 drawn into a back buffer,
//                           each invalidated and painted at once (its own
//                           paint message), then the program sleeps: the
//                           time until all of it has been presented.
//   BM_WellOnePresentation  the well's rectangle painted once and presented.
//   BM_IdlePolling          10 s of PeekMessage on an empty queue; the
//                           counter cpu_percent is the processor time used,
//                           in percent of one core.
// The first should stay within 1.5 times the second; the third at most 3 %.
#include "backend.h"
#include "registry/backends.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

using namespace plat;

namespace {

constexpr int Cell = 20, Cols = 10, Rows = 20, WellX = 220, WellY = 20;
Window* gWin = nullptr;
Dc* gBack = nullptr;

std::intptr_t Proc(Window* w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    if (msg == MsgPaint) {
        // As the graphics package does: the whole client area from the back
        // buffer, which the paint's clip cuts down to what changed.
        PaintInfo pi;
        Dc* dc = BeginPaint(w, pi);
        Rect r = GetClientRect(w);
        BitBlt(dc, 0, 0, r.right, r.bottom, gBack, 0, 0, RopSrcCopy);
        EndPaint(w, pi);
        return 0;
    }
    return DefWindowProc(w, msg, wp, lp);
}

void Drain() {
    Msg m;
    while (PeekMessage(m, true)) {
        TranslateMessage(m);
        DispatchMessage(m);
    }
}

bool Setup() {
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    Settings s;
    std::string error;
    if (!ReadSettings(s, &error)) s = Settings();
    s.backend = "sdl";
    std::unique_ptr<Backend> b = MakeSdlBackend(s, &error);
    if (!b) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    static const ResourceTable none{nullptr, 0};
    InstallBackendForTests(std::move(b), none, s);
    WindowClass wc;
    wc.style = ClassHRedraw | ClassVRedraw | ClassOwnDc;
    wc.proc = Proc;
    wc.background = GetStockBrush(StockBrush::White);
    wc.name = "SdlBench";
    RegisterClass(wc);
    gWin = CreateWindow("SdlBench", "SdlBench", StyleSysMenu | StyleMinimizeBox, UseDefault, UseDefault, 640,
                        500, nullptr, nullptr, nullptr);
    if (!gWin) return false;
    Dc* screen = GetDc(gWin);
    gBack = CreateCompatibleDc(screen);
    SelectBitmap(gBack, CreateCompatibleBitmap(screen, 635, 450));
    FillRect(gBack, Rect{0, 0, 635, 450}, GetStockBrush(StockBrush::White));
    ShowWindow(gWin, ShowNormal);
    UpdateWindow(gWin);
    Drain();
    ok = true;
    return ok;
}

void FillCell(int c, int r, int k, Brush* const brushes[2]) {
    Rect cell{WellX + c * Cell, WellY + r * Cell, WellX + (c + 1) * Cell, WellY + (r + 1) * Cell};
    FillRect(gBack, cell, brushes[(c + r + k) & 1]);
}

void BM_WellRedraw200Paints(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    Brush* brushes[2] = {CreateSolidBrush(MakeColour(200, 40, 40)), CreateSolidBrush(MakeColour(40, 40, 200))};
    int k = 0;
    for (auto _ : state) {
        ++k;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) {
                FillCell(c, r, k, brushes);
                Rect cell{WellX + c * Cell, WellY + r * Cell, WellX + (c + 1) * Cell, WellY + (r + 1) * Cell};
                InvalidateRect(gWin, &cell, false);
                UpdateWindow(gWin);
            }
        Sleep(0);  // the program waits: what changed goes to the screen
    }
    DeleteBrush(brushes[0]);
    DeleteBrush(brushes[1]);
}
BENCHMARK(BM_WellRedraw200Paints)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WellOnePresentation(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    Brush* brushes[2] = {CreateSolidBrush(MakeColour(200, 40, 40)), CreateSolidBrush(MakeColour(40, 40, 200))};
    int k = 0;
    Rect well{WellX, WellY, WellX + Cols * Cell, WellY + Rows * Cell};
    for (auto _ : state) {
        ++k;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) FillCell(c, r, k, brushes);
        InvalidateRect(gWin, &well, false);
        UpdateWindow(gWin);
        Sleep(0);
    }
    DeleteBrush(brushes[0]);
    DeleteBrush(brushes[1]);
}
BENCHMARK(BM_WellOnePresentation)->Unit(benchmark::kMillisecond)->UseRealTime();

double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_IdlePolling(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    for (auto _ : state) {
        double cpu0 = CpuSeconds();
        std::uint32_t t0 = GetTickCount();
        Msg m;
        while (GetTickCount() - t0 < 10000)
            if (PeekMessage(m, true)) {
                TranslateMessage(m);
                DispatchMessage(m);
            }
        state.counters["cpu_percent"] = 100 * (CpuSeconds() - cpu0) / 10.0;
    }
}
BENCHMARK(BM_IdlePolling)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
