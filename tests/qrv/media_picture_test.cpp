// Pictures: loading from resources, drawing with its exact repaint, freeing,
// copying from the back buffer, and BMP files (round trips, files written by
// ImageMagick, refusals of malformed files, the dialogs' state).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bmp/bmp_codec.h"
#include "media_env.h"

namespace {

using mediatest::InBack;
using mediatest::MediaEnv;
using mediatest::OnScreen;

constexpr int PictureId = 112;
constexpr plat::Colour White = 0xFFFFFF;
constexpr plat::Colour Grey = 0x808080;

// The colour of pixel (x, y) of the test picture, as 0x00BBGGRR.
plat::Colour TestColour(int x, int y) { return plat::MakeColour(10 * x + 5, 12 * y + 3, 200 - x - y); }

// A 20 x 20 32-bit BMP file of TestColour, the program's bitmap 112.
const std::vector<std::uint8_t>& TestBitmapFile() {
    static const std::vector<std::uint8_t> file = [] {
        std::vector<std::uint8_t> rows;
        for (int y = 19; y >= 0; --y)
            for (int x = 0; x < 20; ++x) {
                const plat::Colour c = TestColour(x, y);
                rows.insert(rows.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 0});
            }
        return bmp::WriteBmp(20, 20, 32, nullptr, 0, rows.data(), rows.size());
    }();
    return file;
}
const plat::ResourceTable& TestResources() {
    static const plat::ResourceEntry entries[] = {
        {plat::ResourceType::Bitmap, PictureId, TestBitmapFile().data(), TestBitmapFile().size()}};
    static const plat::ResourceTable table{entries, 1};
    return table;
}

void ExpectPictureIsTestImage(const Picture& p) {
    ASSERT_EQ(p.width, 20);
    ASSERT_EQ(p.height, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(plat::GetPixel(p.context, x, y), TestColour(x, y)) << x << ", " << y;
}

TEST(MediaPicture, LoadsTheResourceOfTheLow16BitsOfItsNumber) {
    MediaEnv m("", TestResources());
    Picture p;
    LoadPicture(p, 0x50000u + PictureId);
    ASSERT_NE(p.context, nullptr);
    ASSERT_NE(p.bitmap, nullptr);
    ExpectPictureIsTestImage(p);
    FreePicture(p);
}

TEST(MediaPicture, DrawsBelowRightOfTheWorldPointAndRepaintsExactlyThatRectangle) {
    MediaEnv m("", TestResources());
    ASSERT_EQ(MaxY, 447);
    Picture p;
    LoadPicture(p, PictureId);
    mediatest::PaintBackOnly({0, 0, MaxX, MaxY + 1}, Grey);
    DrawPicture(218, 66, p);
    // Device columns 218..237, rows 447 - 66 = 381 .. 400.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(InBack(218 + x, 381 + y), TestColour(x, y)) << x << ", " << y;
            ASSERT_EQ(OnScreen(218 + x, 381 + y), TestColour(x, y)) << x << ", " << y;
        }
    EXPECT_EQ(InBack(217, 381), Grey);
    EXPECT_TRUE(mediatest::RepaintedExactly({218, 381, 238, 401}, White));
    FreePicture(p);
}

TEST(MediaPicture, ATransformationMovesThePointOnlyAndTheViewportClips) {
    MediaEnv m("", TestResources());
    Picture p;
    LoadPicture(p, PictureId);
    Translate(100, 0);
    Rotate(90);  // turns the drawing, but a picture is never turned
    DrawPicture(0, 300, p);  // (0, 300) -> (300, 0) -> (400, 0): device (400, 447)
    ResetTransformation();
    EXPECT_EQ(InBack(400, 447), TestColour(0, 0));
    EXPECT_EQ(InBack(401, 447), TestColour(1, 0));
    EXPECT_EQ(InBack(400, 446), White);  // nothing above the point

    SetViewport(0, 104, 0, MaxY);  // clip: columns 0..104, the same mapping
    SetWorldWindow(0, 104, 0, float(MaxY));
    DrawPicture(100, 200, p);
    SetViewport(0, MaxX - 1, 0, MaxY);
    SetWorldWindow(0, float(MaxX - 1), 0, float(MaxY));
    EXPECT_EQ(InBack(104, 247), TestColour(4, 0));
    EXPECT_EQ(InBack(105, 247), White);
    // Far outside the int range of device pixels nothing lands and nothing overflows.
    DrawPicture(3e9f, -3e9f, p);
    DrawPicture(-3e9f, 3e9f, p);
    FreePicture(p);
}

TEST(MediaPicture, AFreedPictureIsNeverDrawnAgainAndFreeingTwiceDoesNothing) {
    MediaEnv m("", TestResources());
    Picture p;
    LoadPicture(p, PictureId);
    FreePicture(p);
    EXPECT_EQ(p.context, nullptr);
    EXPECT_EQ(p.bitmap, nullptr);
    DrawPicture(218, 66, p);
    EXPECT_EQ(InBack(218, 381), White);
    EXPECT_EQ(OnScreen(218, 381), White);
    FreePicture(p);
    DrawPicture(218, 66, p);
    EXPECT_EQ(InBack(218, 381), White);
}

TEST(MediaPicture, AMissingResourceGivesAnEmptyPictureThatDrawsNothing) {
    MediaEnv m("", TestResources());
    Picture p;
    LoadPicture(p, 999);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.height, 0);
    DrawPicture(218, 66, p);
    EXPECT_EQ(InBack(218, 381), White);
    FreePicture(p);
}

TEST(MediaPicture, CopyTakesTheRectangleWhoseFirstCornerIsTopLeft) {
    MediaEnv m("", TestResources());
    Picture source;
    LoadPicture(source, PictureId);
    DrawPicture(95, 205, source);  // device (95, 242) .. (114, 261)
    Picture copy;
    EXPECT_EQ(CopyPicture(100, 200, 109, 191, copy), 1);
    ASSERT_EQ(copy.width, 10);
    ASSERT_EQ(copy.height, 10);
    // Copied from device (100, 247): the source's pixel (5, 5) on.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(plat::GetPixel(copy.context, x, y), TestColour(5 + x, 5 + y)) << x << ", " << y;
    // And it draws like any picture.
    DrawPicture(300, 100, copy);
    EXPECT_EQ(OnScreen(300, 347), TestColour(5, 5));
    EXPECT_EQ(OnScreen(309, 356), TestColour(14, 14));
    FreePicture(copy);
    FreePicture(source);
}

// ---------------------------------------------------------------- BMP files

std::string ReadFile(const std::string& path) { return testsupport::ReadBytes(path); }
void WriteFile(const std::string& path, const std::string& bytes) { testsupport::WriteBytes(path, bytes); }
std::uint32_t U32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

TEST(MediaPictureFile, SaveWritesA32BitFileThatLoadsBackAndImageMagickReads) {
    MediaEnv m("0 answer file @DIR@/saved.bmp\n", TestResources());
    Picture p;
    LoadPicture(p, PictureId);
    SavePicture(p);
    EXPECT_EQ(std::string(PictureFileName), m.Path("saved.bmp"));
    EXPECT_EQ(PictureFileDialog.flags, 0x0002u);
    EXPECT_EQ(PictureFileDialog.owner, MainWindow);
    EXPECT_STREQ(PictureFileDialog.filterDescription, "Bitmap Files (*.BMP)");
    EXPECT_STREQ(PictureFileDialog.filterPattern, "*.bmp");
    EXPECT_STREQ(PictureFileDialog.defaultExtension, "bmp");
    EXPECT_EQ(PictureFileDialog.file, PictureFileName);
    EXPECT_EQ(PictureFileDialog.fileCapacity, 260u);

    const std::string file = ReadFile(m.Path("saved.bmp"));
    ASSERT_EQ(file.size(), 54u + 20 * 20 * 4);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(U32(file, 2), file.size());
    EXPECT_EQ(U32(file, 10), 54u);  // no colour table on a 32-bit display
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(U32(file, 18), 20u);
    EXPECT_EQ(U32(file, 22), 20u);
    EXPECT_EQ(std::uint8_t(file[28]), 32);
    EXPECT_EQ(U32(file, 34), 20u * 20 * 4);

    Picture back;
    LoadPictureFile(back, m.Path("saved.bmp").c_str());
    EXPECT_EQ(PictureFileDialog.flags, 0x2004u);
    ExpectPictureIsTestImage(back);

    // ImageMagick sees the same pixels.
    const std::string rgb = m.Path("saved.rgb");
    const std::string command = "convert '" + m.Path("saved.bmp") + "' -depth 8 'rgb:" + rgb + "' 2>/dev/null";
    if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string pixels = ReadFile(rgb);
    ASSERT_EQ(pixels.size(), 20u * 20 * 3);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const std::size_t at = (std::size_t(y) * 20 + x) * 3;
            ASSERT_EQ(plat::MakeColour(std::uint8_t(pixels[at]), std::uint8_t(pixels[at + 1]),
                                       std::uint8_t(pixels[at + 2])),
                      TestColour(x, y))
                << x << ", " << y;
        }
    FreePicture(back);
    FreePicture(p);
}

TEST(MediaPictureFile, OpenAsksForTheFileAndACancelKeepsTheLastName) {
    MediaEnv m("0 answer file @DIR@/one.bmp\n0 answer cancel\n", TestResources());
    Picture p;
    LoadPicture(p, PictureId);
    SavePicture(p);  // takes the first answer
    Picture a;
    OpenPictureFile(a);  // cancelled: reads one.bmp again
    EXPECT_EQ(std::string(PictureFileName), m.Path("one.bmp"));
    EXPECT_EQ(PictureFileDialog.flags, 0x2004u);
    ExpectPictureIsTestImage(a);
    FreePicture(a);
    FreePicture(p);
}

// Files written by ImageMagick's convert from a known image load with the
// right pixels: 24 bits, an 8-bit palette, 32 bits with alpha, and its
// default (a 124-byte information header).
TEST(MediaPictureFile, LoadsWhatImageMagickWrites) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
    MediaEnv m;
    // A 6 x 4 image of 24 different colours (an 8-bit palette, not 4 bits).
    auto colour = [](int x, int y) { return plat::MakeColour(40 * x + 7, 60 * y + 11, 255 - 9 * (x + 6 * y)); };
    std::string ppm = "P6 6 4 255\n";
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const plat::Colour c = colour(x, y);
            ppm += char(c & 0xFF);
            ppm += char(c >> 8 & 0xFF);
            ppm += char(c >> 16 & 0xFF);
        }
    WriteFile(m.Path("source.ppm"), ppm);
    struct Case {
        const char* name;
        const char* options;
        std::uint16_t bits;
        std::uint32_t infoSize;  // 0: whatever this version writes
    };
    const Case cases[] = {
        {"24 bits, BMP3", "-define bmp:format=bmp3 -type TrueColor", 24, 40},
        {"8-bit palette", "-type Palette -compress none", 8, 124},
        {"8-bit palette, BMP3", "-type Palette -compress none -define bmp:format=bmp3", 8, 40},
        {"32 bits with alpha, BMP4", "-define bmp:format=bmp4 -type TrueColorAlpha", 32, 0},
        {"32 bits with alpha", "-type TrueColorAlpha", 32, 124},
        {"the default", "", 24, 124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = m.Path("magick.bmp");
        const std::string command = "convert '" + m.Path("source.ppm") + "' " + c.options + " '" + out + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string file = ReadFile(out);
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(std::uint8_t(file[28]), c.bits) << "ImageMagick wrote another depth";
        if (c.infoSize != 0) {
            EXPECT_EQ(U32(file, 14), c.infoSize) << "ImageMagick wrote another header";
        }
        Picture p;
        LoadPictureFile(p, out.c_str());
        ASSERT_EQ(p.width, 6);
        ASSERT_EQ(p.height, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(plat::GetPixel(p.context, x, y), colour(x, y)) << x << ", " << y;
        FreePicture(p);
    }
}

// A BMP file from the given fields: 40-byte header, no table, `pixelBytes`
// bytes of pixels.
std::string Bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                std::uint32_t coloursUsed, std::size_t pixelBytes) {
    std::vector<std::uint8_t> b(54 + pixelBytes, 0x44);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, std::uint32_t(b.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    b[26] = 1;
    b[27] = 0;
    b[28] = std::uint8_t(bits);
    b[29] = std::uint8_t(bits >> 8);
    put32(30, compression);
    put32(34, std::uint32_t(pixelBytes));
    for (std::size_t at = 38; at < 54; at += 4) put32(at, 0);
    put32(46, coloursUsed);
    return std::string(b.begin(), b.end());
}

struct RefusedFile {
    const char* name;
    std::string bytes;
};

// Each file ends LoadPictureFile with the error box showing `text` and
// status -1.
void ExpectRefused(const std::vector<RefusedFile>& files, const std::string& text) {
    MediaEnv m;
    const std::string box = "msgbox \"QRV Windows version 1\" \"" + text + "\" icon=error";
    int boxes = 0;
    for (const RefusedFile& f : files) {
        SCOPED_TRACE(f.name);
        WriteFile(m.Path("bad.bmp"), f.bytes);
        Picture p;
        EXPECT_EXIT(LoadPictureFile(p, m.Path("bad.bmp").c_str()), ::testing::ExitedWithCode(255), "");
        EXPECT_EQ(mediatest::LogCount(m.env, box), ++boxes);
        EXPECT_EQ(mediatest::LogCount(m.env, "exit 255"), boxes);
    }
}

TEST(MediaPictureFile, RefusesMalformedFilesWithTheErrorBoxAndStatusMinusOne) {
    ExpectRefused(
        {
            {"pixels shorter than the rows need", Bmp(4, 4, 24, 0, 0, 4 * 12 - 1)},
            {"no pixels", Bmp(4, 4, 24, 0, 0, 0)},
            {"width 0", Bmp(0, 4, 24, 0, 0, 64)},
            {"negative width", Bmp(-4, 4, 24, 0, 0, 64)},
            {"height 0", Bmp(4, 0, 24, 0, 0, 64)},
            {"width 32768", Bmp(32768, 1, 1, 0, 0, 4096)},
            {"height -40000", Bmp(1, -40000, 24, 0, 0, 64)},
            {"a run-length stream that leaves the image", Bmp(4, 4, 8, 1, 0, 2048)},
            {"300 colours", Bmp(4, 4, 8, 0, 300, 2048)},
            {"headers cut short", Bmp(4, 4, 24, 0, 0, 48).substr(0, 30)},
            {"an empty file", ""},
        },
        "Out of memory for writing bitmap");
}

// Files of a kind the reader does not read say so, and end as a refused file
// does.
TEST(MediaPictureFile, NamesAnUnsupportedCompressionOrDepth) {
    ExpectRefused(
        {
            {"depth 2", Bmp(4, 4, 2, 0, 0, 64)},
            {"depth 0", Bmp(4, 4, 0, 0, 0, 64)},
            {"JPEG inside", Bmp(4, 4, 24, 4, 0, 64)},
            {"PNG inside", Bmp(4, 4, 32, 5, 0, 64)},
            {"run-length 8 at 4 bits", Bmp(4, 4, 4, 1, 0, 64)},
        },
        "Could not read bitmap: its compression or bit depth is not supported");
}

// The pixels of a BMP file as ImageMagick reads them, 0x00BBGGRR, top row
// first.
std::vector<plat::Colour> MagickPixels(MediaEnv& m, const std::string& bmp, int width, int height) {
    const std::string rgb = m.Path("magick.rgb");
    const std::string command = "convert '" + bmp + "' -depth 8 'rgb:" + rgb + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string bytes = ReadFile(rgb);
    std::vector<plat::Colour> out;
    if (bytes.size() != std::size_t(width) * std::size_t(height) * 3) return out;
    for (std::size_t i = 0; i < bytes.size(); i += 3)
        out.push_back(plat::MakeColour(std::uint8_t(bytes[i]), std::uint8_t(bytes[i + 1]), std::uint8_t(bytes[i + 2])));
    return out;
}

std::vector<plat::Colour> PicturePixels(const Picture& p) {
    std::vector<plat::Colour> out;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) out.push_back(plat::GetPixel(p.context, x, y));
    return out;
}

// Run-length files (ImageMagick's default for palette images), OS/2 core
// headers and 16-bit files load with the pixels ImageMagick reads from them.
TEST(MediaPictureFile, ReadsRunLengthCoreAndSixteenBitFilesAsImageMagickDoes) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
    MediaEnv m;
    // 37 x 9 (rows of odd length) in 24 or 12 colours, in runs of three.
    constexpr int W = 37, H = 9;
    auto source = [&](const std::string& name, int colours) {
        std::string ppm = "P6 37 9 255\n";
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int k = (x / 3 + y) % colours;
                ppm += char(37 * k + 11);
                ppm += char(255 - 21 * k);
                ppm += char((k * 97) & 0xFF);
            }
        WriteFile(m.Path(name), ppm);
        return m.Path(name);
    };
    const std::string many = source("many.ppm", 24), few = source("few.ppm", 12);
    struct Case {
        const char* name;
        const std::string* from;
        const char* options;
        std::uint32_t infoSize;
        std::uint16_t bits;
        std::uint32_t compression;
    };
    const Case cases[] = {
        {"8-bit palette, the default: run-length 8", &many, "-type Palette", 124, 8, 1},
        {"run-length 8, BMP3", &many, "-type Palette -compress RLE -define bmp:format=bmp3", 40, 8, 1},
        {"core header, 4 bits", &few, "-type Palette -define bmp:format=bmp2", 12, 4, 0},
        {"core header, 8 bits", &many, "-type Palette -define bmp:format=bmp2", 12, 8, 0},
        {"core header, 24 bits", &many, "-type TrueColor -define bmp:format=bmp2", 12, 24, 0},
        {"16 bits 5-6-5", &many, "-define bmp:subtype=RGB565", 124, 16, 3},
        {"16 bits 5-5-5", &many, "-define bmp:subtype=RGB555", 124, 16, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = m.Path("magick.bmp");
        const std::string command = "convert '" + *c.from + "' " + c.options + " '" + out + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string file = ReadFile(out);
        ASSERT_GE(file.size(), 30u);
        ASSERT_EQ(U32(file, 14), c.infoSize) << "ImageMagick wrote another header";
        const std::size_t bitsAt = c.infoSize == 12 ? 24 : 28;
        ASSERT_EQ(std::uint8_t(file[bitsAt]), c.bits) << "ImageMagick wrote another depth";
        if (c.infoSize != 12) {
            ASSERT_EQ(U32(file, 30), c.compression) << "ImageMagick compressed otherwise";
        }
        Picture p;
        LoadPictureFile(p, out.c_str());
        ASSERT_EQ(p.width, W);
        ASSERT_EQ(p.height, H);
        EXPECT_EQ(PicturePixels(p), MagickPixels(m, out, W, H));
        FreePicture(p);
    }
}

// ImageMagick writes no run-length 4 files; this one is made by hand, with
// every kind of step, and read as ImageMagick reads it.
TEST(MediaPictureFile, ReadsRunLengthFourAsImageMagickDoes) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
    MediaEnv m;
    // 7 x 3, 16 colours. Bottom row: a run of 7 (nibbles 1, 2), end of line.
    // Middle row: a literal of 5 nibbles 3 4 5 6 7, a run of 2 of 8, end of
    // line. Top row: a delta of 2 right, a run of 5 of 9 and 10, end of bitmap.
    const std::string stream = {7, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 2, char(0x88), 0, 0,
                                0, 2, 2, 0, 5, char(0x9A), 0, 1};
    std::string table;
    for (int i = 0; i < 16; ++i) table += {char(i * 16), char(255 - i * 9), char(i * 5 + 40), 0};
    std::string file = Bmp(7, 3, 4, 2, 16, stream.size());
    file.replace(54, std::string::npos, table + stream);
    for (int i = 0; i < 4; ++i) {  // file size and pixel offset past the table
        file[2 + i] = char(std::uint32_t(file.size()) >> (8 * i));
        file[10 + i] = char(std::uint32_t(54 + 64) >> (8 * i));
    }
    WriteFile(m.Path("rle4.bmp"), file);
    Picture p;
    LoadPictureFile(p, m.Path("rle4.bmp").c_str());
    ASSERT_EQ(p.width, 7);
    ASSERT_EQ(p.height, 3);
    const std::vector<plat::Colour> mine = PicturePixels(p);
    EXPECT_EQ(mine, MagickPixels(m, m.Path("rle4.bmp"), 7, 3));
    // And what the stream says: skipped pixels take entry 0.
    auto entry = [&](int i) { return plat::MakeColour(i * 5 + 40, 255 - i * 9, i * 16); };
    ASSERT_EQ(mine.size(), 21u);
    EXPECT_EQ(mine[0], entry(0));
    EXPECT_EQ(mine[2], entry(9));
    EXPECT_EQ(mine[3], entry(10));
    EXPECT_EQ(mine[7 + 4], entry(7));
    EXPECT_EQ(mine[7 + 5], entry(8));
    EXPECT_EQ(mine[14 + 6], entry(1));
    FreePicture(p);
}

// LoadPictureFile given the package's own name buffer reloads the last file:
// after a load and after a save.
TEST(MediaPictureFile, ReloadsThroughItsOwnNameBuffer) {
    MediaEnv m("0 answer file @DIR@/again.bmp\n", TestResources());
    Picture p;
    LoadPicture(p, PictureId);
    SavePicture(p);
    Picture afterSave;
    LoadPictureFile(afterSave, PictureFileName);
    EXPECT_EQ(std::string(PictureFileName), m.Path("again.bmp"));
    ExpectPictureIsTestImage(afterSave);
    Picture afterLoad;
    LoadPictureFile(afterLoad, PictureFileName);
    ExpectPictureIsTestImage(afterLoad);
    // A name that lies inside the buffer: the file "again.bmp" from the
    // working directory, with PictureFileName's own tail.
    std::filesystem::current_path(m.scratch.path());
    const std::size_t base = std::string(PictureFileName).rfind('/') + 1;
    Picture fromTail;
    LoadPictureFile(fromTail, PictureFileName + base);
    EXPECT_STREQ(PictureFileName, "again.bmp");
    ExpectPictureIsTestImage(fromTail);
    FreePicture(fromTail);
    FreePicture(afterLoad);
    FreePicture(afterSave);
    FreePicture(p);
}

TEST(MediaPictureFile, ReportsAFileThatCannotBeOpenedForReading) {
    MediaEnv m;
    Picture p;
    EXPECT_EXIT(LoadPictureFile(p, m.Path("missing.bmp").c_str()), ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(mediatest::LogHas(
        m.env, "msgbox \"QRV Windows version 1\" \"Could not open file for reading bitmap\" icon=error"));
}

// The save dialog starts from the name of the last file loaded; cancelled,
// it leaves that name, and the picture is written over that file.
TEST(MediaPictureFile, ACancelledSaveWritesOverTheFileLoadedLast) {
    MediaEnv m("0 answer cancel\n", TestResources());
    const std::uint8_t blue[2 * 2 * 4] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    const std::vector<std::uint8_t> file = bmp::WriteBmp(2, 2, 32, nullptr, 0, blue, sizeof blue);
    testsupport::WriteBytes(m.Path("loaded.bmp"), std::string(file.begin(), file.end()));
    Picture loaded;
    LoadPictureFile(loaded, m.Path("loaded.bmp").c_str());
    ASSERT_EQ(loaded.width, 2);
    Picture p;
    LoadPicture(p, PictureId);
    SavePicture(p);
    EXPECT_TRUE(mediatest::LogHas(m.env, "dialog save cancel"));
    EXPECT_EQ(std::string(PictureFileName), m.Path("loaded.bmp"));
    Picture again;
    LoadPictureFile(again, m.Path("loaded.bmp").c_str());
    ExpectPictureIsTestImage(again);
    FreePicture(again);
    FreePicture(p);
    FreePicture(loaded);
}

TEST(MediaPictureFile, ACancelledOpenWithNoNameYetCannotOpenAFile) {
    MediaEnv m;
    Picture p;
    ASSERT_EQ(PictureFileName[0], '\0');
    EXPECT_EXIT(OpenPictureFile(p), ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(mediatest::LogHas(m.env, "dialog open cancel"));
    EXPECT_TRUE(mediatest::LogHas(
        m.env, "msgbox \"QRV Windows version 1\" \"Could not open file for reading bitmap\" icon=error"));
}

// A save dialog cancelled before any name was set leaves the empty name:
// no file can be opened for it, and nothing is written anywhere.
TEST(MediaPictureFile, ACancelledSaveWithNoNameYetCannotOpenAFile) {
    MediaEnv m("", TestResources());
    Picture p;
    LoadPicture(p, PictureId);
    ASSERT_EQ(PictureFileName[0], '\0');
    const std::filesystem::path here = m.scratch.path() / "here";
    std::filesystem::create_directory(here);
    std::filesystem::current_path(here);
    EXPECT_EXIT(SavePicture(p), ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(mediatest::LogHas(m.env, "dialog save cancel"));
    EXPECT_TRUE(mediatest::LogHas(
        m.env, "msgbox \"QRV Windows version 1\" \"Could not open file for saving bitmap\" icon=error"));
    for (const auto& entry : std::filesystem::directory_iterator(here)) ADD_FAILURE() << "written: " << entry.path();
    std::filesystem::current_path(m.scratch.path());
    FreePicture(p);
}

TEST(MediaPictureFile, ReportsAFileThatCannotBeOpenedForSaving) {
    MediaEnv m("0 answer file @DIR@/no/such/folder/x.bmp\n", TestResources());
    Picture p;
    LoadPicture(p, PictureId);
    EXPECT_EXIT(SavePicture(p), ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(mediatest::LogHas(
        m.env, "msgbox \"QRV Windows version 1\" \"Could not open file for saving bitmap\" icon=error"));
    FreePicture(p);
}

// Saving over an existing file on a full disk: the old file keeps its
// content, the error box says the write failed, and nothing is left behind.
TEST(MediaPictureFile, AFailedSaveLeavesTheOldFileAsItWas) {
    MediaEnv m("0 answer file @DIR@/old.bmp\n", TestResources());
    const std::string old = "the old picture";
    WriteFile(m.Path("old.bmp"), old);
    Picture p;
    LoadPicture(p, PictureId);
    const auto logSize = std::filesystem::file_size(m.env.Dir() / "events.log");
    // Files may grow to a little past the log, short of the 1654 bytes of
    // the picture's file: the log takes its lines, the picture fails.
    const rlim_t limit = rlim_t(logSize) + 300;
    ASSERT_LT(limit, 1654u);
    auto saveOnAFullDisk = [&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit r;
        r.rlim_cur = r.rlim_max = limit;
        setrlimit(RLIMIT_FSIZE, &r);
        SavePicture(p);
    };
    EXPECT_EXIT(saveOnAFullDisk(), ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(mediatest::LogHas(
        m.env, "msgbox \"QRV Windows version 1\" \"Out of memory for writing bitmap\" icon=error"));
    EXPECT_EQ(ReadFile(m.Path("old.bmp")), old);
    for (const auto& entry : std::filesystem::directory_iterator(m.scratch.path()))
        EXPECT_EQ(entry.path().filename().string().find(".old.bmp"), std::string::npos) << entry.path();
    FreePicture(p);
}

TEST(MediaPictureFile, SavingThroughASymbolicLinkReplacesItsTarget) {
    MediaEnv m("0 answer file @DIR@/link.bmp\n", TestResources());
    std::filesystem::create_directory(m.Path("pictures"));
    WriteFile(m.Path("pictures/target.bmp"), "old");
    std::filesystem::create_symlink("pictures/target.bmp", m.Path("link.bmp"));
    Picture p;
    LoadPicture(p, PictureId);
    SavePicture(p);
    EXPECT_TRUE(std::filesystem::is_symlink(m.Path("link.bmp")));
    EXPECT_EQ(ReadFile(m.Path("pictures/target.bmp")).size(), 54u + 20 * 20 * 4);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m.Path("pictures")),
                            std::filesystem::directory_iterator()),
              1);
    FreePicture(p);
}

TEST(MediaPictureFile, AWriteThatFailsEndsWithTheErrorBox) {
    MediaEnv m("0 answer file @DIR@/full.bmp\n", TestResources());
    std::filesystem::create_symlink("/dev/full", m.Path("full.bmp"));  // every write fails: no space
    Picture p;
    LoadPicture(p, PictureId);
    EXPECT_EXIT(SavePicture(p), ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(mediatest::LogHas(
        m.env, "msgbox \"QRV Windows version 1\" \"Out of memory for writing bitmap\" icon=error"));
    FreePicture(p);
}

TEST(MediaPictureFile, ANameLongerThanTheBufferIsNotCutToAnotherFile) {
    MediaEnv m;
    const std::string name(300, 'a');
    WriteFile(m.Path(name.substr(0, 259 - m.scratch.path().string().size() - 1)), Bmp(1, 1, 24, 0, 0, 4));
    Picture p;
    EXPECT_EXIT(LoadPictureFile(p, (m.scratch.path().string() + "/" + name).c_str()),
                ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(mediatest::LogHas(
        m.env, "msgbox \"QRV Windows version 1\" \"Could not open file for reading bitmap\" icon=error"));
}

TEST(MediaPicture, ACopyTooLargeForABitmapEndsWithStatusZero) {
    MediaEnv m;
    Picture p;
    EXPECT_EXIT(CopyPicture(0, 1e8f, 1e8f, 0, p), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(mediatest::LogHas(
        m.env, "msgbox \"QRV Windows version 1\" \"Copypicture Error- no memory left\" icon=error"));
}

}  // namespace
