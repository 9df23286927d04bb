// The controller map and game controllers as key messages: the map's text
// and its faults, buttons through the map from a script, the repeat of a
// held button on the virtual clock, the stick's dead zone and hysteresis,
// and a controller that goes away while a button is held.
#include "controller.h"
#include "core_recorder.h"
#include "headless/headless.h"
#include "headless_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

using namespace plat;
using coretest::Messages;
using testsupport::HeadlessEnv;

namespace {

const char kMap[] = "# a test map\n"
                    "dpleft left\n"
                    "dpright\tright   # a comment\n"
                    "dpup up\n"
                    "dpdown down\n"
                    "a up\n"
                    "b space\n"
                    "start p\r\n";
const ResourceEntry kEntries[] = {
    {ResourceType::ControllerMap, 5, reinterpret_cast<const unsigned char*>(kMap), sizeof kMap - 1},
    // A higher number: not the one the layer uses.
    {ResourceType::ControllerMap, 9, reinterpret_cast<const unsigned char*>("b escape\n"), 9},
};
const ResourceTable kResources{kEntries, 2};

// The key messages the window received: "+CODE@T" for a first key-down,
// "*CODE@T" for a repeat, "-CODE@T" for a key-up, "'C'" for a character.
std::vector<std::string> Keys() {
    std::vector<std::string> r;
    for (const auto& m : Messages()) {
        char line[64];
        if (m.message == MsgKeyDown)
            std::snprintf(line, sizeof line, "%c%u@%u", m.lparam & (1 << 30) ? '*' : '+', unsigned(m.wparam), m.at);
        else if (m.message == MsgKeyUp)
            std::snprintf(line, sizeof line, "-%u@%u", unsigned(m.wparam), m.at);
        else if (m.message == MsgChar)
            std::snprintf(line, sizeof line, "'%c'", char(m.wparam));
        else
            continue;
        r.push_back(line);
    }
    return r;
}

// Runs the message loop until the script's end closes the window.
void RunUntilClosed() {
    Window* w = coretest::MakeWindow();
    ASSERT_NE(w, nullptr);
    ShowWindow(w, ShowNormal);
    Msg m;
    while (GetMessage(m) > 0) {
        TranslateMessage(m);
        DispatchMessage(m);
    }
}

using ::testing::ElementsAre;

TEST(ControllerMap, ReadsButtonsAndKeyNames) {
    ControllerMap map;
    std::string error;
    ASSERT_TRUE(ParseControllerMap(kMap, sizeof kMap - 1, map, &error)) << error;
    EXPECT_EQ(map.keys[int(PadButton::DpLeft)], vk::Left);
    EXPECT_EQ(map.keys[int(PadButton::DpRight)], vk::Right);
    EXPECT_EQ(map.keys[int(PadButton::A)], vk::Up);
    EXPECT_EQ(map.keys[int(PadButton::B)], vk::Space);
    EXPECT_EQ(map.keys[int(PadButton::Start)], vk::KeyA + ('P' - 'A'));
    EXPECT_EQ(map.keys[int(PadButton::X)], 0);
    EXPECT_EQ(map.keys[int(PadButton::Back)], 0);
    // Every button name of the contract is known.
    for (int i = 0; i < PadButtonCount; ++i) {
        PadButton b;
        ASSERT_TRUE(PadButtonByName(PadButtonName(PadButton(i)), b)) << i;
        EXPECT_EQ(int(b), i);
    }
}

TEST(ControllerMap, FaultsNameTheirLineAndLeaveTheMapAlone) {
    struct Case { std::string text, error; };
    const Case cases[] = {
        {"a up\nz up\n", "line 2: unknown button 'z'"},
        {"a upp\n", "line 1: unknown key 'upp'"},
        {"a shift+up\n", "line 1: unknown key 'shift+up'"},
        {"\n\nb\n", "line 3: button 'b' without its key"},
        {"a up down\n", "line 1: expected BUTTON KEY, and nothing after the key"},
        {"a up\n# x\nA left\na left\n", "line 3: unknown button 'A'"},
        {"a up\nb space\na left\n", "line 3: button 'a' is mapped already (line 1)"},
        {std::string("a up\nb sp\0ace\n", 15), "line 2: a NUL byte"},
        {std::string(MaxMapBytes + 1, '#'), "longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        ControllerMap map;
        map.keys[0] = 77;
        std::string error;
        EXPECT_FALSE(ParseControllerMap(c.text.data(), c.text.size(), map, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(map.keys[0], 77) << "a failed text changed the map";
    }
    ControllerMap map;
    std::string error;
    EXPECT_TRUE(ParseControllerMap("", 0, map, &error));
    EXPECT_TRUE(ParseControllerMap(nullptr, 0, map, &error));
}

TEST(HeadlessPad, ButtonsGiveTheKeysOfTheProgramsMap) {
    HeadlessEnv env("100 pad b\n"
                    "200 pad start\n"
                    "300 pad x\n"           // not in the map: nothing
                    "400 paddown dpright\n"
                    "450 padup dpright\n"
                    "500 padup a\n",        // never pressed: nothing
                    kResources);
    ASSERT_TRUE(env.Ok());
    RunUntilClosed();
    // Characters come from translation as for keys; the lowest-numbered map
    // is used (the other one would make B Escape).
    EXPECT_THAT(Keys(), ElementsAre("+32@100", "' '", "-32@100", "+80@200", "'p'", "-80@200", "+39@400",
                                    "-39@450"));
}

TEST(HeadlessPad, AHeldButtonRepeatsAfterTheDelayAtTheRate) {
    HeadlessEnv env("1000 paddown dpleft\n"
                    "2000 padup dpleft\n",
                    kResources);
    ASSERT_TRUE(env.Ok());
    RunUntilClosed();
    std::vector<std::string> want = {"+37@1000"};
    for (std::uint32_t t = 1000 + RepeatDelay; t <= 2000; t += RepeatInterval)
        want.push_back("*37@" + std::to_string(t));
    want.push_back("-37@2000");
    EXPECT_EQ(Keys(), want);
}

TEST(HeadlessPad, TheLastButtonPressedRepeatsAndReleasingAnotherDoesNotStopIt) {
    HeadlessEnv env("1000 paddown dpdown\n"
                    "1200 paddown a\n"
                    "1300 padup dpdown\n"
                    "1800 padup a\n",
                    kResources);
    ASSERT_TRUE(env.Ok());
    RunUntilClosed();
    std::vector<std::string> want = {"+40@1000", "+38@1200", "-40@1300"};
    for (std::uint32_t t = 1200 + RepeatDelay; t <= 1800; t += RepeatInterval)
        want.push_back("*38@" + std::to_string(t));
    want.push_back("-38@1800");
    EXPECT_EQ(Keys(), want);
}

TEST(HeadlessPad, ARepeatWaitsWhileTheProgramSleepsAndThenComesInOrder) {
    HeadlessEnv env("100 paddown dpup\n"
                    "800 padup dpup\n",
                    kResources);
    ASSERT_TRUE(env.Ok());
    Window* w = coretest::MakeWindow();
    ASSERT_NE(w, nullptr);
    // The clock jumps from 0 to 700, past the press and the repeats of 600,
    // 633, 666 and 699: they come in order, when the program looks.
    plat::Sleep(700);
    coretest::Drain();
    std::vector<std::string> want = {"+38@700"};
    for (int i = 0; i < 4; ++i) want.push_back("*38@700");
    EXPECT_EQ(Keys(), want);
}

TEST(HeadlessPad, AButtonHeldAtTheEndOfTheScriptDoesNotKeepTheRunGoing) {
    HeadlessEnv env("100 paddown b\n", kResources, {{"PLAT_TIMEOUT_MS", "60000"}});
    ASSERT_TRUE(env.Ok());
    RunUntilClosed();
    EXPECT_EQ(env.Events().back(), "idle-close");
}

TEST(HeadlessPad, WithoutAMapButtonsGiveNothing) {
    HeadlessEnv env("100 pad b\n200 key a\n");
    ASSERT_TRUE(env.Ok());
    RunUntilClosed();
    EXPECT_THAT(Keys(), ElementsAre("+65@200", "'a'", "-65@200"));
}

TEST(HeadlessPad, AMalformedMapIsReportedAndButtonsGiveNothing) {
    static const char bad[] = "b space\nz up\n";
    static const ResourceEntry entries[] = {
        {ResourceType::ControllerMap, 2, reinterpret_cast<const unsigned char*>(bad), sizeof bad - 1}};
    HeadlessEnv env("100 pad b\n200 key a\n", ResourceTable{entries, 1});
    ASSERT_TRUE(env.Ok());
    ::testing::internal::CaptureStderr();
    RunUntilClosed();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "controller map resource 2: line 2: unknown button 'z'\n");
    EXPECT_THAT(Keys(), ElementsAre("+65@200", "'a'", "-65@200"));
}

TEST(HeadlessPad, ScriptFaultsNameTheButton) {
    for (const auto& [line, why] : std::vector<std::pair<std::string, std::string>>{
             {"0 pad", "script line 1: pad needs a button"},
             {"0 paddown q", "script line 1: unknown controller button 'q' (a, b, x, y, back, start, "
                             "leftshoulder, rightshoulder, dpup, dpdown, dpleft or dpright)"},
             {"0 pad a b", "script line 1: unexpected 'b' after the button"},
             {"0 padup a b", "script line 1: unexpected 'b' after the padup event"},
         }) {
        std::vector<headless::ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(headless::ParseScript(line, events, &error)) << line;
        EXPECT_EQ(error, why);
    }
}

// The stick, moved by hand on a layer started without a script.
class PadStickTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env_.Ok());
        ASSERT_NE(coretest::MakeWindow(), nullptr);
    }
    std::vector<std::string> Moves(std::initializer_list<std::pair<int, int>> positions) {
        for (auto [x, y] : positions) PadStick(3, x, y);
        coretest::Drain();
        std::vector<std::string> r;
        for (const auto& k : Keys())
            if (k[0] != '\'') r.push_back(k.substr(0, k.find('@')));
        Messages().clear();
        return r;
    }
    HeadlessEnv env_{"", kResources};
};

TEST_F(PadStickTest, ASmallDeflectionIsInTheDeadZone) {
    EXPECT_THAT(Moves({{StickRelease, 0}, {StickPress - 1, 0}, {0, -(StickPress - 1)}, {-8000, 8000}}),
                ElementsAre());
}

TEST_F(PadStickTest, BeyondThePressPointADirectionIsPressedUntilTheStickComesBackWithinTheReleasePoint) {
    EXPECT_THAT(Moves({{-StickPress, 0}}), ElementsAre("+37"));
    // Wavering between the two points neither releases nor presses again.
    EXPECT_THAT(Moves({{-StickRelease, 0}, {-StickPress - 500, 0}, {-(StickRelease + 1), 0}}), ElementsAre());
    EXPECT_THAT(Moves({{-(StickRelease - 1), 0}}), ElementsAre("-37"));
    // Down and right at once, then straight over to the left.
    EXPECT_THAT(Moves({{32767, 32767}}), ElementsAre("+39", "+40"));
    EXPECT_THAT(Moves({{-32768, 32767}}), ElementsAre("-39", "+37"));
    EXPECT_THAT(Moves({{-32768, 0}}), ElementsAre("-40"));
    EXPECT_THAT(Moves({{0, -32768}}), ElementsAre("-37", "+38"));
}

TEST_F(PadStickTest, AControllerThatGoesAwayReleasesWhatItHeld) {
    EXPECT_THAT(Moves({{32767, 0}}), ElementsAre("+39"));
    PadButtonDown(3, PadButton::B);
    PadButtonDown(4, PadButton::Start);  // another controller
    std::int64_t pressed = TheBackend().Now();
    PadRemoved(3);
    coretest::Drain();
    std::vector<std::string> r;
    for (const auto& k : Keys())
        if (k[0] != '\'') r.push_back(k.substr(0, k.find('@')));
    EXPECT_THAT(r, ElementsAre("+32", "+80", "-32", "-39"));
    EXPECT_EQ(PadRepeatDue(), pressed + RepeatDelay) << "the other's Start still repeats";
    // Back, the controller's stick starts from the centre.
    Messages().clear();
    EXPECT_THAT(Moves({{32767, 0}}), ElementsAre("+39"));
}

// On-screen buttons stand for keys of their own, without the map: held
// together (a thumb on left while the other taps turn), each comes up alone,
// and the repeat goes on with the one still held only if it was pressed last.
TEST_F(PadStickTest, OnScreenButtonsHoldTheirKeysAndRepeatAsControllerButtonsDo) {
    std::int64_t pressed = TheBackend().Now();
    ScreenKeyDown(1, 37, pressed);
    ScreenKeyDown(1, 37, pressed);  // already down
    EXPECT_EQ(PadRepeatDue(), pressed + RepeatDelay);
    ScreenKeyDown(2, 38, pressed + 100);
    EXPECT_EQ(PadRepeatDue(), pressed + 100 + RepeatDelay) << "the last pressed repeats";
    ScreenKeyUp(2);
    EXPECT_EQ(PadRepeatDue(), -1) << "left, pressed before turn, does not take the repeat back";
    ScreenKeyUp(1);
    ScreenKeyUp(1);  // up already
    ScreenKeyDown(3, 0);
    ScreenKeyDown(3, 256);  // no such key
    EXPECT_THAT(Moves({}), ElementsAre("+37", "+38", "-38", "-37"));
    ScreenKeyDown(1, 80, pressed);
    PadRepeat();
    ScreenKeyUp(1);
    EXPECT_THAT(Moves({}), ElementsAre("+80", "*80", "-80"));
}

}  // namespace
