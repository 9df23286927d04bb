// Tests of the world-to-device mapping, its inverse, the pixel distance,
// the rounding rule and the viewport's range checks.
#include "mapping_env.h"
#include "qrv.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using mappingtest::UseMapping;

// One row gives the viewport, the world window, the display limits, a world point and the pixel
// expected for it. The viewport's y counts upward, so the expected rows are mostly written as 447
// minus a height.
struct MapCase {
    const char* name;
    int vx1, vx2, vy1, vy2;
    float wx1, wx2, wy1, wy2;
    int maxX, maxY;
    float x, y;
    int dx, dy;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class MapToDeviceCases : public ::testing::TestWithParam<MapCase> {};

// WorldToScreen goes through the transformation and MapToDevice does not. With none in effect both
// must give the same pixel.
TEST_P(MapToDeviceCases, MapsWorldPointToDevicePixel) {
    const MapCase& c = GetParam();
    UseMapping(c.vx1, c.vx2, c.vy1, c.vy2, c.wx1, c.wx2, c.wy1, c.wy2, c.maxX, c.maxY);
    // A start value that no case expects makes an output left unwritten fail the test.
    int dx = -7, dy = -7;
    WorldToScreen(c.x, c.y, dx, dy);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
    MapToDevice(c.x, c.y, dx, dy);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
}

// In TenUnitsOnHundredPixels the scale is 100 / 10 = 10, so (5, 5) is column 50 and row 447 - 50.
// A reversed window gives a negative scale: with x from 10 to 0, world 0 lands on column 100.
// Rounding and saturation come before the subtraction from MaxY, hence 447 - INT_MAX for a huge y.
// For a huge negative y the difference itself would not fit an int, and it is held at INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Mapping, MapToDeviceCases,
    ::testing::Values(
        // One world unit per pixel, world y upward from the bottom row.
        MapCase{"StartUpRoundsToNearest", 0, 634, 0, 447, 0, 634, 0, 447, 634, 447, 10.4f, 20.6f,
                10, 447 - 21},
        MapCase{"StartUpOriginIsBottomLeft", 0, 634, 0, 447, 0, 634, 0, 447, 634, 447, 0, 0, 0,
                447},
        MapCase{"StartUpTopRowIsZero", 0, 634, 0, 447, 0, 634, 0, 447, 634, 447, 0, 447, 0, 0},
        MapCase{"GameTopLeft", 0, 639, 0, 447, 0, 639, 0, 447, 640, 447, 0, 447, 0, 0},
        MapCase{"GameBottomRight", 0, 639, 0, 447, 0, 639, 0, 447, 640, 447, 639, 0, 639, 447},
        MapCase{"TenUnitsOnHundredPixels", 0, 100, 0, 100, 0, 10, 0, 10, 634, 447, 5, 5, 50,
                447 - 50},
        MapCase{"MirroredLeftRightOrigin", 0, 100, 0, 100, 10, 0, 0, 10, 634, 447, 0, 0, 100, 447},
        MapCase{"MirroredLeftRightFar", 0, 100, 0, 100, 10, 0, 0, 10, 634, 447, 10, 10, 0,
                447 - 100},
        MapCase{"UpsideDownOrigin", 0, 100, 0, 100, 0, 10, 10, 0, 634, 447, 0, 0, 0, 447 - 100},
        MapCase{"UpsideDownTop", 0, 100, 0, 100, 0, 10, 10, 0, 634, 447, 0, 10, 0, 447},
        MapCase{"OffsetViewport", 100, 199, 50, 149, 0, 99, 0, 99, 634, 447, 0, 0, 100, 447 - 50},
        // Far outside the int range: saturated, never undefined.
        MapCase{"HugeXSaturates", 0, 634, 0, 447, 0, 634, 0, 447, 634, 447, 1e30f, 0, INT_MAX,
                447},
        MapCase{"HugeNegativeYSaturates", 0, 634, 0, 447, 0, 634, 0, 447, 634, 447, 0, -1e30f, 0,
                INT_MAX},
        MapCase{"HugeYSaturates", 0, 634, 0, 447, 0, 634, 0, 447, 634, 447, -1e30f, 1e30f,
                INT_MIN, 447 - INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

// The inverse keeps fractions: at 10 pixels per unit, column 55 is 5.5 and the row 25 above the
// bottom is 2.5.
TEST(Mapping, ScreenToWorldInvertsWithoutRounding) {
    UseMapping(0, 634, 0, 447, 0, 634, 0, 447);
    float x = 0, y = 0;
    ScreenToWorld(10, 447 - 21, x, y);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 21);

    UseMapping(0, 100, 0, 100, 0, 10, 0, 10);
    ScreenToWorld(55, 447 - 25, x, y);
    EXPECT_FLOAT_EQ(x, 5.5f);
    EXPECT_FLOAT_EQ(y, 2.5f);
}

// Only the window-to-viewport mapping is undone. A caller gets coordinates from before any
// Translate or Rotate, so the result is not the inverse of WorldToScreen while a transformation is
// active.
TEST(Mapping, ScreenToWorldIgnoresTheTransformation) {
    UseMapping(0, 634, 0, 447, 0, 634, 0, 447);
    Translate(100, 50);
    Rotate(90);
    float x = 0, y = 0;
    ScreenToWorld(20, 447 - 30, x, y);
    EXPECT_FLOAT_EQ(x, 20);
    EXPECT_FLOAT_EQ(y, 30);
}

// MaxY is changed here without rebuilding the mapping, and the row follows at once. The stored
// scales and offsets therefore must not contain MaxY, or a resized window would draw at the old
// height.
TEST(Mapping, MaxYIsReadAtEachCall) {
    UseMapping(0, 634, 0, 447, 0, 634, 0, 447);
    MaxY = 300;
    int dx, dy;
    MapToDevice(0, 0, dx, dy);
    EXPECT_EQ(dy, 300);
}

// The distance is in pixels and is truncated, not rounded. A length too large for an int is held
// at INT_MAX. In the last check the sides 3 and 4 become 30 and 40 pixels, which gives 50.
TEST(Mapping, DeviceDistance) {
    UseMapping(0, 634, 0, 447, 0, 634, 0, 447);
    EXPECT_EQ(DeviceDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(DeviceDistance(0, 0, 1, 1), 1);  // sqrt 2, truncated
    EXPECT_EQ(DeviceDistance(3, 4, 0, 0), 5);
    EXPECT_EQ(DeviceDistance(0, 0, 0, 0), 0);
    EXPECT_EQ(DeviceDistance(0, 0, 1e30f, 0), INT_MAX);
    // Measured after the window-to-viewport scale: 10 world units, 100 px.
    UseMapping(0, 100, 0, 100, 0, 10, 0, 10);
    EXPECT_EQ(DeviceDistance(0, 0, 3, 4), 50);
}

// The rule is not symmetric around zero: -1.4 + 0.5 = -0.9 truncates to 0, while -1.5 + 0.5 = -1
// stays -1. The case 0.49999997f needs a sum wider than float, because in float arithmetic adding
// 0.5 rounds up to 1. Values beyond the int range saturate and NaN gives 0, since converting them
// directly is undefined in C++.
TEST(Mapping, RoundToIntAddsHalfAndTruncatesTowardZero) {
    struct { float v; int expected; } cases[] = {
        {2.5f, 3}, {2.4f, 2}, {0.0f, 0}, {-0.4f, 0}, {-1.4f, 0}, {-1.5f, -1}, {-1.6f, -1},
        {-2.6f, -2}, {0.49999997f, 0}, {1e9f, 1000000000},
        {3e9f, INT_MAX}, {-3e9f, INT_MIN},
        {std::numeric_limits<float>::infinity(), INT_MAX},
        {-std::numeric_limits<float>::infinity(), INT_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.v), c.expected) << "v = " << c.v;
}

// The scale is viewport size over window size and the offset is the viewport start minus the
// scaled window start. For x that is 100 / 10 = 10 and 10 - (-5 * 10) = 60; for y it is 50 / 100 =
// 0.5 and 20 - 0 = 20.
TEST(Mapping, UpdateMappingUsesTheFormulas) {
    UseMapping(10, 110, 20, 70, -5, 5, 0, 100);
    EXPECT_FLOAT_EQ(ScaleX, 10.0f);
    EXPECT_FLOAT_EQ(OffsetX, 60.0f);
    EXPECT_FLOAT_EQ(ScaleY, 0.5f);
    EXPECT_FLOAT_EQ(OffsetY, 20.0f);
}

// A window without width or height would make the scale divide by zero. One empty side is enough
// to reject the whole call, so the good side of such a window is not taken over either.
TEST(Mapping, ZeroSizedWorldWindowKeepsThePreviousMapping) {
    UseMapping(0, 100, 0, 100, 0, 10, 0, 10);
    for (auto window : {std::array<float, 4>{3, 3, 0, 10}, std::array<float, 4>{0, 10, 4, 4},
                        std::array<float, 4>{1, 1, 1, 1}}) {
        SetWorldWindow(window[0], window[1], window[2], window[3]);
        EXPECT_EQ(wx2, 10);
        EXPECT_EQ(wy2, 10);
        int dx, dy;
        WorldToScreen(5, 5, dx, dy);
        EXPECT_EQ(dx, 50);
        EXPECT_EQ(dy, 447 - 50);
    }
}

// The reports hold the condition texts that SetViewport should print, in the order it checks them.
// An empty list means that nothing may be printed.
struct ViewportCheckCase {
    const char* name;
    int vx1, vx2, vy1, vy2;
    std::vector<std::string> reports;  // in order
};

void PrintTo(const ViewportCheckCase& c, std::ostream* os) { *os << c.name; }

class ViewportChecks : public ::testing::TestWithParam<ViewportCheckCase> {};

// A failed check only prints a line on standard error. The later checks still run and the viewport
// is still set, so one call can report several conditions.
TEST_P(ViewportChecks, ReportEachFailedConditionAndGoOn) {
    const ViewportCheckCase& c = GetParam();
    // The limits are set directly because two of the conditions compare the viewport with MaxX and
    // MaxY.
    MaxX = 634;
    MaxY = 447;
    ResetTransformation();
    ::testing::internal::CaptureStderr();
    SetViewport(c.vx1, c.vx2, c.vy1, c.vy2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::size_t from = 0;
    // Each search starts just behind the previous match, so a report that is present but too early
    // counts as missing.
    for (const std::string& r : c.reports) {
        const std::size_t at = err.find("Assertion failed: " + r + ", file qrvv1, line ", from);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << r << "\n" << err;
        from = at + 1;
    }
    std::size_t lines = 0;
    // Each report ends in one newline, so the count shows that no unexpected report was printed as
    // well.
    for (char ch : err) lines += ch == '\n';
    EXPECT_EQ(lines, c.reports.size()) << err;
    // The values are used unchanged.
    EXPECT_EQ(sx1, float(c.vx1));
    EXPECT_EQ(sx2, float(c.vx2));
    EXPECT_EQ(sy1, float(c.vy1));
    EXPECT_EQ(sy2, float(c.vy2));
}

// AllInOrder breaks four conditions at once. The two others hold even for these values, -2 being
// below MaxX and 900 above -3, so they must not appear in the output.
INSTANTIATE_TEST_SUITE_P(
    Mapping, ViewportChecks,
    ::testing::Values(ViewportCheckCase{"Valid", 0, 634, 0, 447, {}},
                      ViewportCheckCase{"LeftNegative", -1, 634, 0, 447, {"sx1 >= 0"}},
                      ViewportCheckCase{"EmptyWidth", 10, 10, 0, 447, {"sx2 > sx1"}},
                      ViewportCheckCase{"RightBeyondMaxX", 0, 635, 0, 447, {"sx2 <= MaxX"}},
                      ViewportCheckCase{"BottomNegative", 0, 634, -5, 447, {"sy1 >= 0"}},
                      ViewportCheckCase{"TopBeyondMaxY", 0, 634, 0, 448, {"sy2 <= MaxY"}},
                      ViewportCheckCase{"EmptyHeight", 0, 634, 9, 9, {"sy2 > sy1"}},
                      ViewportCheckCase{"AllInOrder",
                                        -1,
                                        -2,
                                        -3,
                                        900,
                                        {"sx1 >= 0", "sx2 > sx1", "sy1 >= 0", "sy2 <= MaxY"}},
                      ViewportCheckCase{"Reversed", 50, 40, 30, 20, {"sx2 > sx1", "sy2 > sy1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike an empty world window, an empty viewport is used as given. Its x scale is 0 / 634 = 0 and
// its offset is 40, so every x ends up in column 40 without any division by zero.
TEST(Mapping, EmptyViewportWidthMapsEveryXOntoItsColumn) {
    UseMapping(40, 40, 0, 447, 0, 634, 0, 447);
    for (float x : {0.0f, 100.0f, 634.0f, -20.0f}) {
        int dx, dy;
        WorldToScreen(x, 10, dx, dy);
        EXPECT_EQ(dx, 40) << x;
    }
}

}  // namespace
