// bmp_memory.cpp - the peak memory of reading one large BMP file through the
// package: LoadPictureFile of an 8000 x 8000 1-bit file (8 MB on disk, a
// 256 MB picture at 32 bits per pixel), on the headless backend.
//
// Each measurement runs in a fresh process (this program started again with
// --child), so that nothing of an earlier run is counted. The child reports
// its resident set before the load and its peak (VmHWM) after it; the
// figures are the peak's growth over that baseline against the bound the
// reader keeps to: the 32-bit picture plus the file's bytes.
//
// Run: bench_bmp_memory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "pixel_window.h"
#include "plat.h"
#include "qrv.h"

namespace {

constexpr int Side = 8000;
constexpr std::uint64_t RowBytes = (Side + 31) / 32 * 4;
constexpr std::uint64_t FileBytes = 62 + RowBytes * Side;
constexpr double MiB = 1024.0 * 1024.0;

void Put32(std::vector<char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}

// An 8000 x 8000 1-bit file of diagonal stripes, black and white.
void WriteLargeFile(const std::string& path) {
    std::vector<char> head(62, 0);
    head[0] = 'B';
    head[1] = 'M';
    Put32(head, 2, std::uint32_t(FileBytes));
    Put32(head, 10, 62);
    Put32(head, 14, 40);
    Put32(head, 18, Side);
    Put32(head, 22, Side);
    head[26] = 1;
    head[28] = 1;
    Put32(head, 34, std::uint32_t(RowBytes * Side));
    Put32(head, 58, 0x00FFFFFF);  // entry 1 white, entry 0 black
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(head.data(), std::streamsize(head.size()));
    std::vector<char> row(RowBytes);
    for (int y = 0; y < Side; ++y) {
        for (std::uint64_t i = 0; i < RowBytes; ++i) row[i] = char(0x0F0F0F0Fu >> (y % 8));
        out.write(row.data(), std::streamsize(row.size()));
    }
}

const char* gChildFile = nullptr;

int ChildEntry(plat::Instance* instance) {
    OpenPixelWindow(instance);
    const long before = benchchild::StatusKb("VmRSS");
    Picture picture;
    LoadPictureFile(picture, gChildFile);
    const long peak = benchchild::StatusKb("VmHWM");
    std::printf("%ld %ld %d %d\n", before, peak, picture.width, picture.height);
    std::fflush(stdout);
    FreePicture(picture);
    return 0;
}

// Runs this program again as a child that loads `file`; true with the two
// figures in kB when it reported them.
bool MeasureInChild(const std::string& file, long& before, long& peak) {
    std::string out;
    int width = 0, height = 0;
    return benchchild::RunChild("bench_bmp_memory", file, out) &&
           std::sscanf(out.c_str(), "%ld %ld %d %d", &before, &peak, &width, &height) == 4 &&
           width == Side && height == Side;
}

void BM_LoadPictureFile8000Square1Bit(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("bench-bmp-memory-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "large.bmp").string();
    WriteLargeFile(file);
    long before = 0, peak = 0;
    bool ok = true;
    for (auto _ : state) ok = ok && MeasureInChild(file, before, peak);
    std::filesystem::remove_all(dir);
    if (!ok) {
        state.SkipWithError("the child did not load the file");
        return;
    }
    const double bound = (double(Side) * Side * 4 + double(FileBytes)) / MiB;
    state.counters["growth_MiB"] = double(peak - before) / 1024.0;
    state.counters["bound_MiB"] = bound;
    state.counters["peak_MiB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_LoadPictureFile8000Square1Bit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        gChildFile = argv[2];
        setenv("PLAT_BACKEND", "headless", 1);
        unsetenv("PLAT_SCRIPT");
        char* childArgv[] = {argv[0], nullptr};
        return plat::RunProgram(1, childArgv, plat::ResourceTable{nullptr, 0}, &ChildEntry);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
