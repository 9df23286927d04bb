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
// program's name, settings (VAR=value ...) go before it.
Outcome RunExample(const std::string& name, const std::string& script, const std::string& args = "",
                   const std::string& settings = "") {
    testsupport::WriteBytes("script.txt", script);
    std::string command = Setting("EXAMPLES_RUN");
    const auto at = command.find("NAME");
    if (at != std::string::npos) command.replace(at, 4, name);
    const std::string line = "PLAT_BACKEND=headless PLAT_SCRIPT=script.txt PLAT_LOG=log.txt " + settings + " " + command + " " +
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

// ---------------------------------------------------------------- bounce

// The box is the viewport of columns 20..379 and rows 20..279 of a client
// area of 400 x 300 (largest row 299), its world window 0..359 by 0..259:
// world (x, y) is device (20 + x, 279 - y). The ball, of radius 12, covers
// the columns and rows centre - 12 to centre + 11; it starts at world
// (60, 200) and moves (3, -2) every step.
constexpr std::uint32_t BallRed = 0xDC0000;
constexpr int BallRadius = 12;

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

Point BoxToDevice(int x, int y) { return {20 + x, 279 - y}; }

// Where the ball's centre can be, in device pixels, within `steps` steps of
// world (x, y) moving (dx, dy) a step, bouncing off the walls as it does.
std::vector<Point> Reachable(int x, int y, int dx, int dy, int steps) {
    std::vector<Point> out;
    for (int n = 0; n <= steps; ++n) {
        out.push_back(BoxToDevice(x, y));
        x += dx;
        y += dy;
        if (x < BallRadius) x = 2 * BallRadius - x, dx = -dx;
        if (x > 359 - BallRadius) x = 2 * (359 - BallRadius) - x, dx = -dx;
        if (y < BallRadius) y = 2 * BallRadius - y, dy = -dy;
        if (y > 259 - BallRadius) y = 2 * (259 - BallRadius) - y, dy = -dy;
    }
    return out;
}

bool Contains(const std::vector<Point>& points, Point p) {
    return std::find(points.begin(), points.end(), p) != points.end();
}

// The client area without the ball: white, and the grey frame one pixel
// outside the box.
Image BoxFrame() {
    Image img = Blank(400, 300);
    for (int c = 19; c <= 380; ++c) Set(img, c, 19, Grey), Set(img, c, 280, Grey);
    for (int r = 19; r <= 280; ++r) Set(img, 19, r, Grey), Set(img, 380, r, Grey);
    return img;
}

// The ball's centre in a snapshot: from the box around its red pixels,
// which must be as wide and as high as the ball.
Point BallCentre(const Image& img) {
    int left = img.width, top = img.height, right = -1, bottom = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.At(x, y) == BallRed)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    EXPECT_EQ(right - left, 2 * BallRadius - 1) << "the ball's width";
    EXPECT_EQ(bottom - top, 2 * BallRadius - 1) << "the ball's height";
    return {left + BallRadius, top + BallRadius};
}

// The frame with `ball` (its red pixels, as offsets from its centre) drawn
// at `centre`: a snapshot with no trail of the ball, nothing else drawn.
Image WithBall(const std::vector<Point>& ball, Point centre) {
    Image img = BoxFrame();
    for (const Point& p : ball) Set(img, centre.x + p.x, centre.y + p.y, BallRed);
    return img;
}

TEST(Examples, BounceMovesByTheClockFollowsTheHeldButtonPausesAndEndsAtEscape) {
    testsupport::ScratchDir dir;
    const Outcome run = RunExample("bounce",
                                   "100 snapshot start\n"
                                   "1000 snapshot moving1\n"
                                   "1100 key shift\n"       // a key that stores nothing
                                   "1300 snapshot moving2\n"
                                   "1500 mousedown 100 80\n"  // the ball to the mouse, held
                                   "1600 snapshot held\n"
                                   "1700 move 200 150\n"      // carried
                                   "1800 snapshot carried\n"
                                   "1900 mouseup 200 150\n"   // let go
                                   "2000 key space\n"         // stopped
                                   "2100 snapshot paused1\n"
                                   "2400 snapshot paused2\n"
                                   "2500 key space\n"         // going again
                                   "2700 snapshot resumed\n"
                                   "3000 key escape\n",
                                   "", "PLAT_TIMEOUT_MS=60000");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("timeout"), std::string::npos) << run.log;

    // Held at the mouse's client pixel (100, 80): world (80, 199). The
    // ball drawn there is a disc, symmetric both ways and about its
    // diagonal, and its pixels are the ball of every other snapshot.
    const Image held = testsupport::ReadBmp("held.bmp");
    ASSERT_EQ(BallCentre(held), (Point{100, 80}));
    std::vector<Point> ball;
    for (int y = 80 - BallRadius; y < 80 + BallRadius; ++y)
        for (int x = 100 - BallRadius; x < 100 + BallRadius; ++x)
            if (held.At(x, y) == BallRed) ball.push_back({x - 100, y - 80});
    EXPECT_GT(ball.size(), 400u);
    EXPECT_LT(ball.size(), 24u * 24u - 60u);  // not a square
    for (const Point& p : ball) {
        EXPECT_TRUE(Contains(ball, {-1 - p.x, p.y})) << p.x << ", " << p.y;
        EXPECT_TRUE(Contains(ball, {p.x, -1 - p.y})) << p.x << ", " << p.y;
        EXPECT_TRUE(Contains(ball, {p.y, p.x})) << p.x << ", " << p.y;
    }

    std::vector<Point> fromRelease;  // the ball went on from world (180, 129), either way
    for (int dx : {-3, 3})
        for (int dy : {-2, 2})
            for (const Point& p : Reachable(180, 129, dx, dy, 100)) fromRelease.push_back(p);
    const std::vector<Point> fromStart = Reachable(60, 200, 3, -2, 200);
    struct Seen {
        const char* name;
        const std::vector<Point>* where;  // null: exactly at `at`
        Point at;
    };
    const Seen seen[] = {
        {"start", &fromStart, {}},       {"moving1", &fromStart, {}},   {"moving2", &fromStart, {}},
        {"held", nullptr, {100, 80}},    {"carried", nullptr, {200, 150}},
        {"paused1", &fromRelease, {}},   {"paused2", &fromRelease, {}}, {"resumed", &fromRelease, {}},
    };
    std::vector<Point> centres;
    for (const Seen& s : seen) {
        const Image img = testsupport::ReadBmp(std::string(s.name) + ".bmp");
        const Point c = BallCentre(img);
        if (s.where) EXPECT_TRUE(Contains(*s.where, c)) << s.name << " at " << c.x << ", " << c.y;
        else EXPECT_EQ(c, s.at) << s.name;
        EXPECT_EQ(Difference(img, WithBall(ball, c)), "") << s.name;
        centres.push_back(c);
    }
    // It moves by the clock (also across the Shift key, which a loop that
    // waited for a key would stop at), stands still while paused, and goes
    // on after.
    EXPECT_NE(centres[0], centres[1]);
    EXPECT_NE(centres[1], centres[2]);
    EXPECT_NE(centres[4], centres[5]);
    EXPECT_EQ(centres[5], centres[6]);
    EXPECT_NE(centres[6], centres[7]);
}

// A program that polls never waits for a message, so a headless run does
// not end by itself: the script ends it, by the program's own quit keys or
// by closing the window.
TEST(Examples, BounceEndsWithStatus0ByEachWayOut) {
    for (const char* ending : {"key escape", "key q", "key shift+q", "close"}) {
        testsupport::ScratchDir dir;
        const Outcome run = RunExample("bounce", std::string("500 ") + ending + "\n", "", "PLAT_TIMEOUT_MS=60000");
        EXPECT_EQ(run.status, 0) << ending << "\n" << run.log;
        std::istringstream lines(run.log);
        std::string line, last;
        while (std::getline(lines, line))
            if (!line.empty()) last = line;
        long long at = -1;
        std::istringstream(last) >> at;
        EXPECT_EQ(last.substr(last.find(' ') + 1), "exit 0") << ending << "\n" << run.log;
        EXPECT_GE(at, 500) << ending;
        EXPECT_LT(at, 1000) << ending;
    }
}

}  // namespace
