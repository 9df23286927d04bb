// The widgets' painter draws where its origin and clip say: a translated
// drawing lands at the moved place at every scale, a clip keeps fills, text,
// copies and smoothed shapes inside it, and Restore brings back both.
#include <gtest/gtest.h>

#include "headless_env.h"
#include "ui/painter.h"

#include <functional>

using namespace plat;
using testsupport::HeadlessEnv;

namespace {

constexpr std::uint32_t Red = 0xFF0000, White = 0xFFFFFF, Black = 0x000000;

std::uint32_t At(const ui::Painter& p, int x, int y) {
    const Bitmap& b = *p.Pixels();
    return b.px[std::size_t(y) * std::size_t(b.width) + std::size_t(x)];
}

// The device pixels that are not `background`, as their bounding box.
Rect Drawn(const ui::Painter& p, std::uint32_t background) {
    Rect box;
    const Bitmap& b = *p.Pixels();
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (At(p, x, y) != background) box = box.Union({x, y, x + 1, y + 1});
    return box;
}

bool Same(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(UiPainter, TranslatedFillsLandAtTheMovedPlaceAtEachScale) {
    HeadlessEnv env;
    for (int scale : {1, 2, 3}) {
        ui::Painter p;
        p.Resize(40, 30, scale);
        p.Fill({0, 0, 40, 30}, White);
        {
            ui::Painter::Saved keep(p);
            p.Translate(10, 5);
            p.Translate(2, 1);
            p.Fill({0, 0, 4, 3}, Red);
        }
        p.Fill({0, 0, 1, 1}, Black);  // the origin is back at the top-left
        EXPECT_EQ(At(p, 0, 0), Black) << scale;
        EXPECT_TRUE(Same(Drawn(p, White), (Rect{0, 0, 16, 9}.Scaled(scale)))) << scale;
        EXPECT_EQ(At(p, 12 * scale, 6 * scale), Red) << scale;
        EXPECT_EQ(At(p, 16 * scale - 1, 9 * scale - 1), Red) << scale;
        EXPECT_EQ(At(p, 16 * scale, 9 * scale - 1), White) << scale;
    }
}

TEST(UiPainterDeathTest, ARestoreWithoutItsSaveEndsTheProgram) {
    HeadlessEnv env;
    ui::Painter p;
    p.Resize(4, 4, 1);
    p.Save();
    p.Restore();
    EXPECT_DEATH(p.Restore(), "Restore without a Save");
}

TEST(UiPainter, AClipKeepsEveryKindOfDrawingInsideItUntilRestored) {
    HeadlessEnv env;
    const int scale = 2;
    ui::Painter source;
    source.Resize(20, 20, 1);
    source.Fill({0, 0, 20, 20}, Red);
    Bitmap red;
    red.width = red.height = 20;
    red.px.assign(400, Red);
    // Each drawing overflows the clip {10, 10, 20, 20} on every side.
    const std::function<void(ui::Painter&)> draws[] = {
        [](ui::Painter& p) { p.Fill({0, 0, 40, 40}, Red); },
        [](ui::Painter& p) { p.Shade({0, 0, 40, 40}); },
        [](ui::Painter& p) { p.Text(5, 10, "WWWWWWWWWWWW", Red); },
        [&](ui::Painter& p) { p.Put(source, 5, 5); },
        [&](ui::Painter& p) { p.Enlarge(red, {0, 0, 20, 20}, 5, 5); },
        [](ui::Painter& p) { p.Disc(15, 15, 12, Red); },
        [](ui::Painter& p) { p.Triangle(0, 0, 30, 5, 5, 30, Red); },
    };
    int kind = 0;
    for (const auto& draw : draws) {
        ui::Painter p;
        p.Resize(40, 40, scale);
        p.Fill({0, 0, 40, 40}, White);
        p.Save();
        p.Translate(5, 5);
        p.Clip({5, 5, 15, 15});
        draw(p);
        const Rect drawn = Drawn(p, White);
        EXPECT_FALSE(drawn.Empty()) << kind;
        EXPECT_TRUE((Rect{10, 10, 20, 20}.Scaled(scale).Contains(drawn))) << kind;
        p.Restore();
        p.Fill({0, 0, 1, 1}, Black);  // no clip after Restore
        EXPECT_EQ(At(p, 0, 0), Black) << kind;
        ++kind;
    }
}
