// fuzz_bmp_codec.cpp - libFuzzer target for the BMP codec.
//
// Any input must be described or refused without touching memory outside the
// buffer, under the package's rules and under the resource rules (mark,
// plane, alpha kept). A described file must decode (images are capped at
// 65536 pixels here: a few bytes of run-length stream can describe a huge
// image, and the runs are to stay fast) to width x height pixels, and writing it as a 32-bit file and reading that back must
// give the same pixels.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bmp/bmp_codec.h"

namespace {

void Check(const std::uint8_t* data, std::size_t size, bmp::Options options) {
    bmp::Layout layout;
    if (bmp::Inspect(data, size, options, layout) == bmp::Status::Ok &&
        (layout.pixelsAt > size || layout.pixelBytes > size - layout.pixelsAt || layout.fileSize > size))
        std::abort();
    options.maxPixels = 1 << 16;
    bmp::Image image;
    if (bmp::ReadBmp(data, size, image, options) != bmp::Status::Ok) {
        if (!image.pixels.empty()) std::abort();
        return;
    }
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
        std::abort();
    for (std::uint32_t& p : image.pixels) p &= 0xFFFFFFu;
    const std::vector<std::uint8_t> file = bmp::WriteRgb(image.width, image.height, 32, image.pixels.data());
    bmp::Image again;
    if (bmp::ReadBmp(file.data(), file.size(), again) != bmp::Status::Ok || again.width != image.width ||
        again.height != image.height || again.pixels != image.pixels)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(data, size, bmp::Options{});
    bmp::Options resources;
    resources.requireMark = true;
    resources.requireOnePlane = true;
    resources.maxTableEntries = std::uint64_t(1) << 24;
    resources.clampLargeTable = true;
    resources.keepAlpha = true;
    Check(data, size, resources);
    return 0;
}
