// bmp_codec.cpp - what reading and writing BMP files costs through the
// layer's codec, on byte buffers (no file system): a 634 x 448 picture (the
// game's client area) decoded from 24-bit and 32-bit files and from an 8-bit palette file,
// and written as the 32-bit file SavePicture makes, against a plain memory
// copy of the same pixel bytes in the same run.
//
// Run: bench_bmp_codec.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bmp/bmp_codec.h"

namespace {

constexpr int W = 634, H = 448;

std::vector<std::uint8_t> File(int bits) {
    const std::size_t stride = bmp::RowBytes(W, bits);
    std::vector<std::uint8_t> pixels(stride * H);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 7 + i / 131);
    std::vector<std::uint8_t> table;
    if (bits == 8)
        for (int i = 0; i < 256; ++i) table.insert(table.end(), {std::uint8_t(i), std::uint8_t(255 - i), 7, 0});
    return bmp::WriteBmp(W, H, bits, table.data(), table.size() / 4, pixels.data(), pixels.size());
}

void Read(benchmark::State& state) {
    const std::vector<std::uint8_t> file = File(int(state.range(0)));
    for (auto _ : state) {
        bmp::Image image;
        benchmark::DoNotOptimize(bmp::ReadBmp(file.data(), file.size(), image));
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}
BENCHMARK(Read)->Arg(8)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

void Write32(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(std::size_t(W) * H * 4, 0x5A);
    for (auto _ : state) {
        auto file = bmp::WriteBmp(W, H, 32, nullptr, 0, pixels.data(), pixels.size());
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pixels.size()));
}
BENCHMARK(Write32)->Unit(benchmark::kMicrosecond);

void PlainCopy(benchmark::State& state) {
    std::vector<std::uint8_t> from(std::size_t(W) * H * 4, 0x5A), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(from.size()));
}
BENCHMARK(PlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
