// dib.cpp - device-independent pixels in and out, and BMP files.
//
// Holds: CreateDibBitmap (1, 4, 8, 16, 24 and 32 bits per pixel, colour
// table, bottom-up and top-down rows, bit-field masks for 16 and 32 bits,
// run-length 4 and 8 bits), CreateBitmapFromLayout (a BMP file's pixels,
// decoded straight into the new bitmap) and GetDibBits (the uncompressed
// formats back). Decoding is bmp_codec's; this file checks the device's
// limits and writes. 16 bits default to 5-5-5 and 32 bits to 8-8-8 in the
// low three bytes.
// Reading back at 8 bits or fewer: a bitmap with no more colours than the
// format holds gets exactly its colours (in ascending order, the rest of the
// table black); otherwise the fixed table of that depth (black and white;
// the 16 standard colours; a 6 x 6 x 6 cube and 40 greys) and each pixel
// takes its nearest entry (smallest squared RGB distance, first of equals).
// Everything read is bounds-checked: sizes are computed in 64 bits and a
// description that does not fit the bytes given is refused.
// Depends on: raster.h, bmp/bmp_codec.h.
#include "raster.h"

#include "bmp/bmp_codec.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat {
namespace raster {
namespace {

bool SupportedDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

struct Channel {
    std::uint32_t mask = 0, max = 0;
    int shift = 0;
    explicit Channel(std::uint32_t m) : mask(m) {
        if (!m) return;
        shift = __builtin_ctz(m);
        max = m >> shift;
    }
    std::uint32_t Put(std::uint32_t c) const {
        if (!mask) return 0;
        std::uint64_t x = (std::uint64_t(c) * max + 127) / 255;
        return std::uint32_t(x << shift) & mask;
    }
};

void DefaultMasks(int bpp, std::uint32_t m[3]) {
    if (bpp == 16) {
        m[0] = 0x7C00;
        m[1] = 0x03E0;
        m[2] = 0x001F;
    } else {
        m[0] = 0xFF0000;
        m[1] = 0x00FF00;
        m[2] = 0x0000FF;
    }
}

std::uint32_t QuadToPixel(const RgbQuad& q) {
    return std::uint32_t(q.red) << 16 | std::uint32_t(q.green) << 8 | q.blue;
}

// The fixed tables for reading back bitmaps of many colours.
std::vector<std::uint32_t> FixedPalette(int bpp) {
    if (bpp == 1) return {0x000000, 0xFFFFFF};
    if (bpp == 4)
        return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::vector<std::uint32_t> p;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p.push_back(std::uint32_t(r * 51) << 16 | std::uint32_t(g * 51) << 8 | std::uint32_t(b * 51));
    for (int i = 1; i <= 40; ++i) {
        std::uint32_t v = std::uint32_t(i * 255 / 41);
        p.push_back(v << 16 | v << 8 | v);
    }
    return p;
}

std::vector<std::uint32_t> PaletteFor(const Bitmap& bmp, int bpp) {
    const std::size_t cap = std::size_t(1) << bpp;
    std::unordered_set<std::uint32_t> seen;
    for (std::uint32_t p : bmp.px) {
        seen.insert(p & 0xFFFFFFu);
        if (seen.size() > cap) return FixedPalette(bpp);
    }
    std::vector<std::uint32_t> pal(seen.begin(), seen.end());
    std::sort(pal.begin(), pal.end());
    return pal;
}

int Nearest(const std::vector<std::uint32_t>& pal, std::uint32_t c) {
    int best = 0;
    i64 bestD = INT64_MAX;
    for (std::size_t i = 0; i < pal.size(); ++i) {
        i64 dr = i64(pal[i] >> 16 & 255) - i64(c >> 16 & 255);
        i64 dg = i64(pal[i] >> 8 & 255) - i64(c >> 8 & 255);
        i64 db = i64(pal[i] & 255) - i64(c & 255);
        i64 d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = int(i);
        }
    }
    return best;
}

}  // namespace
}  // namespace raster

using namespace raster;

namespace {

// Within the device's limits for bitmaps.
bool FitsDevice(const bmp::Layout& l) {
    return l.width > 0 && l.height > 0 && l.width <= MaxBitmapSide && l.height <= MaxBitmapSide &&
           i64(l.width) * i64(l.height) <= MaxBitmapPixels;
}

Bitmap* DecodeIntoNewBitmap(bmp::Layout& l, const unsigned char* pixels, std::size_t size) {
    if (!FitsDevice(l) || bmp::CheckPixels(l, pixels, size) != bmp::Status::Ok) return nullptr;
    Bitmap* b = NewBitmap(l.width, l.height);
    if (!b) return nullptr;
    l.keepAlpha = false;  // device pixels have no alpha
    bmp::Decode(l, pixels, b->px.data());
    return b;
}

}  // namespace

Bitmap* CreateBitmapFromLayout(const bmp::Layout& layout, const unsigned char* pixels, std::size_t size) {
    bmp::Layout l = layout;
    return DecodeIntoNewBitmap(l, pixels, size);
}

std::uint64_t BmpBytesUsed(const unsigned char* head, std::size_t size) { return bmp::FileBytesUsed(head, size); }

Bitmap* BitmapFromBmpBytes(const unsigned char* data, std::size_t size, BmpRead* why) {
    bmp::Layout layout;
    const bmp::Status status = bmp::Inspect(data, size, bmp::Options{}, layout);
    Bitmap* b = status == bmp::Status::Ok
                    ? CreateBitmapFromLayout(layout, data + layout.pixelsAt, size - layout.pixelsAt)
                    : nullptr;
    if (why) *why = b ? BmpRead::Ok : status == bmp::Status::Unsupported ? BmpRead::Unsupported : BmpRead::Failed;
    return b;
}

static_assert(BmpMaxSide == bmp::MaxDimension);

std::uint64_t BmpRowBytes(std::int64_t width, int bitCount) { return bmp::RowBytes(width, bitCount); }

std::vector<std::uint8_t> BmpFileBytes(const BitmapInfo& info, std::size_t colourCount, const void* pixels,
                                       std::size_t size) {
    colourCount = std::min(colourCount, std::size(info.colours));
    std::uint8_t table[bmp::MaxColours * 4] = {};
    for (std::size_t i = 0; i < colourCount; ++i) {
        table[4 * i] = info.colours[i].blue;
        table[4 * i + 1] = info.colours[i].green;
        table[4 * i + 2] = info.colours[i].red;
    }
    return bmp::WriteBmp(info.header.width, info.header.height, info.header.bitCount, table, colourCount,
                         static_cast<const std::uint8_t*>(pixels), size);
}

Bitmap* CreateDibBitmap(Dc*, const BitmapInfo& info, std::size_t colourCount, const void* bits, std::size_t bitsSize) {
    const BitmapInfoHeader& h = info.header;
    if (!bits || h.width <= 0 || h.height == 0 || h.height == INT32_MIN || h.planes != 1 || !SupportedDepth(h.bitCount))
        return nullptr;
    bmp::Layout l;
    l.width = h.width;
    l.height = h.height < 0 ? -h.height : h.height;
    l.topDown = h.height < 0;
    l.bitCount = h.bitCount;
    l.compression = h.compression;
    const bool rle = (h.compression == bmp::CompressionRle8 && h.bitCount == 8) ||
                     (h.compression == bmp::CompressionRle4 && h.bitCount == 4);
    if (h.compression == bmp::CompressionBitFields && (h.bitCount == 16 || h.bitCount == 32))
        std::memcpy(l.masks, info.masks, sizeof l.masks);
    else if (h.compression == bmp::CompressionNone || (rle && !l.topDown)) DefaultMasks(h.bitCount, l.masks);
    else return nullptr;
    if (h.bitCount <= 8) {
        std::size_t n = std::min<std::size_t>(colourCount, 256);
        if (h.clrUsed) n = std::min<std::size_t>(n, h.clrUsed);
        for (std::size_t i = 0; i < n; ++i) l.colours[i] = QuadToPixel(info.colours[i]);
        l.colourCount = n;
    }
    return DecodeIntoNewBitmap(l, static_cast<const unsigned char*>(bits), bitsSize);
}

namespace {

// Completes the header for reading `bmp` back at its depth, which a header
// with no depth and no bits to fill takes as 32. False, with the header
// left as it was, when that depth (or bit fields at other than 16 or 32
// bits) cannot be read back.
bool DescribeReadBack(const Bitmap& bmp, bool withBits, BitmapInfoHeader& h) {
    if (h.bitCount == 0 && !withBits) h.bitCount = 32;
    if (!SupportedDepth(h.bitCount)) return false;
    if (h.compression == bmp::CompressionBitFields && h.bitCount != 16 && h.bitCount != 32) return false;
    const bool topDown = h.height < 0;
    h.size = 40;
    h.width = bmp.width;
    h.height = topDown ? -bmp.height : bmp.height;
    h.planes = 1;
    if (h.compression != bmp::CompressionBitFields) h.compression = bmp::CompressionNone;
    h.sizeImage = std::uint32_t(i64(bmp::RowBytes(bmp.width, h.bitCount)) * bmp.height);
    h.clrUsed = 0;
    h.clrImportant = 0;
    return true;
}

// The masks the pixels are written with: the default ones without bit
// fields; with them, the caller's, or 5-6-5 at 16 bits and 8-8-8 at 32 when
// it gave none.
void ChooseMasks(const BitmapInfoHeader& h, std::uint32_t masks[3]) {
    if (h.compression != bmp::CompressionBitFields) {
        DefaultMasks(h.bitCount, masks);
    } else if (!masks[0] && !masks[1] && !masks[2]) {
        if (h.bitCount == 16) {
            masks[0] = 0xF800;
            masks[1] = 0x07E0;
            masks[2] = 0x001F;
        } else {
            DefaultMasks(32, masks);
        }
    }
}

// At 8 bits or fewer, the table the pixels index (PaletteFor), written to
// all 256 entries of `colours` (black past its end); empty above 8 bits.
std::vector<std::uint32_t> FillColourTable(const Bitmap& bmp, int bpp, RgbQuad (&colours)[256]) {
    if (bpp > 8) return {};
    std::vector<std::uint32_t> pal = PaletteFor(bmp, bpp);
    for (std::size_t i = 0; i < 256; ++i) {
        std::uint32_t c = i < pal.size() ? pal[i] : 0;
        colours[i] = {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), 0};
    }
    return pal;
}

// Device pixels to one depth, a row at a time: indices into the table at 8
// bits or fewer (each colour's nearest entry found once), the masks' fields
// at 16 and 32, the bytes blue, green, red at 24.
class RowEncoder {
public:
    RowEncoder(int bpp, const std::vector<std::uint32_t>& pal, const std::uint32_t masks[3])
        : bpp_(bpp), pal_(pal), r_(masks[0]), g_(masks[1]), b_(masks[2]) {}

    // The `width` pixels of `s` into the `stride` bytes of `d`, padding zero.
    void Encode(const std::uint32_t* s, int width, unsigned char* d, std::size_t stride) {
        std::memset(d, 0, stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = s[x] & 0xFFFFFFu;
            switch (bpp_) {
            case 1:
            case 4:
            case 8: {
                int bitPos = x * bpp_;
                d[bitPos >> 3] |= std::uint8_t(Index(p) << (8 - bpp_ - (bitPos & 7)));
                break;
            }
            case 16: {
                std::uint32_t v = Fields(p);
                d[2 * x] = std::uint8_t(v);
                d[2 * x + 1] = std::uint8_t(v >> 8);
                break;
            }
            case 24:
                d[3 * x] = std::uint8_t(p);
                d[3 * x + 1] = std::uint8_t(p >> 8);
                d[3 * x + 2] = std::uint8_t(p >> 16);
                break;
            case 32: {
                std::uint32_t v = Fields(p);
                std::memcpy(d + 4 * x, &v, 4);
                break;
            }
            }
        }
    }

private:
    int Index(std::uint32_t p) {
        auto it = nearest_.find(p);
        return it != nearest_.end() ? it->second : (nearest_[p] = Nearest(pal_, p));
    }
    std::uint32_t Fields(std::uint32_t p) const {
        return r_.Put(p >> 16 & 255) | g_.Put(p >> 8 & 255) | b_.Put(p & 255);
    }

    int bpp_;
    const std::vector<std::uint32_t>& pal_;
    Channel r_, g_, b_;
    std::unordered_map<std::uint32_t, int> nearest_;
};

}  // namespace

// Scan lines are counted from the bottom of the bitmap: the band read is
// rows [height - start - lines, height - start), stored bottom-up or
// top-down as the header asks, as many of them as bitsSize holds.
int GetDibBits(Dc*, Bitmap* bmp, int start, int lines, void* bits, std::size_t bitsSize, BitmapInfo& info) {
    if (!IsLive(ObjKind::Bitmap, bmp)) return 0;
    BitmapInfoHeader& h = info.header;
    const bool topDown = h.height < 0;
    if (!DescribeReadBack(*bmp, bits != nullptr, h)) return 0;
    const int bpp = h.bitCount;
    ChooseMasks(h, info.masks);
    const std::vector<std::uint32_t> pal = FillColourTable(*bmp, bpp, info.colours);
    const int H = bmp->height;
    if (!bits) return H;

    if (start < 0 || start >= H || lines <= 0) return 0;
    const i64 stride = i64(bmp::RowBytes(bmp->width, bpp));
    i64 n = std::min<i64>(lines, H - start);
    n = std::min<i64>(n, i64(bitsSize / std::size_t(stride)));
    if (n <= 0) return 0;
    RowEncoder encoder(bpp, pal, info.masks);
    auto* out = static_cast<unsigned char*>(bits);
    for (i64 j = 0; j < n; ++j) {
        i64 row = topDown ? H - start - n + j : H - 1 - start - j;
        encoder.Encode(bmp->Row(int(row)), bmp->width, out + std::size_t(j * stride), std::size_t(stride));
    }
    return int(n);
}

}  // namespace plat
