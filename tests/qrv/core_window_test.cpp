// Tests of start-up, shut-down, the size query, ClearScreen, Delay and the
// window's repaint from the back buffer, on the headless backend.
#include "qrv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "core_env.h"

namespace {

using coretest::Back;
using coretest::CoreEnv;

TEST(Window, DefaultParams) {
    QrvParams p;
    EXPECT_EQ(p.Instance, nullptr);
    EXPECT_EQ(p.Width, 640);
    EXPECT_EQ(p.Height, 480);
    EXPECT_EQ(p.Unused1, 0);
    EXPECT_EQ(p.Unused2, 0);
    EXPECT_EQ(p.BackgroundColour, 0xFFFFFFu);
    EXPECT_EQ(p.Unused3, 8);
    EXPECT_STREQ(p.Title, "QRV TEST");
    // The title is an array inside the record, so its size is the room for the text with its
    // terminator: 83 characters at most.
    EXPECT_EQ(sizeof p.Title, 84u);
    EXPECT_EQ(p.ShowState, 1);
}

// InitGraphics writes the real outer size back into the caller's record, where the height has
// grown from 480 to 500. The client area is 634 by 448, so MaxX is the full width while MaxY is
// the last row.
TEST(Window, InitGraphicsOpensTheWindowAndSetsEveryDefault) {
    // With false as the last argument the environment leaves the start-up to the test, which can
    // change the parameters first.
    CoreEnv q("", {}, false);
    q.params.BackgroundColour = 0xFF123456;  // the top byte is ignored
    ASSERT_EQ(InitGraphics(q.params), 1);
    EXPECT_TRUE(q.Logged("window \"QRV TEST\" outer=640x500 client=634x448"));
    EXPECT_EQ(q.params.Width, 640);
    EXPECT_EQ(q.params.Height, 500);
    EXPECT_EQ(MaxX, 634);
    EXPECT_EQ(MaxY, 447);
    // The back bitmap is one column and one row larger than the client area of 634 by 448.
    const plat::BitmapDims dims = plat::GetBitmapDims(BackBitmap);
    EXPECT_EQ(dims.width, 635);
    EXPECT_EQ(dims.height, 449);
    EXPECT_EQ(Back(0, 0), 0x123456u);
    EXPECT_EQ(Back(634, 447), 0x123456u);
    // Clipped to the viewport: the spare row is outside it.
    const plat::Rect clip = plat::GetClipBox(BackDc);
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.top, 0);
    EXPECT_EQ(clip.right, 635);
    EXPECT_EQ(clip.bottom, 448);

    EXPECT_EQ(DrawMode, 13);
    EXPECT_EQ(plat::GetRop2(BackDc), 13);
    EXPECT_EQ(FillStyle, 6);
    EXPECT_EQ(CurrentBrush, plat::GetStockBrush(plat::StockBrush::Null));
    EXPECT_EQ(GetColour(), 0u);
    EXPECT_EQ(plat::GetTextColour(BackDc), 0u);
    EXPECT_EQ(PenStyle, 0);
    EXPECT_EQ(PenWidth, 1);
    EXPECT_NE(CurrentPen, nullptr);
    EXPECT_EQ(CopyMode, 0xCC0020u);
    EXPECT_EQ(TransformActive, 0);
    EXPECT_EQ(TransformTop, 0);
    EXPECT_EQ(PenX, 0);
    // World (0, 447) and device (0, 0) are the same spot, the top left corner, so the two pen
    // positions agree.
    EXPECT_EQ(PenY, 447);
    EXPECT_EQ(PenDeviceX, 0);
    EXPECT_EQ(PenDeviceY, 0);
    EXPECT_GT(StrokeCellWidth, 0);
    EXPECT_GT(StrokeCellHeight, 0);
    EXPECT_GT(CaretMetrics.height, 0);
    EXPECT_GT(CaretMetrics.aveCharWidth, 0);
    EXPECT_EQ(FontNumber, 13);
    EXPECT_EQ(FontSize, 12);
    EXPECT_EQ(TextAngle, 0);
    EXPECT_NE(CurrentFont, nullptr);
}

// World y 0 is the bottom row and world y MaxY is row 0.
TEST(Window, TheStartUpMappingIsOneUnitPerPixelWithYUpward) {
    CoreEnv q;
    int dx, dy;
    WorldToScreen(0, 0, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, MaxY);
    WorldToScreen(0, float(MaxY), dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    float maxColumn, maxRow;
    int cellWidth = 0, cellHeight = 0;
    GetScreenInfo(maxColumn, maxRow, cellWidth, cellHeight);
    // The largest column is one less than MaxX, while the largest row equals MaxY, because MaxX
    // already lies one past the last client column.
    EXPECT_EQ(maxColumn, 633.0f);
    EXPECT_EQ(maxRow, 447.0f);
    plat::TextMetrics metrics;
    plat::GetTextMetrics(BackDc, metrics);
    EXPECT_EQ(cellWidth, metrics.maxCharWidth);
    EXPECT_EQ(cellHeight, metrics.height);
    // The stroke font reports its own cell.
    FontNumber = -1;
    // The cell is set by hand to known values, so the result cannot come from the metrics of the
    // window font.
    StrokeCellWidth = 8;
    StrokeCellHeight = 16;
    GetScreenInfo(maxColumn, maxRow, cellWidth, cellHeight);
    EXPECT_EQ(cellWidth, 8);
    EXPECT_EQ(cellHeight, 16);
}

// The requested height of 700 is cut to the display's 600, with nothing added on top. Callers must
// read the record again after the call, since their own numbers may have been replaced.
TEST(Window, ASizeBeyondTheDisplayIsClampedInTheCallersRecord) {
    CoreEnv q("", {{"PLAT_DISPLAY", "800x600"}}, false);
    q.params.Width = 1000;
    q.params.Height = 700;
    InitGraphics(q.params);
    EXPECT_EQ(q.params.Width, 800);
    EXPECT_EQ(q.params.Height, 600);
    EXPECT_TRUE(q.Logged("window \"QRV TEST\" outer=800x600 client=794x548"));
    EXPECT_EQ(MaxX, 794);
    EXPECT_EQ(MaxY, 547);
}

struct BadSize { int width, height; };
void PrintTo(const BadSize& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class ZeroSize : public ::testing::TestWithParam<BadSize> {};

// The exit would end the test program, so EXPECT_EXIT runs the call in a child process and the
// parent then reads the event log it left. A status of -1 is seen as 255, because only the low
// eight bits are kept.
TEST_P(ZeroSize, ShowsTheErrorBoxAndEndsWithStatusMinusOne) {
    CoreEnv q("", {}, false);
    q.params.Width = GetParam().width;
    q.params.Height = GetParam().height;
    EXPECT_EXIT(InitGraphics(q.params), ::testing::ExitedWithCode(255), "");
    const auto events = q.env.Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[1],
              "msgbox \"QRV Windows version 1\" \"Window height must be > 0 and window width must "
              "be > 0\" icon=error");
    EXPECT_EQ(events.back(), "exit 255");
    // A result of 0 from rfind with start 0 means that the entry begins with the word, so the
    // message box text, which has it further in, does not count.
    for (const auto& e : events) EXPECT_NE(e.rfind("window", 0), 0u) << "a window was made: " << e;
}

INSTANTIATE_TEST_SUITE_P(Window, ZeroSize,
                         ::testing::Values(BadSize{0, 480}, BadSize{640, 0}, BadSize{-5, 100},
                                           BadSize{0, 0}));

// The backslashes belong to the log's quoting only; the window itself carries the title with plain
// quotes.
TEST(Window, TheTitleNamesTheWindow) {
    CoreEnv q("", {}, false);
    std::strcpy(q.params.Title, "My \"own\" title");
    InitGraphics(q.params);
    EXPECT_TRUE(q.Logged("window \"My \\\"own\\\" title\" outer=640x500 client=634x448"));
    EXPECT_STREQ(plat::GetWindowTitle(MainWindow), "My \"own\" title");
}

TEST(Window, ClearScreenPaintsWhiteAndLeavesTheBottomRow) {
    CoreEnv q("50 snapshot cleared\n");
    // The window is already open here. ClearScreen paints white whatever colour this field holds.
    q.params.BackgroundColour = 0x0000FF;
    SetColour(0x00FF00);
    SetFillStyle(7);
    // Everything green (world -2 is device row MaxY + 1: -1.5 rounds to -1).
    FillRectangle(0, float(MaxY), float(MaxX + 1), -2);
    // The pen is moved away from its start position so that the checks below can show that
    // ClearScreen leaves it alone.
    MovePen(100, 100);
    ClearScreen();
    EXPECT_EQ(Back(0, 0), 0xFFFFFFu);
    // The clearing stops before column MaxX and row MaxY, so this is the last pixel that it
    // reaches.
    EXPECT_EQ(Back(MaxX - 1, MaxY - 1), 0xFFFFFFu);
    EXPECT_EQ(Back(300, MaxY), 0x00FF00u);  // row MaxY as it was
    EXPECT_EQ(Back(MaxX, 10), 0x00FF00u);   // and the spare column
    EXPECT_EQ(PenDeviceX, 100);
    EXPECT_EQ(PenDeviceY, MaxY - 100);
    // Only invalidated: the next paint shows it.
    coretest::PumpUntil(60);
    const auto shot = q.env.ReadSnapshot("cleared");
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(shot.At(10, 10), 0xFFFFFFu);
    EXPECT_EQ(shot.At(10, MaxY), 0x00FF00u);
}

// A few ticks are allowed for the calls themselves.
TEST(Window, DelayOfZeroReturnsAtOnce) {
    CoreEnv q;
    const std::uint32_t before = plat::GetTickCount();
    Delay(0);
    EXPECT_LE(plat::GetTickCount() - before, 3u);
}

// The counter starts 96 ticks before 2^32, so it wraps during the delay and ends near 404. The
// elapsed time must be taken as an unsigned difference: an end time of start + 500 would wrap to a
// small number and look long past.
TEST(Window, DelayWaitsItsTimeAcrossTheTickWrapAround) {
    CoreEnv q("", {{"PLAT_TICK0", "4294967200"}});
    const std::uint32_t before = plat::GetTickCount();
    ASSERT_GT(before, 4294967000u);
    Delay(500);
    const std::uint32_t after = plat::GetTickCount();
    EXPECT_LT(after, before);  // wrapped
    EXPECT_GE(std::uint32_t(after - before), 500u);
    EXPECT_LE(std::uint32_t(after - before), 505u);
}

// The key arrives at tick 10, in the middle of the delay, and must not reach the ring until
// something polls for messages.
TEST(Window, DelayProcessesNoMessages) {
    CoreEnv q("10 key a\n");
    Delay(100);
    EXPECT_EQ(KeyReadIndex, KeyWriteIndex);  // the key still waits in the queue
    EXPECT_EQ(coretest::PollUntilEvent(), EventKey);
}

// CloseGraphics does not close the window itself but keeps running until the quit message comes,
// here after tick 100. Only then are the drawing objects released and their globals set to null,
// so nothing may be drawn afterwards.
TEST(Window, CloseGraphicsReturnsAtTheQuitMessageAndReleasesEverything) {
    CoreEnv q("100 close\n");
    SetFillStyle(8);
    CloseGraphics();
    EXPECT_GE(plat::GetTickCount(), 100u);
    EXPECT_EQ(BackDc, nullptr);
    EXPECT_EQ(ScreenDc, nullptr);
    EXPECT_EQ(CurrentPen, nullptr);
    EXPECT_EQ(CurrentBrush, nullptr);
    EXPECT_EQ(PatternBitmap, nullptr);
    EXPECT_EQ(CurrentFont, nullptr);
}

TEST(Window, CloseGraphicsKeepsAnsweringMenuCommands) {
    // The variable is static so that a lambda without captures can reach it.
    static int commands = 0;
    CoreEnv q("10 menu 40005\n20 menu 40001\n30 close\n");
    SetMenuCommandHandler([](int command) { commands += command; });
    CloseGraphics();
    // The sum 40005 + 40001 shows that both commands arrived while CloseGraphics was waiting.
    EXPECT_EQ(commands, 80006);
    // The handler outlives this test unless it is removed.
    SetMenuCommandHandler(nullptr);
}

TEST(Window, StartUpDiscardsEarlyInputWithoutWaitingForMore) {
    // Shift stores nothing: start-up must not wait for the next key.
    CoreEnv q("0 key shift\n300 key b\n");
    // A tick below 300 proves that start-up returned before the second key was due. GetKey below
    // then has to wait for it.
    EXPECT_LT(plat::GetTickCount(), 300u);
    EXPECT_EQ(KeyReadIndex, KeyWriteIndex);
    EXPECT_EQ(GetKey(0), 'b');
}

// The rectangle is drawn while the window is minimised and must show up after the restore. A size
// of zero taken over from the minimise message would spoil the mapping of y, which depends on
// MaxY.
TEST(Window, MinimisingKeepsTheSizeSoDrawingIsNotLost) {
    CoreEnv q("10 minimize\n100 restore\n200 snapshot restored\n");
    coretest::PumpUntil(50);
    ASSERT_TRUE(plat::IsMinimized(MainWindow));
    EXPECT_EQ(MaxX, 634);
    EXPECT_EQ(MaxY, 447);
    SetColour(0x0000FF);
    SetFillStyle(7);
    FillRectangle(10, 20, 30, 5);
    coretest::PumpUntil(210);
    EXPECT_FALSE(plat::IsMinimized(MainWindow));
    EXPECT_EQ(MaxX, 634);
    EXPECT_EQ(MaxY, 447);
    const auto shot = q.env.ReadSnapshot("restored");
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(shot.At(10, MaxY - 20), 0xFF0000u);  // 0x00RRGGBB: red
    // The right and bottom edges are not painted: x runs from 10 to 29 and the last row is MaxY -
    // 6, so column 30 is still white.
    EXPECT_EQ(shot.At(29, MaxY - 6), 0xFF0000u);
    EXPECT_EQ(shot.At(30, MaxY - 6), 0xFFFFFFu);
}

// The copy mode is applied when the back buffer is copied to the window, so changing it alters the
// picture without any new drawing. The inverted copy turns red into 0x00FFFF and white into black.
TEST(Window, PaintCopiesTheBackBufferWithTheCopyMode) {
    CoreEnv q("10 snapshot plain\n20 snapshot inverted\n");
    SetColour(0x0000FF);
    SetFillStyle(7);
    FillRectangle(0, 447, 100, 347);  // device (0, 0) to (100, 100): red
    coretest::PumpUntil(15);
    SetCopyMode(plat::RopNotSrcCopy);
    // Changing the copy mode is followed by an explicit invalidation, so that a paint message
    // comes before the second snapshot at tick 20.
    plat::InvalidateRect(MainWindow, nullptr, false);
    coretest::PumpUntil(25);
    const auto plain = q.env.ReadSnapshot("plain");
    const auto inverted = q.env.ReadSnapshot("inverted");
    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(inverted.ok);
    EXPECT_EQ(plain.At(50, 50), 0xFF0000u);
    EXPECT_EQ(plain.At(200, 200), 0xFFFFFFu);
    EXPECT_EQ(inverted.At(50, 50), 0x00FFFFu);
    EXPECT_EQ(inverted.At(200, 200), 0x000000u);
}

}  // namespace
