// The picture's factor and place in rooms of phones, tablets and desktops,
// with and without on-screen controls: the factor rule, the cap, the
// controls never over the picture, and rooms of no size.
#include "picture_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plat;

namespace {

const Size Window{634, 468};  // client area and menu bar

bool Inside(const FitRect& r, double w, double h) {
    const double e = 1e-6;
    return r.x >= -e && r.y >= -e && r.x + r.width <= w + e && r.y + r.height <= h + e;
}
bool Meet(const FitRect& a, const FitRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct Case {
    double width, height, ratio;
    bool controls;
    int factor;
    double shown;  // 0: not checked beyond the rule
    bool smooth;
};

TEST(PictureFit, TheFactorRuleInRoomsOfEveryKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {1300, 1000, 1, false, 2, 2, false},        // a desktop window: whole factor 2
        {1268, 936, 1, false, 2, 2, false},         // exactly twice
        {1920, 1080, 1, false, 3, 1080.0 / 468, false},  // 2 fills 87%: nearest neighbour
        {1400, 1000, 1, false, 2, 2, false},        // 2 fills 94% of 2.13
        {412, 915, 2.625, true, 2, 412 * 2.625 / 634, false},  // a phone upright: the width
        {915, 412, 2.625, true, 2, 0, false},       // on its side, controls beside
        {768, 1024, 2, true, 3, 0, false},          // a tablet upright
        {768, 1024, 2, false, 3, 768 * 2.0 / 634, false},
        {2560, 1440, 3, false, 9, 9, false},        // a large screen: 9 fills 97% of 9.23
        {3840, 2160, 2, false, 9, 9, false},
        {12000, 9000, 1, false, 16, 16, false},     // beyond the cap
        {10144, 7488, 1, false, 16, 16, false},     // exactly the cap
        {634, 468, 1, false, 1, 1, false},          // exactly once
        {700, 500, 1, false, 1, 1, false},          // 1 fills 94% of 1.07
        {900, 700, 1, false, 2, 900.0 / 634, false},  // 1 fills 70%: drawn at 2, shown at 1.42
        {360, 640, 1, true, 1, 360.0 / 634, true},  // too small to be whole and sharp
        {412, 915, 1, false, 1, 412.0 / 634, true},
        {0, 0, 1, true, 1, 0, true},                // no room at all
        {nan, 500, nan, true, 1, 0, true},
        {-5, -5, -1, false, 1, 0, true},
        {1e9, 1e9, 1e9, true, 16, 16, false},
    };
    for (const Case& c : cases) {
        PictureFit f = FitPicture(Window, {c.width, c.height, c.ratio, c.controls});
        std::string at = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.ratio);
        EXPECT_EQ(f.factor, c.factor) << at;
        EXPECT_EQ(f.smooth, c.smooth) << at;
        if (c.shown > 0) {
            EXPECT_NEAR(f.shown, c.shown, 1e-9) << at;
        }
        EXPECT_LE(f.shown, PictureFitCap) << at;
        EXPECT_LE(f.factor, PictureFitCap) << at;
        if (!f.smooth) {
            // Sharp: whole factors exactly, or at least 2 drawn pixels a pixel
            // shown at no more than that.
            EXPECT_TRUE(f.shown == f.factor || (f.factor >= 2 && f.shown <= f.factor && f.shown >= 1)) << at;
        }
        if (!(c.width > 0) || !(c.height > 0) || !(c.ratio > 0)) continue;
        EXPECT_TRUE(Inside(f.picture, c.width, c.height)) << at;
        EXPECT_NEAR(f.picture.width, Window.cx * f.shown / c.ratio, 1e-9) << at;
        if (!c.controls) continue;
        for (const FitRect& g : f.groups) {
            EXPECT_TRUE(Inside(g, c.width, c.height)) << at;
            EXPECT_FALSE(Meet(g, f.picture)) << at;
            EXPECT_GE(f.button, c.width < 300 ? 0 : MinButton) << at;
        }
        EXPECT_FALSE(Meet(f.groups[0], f.groups[1])) << at;
    }
}

TEST(PictureFit, ControlsGoBelowUprightAndBesideOnItsSide) {
    PictureFit up = FitPicture(Window, {412, 915, 2.625, true});
    EXPECT_TRUE(up.portrait);
    for (const FitRect& g : up.groups) EXPECT_GE(g.y, up.picture.y + up.picture.height);
    PictureFit side = FitPicture(Window, {915, 412, 2.625, true});
    EXPECT_FALSE(side.portrait);
    EXPECT_LE(side.groups[0].x + side.groups[0].width, side.picture.x);
    EXPECT_GE(side.groups[1].x, side.picture.x + side.picture.width);
    // Without controls the picture has the whole room, and no groups.
    PictureFit bare = FitPicture(Window, {915, 412, 2.625, false});
    EXPECT_GT(bare.shown, side.shown);
    EXPECT_EQ(bare.groups[0].width, 0);
}

TEST(PictureFit, TheCappedPictureIsCentredOnDevicePixels) {
    for (const FitRoom& room : {FitRoom{2560, 1440, 3, false}, FitRoom{12000, 9001, 1.5, false}}) {
        PictureFit f = FitPicture(Window, room);
        EXPECT_NEAR(f.picture.x + f.picture.width / 2, room.width / 2, 1 / room.ratio);
        EXPECT_NEAR(f.picture.y + f.picture.height / 2, room.height / 2, 1 / room.ratio);
        for (double v : {f.picture.x * room.ratio, f.picture.y * room.ratio}) EXPECT_NEAR(v, std::round(v), 1e-9);
    }
    EXPECT_EQ(FitPicture(Window, {12000, 9001, 1.5, false}).factor, PictureFitCap);
}

}  // namespace
