// The BMP codec on byte buffers: the layouts that tools write (run-length
// pixels and the core header included), the refusals of untrusted files, the
// file layout SavePicture writes and the writers of snapshots and artwork.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bmp/bmp_codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// A BMP file as a writer would lay it out: headers (infoSize bytes of
// information header), `extra` (masks and/or colour table), then `pixels`.
struct BmpSpec {
    std::int32_t width = 1, height = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    std::uint32_t coloursUsed = 0;
    Bytes extra;
    Bytes pixels;
    std::uint32_t headerMasks[3] = {0, 0, 0};  // at offset 54 when infoSize >= 52
    std::int64_t pixelOffset = -1;             // -1: right after `extra`
    std::int64_t offsetField = -1;             // >= 0: stored as the offset, nothing moved
};

Bytes Make(const BmpSpec& s) {
    const std::size_t infoSize = std::max<std::size_t>(s.infoSize, 40);  // room for every field
    const std::size_t start = 14 + infoSize + s.extra.size();
    const std::size_t offset = s.pixelOffset < 0 ? start : std::size_t(s.pixelOffset);
    Bytes b(std::max(start, offset) + s.pixels.size(), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, std::uint32_t(b.size()));
    Put32(b, 10, std::uint32_t(offset));
    Put32(b, 14, s.infoSize);
    Put32(b, 18, std::uint32_t(s.width));
    Put32(b, 22, std::uint32_t(s.height));
    Put16(b, 26, 1);
    Put16(b, 28, s.bits);
    Put32(b, 30, s.compression);
    Put32(b, 34, std::uint32_t(s.pixels.size()));
    Put32(b, 46, s.coloursUsed);
    if (s.infoSize >= 52)
        for (int i = 0; i < 3; ++i) Put32(b, 54 + 4 * i, s.headerMasks[i]);
    std::copy(s.extra.begin(), s.extra.end(), b.begin() + 14 + infoSize);
    std::copy(s.pixels.begin(), s.pixels.end(), b.begin() + std::max(start, offset));
    if (s.offsetField >= 0) Put32(b, 10, std::uint32_t(s.offsetField));
    return b;
}

Bytes Table(std::initializer_list<std::uint32_t> rgb) {  // 0xRRGGBB entries
    Bytes t;
    for (std::uint32_t c : rgb) {
        t.push_back(std::uint8_t(c));
        t.push_back(std::uint8_t(c >> 8));
        t.push_back(std::uint8_t(c >> 16));
        t.push_back(0);
    }
    return t;
}
Bytes Words32(std::initializer_list<std::uint32_t> words) {
    Bytes b;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(w >> (8 * i)));
    return b;
}

bmp::Image MustRead(const Bytes& file) {
    bmp::Image image;
    EXPECT_EQ(bmp::ReadBmp(file.data(), file.size(), image), bmp::Status::Ok);
    return image;
}

TEST(BmpReader, Decodes24BitBottomUpAndTopDown) {
    // 3 x 2, rows padded to 12 bytes; bottom row first.
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.pixels = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0,   // red green blue
                0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0, 0, 0};  // white black grey
    bmp::Image image = MustRead(Make(s));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFFFFFF, 0x000000, 0x808080,
                                                         0xFF0000, 0x00FF00, 0x0000FF}));
    s.height = -2;  // the same rows, top row first
    image = MustRead(Make(s));
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF,
                                                         0xFFFFFF, 0x000000, 0x808080}));
}

TEST(BmpReader, DecodesIndexedDepthsThroughTheColourTable) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::uint32_t coloursUsed;
        Bytes table;
        Bytes row;  // one row of four pixels, padded
        std::vector<std::uint32_t> expected;
    };
    Bytes table256 = Table({0x112233, 0x445566});
    table256.resize(256 * 4, 0);
    const Case cases[] = {
        {"1 bit", 1, 0, Table({0x000000, 0xFFFFFF}), {0xA0, 0, 0, 0},
         {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000}},
        {"4 bits, 16 entries", 4, 0,
         [] { Bytes t = Table({0x102030, 0x405060, 0x708090}); t.resize(64, 0); return t; }(),
         {0x12, 0x00, 0, 0}, {0x405060, 0x708090, 0x102030, 0x102030}},
        {"8 bits, colours used 0 reads 256 entries", 8, 0, table256, {1, 0, 1, 1},
         {0x445566, 0x112233, 0x445566, 0x445566}},
        {"8 bits, colours used 2", 8, 2, Table({0xABCDEF, 0x010203}), {1, 0, 0, 1},
         {0x010203, 0xABCDEF, 0xABCDEF, 0x010203}},
        {"index past the table is black", 8, 2, Table({0xABCDEF, 0x010203}), {0, 7, 255, 1},
         {0xABCDEF, 0, 0, 0x010203}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec s;
        s.width = 4;
        s.bits = c.bits;
        s.coloursUsed = c.coloursUsed;
        s.extra = c.table;
        s.pixels = c.row;
        EXPECT_EQ(MustRead(Make(s)).pixels, c.expected);
    }
}

TEST(BmpReader, DecodesSixteenAndThirtyTwoBitsWithAndWithoutMasks) {
    struct Case {
        const char* name;
        BmpSpec spec;
        std::vector<std::uint32_t> expected;
    };
    auto spec = [](std::uint16_t bits, std::uint32_t compression, std::uint32_t infoSize, Bytes extra,
                   Bytes pixels, std::uint32_t r = 0, std::uint32_t g = 0, std::uint32_t b = 0) {
        BmpSpec s;
        s.width = 2;
        s.bits = bits;
        s.compression = compression;
        s.infoSize = infoSize;
        s.extra = std::move(extra);
        s.pixels = std::move(pixels);
        s.headerMasks[0] = r;
        s.headerMasks[1] = g;
        s.headerMasks[2] = b;
        return s;
    };
    const Case cases[] = {
        {"16 bits 5-5-5 without masks",
         spec(16, 0, 40, {}, {0x00, 0x7C, 0x1F, 0x00}), {0xFF0000, 0x0000FF}},
        {"16 bits 5-6-5 masks after a 40-byte header",
         spec(16, 3, 40, Words32({0xF800, 0x07E0, 0x001F}), {0xE0, 0x07, 0x10, 0x84}),
         {0x00FF00, 0x848284}},
        {"32 bits without masks (blue, green, red, unused)",
         spec(32, 0, 40, {}, Words32({0xFF123456, 0x00ABCDEF})), {0x123456, 0xABCDEF}},
        {"32 bits, masks in a 124-byte header",
         spec(32, 3, 124, {}, Words32({0x563412FF, 0xEFCDAB00}), 0x0000FF00, 0x00FF0000, 0xFF000000),
         {0x123456, 0xABCDEF}},
        {"32 bits, alpha bit fields: four masks after a 40-byte header",
         spec(32, 6, 40, Words32({0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
              Words32({0x80102030, 0x00405060})),
         {0x102030, 0x405060}},
        {"16 bits, 4-4-4 masks in a 108-byte header",
         spec(16, 3, 108, {}, {0x00, 0x0F, 0xF0, 0x00}, 0x0F00, 0x00F0, 0x000F), {0xFF0000, 0x00FF00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MustRead(Make(c.spec)).pixels, c.expected);
    }
}

TEST(BmpReader, FindsPixelsThroughTheOffsetWhenTheWriterLeftAGapOrAShortTable) {
    BmpSpec gap;  // two spare bytes between the header and the pixels
    gap.width = 1;
    gap.pixelOffset = 56;
    gap.pixels = {0x01, 0x02, 0x03, 0};
    EXPECT_EQ(MustRead(Make(gap)).pixels, std::vector<std::uint32_t>{0x030201});

    BmpSpec shortTable;  // 8 bits, colours used 0, but only 2 entries before the pixels
    shortTable.width = 2;
    shortTable.bits = 8;
    shortTable.extra = Table({0x0000FF, 0x00FF00});
    shortTable.pixels = {1, 0, 0, 0};
    EXPECT_EQ(MustRead(Make(shortTable)).pixels, (std::vector<std::uint32_t>{0x00FF00, 0x0000FF}));
}

TEST(BmpReader, AcceptsTheLargestDimensions) {
    BmpSpec wide;
    wide.width = 32767;
    wide.bits = 1;
    wide.extra = Table({0, 0xFFFFFF});
    wide.pixels.assign(bmp::RowBytes(32767, 1), 0xFF);
    EXPECT_EQ(MustRead(Make(wide)).pixels.size(), 32767u);
    BmpSpec tall;
    tall.height = -32767;
    tall.bits = 1;
    tall.extra = Table({0, 0xFFFFFF});
    tall.pixels.assign(4 * 32767, 0);
    EXPECT_EQ(MustRead(Make(tall)).height, 32767);
}

TEST(BmpReader, RefusesWhatItCannotReadSafely) {
    struct Case {
        const char* name;
        BmpSpec spec;
        bmp::Status status;
    };
    auto with = [](auto change) {
        BmpSpec s;
        s.width = 2;
        s.height = 2;
        s.pixels.assign(16, 0x55);
        change(s);
        return s;
    };
    using S = bmp::Status;
    const Case cases[] = {
        {"pixels one byte short", with([](BmpSpec& s) { s.pixels.resize(15); }), S::Short},
        {"no pixels at all", with([](BmpSpec& s) { s.pixels.clear(); }), S::Short},
        {"width 0", with([](BmpSpec& s) { s.width = 0; }), S::Damaged},
        {"negative width", with([](BmpSpec& s) { s.width = -2; }), S::Damaged},
        {"height 0", with([](BmpSpec& s) { s.height = 0; }), S::Damaged},
        {"width 32768", with([](BmpSpec& s) { s.width = 32768; }), S::Damaged},
        {"height 32768", with([](BmpSpec& s) { s.height = 32768; }), S::Damaged},
        {"height -32768", with([](BmpSpec& s) { s.height = -32768; }), S::Damaged},
        {"height of the lowest int", with([](BmpSpec& s) { s.height = INT32_MIN; }), S::Damaged},
        {"depth 0", with([](BmpSpec& s) { s.bits = 0; }), S::Unsupported},
        {"depth 2", with([](BmpSpec& s) { s.bits = 2; }), S::Unsupported},
        {"depth 15", with([](BmpSpec& s) { s.bits = 15; }), S::Unsupported},
        {"depth 64", with([](BmpSpec& s) { s.bits = 64; }), S::Unsupported},
        {"run-length 8 at 4 bits", with([](BmpSpec& s) { s.bits = 4; s.compression = 1; }), S::Unsupported},
        {"run-length 4 at 8 bits", with([](BmpSpec& s) { s.bits = 8; s.compression = 2; }), S::Unsupported},
        {"run-length 8, top-down",
         with([](BmpSpec& s) { s.bits = 8; s.compression = 1; s.height = -2; }), S::Unsupported},
        {"PNG inside", with([](BmpSpec& s) { s.compression = 5; }), S::Unsupported},
        {"JPEG inside", with([](BmpSpec& s) { s.compression = 4; }), S::Unsupported},
        {"bit fields at 24 bits", with([](BmpSpec& s) { s.compression = 3; }), S::Unsupported},
        {"257 colours", with([](BmpSpec& s) { s.bits = 8; s.coloursUsed = 257; }), S::Damaged},
        {"colours used of 4 billion",
         with([](BmpSpec& s) { s.bits = 8; s.coloursUsed = 0xFFFFFFFF; }), S::Damaged},
        {"a 16-byte header", with([](BmpSpec& s) { s.infoSize = 16; }), S::Unsupported},
        {"a 39-byte header", with([](BmpSpec& s) { s.infoSize = 39; }), S::Unsupported},
        {"a 4000-byte header and no pixels", with([](BmpSpec& s) { s.infoSize = 4000; s.pixels.clear(); }),
         S::Short},
        {"colour table past the end",
         with([](BmpSpec& s) { s.bits = 8; s.pixels.clear(); }), S::Short},
        {"masks past the end",
         with([](BmpSpec& s) { s.bits = 32; s.compression = 3; s.pixels.clear(); }), S::Short},
        {"pixel offset past the end", with([](BmpSpec& s) { s.offsetField = 1 << 30; }), S::Short},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = Make(c.spec);
        bmp::Image image;
        image.width = 9;
        image.pixels.assign(3, 1);
        EXPECT_EQ(bmp::ReadBmp(file.data(), file.size(), image), c.status);
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.width, 0);
        // Every prefix of a refused file is refused too, and never read past.
        for (std::size_t n = 0; n < file.size(); n += 7) {
            Bytes prefix(file.begin(), file.begin() + n);
            EXPECT_NE(bmp::ReadBmp(prefix.data(), prefix.size(), image), S::Ok);
        }
    }
    bmp::Image image;
    EXPECT_EQ(bmp::ReadBmp(nullptr, 0, image), S::Short);
}

TEST(BmpReader, BoundsTheBytesAFileReaderNeeds) {
    BmpSpec s;
    s.width = 3;
    s.height = -5;
    s.pixels.assign(12 * 5, 0);
    const Bytes file = Make(s);
    const std::uint64_t used = bmp::FileBytesUsed(file.data(), 54);
    EXPECT_GE(used, file.size());
    EXPECT_LE(used, 14 + 40 + 16 + 1024 + 12 * 5u);
    // A header the reader refuses needs no more than itself.
    Bytes huge = file;
    Put32(huge, 18, 1u << 30);
    EXPECT_EQ(bmp::FileBytesUsed(huge.data(), 54), 54u);
}

TEST(BmpWriter, LaysOutThirtyTwoBitFilesWithoutATable) {
    const Bytes rows = Words32({0x00112233, 0x00445566, 0x00778899, 0x00AABBCC});  // 2 x 2
    const Bytes file = bmp::WriteBmp(2, 2, 32, nullptr, 0, rows.data(), rows.size());
    ASSERT_EQ(file.size(), 54u + 16u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Get32(file, 2), 70u);   // file size
    EXPECT_EQ(Get32(file, 6), 0u);    // reserved
    EXPECT_EQ(Get32(file, 10), 54u);  // pixel offset
    EXPECT_EQ(Get32(file, 14), 40u);
    EXPECT_EQ(Get32(file, 18), 2u);
    EXPECT_EQ(Get32(file, 22), 2u);   // positive: bottom row first
    EXPECT_EQ(file[26] | file[27] << 8, 1);
    EXPECT_EQ(file[28] | file[29] << 8, 32);
    EXPECT_EQ(Get32(file, 30), 0u);
    EXPECT_EQ(Get32(file, 34), 16u);  // image size
    for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(Get32(file, at), 0u) << at;
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), file.begin() + 54));
    // Read back: the first stored row is the bottom one.
    EXPECT_EQ(MustRead(file).pixels,
              (std::vector<std::uint32_t>{0x778899, 0xAABBCC, 0x112233, 0x445566}));
}

TEST(BmpWriter, WritesTheColourTableAndPadsShortPixelData) {
    Bytes table = Table({0xFF0000, 0x00FF00});
    table.resize(256 * 4, 0);
    const Bytes pixels = {1, 0, 1};  // one row of three, one padding byte missing
    const Bytes file = bmp::WriteBmp(3, 1, 8, table.data(), 256, pixels.data(), pixels.size());
    EXPECT_EQ(Get32(file, 10), 54u + 1024u);
    EXPECT_EQ(Get32(file, 34), 4u);
    EXPECT_EQ(file.size(), 54u + 1024u + 4u);
    EXPECT_EQ(file.back(), 0);
    EXPECT_EQ(MustRead(file).pixels, (std::vector<std::uint32_t>{0x00FF00, 0xFF0000, 0x00FF00}));
}

// Run-length files: a 40-byte header, a 4-entry table (0 grey, 1 red, 2
// green, 3 blue), then the stream.
Bytes RleFile(int bits, std::int32_t width, std::int32_t height, const Bytes& stream) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.bits = std::uint16_t(bits);
    s.compression = bits == 8 ? 1 : 2;
    s.coloursUsed = 4;
    s.extra = Table({0x808080, 0xFF0000, 0x00FF00, 0x0000FF});
    s.pixels = stream;
    return Make(s);
}
constexpr std::uint32_t G = 0x808080, R = 0xFF0000, Gr = 0x00FF00, B = 0x0000FF;

TEST(BmpReader, DecodesRunLengthEightBits) {
    // 5 x 3, rows bottom-up. Bottom row: a run of 2 red, a literal of 3
    // (odd: one padding byte), end of line. Middle row: a delta of 3 right and
    // 1 up skips the rest of it and lands in the top row at x 3; a run of 2
    // blue; end of bitmap. Skipped pixels take entry 0.
    const Bytes file = RleFile(8, 5, 3, {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 3, 1, 2, 3, 0, 1});
    const bmp::Image image = MustRead(file);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{G, G, G, B, B,     // top
                                                        G, G, G, G, G,     // middle
                                                        R, R, Gr, B, R}));  // bottom
}

TEST(BmpReader, DecodesRunLengthFourBits) {
    // 6 x 2. Bottom row: a run of 5 alternating red and blue (nibbles 1, 3),
    // end of line. Top row: a literal of 5 nibbles 2 1 3 0 2 (3 bytes, padded
    // to 4), then one more pixel as a run, end of bitmap.
    const Bytes file = RleFile(4, 6, 2, {5, 0x13, 0, 0, 0, 5, 0x21, 0x30, 0x20, 0, 1, 0x11, 0, 1});
    const bmp::Image image = MustRead(file);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{Gr, R, B, G, Gr, R,  // top
                                                        R, B, R, B, R, G}));  // bottom
}

TEST(BmpReader, RefusesRunLengthStreamsThatLeaveTheImageOrEndEarly) {
    using S = bmp::Status;
    struct Case {
        const char* name;
        int bits;
        Bytes stream;
        S status;
    };
    // Images of 4 x 2.
    const Case cases[] = {
        {"a run past the end of the row", 8, {5, 1, 0, 1}, S::Damaged},
        {"a literal past the end of the row", 8, {2, 1, 0, 3, 1, 1, 1, 0, 0, 1}, S::Damaged},
        {"a delta past the right edge", 8, {0, 2, 5, 0, 0, 1}, S::Damaged},
        {"a delta above the top", 8, {0, 2, 0, 3, 0, 1}, S::Damaged},
        {"pixels above the top row", 8, {0, 0, 0, 0, 1, 1, 0, 1}, S::Damaged},
        {"a run after a delta to the top edge", 8, {0, 2, 0, 2, 1, 1, 0, 1}, S::Damaged},
        {"a run-length 4 run past the row's padding", 4, {9, 0x11, 0, 1}, S::Damaged},
        {"no end-of-bitmap mark", 8, {4, 1, 0, 0, 4, 2}, S::Short},
        {"a literal cut short", 8, {0, 4, 1, 2}, S::Short},
        {"a delta cut short", 8, {0, 2, 1}, S::Short},
        {"half an opcode", 8, {4}, S::Short},
        {"an empty stream", 8, {}, S::Short},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = RleFile(c.bits, 4, 2, c.stream);
        bmp::Image image;
        EXPECT_EQ(bmp::ReadBmp(file.data(), file.size(), image), c.status);
        EXPECT_TRUE(image.pixels.empty());
    }
    // A delta to the top edge followed by the end of the bitmap is whole.
    EXPECT_EQ(MustRead(RleFile(8, 4, 2, {0, 2, 0, 2, 0, 1})).pixels, std::vector<std::uint32_t>(8, G));
    // Runs into a row's padding (a 3-pixel row pads to 4 bytes, 8 nibbles)
    // are dropped there.
    EXPECT_EQ(MustRead(RleFile(8, 3, 1, {4, 1, 0, 1})).pixels, std::vector<std::uint32_t>(3, R));
    EXPECT_EQ(MustRead(RleFile(4, 3, 1, {8, 0x13, 0, 1})).pixels, (std::vector<std::uint32_t>{R, B, R}));
}

// An OS/2 core-header file: 12-byte header, 3-byte colour entries.
Bytes CoreFile(std::uint16_t width, std::uint16_t height, std::uint16_t bits, const Bytes& table,
               const Bytes& pixels) {
    Bytes b(26 + table.size() + pixels.size(), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, std::uint32_t(26 + table.size()));
    Put32(b, 14, 12);
    Put16(b, 18, width);
    Put16(b, 20, height);
    Put16(b, 22, 1);
    Put16(b, 24, bits);
    std::copy(table.begin(), table.end(), b.begin() + 26);
    std::copy(pixels.begin(), pixels.end(), b.begin() + 26 + std::ptrdiff_t(table.size()));
    Put32(b, 2, std::uint32_t(b.size()));
    return b;
}

TEST(BmpReader, DecodesTheCoreHeader) {
    // 1 bit, 3 x 2: entries blue, yellow (blue, green, red bytes).
    const Bytes table = {0xFF, 0, 0, 0, 0xFF, 0xFF};
    const Bytes file = CoreFile(3, 2, 1, table, {0xA0, 0, 0, 0, 0x40, 0, 0, 0});
    EXPECT_EQ(MustRead(file).pixels,
              (std::vector<std::uint32_t>{B, 0xFFFF00, B, 0xFFFF00, B, 0xFFFF00}));
    // 24 bits, 1 x 1.
    EXPECT_EQ(MustRead(CoreFile(1, 1, 24, {}, {1, 2, 3, 0})).pixels, std::vector<std::uint32_t>{0x030201});
    // 8 bits with fewer entries than 256: the pixel offset ends the table.
    EXPECT_EQ(MustRead(CoreFile(2, 1, 8, {0, 0, 0xFF, 0, 0xFF, 0}, {1, 0, 0, 0})).pixels,
              (std::vector<std::uint32_t>{Gr, R}));
    using S = bmp::Status;
    bmp::Image image;
    const Bytes deep = CoreFile(1, 1, 16, {}, {0, 0, 0, 0});
    EXPECT_EQ(bmp::ReadBmp(deep.data(), deep.size(), image), S::Unsupported);
    for (std::size_t n = 0; n < file.size(); ++n) {
        const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(n));
        EXPECT_NE(bmp::ReadBmp(cut.data(), cut.size(), image), S::Ok) << n;
    }
}

TEST(BmpReader, ScalesNarrowChannelsToTheFullRange) {
    // 5-bit values v read as v << 3 | v >> 2, 6-bit ones as v << 2 | v >> 4:
    // 0 stays 0, the top value is 255, and 4 of 31 is 0x21 (8 of 63 is 0x20).
    struct Case {
        std::uint32_t value;  // 5-bit red, 6-bit green and 5-bit blue of 5-6-5
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x0000, 0x000000}, {0xFFFF, 0xFFFFFF}, {4u << 11 | 8u << 5 | 4u, 0x212021},
        {16u << 11 | 32u << 5 | 16u, 0x848284}, {1u << 11 | 1u << 5 | 30u, 0x0804F7},
    };
    for (const Case& c : cases) {
        BmpSpec s;
        s.bits = 16;
        s.compression = 3;
        s.extra = Words32({0xF800, 0x07E0, 0x001F});
        s.pixels = {std::uint8_t(c.value), std::uint8_t(c.value >> 8), 0, 0};
        EXPECT_EQ(MustRead(Make(s)).pixels, std::vector<std::uint32_t>{c.expected}) << std::hex << c.value;
    }
}

TEST(BmpReader, TheResourceRulesAskForTheMarkAndOnePlane) {
    BmpSpec s;
    s.pixels = {1, 2, 3, 0};
    bmp::Options strict;
    strict.requireMark = true;
    strict.requireOnePlane = true;
    bmp::Layout layout;
    Bytes file = Make(s);
    EXPECT_EQ(bmp::Inspect(file.data(), file.size(), strict, layout), bmp::Status::Ok);
    file[0] = 'X';
    EXPECT_EQ(bmp::Inspect(file.data(), file.size(), strict, layout), bmp::Status::Damaged);
    EXPECT_EQ(bmp::Inspect(file.data(), file.size(), bmp::Options{}, layout), bmp::Status::Ok);
    file = Make(s);
    Put16(file, 26, 2);
    EXPECT_EQ(bmp::Inspect(file.data(), file.size(), strict, layout), bmp::Status::Damaged);
    EXPECT_EQ(bmp::Inspect(file.data(), file.size(), bmp::Options{}, layout), bmp::Status::Ok);
}

TEST(BmpWriter, WritesWordsAsTwentyFourAndThirtyTwoBitRows) {
    const std::uint32_t words[] = {0x80112233, 0x00445566, 0xFF778899};  // 3 x 1
    bmp::WriteOptions options;
    options.pixelsPerMetre = 3780;
    const Bytes file24 = bmp::WriteRgb(3, 1, 24, words, options);
    ASSERT_EQ(file24.size(), 54u + 12u);
    EXPECT_EQ(Get32(file24, 38), 3780u);
    EXPECT_EQ(Get32(file24, 42), 3780u);
    EXPECT_EQ(Bytes(file24.begin() + 54, file24.end()),
              (Bytes{0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 0, 0, 0}));
    const Bytes file32 = bmp::WriteRgb(3, 1, 32, words);
    EXPECT_EQ(Get32(file32, 54), 0x80112233u);
    EXPECT_EQ(Get32(file32, 62), 0xFF778899u);
    bmp::Options alpha;
    alpha.keepAlpha = true;
    bmp::Image image;
    ASSERT_EQ(bmp::ReadBmp(file32.data(), file32.size(), image, alpha), bmp::Status::Ok);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>(std::begin(words), std::end(words))));
}

}  // namespace
