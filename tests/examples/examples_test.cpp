// examples_test.cpp - the example programs (examples/), built against the
// installed package as an outside program is, run headless from a script;
// the pictures they leave are compared with pictures predicted here.
//
// The programs are found through the environment: EXAMPLES_RUN is the
// command that starts one, with NAME where the program's name goes (a path
// of the native build, or node with the program's .js in the web build).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_image.h"
#include "scratch_dir.h"

namespace {

using testsupport::Image;
namespace fs = std::filesystem;

constexpr std::uint32_t White = 0xFFFFFF, Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00,
                        Blue = 0x0000FF, Grey = 0x808080;

std::string Setting(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

struct Outcome {
    int status = -1;
    std::string log;
};

// Runs example `name` in the current folder with `script`; args follow the
// program's name.
Outcome RunExample(const std::string& name, const std::string& script, const std::string& args = "") {
    testsupport::WriteBytes("script.txt", script);
    std::string command = Setting("EXAMPLES_RUN");
    const auto at = command.find("NAME");
    if (at != std::string::npos) command.replace(at, 4, name);
    const std::string line = "PLAT_BACKEND=headless PLAT_SCRIPT=script.txt PLAT_LOG=log.txt " + command + " " +
                             args + " >out.txt 2>err.txt";
    // The files built into a page program stay in its own file system: under
    // node the host's folders are mounted, and none of them gets the page's
    // home folder.
    const bool hadPageHome = fs::exists("/home/web_user");
    Outcome r;
    const int raw = std::system(line.c_str());
    if (!hadPageHome) {
        EXPECT_FALSE(fs::exists("/home/web_user")) << "the run made the host's /home/web_user";
    }
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.log = testsupport::ReadBytes("log.txt");
    return r;
}

Image Blank(int width, int height) {
    Image img;
    img.width = width;
    img.height = height;
    img.pixels.assign(std::size_t(width) * std::size_t(height), White);
    return img;
}

void Set(Image& img, int x, int y, std::uint32_t colour) {
    if (img.Contains(x, y)) img.pixels[std::size_t(y) * std::size_t(img.width) + std::size_t(x)] = colour;
}

// The first pixel that differs, or "" when the two are the same.
std::string Difference(const Image& seen, const Image& predicted, int left = 0, int top = 0,
                       int right = -1, int bottom = -1) {
    if (seen.width != predicted.width || seen.height != predicted.height)
        return "size " + std::to_string(seen.width) + "x" + std::to_string(seen.height);
    if (right < 0) right = seen.width;
    if (bottom < 0) bottom = seen.height;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (seen.At(x, y) != predicted.At(x, y)) {
                std::ostringstream s;
                s << "pixel (" << x << ", " << y << ") is " << std::hex << seen.At(x, y) << ", not "
                  << predicted.At(x, y);
                return s.str();
            }
    return "";
}

// A BMP file of `bits` (1, 8 with a table of the colours used; 24 without)
// with the pixels of `img`.
std::string BmpFile(const Image& img, int bits) {
    std::vector<std::uint32_t> table;
    if (bits <= 8)
        for (std::uint32_t p : img.pixels)
            if (std::find(table.begin(), table.end(), p) == table.end()) table.push_back(p);
    const std::size_t stride = (std::size_t(img.width) * std::size_t(bits) + 31) / 32 * 4;
    const std::size_t offset = 54 + 4 * table.size();
    std::string f(offset + stride * std::size_t(img.height), '\0');
    auto put = [&f](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    f[0] = 'B';
    f[1] = 'M';
    put(2, std::uint32_t(f.size()), 4);
    put(10, std::uint32_t(offset), 4);
    put(14, 40, 4);
    put(18, std::uint32_t(img.width), 4);
    put(22, std::uint32_t(img.height), 4);
    put(26, 1, 2);
    put(28, std::uint32_t(bits), 2);
    put(46, std::uint32_t(table.size()), 4);
    for (std::size_t i = 0; i < table.size(); ++i) put(54 + 4 * i, table[i], 3);  // blue, green, red
    for (int y = 0; y < img.height; ++y) {
        const std::size_t row = offset + stride * std::size_t(img.height - 1 - y);
        for (int x = 0; x < img.width; ++x) {
            const std::uint32_t p = img.At(x, y);
            if (bits == 24) {
                put(row + 3 * std::size_t(x), p, 3);
            } else {
                const auto index = std::uint32_t(std::find(table.begin(), table.end(), p) - table.begin());
                const std::size_t bit = std::size_t(x) * std::size_t(bits);
                f[row + bit / 8] = char(f[row + bit / 8] | index << (8 - bits - int(bit % 8)));
            }
        }
    }
    return f;
}

// A picture of stripes and a diagonal, no two neighbours alike.
Image Pattern(int width, int height, const std::vector<std::uint32_t>& colours) {
    Image img = Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) Set(img, x, y, colours[std::size_t(x / 3 + y / 2 + (x == y)) % colours.size()]);
    return img;
}

// ---------------------------------------------------------------- plotter

// The plot of y = 4 sin x: the viewport (50..370, 40..280 from the bottom)
// shows -8..8 by -6..6, 20 pixels to the unit, on a client area of 400 x 300
// whose largest row is 299. Device point of a world point as the package
// maps it: v + 0.5 truncated.
int Column(float x) { return int(20.0f * x + 210.0f + 0.5f); }
int Row(float y) { return 299 - int(20.0f * y + 160.0f + 0.5f); }

Image PredictedPlot() {
    Image img = Blank(400, 300);
    for (int c = Column(-8); c <= Column(8); ++c) Set(img, c, Row(0), Grey);
    for (int r = Row(6); r <= Row(-6); ++r) Set(img, Column(0), r, Grey);
    for (int k = -8; k <= 8; ++k)
        for (int r = Row(0.2f); r <= Row(-0.2f); ++r) Set(img, Column(float(k)), r, Grey);
    for (int k = -6; k <= 6; ++k)
        for (int c = Column(-0.2f); c <= Column(0.2f); ++c) Set(img, c, Row(float(k)), Grey);
    for (int c = 50; c <= 370; ++c) {
        const float x = (float(c) - 50.0f) / 20.0f + -8.0f;
        Set(img, c, Row(4.0f * std::sin(x)), Blue);
    }
    return img;
}

TEST(Examples, PlotterDrawsTheCurveOnItsAxesAndItsTitleInTheStrokeFont) {
    testsupport::ScratchDir dir;
    const Outcome run = RunExample("plotter", "100 snapshot plot\n");
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("msgbox"), std::string::npos) << run.log;
    const Image seen = testsupport::ReadBmp("plot.bmp");
    const Image predicted = PredictedPlot();
    // The plot area (the viewport, which clips) pixel for pixel.
    EXPECT_EQ(Difference(seen, predicted, 50, 19, 371, 260), "");
    // Outside it only the title below, in black strokes.
    int title = 0;
    for (int y = 0; y < seen.height; ++y)
        for (int x = 0; x < seen.width; ++x) {
            if (x >= 50 && x <= 370 && y >= 19 && y <= 259) continue;
            const std::uint32_t p = seen.At(x, y);
            if (p == Black && y >= 260) ++title;
            else ASSERT_EQ(p, White) << "at (" << x << ", " << y << ")";
        }
    EXPECT_GT(title, 40);
}

// ---------------------------------------------------------------- paint

TEST(Examples, PaintOpensDrawsWithItsMenusAndSavesTheCanvas) {
    testsupport::ScratchDir dir;
    const Image opened = Pattern(24, 16, {Black, Red, Blue, 0x336699, 0xFFCC00});
    testsupport::WriteBytes("in.bmp", BmpFile(opened, 24));
    const Outcome run = RunExample("paint",
                               "100 answer file in.bmp\n"
                               "100 menu 101\n"      // File > Open...
                               "200 menu 202\n"      // Colour > Red
                               "200 menu 302\n"      // Tool > Box
                               "300 mousedown 100 50\n"
                               "310 mouseup 200 120\n"
                               "400 answer colour 0x00FF00\n"
                               "400 menu 204\n"      // Colour > Other...: green
                               "400 menu 301\n"      // Tool > Line
                               "500 mousedown 30 200\n"
                               "510 mouseup 300 200\n"
                               "600 answer file out.bmp\n"
                               "600 menu 102\n"      // File > Save...
                               "700 menu 103\n");    // File > Exit
    EXPECT_EQ(run.status, 0) << run.log;
    Image predicted = Blank(400, 300);
    for (int y = 0; y < opened.height; ++y)
        for (int x = 0; x < opened.width; ++x) Set(predicted, x, y, opened.At(x, y));
    for (int y = 50; y < 120; ++y)
        for (int x = 100; x < 200; ++x) Set(predicted, x, y, Red);
    for (int x = 30; x <= 300; ++x) Set(predicted, x, 200, Green);
    EXPECT_EQ(Difference(testsupport::ReadBmp("out.bmp"), predicted), "");
}

// ---------------------------------------------------------------- viewer

TEST(Examples, ViewerShowsTheFileNamedAtTheStartThenTheOneOpened) {
    testsupport::ScratchDir dir;
    // A picture of 256 colours, one of two, and one without a table.
    std::vector<std::uint32_t> many;
    for (std::uint32_t i = 0; i < 256; ++i) many.push_back(i * 0x010305u & 0xFFFFFF);
    const Image first = Pattern(120, 90, many);
    const Image second = Pattern(33, 17, {Black, White});
    const Image third = Pattern(50, 70, {Red, Green, Blue, 0x123456});
    testsupport::WriteBytes("first.bmp", BmpFile(first, 8));
    testsupport::WriteBytes("second.bmp", BmpFile(second, 1));
    testsupport::WriteBytes("third.bmp", BmpFile(third, 24));
    const Outcome run = RunExample("viewer",
                               "100 snapshot first\n"
                               "200 answer file second.bmp\n"
                               "200 menu 101\n"
                               "300 snapshot second\n"
                               "400 answer file third.bmp\n"
                               "400 menu 101\n"
                               "500 snapshot third\n",
                               "first.bmp");
    EXPECT_EQ(run.status, 0) << run.log;
    for (const auto& [name, img] : {std::pair{"first", first}, {"second", second}, {"third", third}}) {
        Image predicted = Blank(640, 480);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) Set(predicted, x, y, img.At(x, y));
        EXPECT_EQ(Difference(testsupport::ReadBmp(std::string(name) + ".bmp"), predicted), "") << name;
    }
}

}  // namespace
