// fuzz_bmpfile.cpp - libFuzzer target for the BMP reader.
//
// Any input must decode or be refused without touching memory outside the
// buffer; a decoded image must have width x height pixels, and writing it as
// a 32-bit file and reading that back must give the same pixels.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bmpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bmpfile::Image image;
    if (bmpfile::ReadBmp(data, size, image) != bmpfile::Status::Ok) {
        if (!image.pixels.empty()) std::abort();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
        std::abort();
    // Round trip through the writer: 32-bit rows, bottom-up, blue first.
    std::vector<std::uint8_t> rows(image.pixels.size() * 4);
    for (std::int32_t y = 0; y < image.height; ++y)
        for (std::int32_t x = 0; x < image.width; ++x) {
            std::uint32_t c = image.pixels[std::size_t(image.height - 1 - y) * image.width + x];
            std::uint8_t* p = &rows[(std::size_t(y) * image.width + x) * 4];
            p[0] = std::uint8_t(c);
            p[1] = std::uint8_t(c >> 8);
            p[2] = std::uint8_t(c >> 16);
            p[3] = 0;
        }
    std::vector<std::uint8_t> file =
        bmpfile::WriteBmp(image.width, image.height, 32, nullptr, 0, rows.data(), rows.size());
    bmpfile::Image again;
    if (bmpfile::ReadBmp(file.data(), file.size(), again) != bmpfile::Status::Ok ||
        again.width != image.width || again.height != image.height || again.pixels != image.pixels)
        std::abort();
    return 0;
}
