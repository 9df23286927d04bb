// script_memory.cpp - the peak memory of a headless run whose script types a
// lot at one moment: 257 `type` lines of 65,000 capitals, all due at 10 ms
// (a 16.7 MB script, inside the limits; 66.8 million key messages), played
// into a window's message loop.
//
// Each run is a fresh process (this program started again with --child): one
// with an empty script gives the baseline, one with the script the peak
// (VmHWM, at the exit of the program). The figures are the peak's growth over
// the baseline, the script's size and their ratio; typed text is expanded as
// the program takes it, so the growth stays within a small multiple of the
// script.
//
// Run: bench_script_memory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.h"
#include "plat.h"

namespace {

constexpr int Lines = 257;
constexpr int Capitals = 65000;
constexpr double MiB = 1024.0 * 1024.0;

std::intptr_t Proc(plat::Window* w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    if (m == plat::MsgDestroy) plat::PostQuitMessage(0);
    return plat::DefWindowProc(w, m, wp, lp);
}

// A window and its message loop until the script is done; prints the
// characters typed and the peak.
int ChildEntry(plat::Instance* instance) {
    plat::WindowClass wc;
    wc.proc = Proc;
    wc.instance = instance;
    wc.name = "Typing";
    plat::RegisterClass(wc);
    plat::Window* w = plat::CreateWindow("Typing", "Typing", plat::StyleSysMenu, plat::UseDefault,
                                         plat::UseDefault, 640, 500, nullptr, nullptr, instance);
    plat::ShowWindow(w, plat::ShowNormal);
    long typed = 0;
    plat::Msg m;
    while (plat::GetMessage(m) > 0) {
        plat::TranslateMessage(m);
        if (m.message == plat::MsgChar) ++typed;
        plat::DispatchMessage(m);
    }
    std::printf("%ld %ld\n", typed, benchchild::StatusKb("VmHWM"));
    std::fflush(stdout);
    return 0;
}

// Runs this program again as a child on `script`; true with the characters
// typed and the peak in kB when it reported them.
bool MeasureInChild(const std::string& script, long& typed, long& peak) {
    std::string out;
    return benchchild::RunChild("bench_script_memory", script, out) &&
           std::sscanf(out.c_str(), "%ld %ld", &typed, &peak) == 2;
}

void BM_TypeLinesAtOneMoment(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("bench-script-memory-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string empty = (dir / "empty.txt").string(), script = (dir / "type.txt").string();
    std::ofstream(empty).close();
    {
        std::ofstream out(script, std::ios::binary);
        const std::string line = "10 type " + std::string(Capitals, 'A') + "\n";
        for (int i = 0; i < Lines; ++i) out << line;
    }
    const double scriptMiB = double(std::filesystem::file_size(script)) / MiB;
    long typed = 0, baseline = 0, peak = 0, none = 0;
    bool ok = true;
    for (auto _ : state) ok = ok && MeasureInChild(empty, none, baseline) && MeasureInChild(script, typed, peak);
    std::filesystem::remove_all(dir);
    if (!ok || typed != long(Lines) * Capitals) {
        state.SkipWithError("the child did not type the script");
        return;
    }
    const double growth = double(peak - baseline) / 1024.0;
    state.counters["growth_MiB"] = growth;
    state.counters["script_MiB"] = scriptMiB;
    state.counters["ratio"] = growth / scriptMiB;
    state.counters["peak_MiB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_TypeLinesAtOneMoment)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        setenv("PLAT_BACKEND", "headless", 1);
        setenv("PLAT_SCRIPT", argv[2], 1);
        unsetenv("PLAT_LOG");
        char* childArgv[] = {argv[0], nullptr};
        return plat::RunProgram(1, childArgv, plat::ResourceTable{nullptr, 0}, &ChildEntry);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
