// bmpfile.h - BMP files as byte buffers: the reader and the writer behind
// the package's picture files.
//
// The reader takes the bytes of a file, checks every field it relies on and
// decodes the pixels into plain 0x00RRGGBB words, top row first. It accepts
// what common tools write: information headers of 40 bytes and longer (the
// header's own size says where it ends), bottom-up and top-down rows, 1, 4 and
// 8 bits with a colour table of up to 256 entries, 16 and 32 bits with or
// without bit-field masks, and 24 bits. Everything else is refused: compressed
// pixels, headers shorter than 40 bytes, a width of 0 or less, a height of 0,
// a width or height above 32767, other bit counts, more than 256 colours, and
// pixel data shorter than the header's width, height and bit count need.
//
// The writer lays out the file that SavePicture writes: a 14-byte file header,
// a 40-byte information header, the colour table and the pixel rows.
//
// Depends on: the C++ standard library only (no platform, no package state),
// so that the fuzz target builds it alone.
// Does not: open files, allocate more than the decoded image and the file's
// own size, or read or write outside the buffers it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmpfile {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::int32_t MaxDimension = 32767;
constexpr std::size_t MaxColours = 256;

// The fields of the two headers that the reader and writer use.
struct Header {
    std::uint32_t fileSize = 0;     // offset 2
    std::uint32_t pixelOffset = 0;  // offset 10
    std::uint32_t infoSize = 0;     // offset 14
    std::int32_t width = 0;         // offset 18
    std::int32_t height = 0;        // offset 22: > 0 bottom-up, < 0 top-down
    std::uint16_t planes = 0;       // offset 26
    std::uint16_t bitCount = 0;     // offset 28
    std::uint32_t compression = 0;  // offset 30: 0 none, 3 bit fields, 6 bit fields with alpha
    std::uint32_t imageSize = 0;    // offset 34
    std::uint32_t coloursUsed = 0;  // offset 46
};

// A decoded image: width x height words 0x00RRGGBB, the top row first.
struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

enum class Status {
    Ok,
    Short,        // the file ends before the headers, the table or the pixels do
    Unsupported,  // a field outside what the reader accepts
};

// Bytes of one padded pixel row (rows are padded to a multiple of 4 bytes).
std::uint64_t RowBytes(std::int64_t width, int bitCount);

// Decodes a whole BMP file. On anything but Ok, `image` is left empty.
// Throws std::bad_alloc only when the decoded image itself cannot be held.
Status ReadBmp(const std::uint8_t* data, std::size_t size, Image& image);

// Colour-table entries the reader takes from the file: the colours-used
// field, or 2 to the power of the bit count when that is 0 and the bit count
// is below 16.
std::uint64_t ColourEntries(const Header& header);

// Parses the fixed fields of the two headers (the first 54 bytes).
Status ReadHeader(const std::uint8_t* data, std::size_t size, Header& header);

// An upper bound of the file bytes ReadBmp looks at, from the first 54 bytes
// (`data` holds `size` of them): a file reader need not read further. A
// header that ReadBmp refuses gives 54, enough to refuse it.
std::uint64_t FileBytesUsed(const std::uint8_t* data, std::size_t size);

// The file SavePicture writes: headers for width x height at bitCount, the
// colour table (4 bytes per entry: blue, green, red, 0) and `pixels`, the
// rows bottom-up, each padded to 4 bytes. The pixel data written is exactly
// RowBytes(width, bitCount) * height bytes: `pixels` is cut or zero-padded to
// that size.
std::vector<std::uint8_t> WriteBmp(std::int32_t width, std::int32_t height, int bitCount,
                                   const std::uint8_t* colourTable, std::size_t colourCount,
                                   const std::uint8_t* pixels, std::size_t pixelBytes);

}  // namespace bmpfile
