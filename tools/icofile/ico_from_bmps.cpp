// ico_from_bmps - writes a Windows icon file (.ico) from an icon resource of
// the layer's form: 32-bit BMP files back to back, one per size, alpha in
// the top byte. The executable's own icon (what Explorer and the taskbar
// show before the program runs) is made from the very images the program
// shows in its window.
//
// Each image goes into the icon as Windows keeps them: the BMP's
// information header with the height doubled, its colour pixels bottom up,
// then an all-clear AND mask (the alpha says what shows). Depends on the C++
// standard library only (a host tool). Does not: scale, convert or check
// the pictures beyond what the format needs.
//
// Usage: ico_from_bmps INPUT OUTPUT.ico. A file that is no such series of
// 32-bit BMP files prints "INPUT: error: ..." and exits with status 1
// without writing.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t Get16(const Bytes& b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back((unsigned char)v);
    b.push_back((unsigned char)(v >> 8));
}

struct Image {
    int width = 0, height = 0;
    Bytes data;  // the icon's image: header, pixels, mask
};

// The image of the BMP file at `at` of `in`, `size` bytes; false with why.
bool ReadImage(const Bytes& in, std::size_t at, std::size_t size, Image& out, std::string& why) {
    if (size < 54) return why = "a BMP file shorter than its headers", false;
    if (Get32(in, at + 14) < 40) return why = "a BMP file without an information header", false;
    std::int32_t w = std::int32_t(Get32(in, at + 18)), h = std::int32_t(Get32(in, at + 22));
    if (Get16(in, at + 28) != 32) return why = "a BMP file that is not 32-bit", false;
    std::uint32_t compression = Get32(in, at + 30);
    if (compression != 0 && compression != 3) return why = "a compressed BMP file", false;
    bool topDown = h < 0;
    if (topDown) h = -h;
    if (w <= 0 || h <= 0 || w > 256 || h > 256) return why = "an image of no icon size", false;
    std::size_t pixels = Get32(in, at + 10);
    std::size_t row = std::size_t(w) * 4;
    if (pixels > size || size - pixels < row * std::size_t(h)) return why = "a BMP file shorter than its pixels", false;
    out.width = w;
    out.height = h;
    Bytes& d = out.data;
    Put32(d, 40);
    Put32(d, std::uint32_t(w));
    Put32(d, std::uint32_t(h * 2));  // colour pixels and mask
    Put16(d, 1);
    Put16(d, 32);
    Put32(d, 0);
    Put32(d, std::uint32_t(row * std::size_t(h)));
    for (int i = 0; i < 4; ++i) Put32(d, 0);
    for (int y = 0; y < h; ++y) {
        int from = topDown ? h - 1 - y : y;  // bottom up
        auto start = in.begin() + std::ptrdiff_t(at + pixels + row * std::size_t(from));
        d.insert(d.end(), start, start + std::ptrdiff_t(row));
    }
    std::size_t maskRow = (std::size_t(w) + 31) / 32 * 4;
    d.insert(d.end(), maskRow * std::size_t(h), 0);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ico_from_bmps INPUT OUTPUT.ico\n");
        return 2;
    }
    std::ifstream f(argv[1], std::ios::binary);
    Bytes in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "%s: error: %s\n", argv[1], why.c_str());
        return 1;
    };
    if (!f && !f.eof()) return fail("cannot be read");
    std::vector<Image> images;
    for (std::size_t at = 0; at < in.size();) {
        if (in.size() - at < 6 || in[at] != 'B' || in[at + 1] != 'M') return fail("no BMP file at byte " + std::to_string(at));
        std::size_t size = Get32(in, at + 2);
        if (size < 54 || size > in.size() - at) return fail("a BMP file's size runs past the end at byte " + std::to_string(at));
        Image im;
        std::string why;
        if (!ReadImage(in, at, size, im, why)) return fail(why + " at byte " + std::to_string(at));
        images.push_back(std::move(im));
        at += size;
    }
    if (images.empty() || images.size() > 64) return fail("no images, or too many");
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);  // an icon
    Put16(out, std::uint16_t(images.size()));
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (const Image& im : images) {
        out.push_back((unsigned char)(im.width == 256 ? 0 : im.width));
        out.push_back((unsigned char)(im.height == 256 ? 0 : im.height));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, std::uint32_t(im.data.size()));
        Put32(out, offset);
        offset += std::uint32_t(im.data.size());
    }
    for (const Image& im : images) out.insert(out.end(), im.data.begin(), im.data.end());
    std::ofstream o(argv[2], std::ios::binary);
    o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!o) {
        std::fprintf(stderr, "%s: error: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
