// The message queue: its order, translation, quit, waiting and the modal box.
#include "core_recorder.h"
#include "headless_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace plat;
using coretest::MakeWindow;
using coretest::Messages;
using testsupport::HeadlessEnv;
using ::testing::ElementsAre;

namespace {

// Drives the message queue with posted messages, raw input and scripted events, and checks what
// comes out, in which order and at what virtual time. Most tests queue something and take it back
// with PeekMessage or GetMessage; the translation tests go through a helper that types one key and
// returns its character. The later tests follow messages on to the window procedure, directly, by
// dispatch or from inside a modal box. Each test starts its own environment before it makes a
// window.
Msg Key(std::uint32_t message, int key) { return Msg{nullptr, message, std::uintptr_t(key), 1, 0}; }

// Takes messages without translating or dispatching them, so the result shows the queue's order
// alone. As no window procedure runs, the paint has to be validated here by hand.
std::vector<std::uint32_t> TakeAll() {
    std::vector<std::uint32_t> r;
    Msg m;
    while (PeekMessage(m, true)) {
        r.push_back(m.message);
        if (m.message == MsgPaint) {  // validate, or the paint comes again
            PaintInfo pi;
            BeginPaint(m.window, pi);
            EndPaint(m.window, pi);
        }
    }
    return r;
}

TEST(CoreQueue, PostedFirstThenQuitThenInputThenPaint) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);  // leaves the whole client area to paint
    // Input is queued before anything is posted, yet is expected after all of it. Likewise MsgUser
    // + 2 is posted after the quit but comes out ahead of it, so the order depends on the kind of
    // message first.
    QueueInput(Key(MsgKeyDown, vk::Left));
    QueueInput(Msg{nullptr, MsgMouseMove, 0, PackPoint(3, 4), 0});
    PostMessage(w, MsgUser + 1, 0, 0);
    PostQuitMessage(3);
    PostMessage(w, MsgUser + 2, 0, 0);
    EXPECT_THAT(TakeAll(), ElementsAre(MsgUser + 1, MsgUser + 2, MsgQuit, MsgKeyDown, MsgMouseMove, MsgPaint));
}

TEST(CoreQueue, CharacterOfATranslatedKeyComesBeforeWaitingInput) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    QueueInput(Key(MsgKeyDown, 'A'));
    QueueInput(Key(MsgKeyUp, 'A'));
    Msg m;
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.message, MsgKeyDown);
    EXPECT_EQ(m.window, w);  // input without a window goes to the main window
    // The key up is already waiting here, so the character has to be put ahead of it and not at
    // the end of the input.
    EXPECT_TRUE(TranslateMessage(m));
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.message, MsgChar);
    EXPECT_EQ(m.wparam, std::uintptr_t('a'));
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.message, MsgKeyUp);
}

TEST(CoreQueue, PeekWithoutRemovingLeavesTheMessage) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    PostMessage(w, MsgUser, 7, 8);
    Msg m;
    // The same message is taken twice, first left in place and then removed; the third look must
    // find the queue empty.
    ASSERT_TRUE(PeekMessage(m, false));
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.wparam, 7u);
    EXPECT_FALSE(PeekMessage(m, true));
}

TEST(CoreQueue, InputWithoutAnyWindowIsDropped) {
    HeadlessEnv env;
    QueueInput(Key(MsgKeyDown, 'A'));
    Msg m;
    EXPECT_FALSE(PeekMessage(m, true));
    // Shows that the key was discarded and not kept back for a window made later.
    EXPECT_FALSE(InputWaiting());
}

// Translation: the keys held, the key pressed, the character (0: none).
struct TranslationCase {
    std::vector<int> held;
    int key;
    int character;
};

// Types the key with the others held and returns the last character seen, or 0 if none came. It
// does not read the expected character in the case. The keys are released afterwards, because
// callers run many cases in one environment and a modifier left down would change the next one.
int CharacterFor(const TranslationCase& c) {
    Msg m;
    for (int k : c.held) QueueInput(Key(MsgKeyDown, k));
    QueueInput(Key(MsgKeyDown, c.key));
    int ch = 0;
    while (PeekMessage(m, true)) {
        // Held keys are not translated, so a character can come only from the key under test.
        if (m.message == MsgKeyDown && int(m.wparam) == c.key) TranslateMessage(m);
        if (m.message == MsgChar) ch = int(m.wparam);
    }
    QueueInput(Key(MsgKeyUp, c.key));
    for (int k : c.held) QueueInput(Key(MsgKeyUp, k));
    // Removes the releases, so that the next call does not find them in the queue.
    while (PeekMessage(m, true)) {
    }
    return ch;
}

TEST(CoreQueue, TranslationGivesTheCharactersOfAUsKeyboard) {
    HeadlessEnv env;
    MakeWindow();
    // Control with a letter gives the letter's place in the alphabet: A gives 1, Z gives 26, and C
    // gives 3 even with Shift held as well. Keys that give no character, such as the arrows,
    // function keys and lone modifiers, are expected as 0.
    const TranslationCase cases[] = {
        {{}, 'A', 'a'},
        {{vk::Shift}, 'A', 'A'},
        {{vk::Shift}, 'Z', 'Z'},
        {{vk::Control}, 'A', 1},
        {{vk::Control}, 'Z', 26},
        {{vk::Control, vk::Shift}, 'C', 3},
        {{vk::Menu}, 'A', 0},
        {{}, '0', '0'},
        {{}, '9', '9'},
        {{vk::Shift}, '1', '!'},
        {{vk::Shift}, '2', '@'},
        {{vk::Shift}, '0', ')'},
        {{}, vk::OemSemicolon, ';'},
        {{vk::Shift}, vk::OemSemicolon, ':'},
        {{}, vk::OemQuote, '\''},
        {{vk::Shift}, vk::OemQuote, '"'},
        {{}, vk::OemMinus, '-'},
        {{vk::Shift}, vk::OemPlus, '+'},
        {{vk::Shift}, vk::OemSlash, '?'},
        {{}, vk::OemTilde, '`'},
        {{}, vk::OemOpenBracket, '['},
        {{vk::Shift}, vk::OemBackslash, '|'},
        {{}, vk::Space, 32},
        {{vk::Shift}, vk::Space, 32},
        {{}, vk::Return, 13},
        {{}, vk::Back, 8},
        {{}, vk::Escape, 27},
        {{}, vk::Tab, 9},
        {{}, vk::Numpad0 + 5, '5'},
        {{}, vk::Multiply, '*'},
        {{}, vk::Subtract, '-'},
        {{}, vk::Decimal, '.'},
        {{}, vk::Left, 0},
        {{}, vk::Clear, 0},
        {{}, vk::F1, 0},
        {{}, vk::Insert, 0},
        {{}, vk::Delete, 0},
        {{}, vk::Shift, 0},
        {{}, vk::Control, 0},
        {{}, vk::NumLock, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharacterFor(c), c.character) << "key " << c.key << " with " << c.held.size() << " held";
}

TEST(CoreQueue, CapsLockTogglesTheCaseOfLetters) {
    HeadlessEnv env;
    MakeWindow();
    // CharacterFor sends both the press and the release, so each call is one full stroke and flips
    // the lock once.
    auto pressCaps = [] { CharacterFor({{}, vk::Capital, 0}); };
    pressCaps();
    EXPECT_EQ(CharacterFor({{}, 'Q', 0}), 'Q');
    // Shift and Caps Lock cancel each other for letters.
    EXPECT_EQ(CharacterFor({{vk::Shift}, 'Q', 0}), 'q');
    EXPECT_EQ(CharacterFor({{}, '1', 0}), '1');  // digits do not follow Caps Lock
    pressCaps();
    EXPECT_EQ(CharacterFor({{}, 'Q', 0}), 'q');
}

TEST(CoreQueue, OnlyKeyDownsTranslate) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    EXPECT_FALSE(TranslateMessage(Msg{w, MsgKeyUp, 'A', 1, 0}));
    EXPECT_FALSE(TranslateMessage(Msg{w, MsgChar, 'a', 1, 0}));
    // The low byte of this key code is still 'A', so a lookup that cut the code to eight bits
    // would wrongly translate it.
    EXPECT_FALSE(TranslateMessage(Msg{w, MsgKeyDown, 0x1000 + 'A', 1, 0}));
}

TEST(CoreQueue, QuitEndsAGetMessageLoopWithItsExitCode) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    PostMessage(w, MsgUser, 0, 0);
    PostQuitMessage(42);
    Msg m;
    int dispatched = 0;
    int r;
    // GetMessage returns 0 for the quit but still fills in m, which is why the exit code can be
    // read from wparam after the loop. The quit itself is not dispatched, so the count stays at 1.
    while ((r = GetMessage(m)) > 0) {
        TranslateMessage(m);
        DispatchMessage(m);
        ++dispatched;
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(m.message, MsgQuit);
    EXPECT_EQ(int(m.wparam), 42);
    EXPECT_EQ(dispatched, 1);
}

TEST(CoreQueue, AnEmptyLookMovesTheVirtualClockOneMillisecond) {
    HeadlessEnv env;
    MakeWindow();
    Msg m;
    std::uint32_t before = TheBackend().Now();
    // Each empty look adds one millisecond, so five of them make 5. A program that polls without
    // waiting therefore still sees time pass.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(PeekMessage(m, true));
    EXPECT_EQ(TheBackend().Now(), before + 5);
}

TEST(CoreQueue, GetMessageWaitsForTheNextScriptedEvent) {
    HeadlessEnv env("250 key a\n");
    MakeWindow();
    Msg m;
    ASSERT_EQ(GetMessage(m), 1);
    EXPECT_EQ(m.message, MsgKeyDown);
    EXPECT_EQ(int(m.wparam), 'A');
    // The clock stands at the event's own time, 250, when the wait returns.
    EXPECT_EQ(TheBackend().Now(), 250u);
}

TEST(CoreQueue, SendMessageCallsTheProcedureAtOnce) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    coretest::OnMessage() = [](Window*, std::uint32_t m, std::uintptr_t wp, std::intptr_t) -> std::optional<std::intptr_t> {
        if (m == MsgUser) return std::intptr_t(wp * 2);
        return std::nullopt;
    };
    EXPECT_EQ(SendMessage(w, MsgUser, 21, 0), 42);
    // The handler is static and would otherwise answer messages in later tests.
    coretest::OnMessage() = nullptr;
    Msg m;
    EXPECT_FALSE(PeekMessage(m, true));  // nothing went through the queue
    EXPECT_EQ(SendMessage(nullptr, MsgUser, 1, 0), 0);
}

TEST(CoreQueue, DispatchIgnoresDestroyedWindows) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    PostMessage(w, MsgUser, 0, 0);
    DestroyWindow(w);
    // Cleared after the window is destroyed, so that only a call made by the dispatch below could
    // fill the list again.
    Messages().clear();
    Msg m;
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(DispatchMessage(m), 0);
    EXPECT_TRUE(Messages().empty());
}

// The box opened at 0 is answered at 300; meanwhile the menu command due at
// 100 and a repaint reach the window, and a key typed into the box does not.
TEST(CoreQueue, AModalBoxKeepsDispatchingToTheWindowWhileOpen) {
    HeadlessEnv env("100 menu 40005\n150 key a\n300 answer ok\n");
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);
    // The paint left by ShowWindow is still pending here, so it has to be delivered from inside
    // the box.
    Messages().clear();
    EXPECT_EQ(MessageBox(w, "Game over", "Brixelfall", BoxIcon::Information), IdOk);
    EXPECT_EQ(TheBackend().Now(), 300u);
    std::vector<std::uint32_t> seen;
    std::uint32_t commandAt = 0;
    for (const auto& r : Messages()) {
        seen.push_back(r.message);
        // The time of arrival shows that the command reached the window at 100, while the box was
        // open, and was not held until the answer at 300.
        if (r.message == MsgCommand) commandAt = r.at;
        EXPECT_NE(r.message, MsgKeyDown);
        EXPECT_NE(r.message, MsgChar);
    }
    EXPECT_THAT(seen, ::testing::Contains(MsgPaint));
    EXPECT_THAT(seen, ::testing::Contains(MsgCommand));
    EXPECT_EQ(commandAt, 100u);
    auto events = env.Events();
    EXPECT_THAT(events, ::testing::Contains("msgbox \"Brixelfall\" \"Game over\" icon=info"));
}

TEST(CoreQueue, AQuitMetByABoxEndsItAndStaysForTheProgram) {
    HeadlessEnv env("100 close\n500 answer ok\n");
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);
    MessageBox(w, "text", "caption", BoxIcon::Error);
    // The close at 100 leads to a quit, as RecordingProc posts one on MsgDestroy, so the box ends
    // there and does not wait for the answer at 500.
    EXPECT_EQ(TheBackend().Now(), 100u);
    Msg m;
    // The box has met the quit but must leave it in the queue, or the program's own loop would
    // never end.
    EXPECT_EQ(GetMessage(m), 0);
}

}  // namespace
