// The layout resource's text: statements read into regions, the watched
// pixel, the pause key and the cues that vibrate; its faults named by line,
// leaving the layout as it was; and the program's layout, the one of the
// lowest number.
#include "screen_layout.h"

#include "headless_env.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

TEST(ScreenLayout, ReadsEveryStatement) {
    const char text[] = "# a layout\n"
                        "main 214 0 208 405\n"
                        "aside\t48 14 114 142  # the next piece\n"
                        "aside 450 12 166 104\r\n"
                        "while 215 200 14a8Ff\n"
                        "\n"
                        "pause p\n"
                        "buzz 134 30\n"
                        "buzz 103 1000\n";
    ScreenLayout l;
    std::string error;
    ASSERT_TRUE(ParseScreenLayout(text, sizeof text - 1, l, &error)) << error;
    EXPECT_TRUE(l.present);
    EXPECT_EQ(l.main.left, 214);
    EXPECT_EQ(l.main.right, 422);
    EXPECT_EQ(l.main.bottom, 405);
    ASSERT_EQ(l.asides.size(), 2u);
    EXPECT_EQ(l.asides[1].left, 450);
    EXPECT_EQ(l.asides[1].bottom, 116);
    EXPECT_TRUE(l.watched);
    EXPECT_EQ(l.watch.x, 215);
    EXPECT_EQ(l.colour, 0x14A8FFu);
    EXPECT_EQ(l.pauseKey, 'P');
    ASSERT_EQ(l.buzzes.size(), 2u);
    EXPECT_EQ(l.buzzes[0].wave, 134);
    EXPECT_EQ(l.buzzes[1].ms, 1000);
    // The least: a main region alone.
    ScreenLayout bare;
    ASSERT_TRUE(ParseScreenLayout("main 0 0 1 1", 12, bare, &error)) << error;
    EXPECT_TRUE(bare.present);
    EXPECT_FALSE(bare.watched);
    EXPECT_EQ(bare.pauseKey, 0);
}

TEST(ScreenLayout, FaultsNameTheirLineAndLeaveTheLayoutAlone) {
    struct Case { std::string text, error; };
    const Case cases[] = {
        {"", "no main region"},
        {"aside 0 0 5 5\n", "no main region"},
        {"main 0 0 5\n", "line 1: expected main X Y WIDTH HEIGHT"},
        {"main 0 0 5 5\naside 1 2 3\n", "line 2: expected aside X Y WIDTH HEIGHT"},
        {"main 0 0 5 5 6\n", "line 1: expected main X Y WIDTH HEIGHT"},
        {"main 0 0 0 5\n", "line 1: a region of no size"},
        {"main -1 0 5 5\n", "line 1: a coordinate of 0..65535 expected"},
        {"main 0 0 65536 5\n", "line 1: a coordinate of 0..65535 expected"},
        {"main 0 0 99999999999 5\n", "line 1: a coordinate of 0..65535 expected"},
        {"main 0 0 5 5\nmain 1 1 5 5\n", "line 2: main is given already (line 1)"},
        {"main 0 0 5 5\n" + std::string(5, 'a') + "\n", "line 2: unknown statement 'aaaaa'"},
        {"main 0 0 5 5\naside 0 0 1 1\naside 0 0 1 1\naside 0 0 1 1\naside 0 0 1 1\naside 0 0 1 1\n",
         "line 6: more than 4 asides"},
        {"main 0 0 5 5\nwhile 1 2 12345\n", "line 2: a colour of six hex digits expected"},
        {"main 0 0 5 5\nwhile 1 2 12345g\n", "line 2: a colour of six hex digits expected"},
        {"main 0 0 5 5\nwhile 1 2 123456\nwhile 1 2 123456\n", "line 3: while is given already (line 2)"},
        {"main 0 0 5 5\npause\n", "line 2: expected pause KEY"},
        {"main 0 0 5 5\npause pp\n", "line 2: unknown key 'pp'"},
        {"main 0 0 5 5\npause p\npause q\n", "line 3: pause is given already (line 2)"},
        {"main 0 0 5 5\nbuzz 0 30\n", "line 2: a wave number of 1..65535 expected"},
        {"main 0 0 5 5\nbuzz 5 0\n", "line 2: milliseconds of 1..1000 expected"},
        {"main 0 0 5 5\nbuzz 5 1001\n", "line 2: milliseconds of 1..1000 expected"},
        {"main 0 0 5 5\na b c d e f g\n", "line 2: too many words"},
        {std::string("main 0 0 5 5\npause \0p\n", 22), "line 2: a NUL byte"},
        {std::string(MaxLayoutBytes + 1, '#'), "longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        ScreenLayout l;
        l.pauseKey = 77;
        std::string error;
        EXPECT_FALSE(ParseScreenLayout(c.text.data(), c.text.size(), l, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(l.pauseKey, 77) << "a failed text changed the layout";
        EXPECT_FALSE(l.present);
    }
    ScreenLayout l;
    std::string error;
    EXPECT_FALSE(ParseScreenLayout(nullptr, 0, l, &error));
}

const char kFirst[] = "main 1 2 3 4\n";
const char kSecond[] = "main 5 6 7 8\n";
const char kBroken[] = "main 1 2\n";

TEST(ScreenLayout, TheProgramsLayoutIsTheLowestNumberedOne) {
    const ResourceEntry entries[] = {
        {ResourceType::ScreenLayout, 9, reinterpret_cast<const unsigned char*>(kSecond), sizeof kSecond - 1},
        {ResourceType::ScreenLayout, 4, reinterpret_cast<const unsigned char*>(kFirst), sizeof kFirst - 1},
        {ResourceType::Menu, 1, reinterpret_cast<const unsigned char*>(kSecond), sizeof kSecond - 1},
    };
    testsupport::HeadlessEnv env("", ResourceTable{entries, 3});
    const ScreenLayout& l = ProgramScreenLayout();
    EXPECT_TRUE(l.present);
    EXPECT_EQ(l.main.left, 1);
}

TEST(ScreenLayout, ABrokenOrMissingLayoutIsNone) {
    const ResourceEntry broken[] = {
        {ResourceType::ScreenLayout, 1, reinterpret_cast<const unsigned char*>(kBroken), sizeof kBroken - 1}};
    {
        testsupport::HeadlessEnv env("", ResourceTable{broken, 1});
        EXPECT_FALSE(ProgramScreenLayout().present);
    }
    testsupport::HeadlessEnv env("", ResourceTable{nullptr, 0});
    EXPECT_FALSE(ProgramScreenLayout().present);
}

}  // namespace
