// A small screen's arrangement of a client area by a layout like the game's
// (the well as the main region, the next piece and the counters as asides):
// on phones and tablets upright and on their side, the goals of each room
// (the cells' size in CSS pixels, the main region's share of the height,
// no smoothing), every region sharp, inside the room and clear of the others
// and of the controls, every control at least a finger's size; and the rooms
// where it is not used.
#include "region_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace plat;

namespace {

const Size Client{634, 448};

ScreenLayout GameLike() {
    const char text[] = "main 214 0 208 405\naside 48 14 114 142\naside 450 12 166 104\nwhile 215 200 140806\n";
    ScreenLayout l;
    std::string error;
    EXPECT_TRUE(ParseScreenLayout(text, sizeof text - 1, l, &error)) << error;
    return l;
}

bool Inside(const FitRect& r, double w, double h) {
    const double e = 1e-6;
    return r.x >= -e && r.y >= -e && r.x + r.width <= w + e && r.y + r.height <= h + e;
}
bool Meet(const FitRect& a, const FitRect& b) {
    const double e = 1e-6;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height && b.y + e < a.y + a.height;
}
// Sharp as picture_fit.h says: whole, or nearest neighbour from a whole
// factor of at least 2 at no more than it.
bool Sharp(double shown, int factor) {
    return shown == std::floor(shown) ? shown >= 1 : shown >= 1 && factor >= 2 && shown <= factor;
}

struct Case {
    double width, height, ratio;
    double cells;     // a cell of the well (20 client pixels) at least this many CSS pixels
    double share;     // the main region at least this share of the room's height
    double aside;     // the asides at least this many CSS pixels a pixel
};

TEST(RegionFit, PhonesAndTabletsUprightAndOnTheirSide) {
    const Case cases[] = {
        {390, 844, 3, 24, 0.6, 1},      // the goal upright
        {640, 360, 2, 14, 0.9, 1},      // the goal on its side
        {640, 360, 3, 14, 0.9, 0.66},
        {360, 640, 2, 18, 0.6, 1},
        {412, 915, 2.625, 24, 0.6, 0.76},
        {844, 390, 3, 18, 0.9, 1},
        {915, 412, 2.625, 18, 0.9, 0.76},
        {820, 1180, 2, 30, 0.6, 1},
        {320, 480, 2, 14, 0.5, 0.5},   // small: the asides at half a CSS pixel
        {375, 667, 2, 18, 0.6, 1},
    };
    const ScreenLayout layout = GameLike();
    for (const Case& c : cases) {
        const std::string at = std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)) + "@" +
                               std::to_string(c.ratio);
        const FitRoom room{c.width, c.height, c.ratio, true};
        const RegionFit f = FitRegions(Client, layout, room);
        ASSERT_TRUE(f.used) << at;
        EXPECT_EQ(f.portrait, c.height > c.width) << at;
        const RegionView& m = f.main;
        EXPECT_TRUE(Sharp(m.scale, f.factor)) << at << ": shown at " << m.scale << " from " << f.factor;
        EXPECT_GE(20 * m.scale / c.ratio, c.cells) << at;
        EXPECT_GE(m.shown.height / c.height, c.share) << at;
        EXPECT_NEAR(m.shown.width, m.source.Width() * m.scale / c.ratio, 1e-9) << at;
        EXPECT_NEAR(m.shown.height, m.source.Height() * m.scale / c.ratio, 1e-9) << at;
        ASSERT_EQ(f.asides.size(), 2u) << at;
        std::vector<FitRect> shown{m.shown};
        for (const RegionView& a : f.asides) {
            EXPECT_EQ(a.scale, std::floor(a.scale)) << at << ": an aside at " << a.scale;
            EXPECT_LE(a.scale, f.factor) << at;
            EXPECT_GE(a.scale / c.ratio, c.aside - 1e-9) << at;
            EXPECT_NEAR(a.shown.width, a.source.Width() * a.scale / c.ratio, 1e-9) << at;
            shown.push_back(a.shown);
        }
        for (const FitRect& r : f.controls) {
            EXPECT_GE(r.width, MinTarget) << at;
            EXPECT_GE(r.height, MinTarget) << at;
            shown.push_back(r);
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(Inside(shown[i], c.width, c.height)) << at << ": part " << i;
            for (std::size_t j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(Meet(shown[i], shown[j])) << at << ": " << i << " meets " << j;
        }
        // Upright, the asides above the main region; on its side, the next
        // piece left of it and the counters beside it.
        if (f.portrait) {
            for (const RegionView& a : f.asides) EXPECT_LE(a.shown.y + a.shown.height, m.shown.y + 1e-6) << at;
        } else {
            EXPECT_LE(f.asides[0].shown.x + f.asides[0].shown.width, m.shown.x + 1e-6) << at;
            const FitRect& counters = f.asides[1].shown;
            EXPECT_TRUE(counters.x + counters.width <= m.shown.x + 1e-6 || counters.x >= m.shown.x + m.shown.width - 1e-6)
                << at;
        }
        // The whole client area, for a title: inside the room, clear of the
        // controls, sharp wherever a device pixel a pixel fits.
        EXPECT_TRUE(Inside(f.whole.shown, c.width, c.height)) << at;
        for (const FitRect& r : f.controls) EXPECT_FALSE(Meet(f.whole.shown, r)) << at;
        EXPECT_NEAR(f.whole.shown.width, Client.cx * f.whole.scale / c.ratio, 1e-9) << at;
        EXPECT_EQ(f.wholeSmooth, f.whole.scale < 1) << at;
    }
}

TEST(RegionFit, NotUsedWithoutALayoutControlsOrRoom) {
    const ScreenLayout layout = GameLike();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(FitRegions(Client, ScreenLayout{}, {390, 844, 3, true}).used);
    EXPECT_FALSE(FitRegions(Client, layout, {390, 844, 3, false}).used);
    for (const FitRoom& room : {FitRoom{120, 200, 1, true}, FitRoom{0, 0, 1, true}, FitRoom{nan, 500, nan, true},
                                FitRoom{-5, -5, -1, true}, FitRoom{200, 150, 1, true}})
        EXPECT_FALSE(FitRegions(Client, layout, room).used) << room.width << "x" << room.height;
    // A main region outside the client area.
    ScreenLayout outside = layout;
    outside.main = {700, 0, 800, 100};
    EXPECT_FALSE(FitRegions(Client, outside, {390, 844, 3, true}).used);
}

TEST(RegionFit, WantedUprightAndWhereTheWholeWouldBeSmall) {
    struct Want { double width, height, ratio; bool controls, wanted; };
    const Want cases[] = {
        {390, 844, 3, true, true},
        {820, 1180, 2, true, true},     // a tablet upright
        {844, 390, 3, true, true},      // cells of 13 CSS pixels whole
        {640, 360, 2, true, true},
        {1180, 820, 2, true, false},    // a tablet on its side shows the whole large enough
        {1920, 1080, 1, true, false},
        {390, 844, 3, false, false},    // no touch screen
        {1300, 1000, 1, false, false},
    };
    for (const Want& c : cases) {
        const FitRoom room{c.width, c.height, c.ratio, c.controls};
        EXPECT_EQ(WantsRegions(FitPicture({634, 448}, room), room), c.wanted) << c.width << "x" << c.height;
    }
}

}  // namespace
