// Painting: the update region, immediate updates, the paint's context
// clipped to the update rectangle, erasing, the window's own context.
#include "core_recorder.h"
#include "headless_env.h"
#include "objects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace plat;
using coretest::MakeWindow;
using coretest::Messages;
using testsupport::HeadlessEnv;

namespace {

// Checks how invalid areas of a window become paint messages and what a handler may draw while
// answering one. The fixture makes and shows a window, drains its first paint and only then
// installs a handler that logs each later paint in a shared list. The tests invalidate rectangles,
// force the paint with UpdateWindow and read that list, the window's surface or the recorded
// messages. The list and the handler are static and outlive a test, so both are reset around each
// one.
bool Same(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The paint rectangles the window got, with the context's clip at the time.
struct PaintSeen {
    Rect paint, clip;
    bool erase;
    bool inPaint;
};

// Static because the handler captures nothing and must reach the same list as the tests.
std::vector<PaintSeen>& Paints() {
    static std::vector<PaintSeen> p;
    return p;
}

void CountPaints() {
    Paints().clear();
    // Answering 0 keeps MsgPaint from the default procedure; other messages, the erase request
    // among them, still go there through nullopt.
    coretest::OnMessage() = [](Window* w, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
        if (m != MsgPaint) return std::nullopt;
        PaintInfo pi;
        Dc* dc = BeginPaint(w, pi);
        // Logged between BeginPaint and EndPaint, since inPaint is false again once the paint has
        // ended.
        Paints().push_back({pi.paint, dc->paintClip, pi.erase, dc->inPaint});
        // A handler that copies the whole client area: the clip keeps it to
        // what changed.
        FillRect(dc, GetClientRect(w), GetStockBrush(StockBrush::Black));
        EndPaint(w, pi);
        EXPECT_FALSE(dc->inPaint);
        return 0;
    };
}

class CorePaint : public ::testing::Test {
protected:
    void SetUp() override {
        w = MakeWindow();
        ShowWindow(w, ShowNormal);
        coretest::Drain();  // the first, whole paint
        CountPaints();
    }
    // Without this, later tests would still have their paints answered and logged by this handler.
    void TearDown() override { coretest::OnMessage() = nullptr; }
    HeadlessEnv env;
    Window* w = nullptr;
};

TEST_F(CorePaint, UpdateWindowSendsThePaintAtOnceWithTheUnionOfTheInvalidRectangles) {
    Rect a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(w, &a, false);
    InvalidateRect(w, &b, false);
    EXPECT_TRUE(Paints().empty());
    UpdateWindow(w);
    ASSERT_EQ(Paints().size(), 1u);
    // One bounding rectangle comes out, not two: left min(10, 30), top min(10, 5), right max(20,
    // 40), bottom max(20, 15).
    EXPECT_TRUE(Same(Paints()[0].paint, Rect{10, 5, 40, 20}));
    EXPECT_TRUE(Same(Paints()[0].clip, Rect{10, 5, 40, 20}));
    EXPECT_TRUE(Paints()[0].inPaint);
    UpdateWindow(w);  // validated: no second paint
    EXPECT_EQ(Paints().size(), 1u);
    Msg m;
    EXPECT_FALSE(PeekMessage(m, true));
}

TEST_F(CorePaint, APaintHandlerThatFillsEverythingChangesOnlyTheUpdateRectangle) {
    Rect r{100, 50, 110, 60};
    InvalidateRect(w, &r, false);
    UpdateWindow(w);
    const Bitmap& s = w->surface;
    int black = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            bool inside = x >= 100 && x < 110 && y >= 50 && y < 60;
            std::uint32_t p = s.px[std::size_t(y) * std::size_t(s.width) + std::size_t(x)];
            if (p == 0) ++black;
            if (inside) {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
        }
    // The rectangle is 10 by 10, so a total of exactly 100 black pixels shows that the fill of the
    // whole client area changed none outside it.
    EXPECT_EQ(black, 100);
}

TEST_F(CorePaint, InvalidationIsCutToTheClientArea) {
    Rect outside{700, 10, 800, 20};
    InvalidateRect(w, &outside, false);
    EXPECT_FALSE(w->hasUpdate);
    Rect partly{600, 400, 700, 500};
    InvalidateRect(w, &partly, false);
    UpdateWindow(w);
    ASSERT_EQ(Paints().size(), 1u);
    // The 640 by 500 window has a client area of 634 by 448, so right 700 and bottom 500 are cut
    // to those edges.
    EXPECT_TRUE(Same(Paints()[0].paint, Rect{600, 400, 634, 448}));
}

TEST_F(CorePaint, EraseIsAskedOfTheWindowWithThePaintsContext) {
    Messages().clear();
    InvalidateRect(w, nullptr, true);
    UpdateWindow(w);
    ASSERT_EQ(Paints().size(), 1u);
    EXPECT_FALSE(Paints()[0].erase);  // the default procedure erased with the class brush
    bool erased = false;
    for (const auto& m : Messages())
        if (m.message == MsgEraseBackground) {
            erased = true;
            EXPECT_EQ(reinterpret_cast<Dc*>(m.wparam), GetDc(w));
        }
    EXPECT_TRUE(erased);
    // Drops the first round's erase request, so that the loop below sees just the paint
    // invalidated without erasing.
    Messages().clear();
    InvalidateRect(w, nullptr, false);
    UpdateWindow(w);
    for (const auto& m : Messages()) EXPECT_NE(m.message, MsgEraseBackground);
}

TEST_F(CorePaint, AnUnhandledPaintIsValidatedByTheDefaultProcedure) {
    coretest::OnMessage() = nullptr;
    InvalidateRect(w, nullptr, false);
    // Drain runs until the queue is empty, so a paint left unvalidated would come again and again
    // instead of ending the loop.
    auto taken = coretest::Drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, MsgPaint);
    EXPECT_FALSE(w->hasUpdate);
}

TEST_F(CorePaint, TheWindowKeepsOneContext) {
    Dc* dc = GetDc(w);
    ASSERT_NE(dc, nullptr);
    ReleaseDc(w, dc);
    EXPECT_EQ(GetDc(w), dc);
    EXPECT_EQ(dc->kind, Dc::WindowDc);
    EXPECT_EQ(dc->window, w);
    EXPECT_EQ(GetDc(nullptr), nullptr);
}

}  // namespace
