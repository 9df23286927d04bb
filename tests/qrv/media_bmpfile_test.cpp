// The BMP reader and writer on byte buffers: the layouts that tools write,
// the refusals of untrusted files, and the file layout SavePicture writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bmpfile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low 16 bits of v with the low byte first, as BMP fields are laid out. It overwrites
// bytes in place, so b must already reach at + 2.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
// Each byte is widened to unsigned before the shift. A plain uint8_t would promote to int, and a
// byte of 0x80 or more shifted by 24 would run into the sign bit.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// A BMP file as a writer would lay it out: headers (infoSize bytes of
// information header), `extra` (masks and/or colour table), then `pixels`.
struct BmpSpec {
    // A negative height means that the rows are stored top row first. Make writes it unchanged as
    // a two's complement field.
    std::int32_t width = 1, height = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    // Stored as given, even when it is below 40. Make still lays out at least 40 bytes, so the
    // remaining header fields have a place.
    std::uint32_t infoSize = 40;
    // 0 stands for the full table of the depth, for example 256 entries at 8 bits.
    std::uint32_t coloursUsed = 0;
    Bytes extra;
    Bytes pixels;
    std::uint32_t headerMasks[3] = {0, 0, 0};  // at offset 54 when infoSize >= 52
    std::int64_t pixelOffset = -1;             // -1: right after `extra`
    std::int64_t offsetField = -1;             // >= 0: stored as the offset, nothing moved
};

// Sizes the whole zero-filled buffer first and then patches the fields in by absolute offset.
// Nothing is checked for consistency, so a test can describe a broken file just by setting fields
// that contradict each other.
Bytes Make(const BmpSpec& s) {
    const std::size_t infoSize = std::max<std::size_t>(s.infoSize, 40);  // room for every field
    const std::size_t start = 14 + infoSize + s.extra.size();
    const std::size_t offset = s.pixelOffset < 0 ? start : std::size_t(s.pixelOffset);
    // Taking the larger of start and offset keeps the pixels clear of the headers and `extra`,
    // even if pixelOffset points into them. A gap before the pixels stays zero.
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
    // Offset 54 is 14 + 40, so three masks end at 66, which is exactly where a 52-byte information
    // header ends. With a 40-byte header the masks come from `extra`, which then starts at the
    // same offset 54.
    if (s.infoSize >= 52)
        for (int i = 0; i < 3; ++i) Put32(b, 54 + 4 * i, s.headerMasks[i]);
    std::copy(s.extra.begin(), s.extra.end(), b.begin() + 14 + infoSize);
    std::copy(s.pixels.begin(), s.pixels.end(), b.begin() + std::max(start, offset));
    // Has to follow the first write of offset 10, because it replaces that value while the pixels
    // stay where they were put.
    if (s.offsetField >= 0) Put32(b, 10, std::uint32_t(s.offsetField));
    return b;
}

// Entries are stored blue, green, red and a zero byte, so 0x112233 becomes 33 22 11 00.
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
// Lays the words out low byte first, so 0x563412FF becomes FF 12 34 56. It serves for masks as
// well as for 32-bit pixels.
Bytes Words32(std::initializer_list<std::uint32_t> words) {
    Bytes b;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(w >> (8 * i)));
    return b;
}

// Uses EXPECT because an ASSERT returns without a value and can't stand in a function that returns
// an image. After a failure the caller carries on with whatever the reader left, and its own
// comparison fails as well.
bmpfile::Image MustRead(const Bytes& file) {
    bmpfile::Image image;
    EXPECT_EQ(bmpfile::ReadBmp(file.data(), file.size(), image), bmpfile::Status::Ok);
    return image;
}

TEST(MediaBmpReader, Decodes24BitBottomUpAndTopDown) {
    // 3 x 2, rows padded to 12 bytes; bottom row first.
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    // Pixels are stored blue, green, red, so 00 00 FF is red. Three pixels take 9 bytes, and three
    // zeros pad the row to a multiple of four.
    s.pixels = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0,   // red green blue
                0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0, 0, 0};  // white black grey
    bmpfile::Image image = MustRead(Make(s));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    // The decoded image starts with the top row, so the row stored second comes first here.
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFFFFFF, 0x000000, 0x808080,
                                                         0xFF0000, 0x00FF00, 0x0000FF}));
    s.height = -2;  // the same rows, top row first
    image = MustRead(Make(s));
    // The sign only selects the row order. The image reports the height as a positive number.
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF,
                                                         0xFFFFFF, 0x000000, 0x808080}));
}

TEST(MediaBmpReader, DecodesIndexedDepthsThroughTheColourTable) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::uint32_t coloursUsed;
        Bytes table;
        Bytes row;  // one row of four pixels, padded
        std::vector<std::uint32_t> expected;
    };
    Bytes table256 = Table({0x112233, 0x445566});
    // With colours used 0 the table has 256 entries of 4 bytes, so the two real ones are filled up
    // with black to 1024 bytes.
    table256.resize(256 * 4, 0);
    // Within a byte the leftmost pixel sits in the highest bits. 0xA0 is 1010 in its upper half,
    // giving entries 1, 0, 1, 0, and 0x12 at 4 bits gives entry 1 and then entry 2.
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

TEST(MediaBmpReader, DecodesSixteenAndThirtyTwoBitsWithAndWithoutMasks) {
    struct Case {
        const char* name;
        BmpSpec spec;
        std::vector<std::uint32_t> expected;
    };
    // Builds a row of two pixels. Masks reach the file in one of two ways: through `extra`, behind
    // a 40-byte header, or through r, g and b, which Make writes only for headers of 52 bytes or
    // more.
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
    // Channels are scaled to 0..255 and truncated. The 5-6-5 word 0x8410 holds red 16, green 32
    // and blue 16: 16 * 255 / 31 gives 131 (0x83) and 32 * 255 / 63 gives 129 (0x81), hence
    // 0x838183. In the 124-byte case the masks pick 12, 34 and 56 out of 0x563412FF, and in the
    // alpha case the top byte 0x80 is dropped.
    const Case cases[] = {
        {"16 bits 5-5-5 without masks",
         spec(16, 0, 40, {}, {0x00, 0x7C, 0x1F, 0x00}), {0xFF0000, 0x0000FF}},
        {"16 bits 5-6-5 masks after a 40-byte header",
         spec(16, 3, 40, Words32({0xF800, 0x07E0, 0x001F}), {0xE0, 0x07, 0x10, 0x84}),
         {0x00FF00, 0x838183}},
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

TEST(MediaBmpReader, FindsPixelsThroughTheOffsetWhenTheWriterLeftAGapOrAShortTable) {
    BmpSpec gap;  // two spare bytes between the header and the pixels
    gap.width = 1;
    // The headers end at 14 + 40 = 54. A reader that took the pixels from there instead of from
    // the offset field would decode the zero gap bytes first.
    gap.pixelOffset = 56;
    gap.pixels = {0x01, 0x02, 0x03, 0};
    EXPECT_EQ(MustRead(Make(gap)).pixels, std::vector<std::uint32_t>{0x030201});

    BmpSpec shortTable;  // 8 bits, colours used 0, but only 2 entries before the pixels
    shortTable.width = 2;
    shortTable.bits = 8;
    shortTable.extra = Table({0x0000FF, 0x00FF00});
    shortTable.pixels = {1, 0, 0, 0};
    // The pixels start at 54 + 8 = 62 and the file is 66 bytes long, so a full table of 1024 bytes
    // would run past the end. The reader has to stop the table at the pixel offset.
    EXPECT_EQ(MustRead(Make(shortTable)).pixels, (std::vector<std::uint32_t>{0x00FF00, 0x0000FF}));
}

TEST(MediaBmpReader, AcceptsTheLargestDimensions) {
    BmpSpec wide;
    wide.width = 32767;
    wide.bits = 1;
    wide.extra = Table({0, 0xFFFFFF});
    // 32767 one-bit pixels are padded to 1024 words of 32 bits, so the row takes 4096 bytes.
    wide.pixels.assign(bmpfile::RowBytes(32767, 1), 0xFF);
    EXPECT_EQ(MustRead(Make(wide)).pixels.size(), 32767u);
    BmpSpec tall;
    tall.height = -32767;
    tall.bits = 1;
    tall.extra = Table({0, 0xFFFFFF});
    // A row of one pixel still takes 4 bytes, because rows are padded to a multiple of four.
    tall.pixels.assign(4 * 32767, 0);
    EXPECT_EQ(MustRead(Make(tall)).height, 32767);
}

TEST(MediaBmpReader, RefusesWhatItCannotReadSafely) {
    struct Case {
        const char* name;
        BmpSpec spec;
        bmpfile::Status status;
    };
    // Starts from a valid 2 x 2 file at 24 bits and applies one change. A row is 6 bytes padded to
    // 8, so 16 bytes are exactly enough and 15 are one too few.
    auto with = [](auto change) {
        BmpSpec s;
        s.width = 2;
        s.height = 2;
        s.pixels.assign(16, 0x55);
        change(s);
        return s;
    };
    using S = bmpfile::Status;
    // Short means that the file ends before the data its header calls for; Unsupported means that
    // the header itself is refused. The lowest int has a row of its own because it can't be
    // negated within 32 bits. Clearing the pixels ends the file at offset 54, just where the
    // colour table or the masks should begin.
    const Case cases[] = {
        {"pixels one byte short", with([](BmpSpec& s) { s.pixels.resize(15); }), S::Short},
        {"no pixels at all", with([](BmpSpec& s) { s.pixels.clear(); }), S::Short},
        {"width 0", with([](BmpSpec& s) { s.width = 0; }), S::Unsupported},
        {"negative width", with([](BmpSpec& s) { s.width = -2; }), S::Unsupported},
        {"height 0", with([](BmpSpec& s) { s.height = 0; }), S::Unsupported},
        {"width 32768", with([](BmpSpec& s) { s.width = 32768; }), S::Unsupported},
        {"height 32768", with([](BmpSpec& s) { s.height = 32768; }), S::Unsupported},
        {"height -32768", with([](BmpSpec& s) { s.height = -32768; }), S::Unsupported},
        {"height of the lowest int", with([](BmpSpec& s) { s.height = INT32_MIN; }), S::Unsupported},
        {"depth 0", with([](BmpSpec& s) { s.bits = 0; }), S::Unsupported},
        {"depth 2", with([](BmpSpec& s) { s.bits = 2; }), S::Unsupported},
        {"depth 15", with([](BmpSpec& s) { s.bits = 15; }), S::Unsupported},
        {"depth 64", with([](BmpSpec& s) { s.bits = 64; }), S::Unsupported},
        {"run-length 8", with([](BmpSpec& s) { s.bits = 8; s.compression = 1; }), S::Unsupported},
        {"run-length 4", with([](BmpSpec& s) { s.bits = 4; s.compression = 2; }), S::Unsupported},
        {"JPEG inside", with([](BmpSpec& s) { s.compression = 4; }), S::Unsupported},
        {"bit fields at 24 bits", with([](BmpSpec& s) { s.compression = 3; }), S::Unsupported},
        {"257 colours", with([](BmpSpec& s) { s.bits = 8; s.coloursUsed = 257; }), S::Unsupported},
        {"colours used of 4 billion",
         with([](BmpSpec& s) { s.bits = 8; s.coloursUsed = 0xFFFFFFFF; }), S::Unsupported},
        {"12-byte core header", with([](BmpSpec& s) { s.infoSize = 12; }), S::Unsupported},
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
        bmpfile::Image image;
        // The image is filled with leftovers beforehand, so the checks below show that a refusal
        // clears it and doesn't merely leave it untouched.
        image.width = 9;
        image.pixels.assign(3, 1);
        EXPECT_EQ(bmpfile::ReadBmp(file.data(), file.size(), image), c.status);
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.width, 0);
        // Every prefix of a refused file is refused too, and never read past.
        for (std::size_t n = 0; n < file.size(); n += 7) {
            // The prefix is copied into a buffer of its own, so that a read past its end leaves
            // the allocation, where a memory checker can see it. The first prefix is empty.
            Bytes prefix(file.begin(), file.begin() + n);
            // Only compared with Ok, because a cut file may be refused for another reason than the
            // whole one, for instance as Short before the unsupported field is reached.
            EXPECT_NE(bmpfile::ReadBmp(prefix.data(), prefix.size(), image), S::Ok);
        }
    }
    bmpfile::Image image;
    EXPECT_EQ(bmpfile::ReadBmp(nullptr, 0, image), S::Short);
}

TEST(MediaBmpReader, BoundsTheBytesAFileReaderNeeds) {
    BmpSpec s;
    s.width = 3;
    s.height = -5;
    s.pixels.assign(12 * 5, 0);
    const Bytes file = Make(s);
    // Only the first 54 bytes, the two headers, are passed on. The answer has to come from the
    // fields alone, before the rest of the file has been read.
    const std::uint64_t used = bmpfile::FileBytesUsed(file.data(), 54);
    EXPECT_GE(used, file.size());
    // The upper bound allows for both headers, four masks (16 bytes), a table of 256 entries
    // (1024) and five rows of 12 bytes. That makes 1154, while this file itself has 114. The
    // height of -5 must count as five rows.
    EXPECT_LE(used, 14 + 40 + 16 + 1024 + 12 * 5u);
    // A header the reader refuses needs no more than itself.
    Bytes huge = file;
    // Offset 18 is the width. 1 << 30 is far above the limit of 32767, so no pixel size may be
    // worked out from it.
    Put32(huge, 18, 1u << 30);
    EXPECT_EQ(bmpfile::FileBytesUsed(huge.data(), 54), 54u);
}

TEST(MediaBmpWriter, LaysOutThirtyTwoBitFilesWithoutATable) {
    const Bytes rows = Words32({0x00112233, 0x00445566, 0x00778899, 0x00AABBCC});  // 2 x 2
    // The writer takes the rows as they are to be stored, bottom row first. With a null table and
    // 0 entries the pixels follow the headers directly, at 14 + 40 = 54.
    const Bytes file = bmpfile::WriteBmp(2, 2, 32, nullptr, 0, rows.data(), rows.size());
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
    // Covers the four remaining header fields, at 38, 42, 46 and 50. Colours used is the one at
    // 46.
    for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(Get32(file, at), 0u) << at;
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), file.begin() + 54));
    // Read back: the first stored row is the bottom one.
    EXPECT_EQ(MustRead(file).pixels,
              (std::vector<std::uint32_t>{0x778899, 0xAABBCC, 0x112233, 0x445566}));
}

TEST(MediaBmpWriter, WritesTheColourTableAndPadsShortPixelData) {
    Bytes table = Table({0xFF0000, 0x00FF00});
    table.resize(256 * 4, 0);
    const Bytes pixels = {1, 0, 1};  // one row of three, one padding byte missing
    // The table length is given in entries, not bytes: 256 entries take 1024 bytes in the file.
    const Bytes file = bmpfile::WriteBmp(3, 1, 8, table.data(), 256, pixels.data(), pixels.size());
    EXPECT_EQ(Get32(file, 10), 54u + 1024u);
    // The image size counts the padded row, 4 bytes, although only 3 were passed in. The writer
    // adds the missing byte as zero.
    EXPECT_EQ(Get32(file, 34), 4u);
    EXPECT_EQ(file.size(), 54u + 1024u + 4u);
    EXPECT_EQ(file.back(), 0);
    EXPECT_EQ(MustRead(file).pixels, (std::vector<std::uint32_t>{0x00FF00, 0xFF0000, 0x00FF00}));
}

}  // namespace
