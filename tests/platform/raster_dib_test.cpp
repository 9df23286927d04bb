// Device-independent pixels in and out at every depth, and BMP files.
#include "bmp/bmp_codec.h"
#include "raster_fixture.h"

#include <cstring>

using namespace plat;
using namespace rastertest;

namespace {

// A 5 x 3 picture of eight colours whose channels are 0 or 255, which 4
// bits and more hold exactly.
const Colour Pic[3][5] = {
    {Black, White, Red, Green, Blue},
    {MakeColour(255, 255, 0), MakeColour(0, 255, 255), MakeColour(255, 0, 255), Black, White},
    {Red, Red, Blue, Blue, Green},
};

Bitmap* PicBitmap(Dc* dc) {
    Bitmap* b = CreateCompatibleBitmap(dc, 5, 3);
    Dc* m = CreateCompatibleDc(nullptr);
    SelectBitmap(m, b);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) SetPixel(m, x, y, Pic[y][x]);
    DeleteDc(m);
    return b;
}

Colour PixelOf(Bitmap* b, int x, int y) {
    Dc* m = CreateCompatibleDc(nullptr);
    SelectBitmap(m, b);
    Colour c = GetPixel(m, x, y);
    DeleteDc(m);
    return c;
}

}  // namespace

TEST(RasterDib, RoundTripAtEveryDepth) {
    Dc* dc = CreateCompatibleDc(nullptr);
    Bitmap* pic = PicBitmap(dc);
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        for (int sign : {1, -1}) {
            BitmapInfo info;
            info.header.width = 5;
            info.header.height = 3 * sign;
            info.header.bitCount = std::uint16_t(bpp);
            std::vector<unsigned char> bits(1024, 0xAB);
            ASSERT_EQ(GetDibBits(dc, pic, 0, 3, bits.data(), bits.size(), info), 3) << bpp;
            EXPECT_EQ(info.header.width, 5);
            EXPECT_EQ(info.header.height, 3 * sign);
            std::size_t stride = (std::size_t(5 * bpp) + 31) / 32 * 4;
            EXPECT_EQ(info.header.sizeImage, stride * 3);
            Bitmap* back = CreateDibBitmap(dc, info, 256, bits.data(), stride * 3);
            ASSERT_NE(back, nullptr) << bpp;
            EXPECT_EQ(GetBitmapDims(back).width, 5);
            // One bit holds two of the eight colours (see the test below).
            for (int y = 0; y < 3 && bpp > 1; ++y) {
                for (int x = 0; x < 5; ++x) {
                    EXPECT_EQ(PixelOf(back, x, y), Pic[y][x]) << bpp << " bpp at " << x << "," << y;
                }
            }
            // Reading back the rebuilt bitmap gives the same bytes.
            BitmapInfo again;
            again.header.width = 5;
            again.header.height = 3 * sign;
            again.header.bitCount = std::uint16_t(bpp);
            std::vector<unsigned char> bits2(1024, 0xAB);
            ASSERT_EQ(GetDibBits(dc, back, 0, 3, bits2.data(), bits2.size(), again), 3);
            EXPECT_EQ(std::memcmp(bits.data(), bits2.data(), stride * 3), 0) << bpp;
            DeleteBitmap(back);
        }
    }
    DeleteBitmap(pic);
    DeleteDc(dc);
}

TEST(RasterDib, OneBitPicksTheNearestOfItsTwoColours) {
    Dc* dc = CreateCompatibleDc(nullptr);
    Bitmap* pic = PicBitmap(dc);  // eight colours: the table is black and white
    BitmapInfo info;
    info.header.width = 5;
    info.header.height = 3;
    info.header.bitCount = 1;
    unsigned char bits[12] = {};
    ASSERT_EQ(GetDibBits(dc, pic, 0, 3, bits, sizeof bits, info), 3);
    EXPECT_EQ(info.colours[0].red + info.colours[0].green + info.colours[0].blue, 0);
    EXPECT_EQ(info.colours[1].red + info.colours[1].green + info.colours[1].blue, 3 * 255);
    // Bottom-up: the first row stored is the picture's last (red red blue blue
    // green: pure primaries are nearer black than white).
    EXPECT_EQ(bits[0], 0x00);
    // The top row: black white red green blue.
    EXPECT_EQ(bits[8], 0x40);
    // A picture of two colours keeps them exactly.
    Bitmap* two = CreateCompatibleBitmap(dc, 3, 1);
    Dc* m = CreateCompatibleDc(nullptr);
    SelectBitmap(m, two);
    SetPixel(m, 0, 0, Red);
    SetPixel(m, 1, 0, Blue);
    SetPixel(m, 2, 0, Red);
    ASSERT_EQ(GetDibBits(dc, two, 0, 1, bits, sizeof bits, info), 1);
    Bitmap* back = CreateDibBitmap(dc, info, 2, bits, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(PixelOf(back, 0, 0), Red);
    EXPECT_EQ(PixelOf(back, 1, 0), Blue);
    EXPECT_EQ(PixelOf(back, 2, 0), Red);
    DeleteBitmap(back);
    DeleteDc(m);
    DeleteBitmap(two);
    DeleteBitmap(pic);
    DeleteDc(dc);
}

TEST(RasterDib, BitFieldsAreReadBackWithTheirMasks) {
    Dc* dc = CreateCompatibleDc(nullptr);
    Bitmap* pic = PicBitmap(dc);  // the top row: black white red green blue
    struct Case {
        const char* name;
        int bpp;
        std::uint32_t masks[3];  // given; zero: the default ones
        std::uint32_t expect[3];  // the masks afterwards
    } cases[] = {
        {"16 default 5-6-5", 16, {0, 0, 0}, {0xF800, 0x07E0, 0x001F}},
        {"16 given 5-5-5", 16, {0x7C00, 0x03E0, 0x001F}, {0x7C00, 0x03E0, 0x001F}},
        {"32 default", 32, {0, 0, 0}, {0xFF0000, 0x00FF00, 0x0000FF}},
        {"32 given, blue first", 32, {0x0000FF, 0x00FF00, 0xFF0000}, {0x0000FF, 0x00FF00, 0xFF0000}},
    };
    for (const Case& c : cases) {
        BitmapInfo info;
        info.header.width = 5;
        info.header.height = -3;  // top-down: the first row stored is the top one
        info.header.bitCount = std::uint16_t(c.bpp);
        info.header.compression = 3;
        std::memcpy(info.masks, c.masks, sizeof info.masks);
        std::vector<unsigned char> bits(64, 0xAB);
        ASSERT_EQ(GetDibBits(dc, pic, 0, 3, bits.data(), bits.size(), info), 3) << c.name;
        EXPECT_EQ(info.header.compression, 3u) << c.name;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(info.masks[k], c.expect[k]) << c.name;
        auto pixel = [&](int x) {
            std::uint32_t v = 0;
            for (int b = 0; b < c.bpp / 8; ++b) v |= std::uint32_t(bits[std::size_t(x * c.bpp / 8 + b)]) << (8 * b);
            return v;
        };
        EXPECT_EQ(pixel(0), 0u) << c.name << ": black";
        EXPECT_EQ(pixel(1), c.expect[0] | c.expect[1] | c.expect[2]) << c.name << ": white";
        for (int k = 0; k < 3; ++k) EXPECT_EQ(pixel(2 + k), c.expect[k]) << c.name << ": primary " << k;
    }
    // Bit fields at 24 bits are no format: refused, the header left as it was.
    BitmapInfo bad;
    bad.header.width = 7;
    bad.header.height = 3;
    bad.header.bitCount = 24;
    bad.header.compression = 3;
    unsigned char bits[64] = {};
    EXPECT_EQ(GetDibBits(dc, pic, 0, 3, bits, sizeof bits, bad), 0);
    EXPECT_EQ(bad.header.width, 7);
    DeleteBitmap(pic);
    DeleteDc(dc);
}

TEST(RasterDib, ABufferShorterThanTheBandGetsTheRowsItHoldsAndNoMore) {
    Dc* dc = CreateCompatibleDc(nullptr);
    Bitmap* pic = PicBitmap(dc);
    BitmapInfo info;
    info.header.width = 5;
    info.header.height = 3;
    info.header.bitCount = 24;  // rows of 16 bytes: 15 and one of padding
    std::vector<unsigned char> bits(40, 0xAB);
    // Room for two rows and a half: two are written, the rest is untouched.
    EXPECT_EQ(GetDibBits(dc, pic, 0, 3, bits.data(), 40, info), 2);
    for (std::size_t i = 32; i < bits.size(); ++i) EXPECT_EQ(bits[i], 0xAB) << i;
    EXPECT_EQ(GetDibBits(dc, pic, 0, 3, bits.data(), 15, info), 0);  // not one whole row
    DeleteBitmap(pic);
    DeleteDc(dc);
}

TEST(RasterDib, FromEachFormat) {
    Dc* dc = CreateCompatibleDc(nullptr);
    struct Case {
        const char* name;
        int bpp;
        std::uint32_t compression;
        std::uint32_t masks[3];
        std::vector<unsigned char> row;  // one pixel row of 2 pixels, padded
        Colour first, second;
    } cases[] = {
        {"1 bpp", 1, 0, {}, {0x40, 0, 0, 0}, Red, Blue},                 // indices 0, 1
        {"4 bpp", 4, 0, {}, {0x12, 0, 0, 0}, Blue, Green},               // indices 1, 2
        {"8 bpp", 8, 0, {}, {2, 0, 0, 0}, Green, Red},                   // indices 2, 0
        {"16 bpp 5-5-5", 16, 0, {}, {0x00, 0x7C, 0x1F, 0x00}, Red, Blue},
        {"16 bpp 5-6-5", 16, 3, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0x00, 0xF8}, Green, Red},
        {"24 bpp", 24, 0, {}, {0, 0, 255, 255, 0, 0, 0, 0}, Red, Blue},
        {"32 bpp", 32, 0, {}, {0, 255, 0, 0x77, 255, 255, 255, 0}, Green, White},
        {"32 bpp masks", 32, 3, {0xFF, 0xFF00, 0xFF0000}, {255, 0, 0, 0, 0, 0, 255, 0}, Red, Blue},
    };
    for (Case& c : cases) {
        BitmapInfo info;
        info.header.width = 2;
        info.header.height = -1;
        info.header.bitCount = std::uint16_t(c.bpp);
        info.header.compression = c.compression;
        std::memcpy(info.masks, c.masks, sizeof info.masks);
        info.colours[0] = {0, 0, 255, 0};  // red
        info.colours[1] = {255, 0, 0, 0};  // blue
        info.colours[2] = {0, 255, 0, 0};  // green
        Bitmap* b = CreateDibBitmap(dc, info, 3, c.row.data(), c.row.size());
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(PixelOf(b, 0, 0), c.first) << c.name;
        EXPECT_EQ(PixelOf(b, 1, 0), c.second) << c.name;
        // Too few bytes for the rows is refused.
        EXPECT_EQ(CreateDibBitmap(dc, info, 3, c.row.data(), c.row.size() - 1), nullptr) << c.name;
        DeleteBitmap(b);
    }
    DeleteDc(dc);
}

TEST(RasterDib, BottomUpAndTopDownAndBands) {
    Dc* dc = CreateCompatibleDc(nullptr);
    unsigned char rows[2][4] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // 1 x 2, 32 bits: red, blue
    BitmapInfo info;
    info.header.width = 1;
    info.header.height = 2;
    info.header.bitCount = 32;
    Bitmap* up = CreateDibBitmap(dc, info, 0, rows, sizeof rows);
    info.header.height = -2;
    Bitmap* down = CreateDibBitmap(dc, info, 0, rows, sizeof rows);
    EXPECT_EQ(PixelOf(up, 0, 0), Blue);  // bottom-up: the first row is the bottom
    EXPECT_EQ(PixelOf(down, 0, 0), Red);
    // One scan line from the bottom of `down` (its blue row).
    BitmapInfo q;
    q.header.bitCount = 24;
    q.header.height = 1;
    unsigned char band[4] = {};
    EXPECT_EQ(GetDibBits(dc, down, 0, 1, band, sizeof band, q), 1);
    EXPECT_EQ(band[0], 255);
    EXPECT_EQ(band[2], 0);
    EXPECT_EQ(GetDibBits(dc, down, 1, 5, band, sizeof band, q), 1);  // cut to the bitmap
    EXPECT_EQ(band[2], 255);
    EXPECT_EQ(GetDibBits(dc, down, 2, 1, band, sizeof band, q), 0);
    // Without bits only the header is completed.
    BitmapInfo h;
    EXPECT_EQ(GetDibBits(dc, down, 0, 2, nullptr, 0, h), 2);
    EXPECT_EQ(h.header.width, 1);
    EXPECT_EQ(h.header.height, 2);
    EXPECT_EQ(h.header.bitCount, 32);
    BitmapDims d = GetBitmapDims(down);
    EXPECT_EQ(d.width, 1);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.widthBytes, 4);
    EXPECT_EQ(d.planes, 1);
    EXPECT_EQ(d.bitsPixel, 32);
    DeleteBitmap(up);
    DeleteBitmap(down);
    DeleteDc(dc);
}

TEST(RasterDib, UnusableDescriptionsAreRefused) {
    unsigned char bits[64] = {};
    auto make = [&](int w, int h, int bpp, std::uint32_t comp, std::uint16_t planes) {
        BitmapInfo info;
        info.header.width = w;
        info.header.height = h;
        info.header.bitCount = std::uint16_t(bpp);
        info.header.compression = comp;
        info.header.planes = planes;
        return CreateDibBitmap(nullptr, info, 0, bits, sizeof bits);
    };
    EXPECT_EQ(make(0, 1, 24, 0, 1), nullptr);
    EXPECT_EQ(make(1, 0, 24, 0, 1), nullptr);
    EXPECT_EQ(make(1, 1, 2, 0, 1), nullptr);
    EXPECT_EQ(make(1, 1, 8, 1, 1), nullptr);   // run-length compression
    EXPECT_EQ(make(1, 1, 24, 3, 1), nullptr);  // masks need 16 or 32 bits
    EXPECT_EQ(make(1, 1, 24, 0, 2), nullptr);
    EXPECT_EQ(make(INT32_MAX, 1, 32, 0, 1), nullptr);
    EXPECT_EQ(make(4, INT32_MIN, 32, 0, 1), nullptr);
    EXPECT_EQ(make(100000, 100000, 1, 0, 1), nullptr);
    Bitmap* ok = make(4, -4, 32, 0, 1);
    EXPECT_NE(ok, nullptr);
    DeleteBitmap(ok);
}

namespace {

// A BMP file: 14-byte file header, an information header of hsize bytes,
// then the colour table and the pixels.
std::vector<unsigned char> BmpFile(int w, int h, int bpp, std::uint32_t hsize,
                                   const std::vector<unsigned char>& table,
                                   const std::vector<unsigned char>& pixels, std::uint32_t clrUsed = 0) {
    std::vector<unsigned char> f(14 + hsize, 0);
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) f[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    std::uint32_t off = 14 + hsize + std::uint32_t(table.size());
    put(2, off + std::uint32_t(pixels.size()), 4);
    put(10, off, 4);
    put(14, hsize, 4);
    put(18, std::uint32_t(w), 4);
    put(22, std::uint32_t(h), 4);
    put(26, 1, 2);
    put(28, std::uint32_t(bpp), 2);
    put(46, clrUsed, 4);
    f.insert(f.end(), table.begin(), table.end());
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

}  // namespace

TEST(RasterBmpFile, ReadsFilesAndRefusesEveryTruncation) {
    // 2 x 2 at 24 bits, bottom-up: bottom row red, blue; top row green, white.
    auto file = BmpFile(2, 2, 24, 40, {},
                        {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0});
    Bitmap* b = BitmapFromBmpFile(file.data(), file.size());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(PixelOf(b, 0, 1), Red);
    EXPECT_EQ(PixelOf(b, 1, 1), Blue);
    EXPECT_EQ(PixelOf(b, 0, 0), Green);
    EXPECT_EQ(PixelOf(b, 1, 0), White);
    DeleteBitmap(b);
    for (std::size_t n = 0; n < file.size(); ++n) {
        std::vector<unsigned char> cut(file.begin(), file.begin() + std::ptrdiff_t(n));
        EXPECT_EQ(BitmapFromBmpFile(cut.data(), cut.size()), nullptr) << n;
    }
    auto bad = file;
    bad[0] = 'X';
    EXPECT_EQ(BitmapFromBmpFile(bad.data(), bad.size()), nullptr);
    bad = file;
    bad[14] = 20;  // a 20-byte header, which no reader version has
    EXPECT_EQ(BitmapFromBmpFile(bad.data(), bad.size()), nullptr);
    bad = file;
    bad[21] = 0x7F;  // a width that the bytes cannot hold
    EXPECT_EQ(BitmapFromBmpFile(bad.data(), bad.size()), nullptr);
}

TEST(RasterBmpFile, LongerHeaderColourTableAndAlpha) {
    // 8 bits with a 124-byte header and two colours used.
    auto file = BmpFile(3, 1, 8, 124, {255, 0, 0, 0, 0, 255, 0, 0}, {1, 0, 1, 0}, 2);
    Bitmap* b = BitmapFromBmpFile(file.data(), file.size());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(PixelOf(b, 0, 0), Green);
    EXPECT_EQ(PixelOf(b, 1, 0), Blue);
    DeleteBitmap(b);
    // Two 32-bit files back to back, alpha kept by the decoder and dropped
    // from device bitmaps.
    auto one = BmpFile(1, 1, 32, 40, {}, {10, 20, 30, 0x80});
    auto two = BmpFile(1, 1, 32, 40, {}, {1, 2, 3, 0xFF});
    std::vector<unsigned char> both = one;
    both.insert(both.end(), two.begin(), two.end());
    bmp::Options icons;
    icons.keepAlpha = true;
    bmp::Layout layout;
    ASSERT_EQ(bmp::Inspect(both.data(), both.size(), icons, layout), bmp::Status::Ok);
    EXPECT_EQ(layout.fileSize, one.size());
    std::uint32_t argb = 0;
    bmp::Decode(layout, both.data() + layout.pixelsAt, &argb);
    EXPECT_EQ(argb, 0x801E140Au);
    const std::size_t next = layout.fileSize;
    ASSERT_EQ(bmp::Inspect(both.data() + next, both.size() - next, icons, layout), bmp::Status::Ok);
    bmp::Decode(layout, both.data() + next + layout.pixelsAt, &argb);
    EXPECT_EQ(argb, 0xFF030201u);
    Bitmap* d = BitmapFromBmpFile(one.data(), one.size());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->px[0], 0x1E140Au);
    DeleteBitmap(d);
}

TEST(RasterBmpFile, DamagedHeadersNeverReadOutside) {
    // An 8-bit file with a colour table and bit-field variants: each round
    // overwrites a few header bytes with arbitrary values. The sanitiser
    // build catches any read outside the bytes; a decoded picture must have
    // the size its header claims.
    std::vector<unsigned char> table(16 * 4, 0x40);
    auto base = BmpFile(5, 3, 8, 40, table, std::vector<unsigned char>(8 * 3, 3), 16);
    std::uint32_t state = 12345;
    auto next = [&] { return state = state * 1103515245u + 12345u, state >> 8; };
    for (int round = 0; round < 4000; ++round) {
        auto f = base;
        int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = 2 + next() % 52;
            f[at] = std::uint8_t(next());
        }
        if (round % 3 == 0) f[30] = 3;  // bit fields, with whatever masks follow
        if (round % 5 == 0) f.resize(next() % f.size());
        bmp::Image img;
        if (bmp::ReadBmp(f.data(), f.size(), img) == bmp::Status::Ok) {
            EXPECT_EQ(img.pixels.size(), std::size_t(img.width) * std::size_t(img.height));
        }
        bmp::Layout layout;
        if (bmp::Inspect(f.data(), f.size(), bmp::Options{}, layout) == bmp::Status::Ok) {
            EXPECT_LE(layout.fileSize, f.size());
        }
        if (Bitmap* b = BitmapFromBmpFile(f.data(), f.size())) DeleteBitmap(b);
    }
}
