// bmp_codec.cpp - the BMP reader and writer on byte buffers (see
// bmp_codec.h).
//
// Every offset is checked against the buffer's size before it is read and all
// size arithmetic is done in 64 bits. A run-length stream is walked twice by
// the same code: once by CheckPixels without writing anything, once by Decode
// into the caller's pixels; so Decode never meets a stream it cannot finish.
//
// Depends on: the C++ standard library only.
// Does not: open files or allocate (but ReadBmp's image and the writers'
// files).
#include "bmp_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace bmp {

namespace {

std::uint32_t Get16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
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

bool IsSupportedBitCount(int bits, bool core) {
    if (core) return bits == 1 || bits == 4 || bits == 8 || bits == 24;
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool IsRle(std::uint32_t compression) {
    return compression == CompressionRle8 || compression == CompressionRle4;
}

// One colour channel described by a bit mask, scaled to 0..255. Channels
// narrower than 8 bits repeat their bits downwards (5 bits v give
// v << 3 | v >> 2, so 0 stays 0 and the largest value gives 255, and each
// value lands within one of exact rounding), as common decoders do; wider
// ones are rounded to the nearest step.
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
        if (max == 0 || max >= 255) return;
        const int bits = std::bit_width(max);
        for (std::uint32_t v = 0; v <= max; ++v) {
            std::uint32_t r = 0;
            int filled = 0;
            for (; filled < 8; filled += bits) r = r << bits | v;
            table[v] = std::uint8_t(r >> (filled - 8));
        }
    }
    std::uint32_t Take(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask) >> shift;
        if (max == 255) return v;
        if (max < 255) return table[v];  // v <= max; max 0 gives 0
        return std::uint32_t((std::uint64_t(v) * 255 + max / 2) / max);
    }
};

// Walks a run-length stream of `layout` (RLE8 or RLE4), rows bottom-up, and
// calls put(x, row, index) for every pixel it sets, `row` counted from the
// top. `used` receives the bytes up to and including the end-of-bitmap mark.
template <class Put>
Status WalkRle(const Layout& layout, const std::uint8_t* p, std::size_t size, std::size_t& used,
               Put put) {
    const bool four = layout.compression == CompressionRle4;
    const std::int64_t width = layout.width, height = layout.height;
    // Writers that encode whole padded rows (ImageMagick does) run into the
    // row's padding; those pixels are dropped. Further is outside the image.
    const std::int64_t rowEnd = std::int64_t(RowBytes(width, layout.bitCount) * 8 / unsigned(layout.bitCount));
    std::int64_t x = 0, y = 0;  // y counts rows from the bottom
    auto set = [&](std::int64_t px, unsigned index) {
        if (px < width) put(px, height - 1 - y, index);
    };
    std::size_t at = 0;
    while (true) {
        if (size - at < 2) return Status::Short;
        const unsigned count = p[at], second = p[at + 1];
        at += 2;
        if (count != 0) {  // a run of `count` pixels
            if (y >= height || x + count > rowEnd) return Status::Damaged;
            for (unsigned i = 0; i < count; ++i) set(x + i, four ? (i % 2 == 0 ? second >> 4 : second & 15) : second);
            x += count;
            continue;
        }
        switch (second) {
        case 0:  // end of line
            x = 0;
            ++y;
            if (y > height) return Status::Damaged;
            break;
        case 1:  // end of bitmap
            used = at;
            return Status::Ok;
        case 2: {  // delta: right and up
            if (size - at < 2) return Status::Short;
            x += p[at];
            y += p[at + 1];
            at += 2;
            if (x > rowEnd || y > height) return Status::Damaged;
            break;
        }
        default: {  // a literal run of `second` pixels, padded to 2 bytes
            const unsigned n = second;
            const std::size_t bytes = four ? (n + 3) / 4 * 2 : (n + 1) / 2 * 2;
            if (size - at < bytes) return Status::Short;
            if (y >= height || x + n > rowEnd) return Status::Damaged;
            for (unsigned i = 0; i < n; ++i)
                set(x + i, four ? (i % 2 == 0 ? p[at + i / 2] >> 4 : p[at + i / 2] & 15) : p[at + i]);
            x += n;
            at += bytes;
            break;
        }
        }
    }
}

void DecodeRows(const Layout& l, const std::uint8_t* pixels, std::uint32_t* out) {
    const std::uint64_t rowBytes = RowBytes(l.width, l.bitCount);
    const std::size_t width = std::size_t(l.width);
    const std::uint32_t* table = l.colours;
    const std::size_t entries = l.colourCount;
    auto colour = [&](unsigned index) { return index < entries ? table[index] : 0u; };
    const Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
    const bool plain32 = l.masks[0] == 0xFF0000 && l.masks[1] == 0xFF00 && l.masks[2] == 0xFF;
    for (std::int64_t r = 0; r < l.height; ++r) {
        const std::uint8_t* row = pixels + std::uint64_t(r) * rowBytes;
        std::uint32_t* d = out + std::size_t(l.topDown ? r : l.height - 1 - r) * width;
        switch (l.bitCount) {
        case 1:
            for (std::size_t x = 0; x < width; ++x) d[x] = colour((row[x / 8] >> (7 - x % 8)) & 1);
            break;
        case 4:
            for (std::size_t x = 0; x < width; ++x) d[x] = colour((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
            break;
        case 8:
            for (std::size_t x = 0; x < width; ++x) d[x] = colour(row[x]);
            break;
        case 16:
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint32_t p = Get16(row + 2 * x);
                d[x] = red.Take(p) << 16 | green.Take(p) << 8 | blue.Take(p);
            }
            break;
        case 24:
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint8_t* p = row + 3 * x;
                d[x] = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            }
            break;
        default:  // 32
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint32_t p = Get32(row + 4 * x);
                if (plain32)
                    d[x] = l.keepAlpha ? p : p & 0xFFFFFFu;
                else
                    d[x] = red.Take(p) << 16 | green.Take(p) << 8 | blue.Take(p);
            }
            break;
        }
    }
}

void DefaultMasks(Layout& l) {
    if (l.bitCount == 16) {
        l.masks[0] = 0x7C00;
        l.masks[1] = 0x03E0;
        l.masks[2] = 0x001F;
    } else {
        l.masks[0] = 0xFF0000;
        l.masks[1] = 0x00FF00;
        l.masks[2] = 0x0000FF;
    }
}

// The fixed fields of either header.
struct Fields {
    std::uint32_t fileSize = 0, pixelOffset = 0, infoSize = 0;
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, bitCount = 0, compression = 0, coloursUsed = 0;
    bool core = false;
};

Status ReadFields(const std::uint8_t* data, std::size_t size, Fields& f) {
    if (data == nullptr || size < FileHeaderSize + 4) return Status::Short;
    f.fileSize = Get32(data + 2);
    f.pixelOffset = Get32(data + 10);
    f.infoSize = Get32(data + 14);
    const std::uint8_t* h = data + FileHeaderSize;
    if (f.infoSize == CoreHeaderSize) {
        if (size < FileHeaderSize + CoreHeaderSize) return Status::Short;
        f.core = true;
        f.width = Get16(h + 4);
        f.height = Get16(h + 6);
        f.planes = Get16(h + 8);
        f.bitCount = Get16(h + 10);
        return Status::Ok;
    }
    if (f.infoSize < InfoHeaderSize) return Status::Unsupported;
    if (size < FileHeaderSize + InfoHeaderSize) return Status::Short;
    f.width = std::int32_t(Get32(h + 4));
    f.height = std::int32_t(Get32(h + 8));
    f.planes = Get16(h + 12);
    f.bitCount = Get16(h + 14);
    f.compression = Get32(h + 16);
    f.coloursUsed = Get32(h + 32);
    return Status::Ok;
}

}  // namespace

std::uint64_t RowBytes(std::int64_t width, int bitCount) {
    if (width <= 0 || bitCount <= 0) return 0;
    return (std::uint64_t(width) * std::uint64_t(bitCount) + 31) / 32 * 4;
}

Status CheckPixels(Layout& l, const std::uint8_t* pixels, std::size_t size) {
    if (IsRle(l.compression)) {
        if (pixels == nullptr) return Status::Short;
        return WalkRle(l, pixels, size, l.pixelBytes, [](std::int64_t, std::int64_t, unsigned) {});
    }
    const std::uint64_t need = RowBytes(l.width, l.bitCount) * std::uint64_t(l.height);
    if (pixels == nullptr || size < need) return Status::Short;
    l.pixelBytes = std::size_t(need);
    return Status::Ok;
}

void Decode(const Layout& l, const std::uint8_t* pixels, std::uint32_t* out) {
    if (!IsRle(l.compression)) {
        DecodeRows(l, pixels, out);
        return;
    }
    // Pixels the stream skips take colour entry 0.
    const std::uint32_t background = l.colourCount > 0 ? l.colours[0] : 0;
    std::fill(out, out + std::size_t(l.width) * std::size_t(l.height), background);
    const std::size_t width = std::size_t(l.width);
    std::size_t used = 0;
    WalkRle(l, pixels, l.pixelBytes, used, [&](std::int64_t x, std::int64_t row, unsigned index) {
        out[std::size_t(row) * width + std::size_t(x)] = index < l.colourCount ? l.colours[index] : 0;
    });
}

Status Inspect(const std::uint8_t* data, std::size_t size, const Options& o, Layout& l) {
    l = Layout{};
    Fields f;
    if (Status s = ReadFields(data, size, f); s != Status::Ok) return s;
    if (o.requireMark && (data[0] != 'B' || data[1] != 'M')) return Status::Damaged;
    const std::uint64_t infoEnd = FileHeaderSize + std::uint64_t(f.infoSize);
    if (infoEnd > size) return Status::Short;

    if (o.requireOnePlane && f.planes != 1) return Status::Damaged;
    const std::int64_t height = f.height < 0 ? -f.height : f.height;
    if (f.width <= 0 || f.width > o.maxSide || height == 0 || height > o.maxSide)
        return Status::Damaged;
    if (o.maxPixels > 0 && f.width * height > o.maxPixels) return Status::Damaged;
    if (!IsSupportedBitCount(int(f.bitCount), f.core)) return Status::Unsupported;
    const bool bitFields =
        f.compression == CompressionBitFields || f.compression == CompressionAlphaBitFields;
    const bool supported = f.compression == CompressionNone ||
                           (bitFields && (f.bitCount == 16 || f.bitCount == 32)) ||
                           (f.compression == CompressionRle8 && f.bitCount == 8 && f.height > 0) ||
                           (f.compression == CompressionRle4 && f.bitCount == 4 && f.height > 0);
    if (!supported) return Status::Unsupported;

    l.width = std::int32_t(f.width);
    l.height = std::int32_t(height);
    l.topDown = f.height < 0;
    l.bitCount = int(f.bitCount);
    l.compression = f.compression;
    l.keepAlpha = o.keepAlpha;

    // Channel masks: in the header from its 52-byte version on, else right
    // after the 40-byte header.
    std::uint64_t pos = infoEnd;
    if (bitFields) {
        std::uint64_t at = FileHeaderSize + InfoHeaderSize;
        if (f.infoSize < 52) {
            at = infoEnd;
            pos = infoEnd + (f.compression == CompressionAlphaBitFields ? 4 : 3) * 4;
            if (pos > size) return Status::Short;
        }
        for (int i = 0; i < 3; ++i) l.masks[i] = Get32(data + at + 4 * i);
    } else {
        DefaultMasks(l);
    }

    // Colour table: the colours-used field, or all that the bit count allows.
    std::uint64_t entries = f.coloursUsed;
    if (entries == 0 && f.bitCount <= 8) entries = std::uint64_t(1) << f.bitCount;
    if (entries > o.maxTableEntries || (entries > MaxColours && !o.clampLargeTable))
        return Status::Damaged;
    const std::uint64_t entrySize = f.core ? 3 : 4;
    const std::uint64_t tableStart = pos;
    std::uint64_t tableEnd = tableStart + entries * entrySize;
    // Some writers store fewer entries than announced and say so through the
    // pixel offset; the table then ends where the pixels begin.
    if (f.pixelOffset >= tableStart && f.pixelOffset < tableEnd) {
        entries = (f.pixelOffset - tableStart) / entrySize;
        tableEnd = tableStart + entries * entrySize;
    }
    if (tableEnd > size) return Status::Short;
    if (f.bitCount <= 8) {
        l.colourCount = std::size_t(std::min<std::uint64_t>(entries, MaxColours));
        for (std::size_t i = 0; i < l.colourCount; ++i) {
            const std::uint8_t* q = data + tableStart + entrySize * i;
            l.colours[i] = std::uint32_t(q[2]) << 16 | std::uint32_t(q[1]) << 8 | q[0];
        }
    }

    // Pixels: from the pixel offset when it lies past the table (some writers
    // leave a gap), else right after the table.
    const std::uint64_t start = f.pixelOffset >= tableEnd ? f.pixelOffset : tableEnd;
    if (start > size) return Status::Short;
    l.pixelsAt = std::size_t(start);
    if (Status s = CheckPixels(l, data + start, size - std::size_t(start)); s != Status::Ok) return s;
    const std::uint64_t end = start + l.pixelBytes;
    l.fileSize = std::size_t(f.fileSize >= end && f.fileSize <= size ? f.fileSize : end);
    return Status::Ok;
}

Status ReadBmp(const std::uint8_t* data, std::size_t size, Image& image, const Options& options) {
    image = Image{};
    Layout l;
    if (Status s = Inspect(data, size, options, l); s != Status::Ok) return s;
    image.pixels.resize(std::size_t(l.width) * std::size_t(l.height));  // may throw std::bad_alloc
    image.width = l.width;
    image.height = l.height;
    Decode(l, data + l.pixelsAt, image.pixels.data());
    return Status::Ok;
}

std::uint64_t FileBytesUsed(const std::uint8_t* data, std::size_t size) {
    const std::uint64_t headers = FileHeaderSize + InfoHeaderSize;
    Fields f;
    if (ReadFields(data, size, f) != Status::Ok) return headers;
    const std::int64_t height = f.height < 0 ? -f.height : f.height;
    if (f.width <= 0 || f.width > MaxDimension || height == 0 || height > MaxDimension ||
        !IsSupportedBitCount(int(f.bitCount), f.core))
        return headers;
    // Headers, up to four masks and the largest table, or the pixel offset if
    // that lies further; then the rows. A run-length stream takes at most
    // about two bytes per pixel and two per row, and a literal's padding.
    const std::uint64_t tables = FileHeaderSize + std::uint64_t(f.infoSize) + 16 + MaxColours * 4;
    const std::uint64_t pixels = IsRle(f.compression)
                                     ? (2 * std::uint64_t(f.width) + 8) * std::uint64_t(height) + 2
                                     : RowBytes(f.width, int(f.bitCount)) * std::uint64_t(height);
    return std::max<std::uint64_t>(tables, f.pixelOffset) + pixels;
}

std::vector<std::uint8_t> WriteBmp(std::int32_t width, std::int32_t height, int bitCount,
                                   const std::uint8_t* colourTable, std::size_t colourCount,
                                   const std::uint8_t* pixels, std::size_t pixelBytes,
                                   const WriteOptions& options) {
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
    Put32(p + 38, std::uint32_t(options.pixelsPerMetre));
    Put32(p + 42, std::uint32_t(options.pixelsPerMetre));
    // Colours used and important colours stay 0.
    if (tableBytes != 0 && colourTable != nullptr)
        std::memcpy(p + FileHeaderSize + InfoHeaderSize, colourTable, std::size_t(tableBytes));
    if (pixels != nullptr)
        std::memcpy(p + offset, pixels, std::size_t(std::min<std::uint64_t>(pixelBytes, imageSize)));
    return file;
}

std::vector<std::uint8_t> WriteRgb(std::int32_t width, std::int32_t height, int bitCount,
                                   const std::uint32_t* pixels, const WriteOptions& options) {
    std::vector<std::uint8_t> file = WriteBmp(width, height, bitCount, nullptr, 0, nullptr, 0, options);
    if (pixels == nullptr || width <= 0 || height <= 0) return file;
    const std::uint64_t rowBytes = RowBytes(width, bitCount);
    const std::size_t bytesPerPixel = bitCount == 32 ? 4 : 3;
    std::uint8_t* rows = file.data() + FileHeaderSize + InfoHeaderSize;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint32_t* s = pixels + std::size_t(height - 1 - y) * std::size_t(width);
        std::uint8_t* d = rows + std::uint64_t(y) * rowBytes;
        for (std::int64_t x = 0; x < width; ++x, d += bytesPerPixel) {
            d[0] = std::uint8_t(s[x]);
            d[1] = std::uint8_t(s[x] >> 8);
            d[2] = std::uint8_t(s[x] >> 16);
            if (bytesPerPixel == 4) d[3] = std::uint8_t(s[x] >> 24);
        }
    }
    return file;
}

}  // namespace bmp
