// Windows: the client area, creation, showing, minimising, restoring,
// closing, destruction and the default window procedure.
#include "core_recorder.h"
#include "forwarding_backend.h"
#include "headless_env.h"
#include "objects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace plat;
using coretest::MakeWindow;
using coretest::Messages;
using coretest::MessageNumbers;
using testsupport::HeadlessEnv;
using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

TEST(CoreWindow, TheClientAreaIsTheOuterSizeLessTheFrame) {
    HeadlessEnv env;
    Window* w = MakeWindow(640, 500, "Brixelfall");
    ASSERT_NE(w, nullptr);
    Rect r = GetClientRect(w);
    EXPECT_EQ(r.right - r.left, 634);
    EXPECT_EQ(r.bottom - r.top, 448);
    EXPECT_THAT(env.Events(), Contains("window \"Brixelfall\" outer=640x500 client=634x448"));
    Window* tiny = MakeWindow(4, 40, "tiny");
    EXPECT_EQ(GetClientRect(tiny).right, 0);
    EXPECT_EQ(GetClientRect(tiny).bottom, 0);
    Window* huge = MakeWindow(1 << 30, -5, "huge");  // bounded, never a failed allocation
    EXPECT_EQ(GetClientRect(huge).right, 16384 - 6);
    EXPECT_EQ(GetClientRect(huge).bottom, 0);
}

TEST(CoreWindow, CreationSendsTheCreateMessageBeforeItReturns) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().front().message, MsgCreate);
    EXPECT_EQ(Messages().front().window, w);
    EXPECT_STREQ(GetWindowTitle(w), "Test");
    EXPECT_EQ(GetWindowInstance(w), MainInstance());
    EXPECT_EQ(CreateWindow("NoSuchClass", "x", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr), nullptr);
}

TEST(CoreWindow, ACreateHandlerThatRefusesLeavesNoWindow) {
    HeadlessEnv env;
    coretest::OnMessage() = [](Window*, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
        if (m == MsgCreate) return -1;
        return std::nullopt;
    };
    EXPECT_EQ(MakeWindow(), nullptr);
    coretest::OnMessage() = nullptr;
    EXPECT_EQ(MainWindowOf(), nullptr);
}

TEST(CoreWindow, ShowingMinimisingAndRestoringSendTheirSizes) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    Messages().clear();
    ShowWindow(w, ShowNormal);
    ShowWindow(w, ShowNormal);  // already shown: nothing
    ShowWindow(w, ShowMinimize);
    EXPECT_TRUE(IsMinimized(w));
    EXPECT_EQ(GetClientRect(w).right, 0);
    EXPECT_EQ(GetClientRect(w).bottom, 0);
    ShowWindow(w, ShowRestore);
    EXPECT_FALSE(IsMinimized(w));
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> sizes;
    for (const auto& m : Messages())
        if (m.message == MsgSize) sizes.emplace_back(m.wparam, m.lparam);
    EXPECT_THAT(sizes, ElementsAre(std::pair{SizeRestored, PackPoint(634, 448)},
                                   std::pair{SizeMinimized, PackPoint(0, 0)},
                                   std::pair{SizeRestored, PackPoint(634, 448)}));
    EXPECT_EQ(LowWord(std::uintptr_t(sizes[0].second)), 634);
    EXPECT_EQ(HighWord(std::uintptr_t(sizes[0].second)), 448);
    std::vector<std::string> logged;
    for (const auto& e : env.Events())
        if (e.rfind("size ", 0) == 0) logged.push_back(e);
    EXPECT_THAT(logged, ElementsAre("size 634x448", "size 0x0", "size 634x448"));
}

TEST(CoreWindow, AMinimisedWindowIsNotPaintedAndARestoredOneIsRepaintedWhole) {
    HeadlessEnv env("100 minimize\n200 restore\n300 close\n");
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);
    Msg m;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> paints;  // time, message
    coretest::OnMessage() = [&](Window* win, std::uint32_t msg, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
        if (msg == MsgPaint) {
            PaintInfo pi;
            BeginPaint(win, pi);
            EXPECT_EQ(pi.paint.right, 634);
            EXPECT_EQ(pi.paint.bottom, 448);
            EndPaint(win, pi);
            paints.emplace_back(TheBackend().Now(), msg);
            return 0;
        }
        return std::nullopt;
    };
    while (GetMessage(m) > 0) {
        if (m.message == MsgUser) InvalidateRect(w, nullptr, false);
        TranslateMessage(m);
        DispatchMessage(m);
        if (TheBackend().Now() >= 100 && TheBackend().Now() < 200 && IsMinimized(w)) {
            InvalidateRect(w, nullptr, true);  // nothing to invalidate while minimised
            EXPECT_FALSE(w->hasUpdate);
        }
    }
    coretest::OnMessage() = nullptr;
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].first, 0u);
    EXPECT_EQ(paints[1].first, 200u);
}

TEST(CoreWindow, ClosingDestroysTheWindowAndTheQuitFollows) {
    HeadlessEnv env("100 close\n");
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);
    Msg m;
    while (GetMessage(m) > 0) {
        TranslateMessage(m);
        DispatchMessage(m);
    }
    EXPECT_EQ(TheBackend().Now(), 100u);
    EXPECT_FALSE(IsWindow(w));
    auto n = MessageNumbers();
    auto close = std::find(n.begin(), n.end(), MsgClose);
    ASSERT_NE(close, n.end());
    EXPECT_NE(std::find(close, n.end(), MsgDestroy), n.end());
    EXPECT_THAT(env.Events(), ::testing::Not(Contains("idle-close")));
}

TEST(CoreWindow, DestroyingSendsTheDestroyMessageOnceAndEndsTheWindow) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    int destroys = 0;
    coretest::OnMessage() = [&](Window* win, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
        if (m == MsgDestroy) {
            ++destroys;
            EXPECT_FALSE(DestroyWindow(win));  // already on its way
        }
        return std::nullopt;
    };
    CreateCaret(w, 2, 10);
    EXPECT_TRUE(DestroyWindow(w));
    coretest::OnMessage() = nullptr;
    EXPECT_EQ(destroys, 1);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_FALSE(Caret().exists);
    EXPECT_FALSE(ShowWindow(w, ShowNormal));
    EXPECT_EQ(MainWindowOf(), nullptr);
}

TEST(CoreWindow, TheDefaultProcedurePutsTheClassCursorBackWhenTheMouseMoves) {
    HeadlessEnv env("100 move 10 20\n");
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);
    SetCursor(LoadStandardCursor(CursorShape::Wait));
    SetCursor(LoadStandardCursor(CursorShape::Wait));  // no change: no line
    Msg m;
    while (GetMessage(m) > 0 && m.message != MsgMouseMove) DispatchMessage(m);
    EXPECT_EQ(LowWord(std::uintptr_t(m.lparam)), 10);
    EXPECT_EQ(HighWord(std::uintptr_t(m.lparam)), 20);
    std::vector<std::string> cursors;
    for (const auto& e : env.Events())
        if (e.rfind("cursor", 0) == 0) cursors.push_back(e);
    EXPECT_THAT(cursors, ElementsAre("cursor wait", "cursor arrow"));
    EXPECT_THAT(MessageNumbers(), Contains(MsgSetCursor));
}

TEST(CoreWindow, EveryStandardCursorHasItsName) {
    HeadlessEnv env;
    const std::pair<CursorShape, const char*> shapes[] = {
        {CursorShape::Cross, "cross"},       {CursorShape::IBeam, "ibeam"},
        {CursorShape::Icon, "icon"},         {CursorShape::Size, "size"},
        {CursorShape::SizeNESW, "sizenesw"}, {CursorShape::SizeNS, "sizens"},
        {CursorShape::SizeNWSE, "sizenwse"}, {CursorShape::SizeWE, "sizewe"},
        {CursorShape::UpArrow, "uparrow"},   {CursorShape::Wait, "wait"},
        {CursorShape::Arrow, "arrow"},
    };
    Cursor* previous = LoadStandardCursor(CursorShape::Arrow);
    for (const auto& [shape, name] : shapes) {
        EXPECT_EQ(SetCursor(LoadStandardCursor(shape)), previous);
        previous = LoadStandardCursor(shape);
        EXPECT_EQ(env.Events().back(), std::string("cursor ") + name);
    }
}

// A desktop whose menu tracking always chooses one command, on the headless
// backend.
class ChoosingBackend : public testsupport::ForwardingBackend {
public:
    int tracked = 0;
    std::uintptr_t how = 99;
    Desktop& GetDesktop() override { return desktop_; }

private:
    struct Choosing : testsupport::ForwardingDesktop {
        Choosing(ChoosingBackend& b) : ForwardingDesktop(b.Inner().GetDesktop()), b(b) {}
        int TrackMenu(Window*, std::uintptr_t h) override {
            ++b.tracked;
            b.how = h;
            return 40007;
        }
        ChoosingBackend& b;
    } desktop_{*this};
};

TEST(CoreWindow, AMenuBarChoicePostsItsCommand) {
    HeadlessEnv env;
    ChoosingBackend* backend = testsupport::ForwardingBackend::Install<ChoosingBackend>();
    Window* w = MakeWindow();
    EXPECT_EQ(DefWindowProc(w, MsgMenuBar, 2, 0), 0);
    EXPECT_EQ(backend->tracked, 1);
    EXPECT_EQ(backend->how, 2u);
    Msg m;
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.message, MsgCommand);
    EXPECT_EQ(LowWord(m.wparam), 40007);
    EXPECT_EQ(m.window, w);
}

TEST(CoreWindow, TheCaretIsLoggedWhenShownMovedAndHidden) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    ASSERT_TRUE(CreateCaret(w, 8, 16));
    SetCaretPos(10, 20);  // hidden: no line
    ShowCaret(w);
    ShowCaret(w);  // already shown
    SetCaretPos(18, 20);
    HideCaret(w);
    ShowCaret(w);
    DestroyCaret();
    EXPECT_FALSE(SetCaretPos(1, 1));
    std::vector<std::string> lines;
    for (const auto& e : env.Events())
        if (e.rfind("caret", 0) == 0) lines.push_back(e);
    EXPECT_THAT(lines, ElementsAre("caret 10 20 8 16", "caret 18 20 8 16", "caret off", "caret 18 20 8 16",
                                   "caret off"));
}

}  // namespace
