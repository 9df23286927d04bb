// bmp_codec.h - BMP files and device-independent pixels as byte buffers: the
// one reader and writer of the layer, the package and the tools.
//
// Reading is two steps. Inspect checks a whole file (every header field it
// relies on, the colour table, and that the pixel data is all there; for
// run-length pixels a dry run of the whole stream) and describes it as a
// Layout; Decode then writes its pixels into memory the caller owns, 32-bit
// words 0x00RRGGBB, top row first, and cannot fail. So a caller can make its
// bitmap first and decode straight into it, and the decoded image is held
// once. CheckPixels and Decode also serve pixels that come without a file
// (a Layout the caller fills in).
//
// Files read:
//  - headers: the 12-byte core header of OS/2 1.x files (3-byte colour
//    entries, 1, 4, 8 and 24 bits), and the information header of 40 bytes
//    and every longer version (its own size says where it ends);
//  - 1, 4 and 8 bits with a colour table of up to 256 entries (a table
//    shorter than announced is taken up to where the pixel offset says the
//    pixels begin; indexes past the table are black);
//  - 4 and 8 bits run-length encoded (RLE4, RLE8): runs, literal runs,
//    deltas, ends of line and the end of the bitmap; pixels the stream skips
//    take colour entry 0, and pixels in a row's padding (up to the padded
//    row's 4-byte end, as writers that encode whole rows leave) are dropped;
//  - 16 bits (5-5-5 by default, or bit-field masks such as 5-6-5), 24 bits,
//    32 bits (8-8-8 by default, or masks); channels narrower or wider than
//    8 bits are scaled to 0..255 with rounding;
//  - rows bottom-up (positive height) or top-down (negative height,
//    uncompressed only).
// Refused: anything the file does not hold in full (Short); sizes that cannot
// be (a width of 0 or less, a height of 0, beyond the options' limits), more
// colours than a table can have, a run-length stream that leaves the image
// or its rows' padding (Damaged); other header sizes, bit counts and compressions (JPEG, PNG,
// run-length with another depth or top-down rows) (Unsupported).
//
// Writing: the 14-byte file header, the 40-byte information header, the
// colour table and the rows bottom-up, each padded to 4 bytes.
//
// Depends on: the C++ standard library only (no platform object, no package
// state), so that the fuzz target and the tools build it alone.
// Does not: open files, allocate anything but what ReadBmp and the writers
// return, or read or write outside the buffers it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t CoreHeaderSize = 12;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::int32_t MaxDimension = 32767;
constexpr std::size_t MaxColours = 256;

enum Compression : std::uint32_t {
    CompressionNone = 0,
    CompressionRle8 = 1,
    CompressionRle4 = 2,
    CompressionBitFields = 3,
    CompressionAlphaBitFields = 6,
};

enum class Status {
    Ok,
    Short,        // the file ends before its headers, table or pixels do
    Damaged,      // fields or a pixel stream that no image can have
    Unsupported,  // a header, bit count or compression this reader does not read
};

// What a reader accepts beyond the format itself.
struct Options {
    bool requireMark = false;      // "BM" at the start
    bool requireOnePlane = false;  // the planes field is 1
    std::int64_t maxSide = MaxDimension;
    std::int64_t maxPixels = 0;  // width x height at most this; 0: no limit but maxSide
    // The colours-used field at most this; a larger table is Damaged unless
    // clampLargeTable, which reads the first 256 entries of it.
    std::uint64_t maxTableEntries = MaxColours;
    bool clampLargeTable = false;
    // Keep the top byte of 32-bit pixels in the default 8-8-8 layout (alpha
    // of icon images) instead of clearing it.
    bool keepAlpha = false;
};

// A checked description of an image's pixels.
struct Layout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // rows, > 0
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = CompressionNone;
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits
    std::uint32_t colours[MaxColours] = {};  // 0x00RRGGBB
    std::size_t colourCount = 0;
    bool keepAlpha = false;
    // In a file: where the pixels begin, how many bytes of them are read, and
    // the bytes the whole file takes (its size field when that is
    // consistent), so that files stored back to back can be walked.
    std::size_t pixelsAt = 0;
    std::size_t pixelBytes = 0;
    std::size_t fileSize = 0;
};

// A decoded image: width x height words 0x00RRGGBB, the top row first.
struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

// Bytes of one padded pixel row (rows are padded to a multiple of 4 bytes).
std::uint64_t RowBytes(std::int64_t width, int bitCount);

// Checks the file in `data` and describes it.
Status Inspect(const std::uint8_t* data, std::size_t size, const Options& options, Layout& layout);

// Checks that `size` bytes of pixels hold what `layout` describes: the rows
// of an uncompressed image, or a run-length stream that stays inside the
// image and reaches its end-of-bitmap mark. With default masks (all 0) for
// 16 and 32 bits, fills in 5-5-5 and 8-8-8.
Status CheckPixels(Layout& layout, const std::uint8_t* pixels, std::size_t size);

// Writes the pixels of a layout that Inspect or CheckPixels accepted into
// `out`: width x height words, the top row first.
void Decode(const Layout& layout, const std::uint8_t* pixels, std::uint32_t* out);

// Inspect and Decode into a new image. On anything but Ok, `image` is left
// empty. Throws std::bad_alloc only when the image itself cannot be held.
Status ReadBmp(const std::uint8_t* data, std::size_t size, Image& image, const Options& options = {});

// An upper bound of the file bytes Inspect looks at, from the file's first
// bytes (`data` holds `size` of them, 54 are enough): a file reader need not
// read further. A header that cannot be read gives 54.
std::uint64_t FileBytesUsed(const std::uint8_t* data, std::size_t size);

// The file header fields that writers set beyond the image.
struct WriteOptions {
    std::int32_t pixelsPerMetre = 0;  // both resolution fields
};

// A file of width x height at bitCount: the colour table (4 bytes per entry:
// blue, green, red, 0) and `pixels`, the rows bottom-up, each padded to 4
// bytes. The pixel data written is exactly RowBytes(width, bitCount) * height
// bytes: `pixels` is cut or zero-padded to that size.
std::vector<std::uint8_t> WriteBmp(std::int32_t width, std::int32_t height, int bitCount,
                                   const std::uint8_t* colourTable, std::size_t colourCount,
                                   const std::uint8_t* pixels, std::size_t pixelBytes,
                                   const WriteOptions& options = {});

// A 24-bit or 32-bit file from width x height words, the top row first:
// 0x00RRGGBB for 24 bits, 0xAARRGGBB for 32 bits (the top byte is written).
std::vector<std::uint8_t> WriteRgb(std::int32_t width, std::int32_t height, int bitCount,
                                   const std::uint32_t* pixels, const WriteOptions& options = {});

}  // namespace bmp
