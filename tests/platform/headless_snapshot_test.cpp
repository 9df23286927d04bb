// Snapshots: the client area as shown, caret included, as a 24-bit BMP.
#include "core_recorder.h"
#include "headless_env.h"
#include "objects.h"
#include "scratch_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace plat;
using coretest::MakeWindow;
using testsupport::HeadlessEnv;

namespace {

void Paint(Window* w, int x, int y, std::uint32_t rgb) { w->surface.Row(y)[x] = rgb; }

TEST(HeadlessSnapshot, HoldsTheClientAreaBottomRowFirstWithRowsPadded) {
    HeadlessEnv env("10 snapshot shot\n");
    Window* w = MakeWindow(640, 500);
    ShowWindow(w, ShowNormal);
    Paint(w, 0, 0, 0xFF0000);      // top left red
    Paint(w, 633, 447, 0x0000FF);  // bottom right blue
    Sleep(10);
    std::string bytes = testsupport::ReadBytes(env.SnapshotPath("shot"));
    const std::size_t stride = 1904;  // 634 * 3 = 1902, padded to 4
    ASSERT_EQ(bytes.size(), 54 + stride * 448);
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 634u);
    EXPECT_EQ(u32(22), 448u);  // positive: bottom-up
    EXPECT_EQ(u32(28) & 0xFFFF, 24u);
    EXPECT_EQ(u32(30), 0u);
    // The first stored row is the bottom one: blue at its right end.
    EXPECT_EQ(std::uint8_t(bytes[54 + 633 * 3]), 0xFF);      // blue byte
    EXPECT_EQ(std::uint8_t(bytes[54 + 633 * 3 + 2]), 0x00);  // red byte
    std::size_t top = 54 + stride * 447;
    EXPECT_EQ(std::uint8_t(bytes[top + 2]), 0xFF);  // red of the top-left pixel
    EXPECT_EQ(std::uint8_t(bytes[top]), 0x00);
    EXPECT_EQ(env.Events().back(), "snapshot " + env.SnapshotPath("shot"));
}

TEST(HeadlessSnapshot, AScaleSettingLeavesSnapshotsOnePixelPerPixel) {
    HeadlessEnv env("10 snapshot shot\n", {}, {{"PLAT_SCALE", "3"}});
    ASSERT_TRUE(env.Ok());
    Window* w = MakeWindow(640, 500);
    ShowWindow(w, ShowNormal);
    Paint(w, 633, 447, 0x0000FF);
    Sleep(10);
    auto shot = env.ReadSnapshot("shot");
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(shot.width, 634);
    EXPECT_EQ(shot.height, 448);
    EXPECT_EQ(shot.At(633, 447), 0x0000FFu);
}

TEST(HeadlessSnapshot, TheCaretIsDrawnInvertedOverTheWindow) {
    HeadlessEnv env("5 snapshot with\n15 snapshot without\n");
    Window* w = MakeWindow(100, 100);
    ShowWindow(w, ShowNormal);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 94; ++x) Paint(w, x, y, 0x102030);
    CreateCaret(w, 3, 5);
    SetCaretPos(90, 45);  // partly outside the client area
    ShowCaret(w);
    Sleep(10);
    HideCaret(w);
    Sleep(10);
    auto with = env.ReadSnapshot("with");
    auto without = env.ReadSnapshot("without");
    ASSERT_TRUE(with.ok);
    ASSERT_TRUE(without.ok);
    EXPECT_EQ(with.width, 94);
    EXPECT_EQ(with.height, 48);
    EXPECT_EQ(with.At(90, 45), 0xEFDFCFu);
    EXPECT_EQ(with.At(92, 47), 0xEFDFCFu);
    EXPECT_EQ(with.At(89, 45), 0x102030u);
    EXPECT_EQ(with.At(90, 44), 0x102030u);
    EXPECT_EQ(without.At(90, 45), 0x102030u);
    EXPECT_EQ(w->surface.Row(45)[90], 0x102030u);  // the window's own pixels are untouched
}

TEST(HeadlessSnapshot, AMinimisedOrMissingWindowShowsNothing) {
    HeadlessEnv env("5 snapshot none\n10 minimize\n20 snapshot small\n");
    Sleep(5);
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);
    Msg m;
    while (TheBackend().Now() < 25)
        if (PeekMessage(m, true)) DispatchMessage(m);
    EXPECT_TRUE(IsMinimized(w));
    for (const char* name : {"none", "small"}) {
        auto s = env.ReadSnapshot(name);
        EXPECT_TRUE(s.ok) << name;
        EXPECT_EQ(s.width, 0);
        EXPECT_EQ(s.height, 0);
    }
}

TEST(HeadlessSnapshot, TheDefaultFolderIsTheWorkingDirectory) {
    testsupport::ScratchDir here;
    HeadlessEnv env("1 snapshot here\n");
    unsetenv("PLAT_SNAPSHOTS");
    Settings s;
    ASSERT_TRUE(ReadSettings(s, nullptr));
    InstallBackendForTests(MakeHeadlessBackend(s, nullptr), ResourceTable{nullptr, 0}, s);
    Window* w = MakeWindow(10, 60);
    ShowWindow(w, ShowNormal);
    Sleep(1);
    EXPECT_TRUE(std::filesystem::exists(here.path() / "here.bmp"));
    EXPECT_EQ(env.Events().back(), "snapshot ./here.bmp");
}

}  // namespace
