// Tests of the input operations on the headless backend: keys through
// PollEvent and GetKey, echo, ReadLine, mouse waits, the cursor, menu
// commands and the quit message in every pump.
#include "qrv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core_env.h"

namespace {

using coretest::CoreEnv;
using coretest::PollUntilEvent;

// Plays scripted keys, mouse actions and menu commands into the package and checks what its input
// calls return, where they leave the pen and when they end. Each script line starts with a time on
// the virtual clock, and the pumping calls carry the clock forward, so input comes in script order
// and what one call leaves unread is there for the next. KeyCase pairs a key's script name with
// the code GetKey must give. PumpCase names a pumping call that has to end at the quit message.
struct KeyCase { const char* key; int code; };
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.key; }

class ExtendedKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ExtendedKeys, OnePollEventThenGetKeyGivesTheCode) {
    CoreEnv q(std::string("10 key ") + GetParam().key + "\n");
    EXPECT_EQ(PollUntilEvent(), EventKey);
    EXPECT_EQ(GetKey(0), GetParam().code);
}

// Each code is the Windows virtual-key code times 256: Left is 37, and 37 * 256 = 9472; F12 is
// 123, giving 31488. The tests are named by the code, because a name such as kp* holds a character
// that gtest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(Input, ExtendedKeys,
                         ::testing::Values(KeyCase{"left", 9472}, KeyCase{"up", 9728},
                                           KeyCase{"right", 9984}, KeyCase{"down", 10240},
                                           KeyCase{"pageup", 8448}, KeyCase{"home", 9216},
                                           KeyCase{"f12", 31488}, KeyCase{"kp*", 27136}),
                         [](const auto& info) { return "Key" + std::to_string(info.param.code); });

TEST(Input, PollEventStoresTheKindItReturns) {
    CoreEnv q("10 key left\n20 click 5 6\n30 move 7 8\n");
    std::vector<int> kinds;
    int kind = -1;
    // Runs past the last script entry, so calls that find nothing are checked too: they must store
    // 0 as well as return it.
    while (plat::GetTickCount() < 60) {
        const int result = PollEvent(kind);
        EXPECT_EQ(result, kind);
        if (result != 0) kinds.push_back(result);
    }
    // key-down (the key-up is of no interest), button down, button up, move
    EXPECT_EQ(kinds, (std::vector<int>{EventKey, EventButton, EventButton, EventMove}));
}

TEST(Input, ACharacterKeyGivesKindOneThenItsCode) {
    CoreEnv q("10 key p\n");
    EXPECT_EQ(PollUntilEvent(), EventKey);      // the key-down
    // Equal indexes mean an empty key buffer. The character code comes with a later message, which
    // GetKey has to pump for.
    EXPECT_EQ(KeyReadIndex, KeyWriteIndex);     // its character is only posted
    EXPECT_EQ(GetKey(0), 112);
}

TEST(Input, ShiftAloneMakesGetKeyWaitForAKeyThatStoresACode) {
    CoreEnv q("10 key shift\n500 key x\n");
    EXPECT_EQ(PollUntilEvent(), EventKey);
    // The poll reported Shift, but no code is stored for it, so GetKey pumps on until x at 500.
    EXPECT_EQ(GetKey(0), 'x');
    EXPECT_GE(plat::GetTickCount(), 500u);
}

TEST(Input, Keypad5WithNumLockGivesTheExtendedCodeThenTheDigit) {
    CoreEnv q("10 key kp5\n");
    EXPECT_EQ(PollUntilEvent(), EventKey);
    // One press stores two codes: 101 * 256 = 25856 for the key itself, then 53, the character 5.
    EXPECT_EQ(GetKey(0), 25856);
    EXPECT_EQ(GetKey(0), 53);
}

TEST(Input, InsertAndDeleteStoreNothing) {
    CoreEnv q("10 key insert\n20 key delete\n30 key z\n");
    EXPECT_EQ(GetKey(0), 'z');
}

TEST(Input, ShiftedLettersAndControlCharacters) {
    CoreEnv q("10 type Ab\n20 key enter\n30 key backspace\n40 key escape\n50 key ctrl+c\n"
              "60 key tab\n");
    // The shift held for A and the ctrl held for c add no codes of their own, so seven calls read
    // it all.
    std::vector<int> got;
    for (int i = 0; i < 7; ++i) got.push_back(GetKey(0));
    EXPECT_EQ(got, (std::vector<int>{'A', 'b', 13, 8, 27, 3, 9}));
}

TEST(Input, GetKeyWithEchoDrawsTheCharacterAndMovesRight) {
    CoreEnv q("10 type A\n20 key enter\n30 key left\n");
    MovePen(100, 300);
    const int x0 = PenDeviceX, y0 = PenDeviceY;
    const plat::Size a = plat::GetTextExtent(BackDc, "A", 1);
    EXPECT_EQ(GetKey(1), 'A');
    EXPECT_EQ(PenDeviceX, x0 + a.cx);
    EXPECT_EQ(PenDeviceY, y0);
    EXPECT_GT(coretest::CountColour({x0, y0, x0 + a.cx, y0 + a.cy}, 0x000000), 0);
    // The caret was shown at the position and taken away again.
    const std::string caret = "caret " + std::to_string(x0) + " " + std::to_string(y0) + " " +
                              std::to_string(CaretMetrics.aveCharWidth) + " " +
                              std::to_string(CaretMetrics.height);
    EXPECT_TRUE(q.Logged(caret)) << caret;
    EXPECT_TRUE(q.Logged("caret off"));
    // Enter draws nothing.
    EXPECT_EQ(GetKey(1), 13);
    EXPECT_EQ(PenDeviceX, x0 + a.cx);
    // An extended key echoes the character of its virtual-key code: Left, '%'.
    const plat::Size percent = plat::GetTextExtent(BackDc, "%", 1);
    EXPECT_EQ(GetKey(1), 9472);
    EXPECT_EQ(PenDeviceX, x0 + a.cx + percent.cx);
}

// Adds up the single characters, as the echo does: it moves on by one character's extent at a
// time. Measuring the whole string at once need not give the same sum. An empty string gives 0.
int Width(const char* s) {
    int w = 0;
    for (; *s; ++s) w += plat::GetTextExtent(BackDc, s, 1).cx;
    return w;
}

TEST(Input, ReadLineWithBackspaceAndEcho) {
    CoreEnv q("10 type ab\n20 key backspace\n30 type c\n40 key enter\n");
    MovePen(50, 200);
    const int x0 = PenDeviceX, y0 = PenDeviceY;
    char line[32];
    ReadLine(1, line, sizeof line);
    EXPECT_STREQ(line, "ac");
    EXPECT_EQ(PenDeviceX, x0 + Width("ac"));
    EXPECT_EQ(PenDeviceY, y0);
    EXPECT_EQ(plat::GetCurrentPosition(BackDc).x, PenDeviceX);
}

// The form without a capacity takes the array's own size.
TEST(Input, ReadLineIntoAnArrayTakesItsSize) {
    CoreEnv q("10 type abcdefgh\n20 key enter\n");
    // Five places hold four characters and the terminating zero, so e to h are dropped.
    char line[5];
    ReadLine(0, line);
    EXPECT_STREQ(line, "abcd");
}

TEST(Input, ReadLineBackspaceMovesBackAlsoWithoutEcho) {
    CoreEnv q("10 type xy\n20 key backspace\n30 key backspace\n40 key backspace\n50 key enter\n");
    MovePen(50, 200);
    const int x0 = PenDeviceX;
    // Two of the three backspaces remove a character and move left by its width; the third finds
    // the line empty and moves nothing.
    const int w = plat::GetTextExtent(BackDc, "x", 1).cx + plat::GetTextExtent(BackDc, "y", 1).cx;
    char line[8];
    ReadLine(0, line, sizeof line);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(PenDeviceX, x0 - w);  // nothing was drawn, yet it moved back
}

TEST(Input, ReadLineWithEchoEndsAtAnExtendedKey) {
    CoreEnv q("10 type ok\n20 key down\n30 type z\n");
    char line[8];
    ReadLine(1, line, sizeof line);
    EXPECT_STREQ(line, "ok");
    // Down has ended the line without Enter, so z is still to come.
    EXPECT_EQ(GetKey(0), 'z');
}

TEST(Input, ReadLineWithoutEchoIgnoresExtendedKeys) {
    CoreEnv q("10 type ok\n20 key down\n30 type z\n40 key enter\n");
    char line[8];
    ReadLine(0, line, sizeof line);
    // The same keys as in the test with echo, but here Down neither ends the line nor stores
    // anything.
    EXPECT_STREQ(line, "okz");
}

TEST(Input, ReadLineNeitherStoresNorEchoesBeyondItsCapacity) {
    CoreEnv q("10 type abcdef\n20 key enter\n30 type q\n");
    MovePen(50, 200);
    const int x0 = PenDeviceX;
    // The # marks reveal a write past the capacity: with 4, the text takes indexes 0 to 2 and the
    // zero index 3, so index 4 must keep its mark.
    char line[8] = "#######";
    ReadLine(1, line, 4);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(line[4], '#');
    EXPECT_EQ(PenDeviceX, x0 + Width("abc"));
    EXPECT_EQ(GetKey(0), 'q');
}

TEST(Input, WaitMouseClickReportsAndResetsARelease) {
    CoreEnv q("10 click 30 47\n300 mousedown 60 40 right\n");
    while (LeftButton != 2) PollUntilEvent();  // press and release, unread
    float x = 0, y = 0;
    int left = -1, middle = -1, right = -1;
    // The release is already stored, so this call returns without waiting. A button holds 1 while
    // pressed and 2 once released; reporting a 2 sets it back to 0, while a 1 stays.
    WaitMouseClick(x, y, left, middle, right);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(middle, 0);
    EXPECT_EQ(right, 0);
    EXPECT_FLOAT_EQ(x, 30);
    EXPECT_FLOAT_EQ(y, float(MaxY - 47));
    EXPECT_EQ(LeftButton, 0);
    // A second call waits for a new button message.
    WaitMouseClick(x, y, left, middle, right);
    EXPECT_GE(plat::GetTickCount(), 300u);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
    EXPECT_FLOAT_EQ(x, 60);
    EXPECT_EQ(RightButton, 1);  // pressed, not reset
}

TEST(Input, WaitMouseClickIgnoresMovesButWaitMouseEventDoesNot) {
    CoreEnv q("10 move 5 6\n100 mousedown 7 8 middle\n200 move 9 10\n");
    float x, y;
    int left, middle, right;
    WaitMouseClick(x, y, left, middle, right);
    EXPECT_GE(plat::GetTickCount(), 100u);
    EXPECT_EQ(middle, 1);
    EXPECT_FLOAT_EQ(x, 7);
    EXPECT_EQ(WaitMouseEvent(x, y, left, middle, right), 1);
    EXPECT_GE(plat::GetTickCount(), 200u);
    EXPECT_FLOAT_EQ(x, 9);
    EXPECT_FLOAT_EQ(y, float(MaxY - 10));
    EXPECT_EQ(middle, 1);
    EXPECT_EQ(MouseEvent, 0);
}

TEST(Input, MousePositionComesBackUntransformed) {
    CoreEnv q("10 click 100 100\n");
    // The transformation is set to show that it has no part in the result: row 100 comes back as
    // MaxY - 100, which is 347.
    Translate(50, 50);
    Rotate(90);
    float x, y;
    int left, middle, right;
    WaitMouseClick(x, y, left, middle, right);
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_FLOAT_EQ(y, float(MaxY - 100));
}

TEST(Input, CursorShapesByNumberAndTheArrowForAnyOther) {
    CoreEnv q;
    const char* names[] = {"cross", "ibeam", "icon", "size", "sizenesw", "sizens",
                           "sizenwse", "sizewe", "uparrow", "wait"};
    for (int shape = 1; shape <= 10; ++shape) SetCursorShape(shape);
    SetCursorShape(42);
    // Another shape between the two invalid numbers makes the arrow for -1 a change of its own in
    // the log.
    SetCursorShape(3);
    SetCursorShape(-1);
    std::vector<std::string> cursors;
    for (const auto& e : q.env.Events())
        if (e.rfind("cursor ", 0) == 0) cursors.push_back(e.substr(7));
    std::vector<std::string> expected(std::begin(names), std::end(names));
    expected.push_back("arrow");
    expected.push_back("icon");
    expected.push_back("arrow");
    // The log may start with the class cursor.
    if (!cursors.empty() && cursors.front() == "arrow" && cursors.size() == expected.size() + 1)
        cursors.erase(cursors.begin());
    EXPECT_EQ(cursors, expected);
}

TEST(Input, MenuCommandsReachTheRegisteredHandler) {
    static std::vector<int> commands;
    CoreEnv q("10 menu 40003\n20 menu 40012\n30 key a\n");
    SetMenuCommandHandler([](int command) { commands.push_back(command); });
    // Both commands run inside this call, which goes on pumping until the key at 30.
    EXPECT_EQ(PollUntilEvent(), EventKey);  // commands are of no interest to the caller
    EXPECT_EQ(commands, (std::vector<int>{40003, 40012}));
    SetMenuCommandHandler(nullptr);
}

TEST(Input, MenuCommandsRunInsideGetKey) {
    static int seen = 0;
    CoreEnv q("10 menu 40007\n20 key k\n");
    SetMenuCommandHandler([](int command) { seen = command; });
    EXPECT_EQ(GetKey(0), 'k');
    EXPECT_EQ(seen, 40007);
    SetMenuCommandHandler(nullptr);
}

// Every pump ends the program with status 0 when it meets the quit message.
struct PumpCase { const char* name; void (*pump)(); };
void PrintTo(const PumpCase& c, std::ostream* os) { *os << c.name; }

class QuitInPumps : public ::testing::TestWithParam<PumpCase> {};

TEST_P(QuitInPumps, EndsTheProgramWithStatusZero) {
    CoreEnv q("100 close\n");
    // The script holds no key or mouse input for the pumps to return with, so only the quit
    // message that follows the close can end them.
    EXPECT_EXIT(GetParam().pump(), ::testing::ExitedWithCode(0), "");
    const auto events = q.env.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(
    Input, QuitInPumps,
    ::testing::Values(
        PumpCase{"PollEvent", [] { for (int kind;;) PollEvent(kind); }},
        PumpCase{"GetKey", [] { GetKey(0); }},
        PumpCase{"GetKeyWithEcho", [] { GetKey(1); }},
        PumpCase{"ReadLine", [] { char line[8]; ReadLine(1, line, 8); }},
        PumpCase{"WaitMouseClick",
                 [] { float x, y; int l, m, r; WaitMouseClick(x, y, l, m, r); }},
        PumpCase{"WaitMouseEvent",
                 [] { float x, y; int l, m, r; WaitMouseEvent(x, y, l, m, r); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Input, TheQuitCommandOfAProgramEndsThePump) {
    CoreEnv q("10 menu 40006\n");
    // The handler runs inside GetKey and only posts the message; the same pump then meets it and
    // ends the program.
    SetMenuCommandHandler([](int) { plat::PostQuitMessage(0); });
    EXPECT_EXIT(GetKey(0), ::testing::ExitedWithCode(0), "");
    SetMenuCommandHandler(nullptr);
}

}  // namespace
