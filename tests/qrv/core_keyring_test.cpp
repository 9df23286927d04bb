// Tests of the key ring and the mouse state as the window procedure fills
// them, read back with GetKey and WaitMouseClick while they hold something
// (so that no message needs to be pumped).
#include "mapping_env.h"
#include "qrv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Equal indexes are what make the ring empty, so the stored bytes need no clearing. The argument
// picks the slot where the next byte lands, which lets a test start close to the wrap.
void EmptyRing(std::uint8_t at = 0) {
    KeyReadIndex = KeyWriteIndex = at;
}

void KeyDown(int vk) { QrvWindowProc(nullptr, plat::MsgKeyDown, std::uintptr_t(vk), 1); }
void Char(int code) { QrvWindowProc(nullptr, plat::MsgChar, std::uintptr_t(code), 1); }
// The cast makes the difference wrap modulo 256, so it still holds after the write index has
// passed zero: write 2 and read 255 give 3. A count of 256 would look like 0, so at most 255
// unread bytes can be told from none.
int Unread() { return std::uint8_t(KeyWriteIndex - KeyReadIndex); }

// An extended key takes two bytes, a zero and then its key code, and GetKey joins them as code
// times 256. Left is 37, so it comes back as 37 * 256 = 9472. The table covers the ends of each
// accepted range.
TEST(KeyRing, ExtendedKeysGiveTheirCodeTimes256) {
    struct { int vk; int code; } cases[] = {
        {plat::vk::Prior, 8448}, {plat::vk::Next, 8704}, {plat::vk::End, 8960},
        {plat::vk::Home, 9216}, {plat::vk::Left, 9472}, {plat::vk::Up, 9728},
        {plat::vk::Right, 9984}, {plat::vk::Down, 10240}, {plat::vk::Numpad0, 24576},
        {plat::vk::Numpad0 + 5, 25856}, {plat::vk::Numpad0 + 9, 26880},
        {plat::vk::Multiply, 27136}, {plat::vk::Add, 27392}, {plat::vk::Separator, 27648},
        {plat::vk::Subtract, 27904}, {plat::vk::Decimal, 28160}, {plat::vk::Divide, 28416},
        {plat::vk::F1, 28672}, {plat::vk::F1 + 11, 31488}, {plat::vk::F1 + 23, 34560},
        {plat::vk::NumLock, 36864}, {plat::vk::Scroll, 37120},
    };
    for (const auto& c : cases) {
        EmptyRing();
        KeyDown(c.vk);
        // This must stop the test on failure, because GetKey on an empty ring would have nothing
        // to return and would wait for a message.
        ASSERT_EQ(Unread(), 2) << c.vk;
        EXPECT_EQ(KeyBuffer[0], 0);
        EXPECT_EQ(GetKey(0), c.code) << c.vk;
        EXPECT_EQ(Unread(), 0);
    }
}

TEST(KeyRing, OtherKeyDownsStoreNothing) {
    // The bare numbers sit just outside the accepted ranges: 32 and 41 around Prior to Down (33 to
    // 40), 95 just below Numpad0 (96) and 146 just above Scroll (145).
    for (int vk : std::initializer_list<int>{plat::vk::Insert, plat::vk::Delete, plat::vk::Shift, plat::vk::Control,
                   plat::vk::Back, plat::vk::Return, plat::vk::Escape, plat::vk::KeyA,
                   plat::vk::Key0, plat::vk::Space, 32, 41, 95, 146, 255}) {
        EmptyRing(7);
        KeyDown(vk);
        EXPECT_EQ(Unread(), 0) << vk;
    }
}

// A stored zero byte announces an extended key, so a character of code 0 cannot be kept without
// corrupting the next entry. Eight codes go in and seven come out, the last being 0x1FF cut down
// to 255.
TEST(KeyRing, CharactersAreOneByteAndCodeZeroIsDropped) {
    EmptyRing();
    for (int code : {112, 13, 8, 27, 1, 255, 0, 0x1FF /* only the low byte */})
        Char(code);
    std::vector<int> got;
    while (Unread() > 0) got.push_back(GetKey(0));
    EXPECT_EQ(got, (std::vector<int>{112, 13, 8, 27, 1, 255, 255}));
}

// Starting at 254, 'a' takes slot 254, the pair for Left takes 255 and 0, and 'b' takes slot 1.
// The write index ends at 2, and reading the pair must carry the read index across the same edge,
// from 255 to 1.
TEST(KeyRing, IndexesWrapFrom255ToZero) {
    EmptyRing(254);
    Char('a');
    KeyDown(plat::vk::Left);  // bytes at 255 and 0
    Char('b');
    EXPECT_EQ(KeyWriteIndex, 2);
    EXPECT_EQ(GetKey(0), 'a');
    EXPECT_EQ(GetKey(0), 9472);
    EXPECT_EQ(KeyReadIndex, 1);
    EXPECT_EQ(GetKey(0), 'b');
    EXPECT_EQ(KeyReadIndex, 2);
}

// One of the 256 slots has to stay free, since a completely full ring would have equal indexes and
// look empty. Later characters are dropped and the oldest are kept.
TEST(KeyRing, HoldsAtMost255BytesAndDropsTheRest) {
    EmptyRing(100);
    // The values run from 1 to 200 and never reach 0, so none is lost to the rule for code zero.
    // The last one that fits is i = 254, with value 55.
    for (int i = 0; i < 300; ++i) Char(1 + i % 200);
    EXPECT_EQ(Unread(), 255);
    for (int i = 0; i < 255; ++i) ASSERT_EQ(GetKey(0), 1 + i % 200) << i;
    EXPECT_EQ(Unread(), 0);
}

// Storing only the leading zero would make the next character read as a key code. With 254 bytes
// waiting, the pair does not fit and is dropped, yet the single byte for 'y' still does.
TEST(KeyRing, ExtendedKeyIsStoredWholeOrNotAtAll) {
    EmptyRing();
    for (int i = 0; i < 254; ++i) Char('x');
    KeyDown(plat::vk::Up);  // one byte of room left: dropped whole
    EXPECT_EQ(Unread(), 254);
    Char('y');
    EXPECT_EQ(Unread(), 255);
    for (int i = 0; i < 254; ++i) ASSERT_EQ(GetKey(0), 'x');
    EXPECT_EQ(GetKey(0), 'y');
}

// The Enter ends the line and is taken out of the ring, but it is not stored in the text.
TEST(KeyRing, ReadLineTakesWhatWaitsAndStopsAtEnter) {
    EmptyRing();
    for (char c : std::string("hello\r")) Char(c);
    char line[16];
    ReadLine(0, line, sizeof line);
    EXPECT_STREQ(line, "hello");
    EXPECT_EQ(Unread(), 0);
}

// A capacity of 3 leaves room for two characters and the terminator. The surplus \"cdef\" is still
// read and thrown away up to the Enter, so the next GetKey finds 'z'.
TEST(KeyRing, ReadLineStoresNoMoreThanItsCapacity) {
    EmptyRing();
    for (char c : std::string("abcdef\rz")) Char(c);
    char line[8] = "#######";
    ReadLine(0, line, 3);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(line[3], '#');  // nothing written past the capacity
    EXPECT_EQ(GetKey(0), 'z');  // the Enter ended the line
}

// Left arrives here after a first character, and it is skipped. The order matters: as the first
// waiting entry it would be taken as a character, as the next test shows.
TEST(KeyRing, ReadLineWithoutEchoIgnoresExtendedKeys) {
    EmptyRing();
    Char('a');
    KeyDown(plat::vk::Left);
    Char('b');
    Char('\r');
    char line[8];
    ReadLine(0, line, sizeof line);
    EXPECT_STREQ(line, "ab");
}

TEST(KeyRing, ReadLineTakesAWaitingExtendedKeyAsItsCharacter) {
    // The entry already waiting is taken raw: Left gives its code 37, '%'.
    EmptyRing();
    KeyDown(plat::vk::Left);
    Char('q');
    Char('\r');
    char line[8];
    ReadLine(0, line, sizeof line);
    EXPECT_STREQ(line, "%q");
}

TEST(KeyRing, ReadLineWithAnEnterWaitingGivesAnEmptyLine) {
    EmptyRing();
    Char('\r');
    Char('k');
    // The array starts with other text, so the empty result shows that the terminator was really
    // written.
    char line[4] = "zzz";
    ReadLine(0, line, sizeof line);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(GetKey(0), 'k');
}

// With no room at all, even the terminator is left out, but the line is still consumed up to and
// including its Enter.
TEST(KeyRing, ReadLineWithZeroCapacityWritesNothing) {
    EmptyRing();
    for (char c : std::string("abc\r")) Char(c);
    char line[2] = "#";
    ReadLine(0, line, 0);
    EXPECT_EQ(line[0], '#');
    EXPECT_EQ(Unread(), 0);
}

// A press stores 1 and a release stores 2 in the button's own variable, and either one sets
// MouseEvent to 1, while a move sets it to 2. Both variables are cleared before each message, so
// an old value cannot pass for a new one.
TEST(Mouse, ButtonMessagesSetPositionStateAndEvent) {
    struct { std::uint32_t msg; std::int32_t* button; int state; } cases[] = {
        {plat::MsgLButtonDown, &LeftButton, 1},   {plat::MsgLButtonUp, &LeftButton, 2},
        {plat::MsgMButtonDown, &MiddleButton, 1}, {plat::MsgMButtonUp, &MiddleButton, 2},
        {plat::MsgRButtonDown, &RightButton, 1},  {plat::MsgRButtonUp, &RightButton, 2},
    };
    for (const auto& c : cases) {
        MouseEvent = 0;
        *c.button = 0;
        EXPECT_EQ(QrvWindowProc(nullptr, c.msg, 0, plat::PackPoint(123, 456)), 0);
        EXPECT_EQ(MouseX, 123);
        EXPECT_EQ(MouseY, 456);
        EXPECT_EQ(*c.button, c.state);
        EXPECT_EQ(MouseEvent, 1);
    }
    QrvWindowProc(nullptr, plat::MsgMouseMove, 0, plat::PackPoint(7, 8));
    EXPECT_EQ(MouseEvent, 2);
    EXPECT_EQ(MouseX, 7);
    EXPECT_EQ(MouseY, 8);
}

// A release is reported once and then reset to 0, while a button still held keeps its 1 for later
// calls. Device row 47 is world y 447 - 47 = 400.
TEST(Mouse, WaitMouseClickReportsAndResetsReleases) {
    mappingtest::UseMapping(0, 634, 0, 447, 0, 634, 0, 447);
    LeftButton = MiddleButton = RightButton = 0;
    QrvWindowProc(nullptr, plat::MsgLButtonDown, 0, plat::PackPoint(30, 47));
    QrvWindowProc(nullptr, plat::MsgLButtonUp, 0, plat::PackPoint(30, 47));
    QrvWindowProc(nullptr, plat::MsgRButtonDown, 0, plat::PackPoint(30, 47));
    float x, y;
    // None of the real states is -1, so the 0 expected for the middle button must have been
    // written by the call.
    int left = -1, middle = -1, right = -1;
    WaitMouseClick(x, y, left, middle, right);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(middle, 0);
    EXPECT_EQ(right, 1);
    EXPECT_FLOAT_EQ(x, 30);
    EXPECT_FLOAT_EQ(y, 400);
    EXPECT_EQ(LeftButton, 0);   // the release was reported
    EXPECT_EQ(RightButton, 1);  // still held
    EXPECT_EQ(MouseEvent, 0);
}

// MaxX takes the client width as it is, but MaxY is the height less one: 448 gives 447 and 200
// gives 199. The 0 by 0 size sent on minimising has to be ignored, or MaxY would become -1.
TEST(Window, SizeMessagesSetMaxXAndMaxYButMinimisingKeepsThem) {
    QrvWindowProc(nullptr, plat::MsgSize, plat::SizeRestored, plat::PackPoint(634, 448));
    EXPECT_EQ(MaxX, 634);
    EXPECT_EQ(MaxY, 447);
    QrvWindowProc(nullptr, plat::MsgSize, plat::SizeMinimized, plat::PackPoint(0, 0));
    EXPECT_EQ(MaxX, 634);
    EXPECT_EQ(MaxY, 447);
    QrvWindowProc(nullptr, plat::MsgSize, plat::SizeRestored, plat::PackPoint(300, 200));
    EXPECT_EQ(MaxX, 300);
    EXPECT_EQ(MaxY, 199);
}

}  // namespace
