// The rectangle's operations, edges exclusive: empty ones add nothing to a
// union and meet nothing.
#include "plat.h"

#include <gtest/gtest.h>

using plat::Point;
using plat::Rect;

namespace {
// Checks the rectangle's arithmetic against tables of worked results, comparing all four edges one
// by one. Intersection and union are tried in both orders, as neither may depend on which
// rectangle comes first.
bool Same(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

TEST(CoreRect, IntersectUnionAndMeetsByCase) {
    struct Case { Rect a, b, common, both; bool meet; };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}, false},       // touching edges
        {{0, 0, 10, 10}, {2, 2, 4, 4}, {2, 2, 4, 4}, {0, 0, 10, 10}, true},  // one inside
        {{0, 0, 10, 10}, {30, 30, 30, 40}, {}, {0, 0, 10, 10}, false},      // an empty one
        {{5, 5, 5, 5}, {-3, -3, 2, 2}, {}, {-3, -3, 2, 2}, false},
        {{-10, -10, -5, -5}, {-7, -20, 3, -6}, {-7, -10, -5, -6}, {-10, -20, 3, -5}, true},
    };
    for (const Case& c : cases) {
        // An empty result must be the all-zero rectangle. For the touching pair the plain edges
        // would give left 10 and right 10, which is empty too but would fail here. In the last
        // case the edges are max(-10, -7), max(-10, -20), min(-5, 3) and min(-5, -6), which gives
        // -7, -10, -5, -6.
        EXPECT_TRUE(Same(c.a.Intersect(c.b), c.common));
        EXPECT_TRUE(Same(c.b.Intersect(c.a), c.common));
        EXPECT_TRUE(Same(c.a.Union(c.b), c.both));
        EXPECT_TRUE(Same(c.b.Union(c.a), c.both));
        EXPECT_EQ(c.a.Meets(c.b), c.meet);
    }
}

TEST(CoreRect, ContainsOffsetAndScaled) {
    const Rect r{2, 3, 6, 8};
    EXPECT_TRUE(r.Contains(Point{2, 3}));
    EXPECT_FALSE(r.Contains(Point{6, 3}));  // the right edge is outside
    EXPECT_FALSE(r.Contains(Point{2, 8}));
    EXPECT_TRUE(r.Contains(Rect{2, 3, 6, 8}));
    EXPECT_FALSE(r.Contains(Rect{1, 3, 6, 8}));
    EXPECT_TRUE(Same(r.Offset(-2, 4), {0, 7, 4, 12}));
    EXPECT_TRUE(Same(r.Scaled(3), {6, 9, 18, 24}));
    EXPECT_EQ(r.Width(), 4);
    EXPECT_EQ(r.Height(), 5);
    EXPECT_TRUE(Rect{}.Empty());
    // Right 3 lies before left 4, and such a reversed rectangle counts as empty too.
    EXPECT_TRUE((Rect{4, 0, 3, 9}.Empty()));
}
