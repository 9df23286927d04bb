// bmp_image.h - a small reader of uncompressed BMP images for tests: the
// headless backend's snapshots (24 bits, bottom row first, rows padded to 4
// bytes) and the program's bitmap resources (24 or 32 bits).
//
// Pixels come out as 0xRRGGBB, addressed (x, y) from the top-left corner.
// A file that is not such a BMP gives an empty image (width and height 0);
// the reader never reads outside the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // row after row from the top, 0xRRGGBB

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // 0xFFFFFFFF outside the image.
    std::uint32_t At(int x, int y) const {
        return Contains(x, y) ? pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]
                              : 0xFFFFFFFFu;
    }
};

namespace bmp_detail {
inline std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
inline std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
}  // namespace bmp_detail

inline Image DecodeBmp(const unsigned char* data, std::size_t size) {
    using namespace bmp_detail;
    Image img;
    if (size < 54 || data[0] != 'B' || data[1] != 'M') return img;
    const std::uint32_t offset = U32(data + 10);
    const std::uint32_t headerSize = U32(data + 14);
    const std::int32_t w = std::int32_t(U32(data + 18));
    const std::int32_t h = std::int32_t(U32(data + 22));
    const std::uint16_t bits = U16(data + 28);
    const std::uint32_t compression = U32(data + 30);
    if (headerSize < 40 || w <= 0 || h == 0 || w > 1 << 15 || h > 1 << 15 || h < -(1 << 15))
        return img;
    if ((bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32)))
        return img;
    const bool bottomUp = h > 0;
    const int height = bottomUp ? h : -h;
    const std::size_t stride = (std::size_t(w) * bits / 8 + 3) / 4 * 4;
    if (offset > size || (size - offset) / stride < std::size_t(height)) return img;
    img.width = w;
    img.height = height;
    img.pixels.resize(std::size_t(w) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + offset + stride * std::size_t(bottomUp ? height - 1 - y : y);
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = row + std::size_t(x) * bits / 8;
            img.pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
        }
    }
    return img;
}

inline Image ReadBmp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    return DecodeBmp(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace testsupport
