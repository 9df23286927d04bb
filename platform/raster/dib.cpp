// dib.cpp - device-independent pixels in and out, and BMP files.
//
// Holds: CreateDibBitmap (1, 4, 8, 16, 24 and 32 bits per pixel, colour
// table, bottom-up and top-down rows, bit-field masks for 16 and 32 bits),
// GetDibBits (the same formats back), DecodeBmpFile and BitmapFromBmpFile.
// 16 bits default to 5-5-5 and 32 bits to 8-8-8 in the low three bytes.
// Reading back at 8 bits or fewer: a bitmap with no more colours than the
// format holds gets exactly its colours (in ascending order, the rest of the
// table black); otherwise the fixed table of that depth (black and white;
// the 16 standard colours; a 6 x 6 x 6 cube and 40 greys) and each pixel
// takes its nearest entry (smallest squared RGB distance, first of equals).
// Everything read is bounds-checked: sizes are computed in 64 bits and a
// description that does not fit the bytes given is refused.
// Depends on: raster.h.
#include "raster.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat {
namespace raster {
namespace {

bool SupportedDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

i64 Stride(i64 width, int bpp) { return (width * bpp + 31) / 32 * 4; }

struct Channel {
    std::uint32_t mask = 0, max = 0;
    int shift = 0;
    explicit Channel(std::uint32_t m) : mask(m) {
        if (!m) return;
        shift = __builtin_ctz(m);
        max = m >> shift;
    }
    std::uint32_t Get(std::uint32_t v) const {
        if (!mask) return 0;
        std::uint64_t x = (v & mask) >> shift;
        return std::uint32_t((x * 255 + max / 2) / max);
    }
    std::uint32_t Put(std::uint32_t c) const {
        if (!mask) return 0;
        std::uint64_t x = (std::uint64_t(c) * max + 127) / 255;
        return std::uint32_t(x << shift) & mask;
    }
};

void DefaultMasks(int bpp, std::uint32_t m[3]) {
    if (bpp == 16) {
        m[0] = 0x7C00; m[1] = 0x03E0; m[2] = 0x001F;
    } else {
        m[0] = 0xFF0000; m[1] = 0x00FF00; m[2] = 0x0000FF;
    }
}

std::uint32_t QuadToPixel(const RgbQuad& q) {
    return std::uint32_t(q.red) << 16 | std::uint32_t(q.green) << 8 | q.blue;
}

std::uint32_t Le16(const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// A checked description of device-independent pixels.
struct DibFormat {
    int width = 0, height = 0;  // height > 0
    bool topDown = false;
    int bpp = 0;
    std::uint32_t masks[3] = {};
    i64 stride = 0;
};

bool CheckFormat(const BitmapInfoHeader& h, const std::uint32_t masks[3], DibFormat& f) {
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return false;
    if (h.planes != 1 || !SupportedDepth(h.bitCount)) return false;
    if (h.compression != 0 && !(h.compression == 3 && (h.bitCount == 16 || h.bitCount == 32)))
        return false;
    i64 hh = h.height < 0 ? -i64(h.height) : i64(h.height);
    if (h.width > MaxBitmapSide || hh > MaxBitmapSide || i64(h.width) * hh > MaxBitmapPixels)
        return false;
    f.width = h.width;
    f.height = int(hh);
    f.topDown = h.height < 0;
    f.bpp = h.bitCount;
    if (h.compression == 3)
        std::memcpy(f.masks, masks, sizeof f.masks);
    else
        DefaultMasks(f.bpp, f.masks);
    f.stride = Stride(f.width, f.bpp);
    return true;
}

// Pixels (0x00RRGGBB, alpha in the top byte when keepAlpha and 32 bits
// without masks) of rows top to bottom.
void DecodeRows(const DibFormat& f, const std::uint32_t* table, std::size_t tableCount,
                const unsigned char* bits, bool keepAlpha, std::uint32_t* out) {
    Channel r(f.masks[0]), g(f.masks[1]), b(f.masks[2]);
    bool plain32 = f.bpp == 32 && f.masks[0] == 0xFF0000 && f.masks[1] == 0xFF00 && f.masks[2] == 0xFF;
    for (int y = 0; y < f.height; ++y) {
        const unsigned char* s = bits + std::size_t(f.topDown ? y : f.height - 1 - y) * std::size_t(f.stride);
        std::uint32_t* d = out + std::size_t(y) * std::size_t(f.width);
        for (int x = 0; x < f.width; ++x) {
            std::uint32_t v = 0;
            switch (f.bpp) {
            case 1:
            case 4:
            case 8: {
                int bitPos = x * f.bpp;
                unsigned byte = s[bitPos >> 3];
                unsigned index = (byte >> (8 - f.bpp - (bitPos & 7))) & ((1u << f.bpp) - 1);
                v = index < tableCount ? table[index] : 0;
                break;
            }
            case 16: {
                std::uint32_t w = Le16(s + 2 * x);
                v = r.Get(w) << 16 | g.Get(w) << 8 | b.Get(w);
                break;
            }
            case 24:
                v = std::uint32_t(s[3 * x + 2]) << 16 | std::uint32_t(s[3 * x + 1]) << 8 | s[3 * x];
                break;
            case 32: {
                std::uint32_t w = Le32(s + 4 * x);
                if (plain32)
                    v = keepAlpha ? w : (w & 0xFFFFFFu);
                else
                    v = r.Get(w) << 16 | g.Get(w) << 8 | b.Get(w);
                break;
            }
            }
            d[x] = v;
        }
    }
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
            for (int b = 0; b < 6; ++b) p.push_back(std::uint32_t(r * 51) << 16 | std::uint32_t(g * 51) << 8 | std::uint32_t(b * 51));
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

bool DecodeBmpFile(const unsigned char* data, std::size_t size, BmpImage& out) {
    if (!data || size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return false;
    const std::uint64_t fileSize = Le32(data + 2), offBits = Le32(data + 10);
    const std::uint64_t hsize = Le32(data + 14);
    if (hsize < 40 || hsize > size - 14) return false;
    const unsigned char* ih = data + 14;
    BitmapInfoHeader h;
    h.size = std::uint32_t(hsize);
    h.width = std::int32_t(Le32(ih + 4));
    h.height = std::int32_t(Le32(ih + 8));
    h.planes = std::uint16_t(Le16(ih + 12));
    h.bitCount = std::uint16_t(Le16(ih + 14));
    h.compression = Le32(ih + 16);
    h.clrUsed = Le32(ih + 32);
    std::uint64_t pos = 14 + hsize;
    std::uint32_t masks[3] = {};
    if (h.compression == 3) {
        // Masks follow a 40-byte header; longer headers hold them.
        const unsigned char* m = ih + 40;
        if (hsize < 52) {
            if (pos + 12 > size) return false;
            m = data + pos;
            pos += 12;
        }
        masks[0] = Le32(m);
        masks[1] = Le32(m + 4);
        masks[2] = Le32(m + 8);
    }
    DibFormat f;
    if (!CheckFormat(h, masks, f)) return false;
    std::uint64_t entries = h.clrUsed;
    if (entries == 0 && f.bpp <= 8) entries = std::uint64_t(1) << f.bpp;
    if (entries > (std::uint64_t(1) << 24)) return false;
    const std::uint64_t tableEnd = pos + 4 * entries;
    std::uint32_t table[256] = {};
    std::size_t tableCount = 0;
    if (f.bpp <= 8) {
        tableCount = std::size_t(std::min<std::uint64_t>(entries, 256));
        if (pos + 4 * tableCount > size) return false;
        for (std::size_t i = 0; i < tableCount; ++i) {
            const unsigned char* q = data + pos + 4 * i;
            table[i] = std::uint32_t(q[2]) << 16 | std::uint32_t(q[1]) << 8 | q[0];
        }
    }
    // The pixels start where the file header says, when that is past the
    // headers; otherwise right after the colour table.
    std::uint64_t pixels = offBits >= 14 + hsize && offBits < size ? offBits : tableEnd;
    const std::uint64_t bytes = std::uint64_t(f.stride) * std::uint64_t(f.height);
    if (pixels > size || bytes > size - pixels) return false;
    out.width = f.width;
    out.height = f.height;
    try {
        out.argb.assign(std::size_t(f.width) * std::size_t(f.height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    DecodeRows(f, table, tableCount, data + pixels, true, out.argb.data());
    const std::uint64_t end = pixels + bytes;
    out.fileSize = std::size_t(fileSize >= end && fileSize <= size ? fileSize : end);
    return true;
}

Bitmap* BitmapFromBmpFile(const unsigned char* data, std::size_t size) {
    BmpImage img;
    if (!DecodeBmpFile(data, size, img)) return nullptr;
    Bitmap* b = NewBitmap(img.width, img.height);
    if (!b) return nullptr;
    for (std::size_t i = 0; i < b->px.size(); ++i) b->px[i] = img.argb[i] & 0xFFFFFFu;
    return b;
}

Bitmap* CreateDibBitmap(Dc*, const BitmapInfo& info, std::size_t colourCount, const void* bits,
                        std::size_t bitsSize) {
    DibFormat f;
    if (!bits || !CheckFormat(info.header, info.masks, f)) return nullptr;
    if (std::uint64_t(f.stride) * std::uint64_t(f.height) > bitsSize) return nullptr;
    std::uint32_t table[256] = {};
    std::size_t n = 0;
    if (f.bpp <= 8) {
        n = std::min<std::size_t>(colourCount, 256);
        if (info.header.clrUsed) n = std::min<std::size_t>(n, info.header.clrUsed);
        for (std::size_t i = 0; i < n; ++i) table[i] = QuadToPixel(info.colours[i]);
    }
    Bitmap* b = NewBitmap(f.width, f.height);
    if (!b) return nullptr;
    DecodeRows(f, table, n, static_cast<const unsigned char*>(bits), false, b->px.data());
    return b;
}

// Scan lines are counted from the bottom of the bitmap: the band read is
// rows [height - start - lines, height - start), stored bottom-up or
// top-down as the header asks.
int GetDibBits(Dc*, Bitmap* bmp, int start, int lines, void* bits, std::size_t bitsSize,
               BitmapInfo& info) {
    if (!IsLive(ObjKind::Bitmap, bmp)) return 0;
    BitmapInfoHeader& h = info.header;
    if (h.bitCount == 0 && !bits) h.bitCount = 32;
    const int bpp = h.bitCount;
    if (!SupportedDepth(bpp)) return 0;
    if (h.compression == 3 && bpp != 16 && bpp != 32) return 0;
    const int W = bmp->width, H = bmp->height;
    const bool topDown = h.height < 0;
    h.size = 40;
    h.width = W;
    h.height = topDown ? -H : H;
    h.planes = 1;
    if (h.compression != 3) {
        h.compression = 0;
        DefaultMasks(bpp, info.masks);
    } else if (!info.masks[0] && !info.masks[1] && !info.masks[2]) {
        if (bpp == 16) {
            info.masks[0] = 0xF800; info.masks[1] = 0x07E0; info.masks[2] = 0x001F;
        } else {
            DefaultMasks(32, info.masks);
        }
    }
    const i64 stride = Stride(W, bpp);
    h.sizeImage = std::uint32_t(stride * H);
    h.clrUsed = 0;
    h.clrImportant = 0;
    std::vector<std::uint32_t> pal;
    if (bpp <= 8) {
        pal = PaletteFor(*bmp, bpp);
        for (std::size_t i = 0; i < 256; ++i) {
            std::uint32_t c = i < pal.size() ? pal[i] : 0;
            info.colours[i] = {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), 0};
        }
    }
    if (!bits) return H;
    if (start < 0 || start >= H || lines <= 0) return 0;
    i64 n = std::min<i64>(lines, H - start);
    n = std::min<i64>(n, i64(bitsSize / std::size_t(stride)));
    if (n <= 0) return 0;

    Channel r(info.masks[0]), g(info.masks[1]), b(info.masks[2]);
    std::unordered_map<std::uint32_t, int> nearest;
    auto* out = static_cast<unsigned char*>(bits);
    for (i64 j = 0; j < n; ++j) {
        i64 row = topDown ? H - start - n + j : H - 1 - start - j;
        const std::uint32_t* s = bmp->Row(int(row));
        unsigned char* d = out + std::size_t(j * stride);
        std::memset(d, 0, std::size_t(stride));
        for (int x = 0; x < W; ++x) {
            std::uint32_t p = s[x] & 0xFFFFFFu;
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                auto it = nearest.find(p);
                int index = it != nearest.end() ? it->second : (nearest[p] = Nearest(pal, p));
                int bitPos = x * bpp;
                d[bitPos >> 3] |= std::uint8_t(index << (8 - bpp - (bitPos & 7)));
                break;
            }
            case 16: {
                std::uint32_t v = r.Put(p >> 16 & 255) | g.Put(p >> 8 & 255) | b.Put(p & 255);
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
                std::uint32_t v = r.Put(p >> 16 & 255) | g.Put(p >> 8 & 255) | b.Put(p & 255);
                std::memcpy(d + 4 * x, &v, 4);
                break;
            }
            }
        }
    }
    return int(n);
}

}  // namespace plat
