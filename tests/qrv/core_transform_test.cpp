// Tests of the transformation stack: composition order, exact right angles,
// push and pop, and its effect on the mapping.
#include "mapping_env.h"
#include "qrv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Scale and Translate use both numbers. Rotate uses only the first, cast to whole degrees, and its
// second is a filler.
struct Op {
    enum Kind { Rotate, Scale, Translate } kind;
    float p, q;
};

// The operations are called in list order, but the last one called acts on the point first.
struct TransformCase {
    const char* name;
    std::vector<Op> ops;
    float x, y;    // the point
    float tx, ty;  // its image, exactly
};

void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

class TransformCases : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformCases, MapsThePointExactly) {
    const TransformCase& c = GetParam();
    // The stack is global and outlives each test, so every case has to start from a reset.
    ResetTransformation();
    for (const Op& op : c.ops) {
        switch (op.kind) {
        case Op::Rotate: ::Rotate(int(op.p)); break;
        case Op::Scale: ::Scale(op.p, op.q); break;
        case Op::Translate: ::Translate(op.p, op.q); break;
        }
    }
    float x = c.x, y = c.y;
    TransformPoint(x, y);
    // Exact comparison: right angles leave no rounding residue.
    EXPECT_EQ(x, c.tx);
    EXPECT_EQ(y, c.ty);
    // The flag tells whether anything was called since the reset, not whether the matrix differs
    // from identity: Rotate 360 leaves points alone and still sets it to 1.
    EXPECT_EQ(TransformActive, c.ops.empty() ? 0 : 1);
}

// In TranslateThenRotate the point (1, 0) is first turned to (0, -1) and then moved to (100, -1).
// In RotateThenTranslate the origin is first moved to (100, 0) and then turned to (0, -100).
// ScaleThenTranslateUnit gives (1 + 10) * 2 = 22 for x and 1 * 3 = 3 for y.
INSTANTIATE_TEST_SUITE_P(
    Transform, TransformCases,
    ::testing::Values(
        TransformCase{"IdentityAfterReset", {}, 3.5f, -2, 3.5f, -2},
        TransformCase{"Rotate90TurnsXClockwise", {{Op::Rotate, 90, 0}}, 1, 0, 0, -1},
        TransformCase{"Rotate90TurnsY", {{Op::Rotate, 90, 0}}, 0, 1, 1, 0},
        TransformCase{"Rotate180", {{Op::Rotate, 180, 0}}, 1, 0, -1, 0},
        TransformCase{"Rotate270", {{Op::Rotate, 270, 0}}, 1, 0, 0, 1},
        TransformCase{"RotateMinus90", {{Op::Rotate, -90, 0}}, 1, 0, 0, 1},
        TransformCase{"Rotate360IsIdentity", {{Op::Rotate, 360, 0}}, 7, 5, 7, 5},
        TransformCase{"FourQuarterTurnsAreIdentity",
                      {{Op::Rotate, 90, 0}, {Op::Rotate, 90, 0}, {Op::Rotate, 90, 0},
                       {Op::Rotate, 90, 0}},
                      3, 4, 3, 4},
        TransformCase{"TranslateThenRotate", {{Op::Translate, 100, 0}, {Op::Rotate, 90, 0}}, 1, 0,
                      100, -1},
        TransformCase{"RotateThenTranslateTurnsTheOffset",
                      {{Op::Rotate, 90, 0}, {Op::Translate, 100, 0}}, 0, 0, 0, -100},
        TransformCase{"ScaleThenTranslateOrigin", {{Op::Scale, 2, 3}, {Op::Translate, 10, 0}}, 0,
                      0, 20, 0},
        TransformCase{"ScaleThenTranslateUnit", {{Op::Scale, 2, 3}, {Op::Translate, 10, 0}}, 1, 1,
                      22, 3},
        TransformCase{"TranslateThenScale", {{Op::Translate, 10, 0}, {Op::Scale, 2, 3}}, 1, 1, 12,
                      3},
        TransformCase{"ScaleZeroCollapses", {{Op::Scale, 0, 0}}, 5, 6, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A positive angle turns clockwise, so y becomes negative. Only right angles are exact; here the
// sine and cosine are rounded, hence the tolerance.
TEST(Transform, Rotate45IsAHalfRightAngle) {
    ResetTransformation();
    Rotate(45);
    float x = 1, y = 0;
    TransformPoint(x, y);
    EXPECT_NEAR(x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(y, -0.70710678f, 1e-6f);
}

// Two pushes with changes leave slots 1 and 2 dirty before the reset. Slot 0 must become the
// identity, while the slots above it are filled with zeros, not identities. That does no harm,
// since a push copies the current matrix into its slot before it is used.
TEST(Transform, ResetClearsEverySlot) {
    ResetTransformation();
    PushTransformation();
    Rotate(30);
    PushTransformation();
    Scale(4, 4);
    ResetTransformation();
    EXPECT_EQ(TransformTop, 0);
    EXPECT_EQ(TransformActive, 0);
    const TransformMatrix& base = TransformStack[0];
    EXPECT_EQ(base.a, 1);
    EXPECT_EQ(base.d, 1);
    EXPECT_EQ(base.b, 0);
    EXPECT_EQ(base.c, 0);
    EXPECT_EQ(base.e, 0);
    EXPECT_EQ(base.f, 0);
    for (int i = 1; i < TransformDepth; ++i) {
        const TransformMatrix& m = TransformStack[i];
        EXPECT_EQ(m.a, 0) << i;
        EXPECT_EQ(m.d, 0) << i;
        EXPECT_EQ(m.e, 0) << i;
    }
}

// A push copies the current matrix, so drawing goes on unchanged, and the rotation alters only the
// copy. The pop brings back the old matrix but does not clear the active flag, which only a reset
// does in these tests.
TEST(Transform, PopRestoresTheMatrixButStaysActive) {
    ResetTransformation();
    Translate(5, 6);
    PushTransformation();
    EXPECT_EQ(TransformTop, 1);
    float x = 1, y = 1;
    TransformPoint(x, y);  // the pushed copy is the same matrix
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 7);
    Rotate(45);
    PopTransformation();
    x = 1, y = 1;
    TransformPoint(x, y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(TransformActive, 1);
}

// The matrix is the identity again but the flag is still set, so the point takes the transformed
// path. It must reach the same pixel as without one: 20.6 rounds to 21.
TEST(Transform, PopBackToIdentityStillPassesPointsThroughIt) {
    mappingtest::UseMapping(0, 634, 0, 447, 0, 634, 0, 447);
    PushTransformation();
    Rotate(90);
    PopTransformation();
    EXPECT_EQ(TransformActive, 1);
    int dx, dy;
    WorldToScreen(10.4f, 20.6f, dx, dy);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 447 - 21);
}

// The translation is in world units and gets scaled with the point: (1 + 2) * 10 = 30 and (1 + 3)
// * 10 = 40. Applied after the mapping, it would shift by 2 and 3 pixels only.
TEST(Transform, WorldToScreenAppliesTheTransformationBeforeTheMapping) {
    mappingtest::UseMapping(0, 100, 0, 100, 0, 10, 0, 10);
    Translate(2, 3);
    int dx, dy;
    WorldToScreen(1, 1, dx, dy);
    EXPECT_EQ(dx, 30);
    EXPECT_EQ(dy, 447 - 40);
    MapToDevice(1, 1, dx, dy);  // without it
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 447 - 10);
}

// Nineteen pushes on top of the base matrix need twenty slots, so TransformDepth cannot go below
// 20.
TEST(Transform, NineteenPushesFit) {
    ResetTransformation();
    for (int i = 0; i < 19; ++i) PushTransformation();
    EXPECT_EQ(TransformTop, 19);
    for (int i = 0; i < 19; ++i) PopTransformation();
    EXPECT_EQ(TransformTop, 0);
}

}  // namespace
