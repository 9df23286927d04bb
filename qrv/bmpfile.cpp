// bmpfile.cpp - the BMP reader and writer on byte buffers (see bmpfile.h).
//
// Every offset is checked against the buffer's size before it is read, all
// size arithmetic is done in 64 bits, and the only allocation is the decoded
// image, whose size is bounded by the header's limits (32767 x 32767) and by
// the pixel bytes the file really holds.
//
// Depends on: the C++ standard library only.
// Does not: open files or use the package's state.
#include "bmpfile.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace bmpfile {

namespace {

std::uint16_t Get16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

enum : std::uint32_t { CompressionNone = 0, CompressionBitFields = 3, CompressionAlphaBitFields = 6 };

bool IsSupportedBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// One colour channel described by a bit mask, scaled to 0..255: directly
// for 8-bit channels, through a table for narrower ones, by division for
// wider ones.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;  // mask >> shift
    std::uint8_t table[256] = {};
    explicit Channel(std::uint32_t m) : mask(m) {
        if (m != 0) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
        if (max != 0 && max < 255)
            for (std::uint32_t v = 0; v <= max; ++v) table[v] = std::uint8_t(v * 255 / max);
    }
    std::uint32_t Take(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask) >> shift;
        if (max == 255) return v;
        if (max < 255) return table[v];  // v <= max; max 0 gives 0
        return std::uint32_t(std::uint64_t(v) * 255 / max);
    }
};

}  // namespace

std::uint64_t RowBytes(std::int64_t width, int bitCount) {
    if (width <= 0 || bitCount <= 0) return 0;
    return (std::uint64_t(width) * std::uint64_t(bitCount) + 31) / 32 * 4;
}

std::uint64_t ColourEntries(const Header& header) {
    if (header.coloursUsed != 0) return header.coloursUsed;
    if (header.bitCount < 16) return std::uint64_t(1) << header.bitCount;
    return 0;
}

Status ReadHeader(const std::uint8_t* data, std::size_t size, Header& header) {
    if (data == nullptr || size < FileHeaderSize + InfoHeaderSize) return Status::Short;
    header.fileSize = Get32(data + 2);
    header.pixelOffset = Get32(data + 10);
    header.infoSize = Get32(data + 14);
    header.width = std::int32_t(Get32(data + 18));
    header.height = std::int32_t(Get32(data + 22));
    header.planes = Get16(data + 26);
    header.bitCount = Get16(data + 28);
    header.compression = Get32(data + 30);
    header.imageSize = Get32(data + 34);
    header.coloursUsed = Get32(data + 46);
    return Status::Ok;
}

std::uint64_t FileBytesUsed(const std::uint8_t* data, std::size_t size) {
    const std::uint64_t headers = FileHeaderSize + InfoHeaderSize;
    Header h;
    if (ReadHeader(data, size, h) != Status::Ok) return headers;
    const std::int64_t height = h.height < 0 ? -std::int64_t(h.height) : std::int64_t(h.height);
    if (h.infoSize < InfoHeaderSize || h.width <= 0 || h.width > MaxDimension || height == 0 ||
        height > MaxDimension || !IsSupportedBitCount(h.bitCount))
        return headers;
    // Headers, up to four masks and the largest table, or the pixel offset
    // if that lies further; then the rows.
    const std::uint64_t tables = FileHeaderSize + std::uint64_t(h.infoSize) + 16 + MaxColours * 4;
    return std::max<std::uint64_t>(tables, h.pixelOffset) +
           RowBytes(h.width, h.bitCount) * std::uint64_t(height);
}

Status ReadBmp(const std::uint8_t* data, std::size_t size, Image& image) {
    image = Image{};
    Header h;
    if (Status s = ReadHeader(data, size, h); s != Status::Ok) return s;

    // Headers: at least the 40-byte information header; longer ones (the
    // later versions with masks, colour space and profile fields) are
    // skipped by their own size.
    if (h.infoSize < InfoHeaderSize) return Status::Unsupported;
    const std::uint64_t infoEnd = FileHeaderSize + std::uint64_t(h.infoSize);
    if (infoEnd > size) return Status::Short;

    const std::int64_t width = h.width;
    const std::int64_t height = h.height < 0 ? -std::int64_t(h.height) : std::int64_t(h.height);
    if (width <= 0 || width > MaxDimension || height == 0 || height > MaxDimension)
        return Status::Unsupported;
    if (!IsSupportedBitCount(h.bitCount)) return Status::Unsupported;
    const bool bitFields =
        h.compression == CompressionBitFields || h.compression == CompressionAlphaBitFields;
    if (h.compression != CompressionNone && !(bitFields && (h.bitCount == 16 || h.bitCount == 32)))
        return Status::Unsupported;

    // Channel masks: in the header from its 52-byte version on, else right
    // after the 40-byte header; without bit fields the fixed 5-5-5 and 8-8-8
    // layouts.
    std::uint64_t pos = infoEnd;
    std::uint32_t masks[3];
    if (bitFields) {
        std::uint64_t at = FileHeaderSize + InfoHeaderSize;
        if (h.infoSize < 52) {
            std::uint64_t count = h.compression == CompressionAlphaBitFields ? 4 : 3;
            at = infoEnd;
            pos = infoEnd + count * 4;
            if (pos > size) return Status::Short;
        }
        for (int i = 0; i < 3; ++i) masks[i] = Get32(data + at + 4 * i);
    } else if (h.bitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }

    // Colour table.
    std::uint64_t entries = ColourEntries(h);
    if (entries > MaxColours) return Status::Unsupported;
    const std::uint64_t tableStart = pos;
    std::uint64_t tableEnd = tableStart + entries * 4;
    // Some writers store fewer entries than the header announces and say so
    // through the pixel offset; the table then ends where the pixels begin.
    if (h.pixelOffset >= tableStart && h.pixelOffset < tableEnd) {
        entries = (h.pixelOffset - tableStart) / 4;
        tableEnd = tableStart + entries * 4;
    }
    if (tableEnd > size) return Status::Short;
    std::uint32_t table[MaxColours] = {};
    if (h.bitCount <= 8) {
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::uint8_t* q = data + tableStart + 4 * i;
            table[i] = std::uint32_t(q[2]) << 16 | std::uint32_t(q[1]) << 8 | q[0];
        }
    }

    // Pixels: from the pixel offset when it lies past the table (some
    // writers leave a gap), else right after the table. Only the bytes the
    // rows need are read, and the file must hold all of them.
    const std::uint64_t start = h.pixelOffset >= tableEnd ? h.pixelOffset : tableEnd;
    const std::uint64_t rowBytes = RowBytes(width, h.bitCount);
    const std::uint64_t need = rowBytes * std::uint64_t(height);
    if (start > size || size - start < need) return Status::Short;

    image.pixels.assign(std::size_t(width * height), 0);  // may throw std::bad_alloc
    image.width = std::int32_t(width);
    image.height = std::int32_t(height);

    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    const bool bottomUp = h.height > 0;
    for (std::int64_t r = 0; r < height; ++r) {
        const std::uint8_t* row = data + start + std::uint64_t(r) * rowBytes;
        std::uint32_t* out = image.pixels.data() + (bottomUp ? height - 1 - r : r) * width;
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t c = 0;
            switch (h.bitCount) {
            case 1:
            case 4:
            case 8: {
                const std::uint64_t bit = std::uint64_t(x) * h.bitCount;
                const unsigned shift = unsigned(8 - h.bitCount - bit % 8);
                const unsigned index = (row[bit / 8] >> shift) & ((1u << h.bitCount) - 1);
                c = index < entries ? table[index] : 0;
                break;
            }
            case 16: {
                const std::uint32_t p = Get16(row + 2 * x);
                c = red.Take(p) << 16 | green.Take(p) << 8 | blue.Take(p);
                break;
            }
            case 24: {
                const std::uint8_t* p = row + 3 * x;
                c = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
                break;
            }
            default: {
                const std::uint32_t p = Get32(row + 4 * x);
                c = red.Take(p) << 16 | green.Take(p) << 8 | blue.Take(p);
                break;
            }
            }
            out[x] = c;
        }
    }
    return Status::Ok;
}

std::vector<std::uint8_t> WriteBmp(std::int32_t width, std::int32_t height, int bitCount,
                                   const std::uint8_t* colourTable, std::size_t colourCount,
                                   const std::uint8_t* pixels, std::size_t pixelBytes) {
    const std::int64_t w = std::max<std::int64_t>(width, 0);
    const std::int64_t hgt = std::max<std::int64_t>(height, 0);
    const std::uint64_t imageSize = RowBytes(w, bitCount) * std::uint64_t(hgt);
    const std::uint64_t tableBytes = std::uint64_t(colourCount) * 4;
    const std::uint64_t offset = FileHeaderSize + InfoHeaderSize + tableBytes;
    std::vector<std::uint8_t> file(std::size_t(offset + imageSize), 0);
    std::uint8_t* p = file.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, std::uint32_t(offset + imageSize));
    Put32(p + 10, std::uint32_t(offset));
    Put32(p + 14, InfoHeaderSize);
    Put32(p + 18, std::uint32_t(w));
    Put32(p + 22, std::uint32_t(hgt));
    Put16(p + 26, 1);
    Put16(p + 28, std::uint32_t(bitCount));
    Put32(p + 30, CompressionNone);
    Put32(p + 34, std::uint32_t(imageSize));
    // Resolution, colours used and important colours stay 0.
    if (tableBytes != 0 && colourTable != nullptr)
        std::memcpy(p + FileHeaderSize + InfoHeaderSize, colourTable, std::size_t(tableBytes));
    if (pixels != nullptr)
        std::memcpy(p + offset, pixels, std::size_t(std::min<std::uint64_t>(pixelBytes, imageSize)));
    return file;
}

}  // namespace bmpfile
