// The menu resource's text format.
#include "backend.h"
#include "objects.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace plat;

namespace {

// The caller owns the menu returned and ends it with DestroyMenu; null means the text was refused.
// Without an `error` the message goes to a local string and is dropped.
Menu* Parse(const std::string& text, std::string* error = nullptr) {
    std::string e;
    return ParseMenu(text.data(), text.size(), error ? error : &e);
}

TEST(CoreMenu, ReadsPopupsItemsAndSeparators) {
    // The text mixes CR LF with bare LF and ends without a line break, and all of that must parse.
    // After the C++ escapes the parser sees \"Hi\" and a backslash followed by t, which it turns
    // into plain quotes and a tab.
    const std::string text =
        "# the game's menu\r\n"
        "POPUP \"&Game\"\r\n"
        "    MENUITEM \"View &Hi-Scores\" 40001\r\n"
        "    SEPARATOR\r\n"
        "    POPUP \"&Difficulty\"\n"
        "        MENUITEM \"&Easy\", 40005   # a comma may stand before the number\n"
        "        MENUITEM \"Say \\\"Hi\\\"\\tF1\" 65535\n"
        "    END\n"
        "END\n"
        "\n"
        "POPUP \"&Help\"\n"
        "    MENUITEM \"&About\" 40012\n"
        "END";
    std::string error;
    Menu* m = Parse(text, &error);
    ASSERT_NE(m, nullptr) << error;
    ASSERT_EQ(m->items.size(), 2u);
    // The popup pointers are borrowed from m's items, so they are used only before DestroyMenu(m).
    const Menu* game = m->items[0].popup;
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(m->items[0].text, "&Game");
    ASSERT_EQ(game->items.size(), 3u);
    EXPECT_EQ(game->items[0].text, "View &Hi-Scores");
    EXPECT_EQ(game->items[0].id, 40001);
    EXPECT_TRUE(game->items[1].separator);
    const Menu* difficulty = game->items[2].popup;
    ASSERT_NE(difficulty, nullptr);
    ASSERT_EQ(difficulty->items.size(), 2u);
    EXPECT_EQ(difficulty->items[0].id, 40005);
    EXPECT_EQ(difficulty->items[1].text, "Say \"Hi\"\tF1");
    EXPECT_EQ(difficulty->items[1].id, 65535);
    EXPECT_EQ(m->items[1].popup->items[0].id, 40012);
    DestroyMenu(m);
}

TEST(CoreMenu, AnEmptyTextIsAnEmptyMenu) {
    Menu* m = Parse("");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->items.empty());
    DestroyMenu(m);
    // No text and no place for the error are both allowed: a null pointer with size 0 is an empty
    // menu, not a failure.
    m = ParseMenu(nullptr, 0, nullptr);
    ASSERT_NE(m, nullptr);
    DestroyMenu(m);
}

TEST(CoreMenu, MalformedTextIsRefusedWithTheLine) {
    struct Case { std::string text, error; };
    const Case cases[] = {
        {"POPUP \"&Game\"\n MENUITEM \"x\" 1\n", "line 1: POPUP without its END"},
        {"END\n", "line 1: END without its POPUP"},
        {"POPUP \"a\"\nEND\nEND\n", "line 3: END without its POPUP"},
        {"MENUITEM \"x\"\n", "line 1: expected a command number 0..65535"},
        {"MENUITEM \"x\" 65536\n", "line 1: expected a command number 0..65535"},
        {"MENUITEM \"x\" 12a\n", "line 1: expected a command number 0..65535"},
        {"MENUITEM \"x\" 99999999999999999999\n", "line 1: expected a command number 0..65535"},
        {"MENUITEM x 1\n", "line 1: expected a text in double quotes"},
        {"\n\nPOPUP \"open\n", "line 3: text without its closing quote"},
        {"MENUITEM \"x\" 1 2\n", "line 1: unexpected text after the item's number"},
        {"SEPARATOR x\n", "line 1: unexpected text after SEPARATOR"},
        {"POPUP \"a\" b\nEND\n", "line 1: unexpected text after the popup's name"},
        {"MENU \"a\"\n", "line 1: unknown statement 'MENU'"},
        {"\"a\"\n", "line 1: expected POPUP, MENUITEM, SEPARATOR or END"},
        {std::string("MENUITEM \"a\0b\" 1\n", 18), "line 1: a NUL byte"},
        {std::string(20, '\n') + "POPUP \"a\"\n", "line 21: POPUP without its END"},
    };
    for (const auto& c : cases) {
        std::string error;
        Menu* m = Parse(c.text, &error);
        EXPECT_EQ(m, nullptr) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // When the text is refused as expected, m is null here, so DestroyMenu has to accept null.
        DestroyMenu(m);
    }
}

TEST(CoreMenu, DeepNestingIsRefused) {
    // One POPUP per line makes the line number equal the depth: 16 nested popups are accepted and
    // the 17th is refused. The matching ENDs leave the depth as the only fault.
    std::string text;
    for (int i = 0; i < 100; ++i) text += "POPUP \"p\"\n";
    for (int i = 0; i < 100; ++i) text += "END\n";
    std::string error;
    EXPECT_EQ(Parse(text, &error), nullptr);
    EXPECT_EQ(error, "line 17: popups nested too deeply");
}

TEST(CoreMenu, TheSizeBoundsTheText) {
    const char text[] = "MENUITEM \"a\" 1\nMENUITEM \"b\" 2\n";
    // The first line is 15 bytes with its line break, so the second item lies outside the size and
    // must not be read.
    Menu* m = ParseMenu(text, 15, nullptr);  // only the first line
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->items.size(), 1u);
    DestroyMenu(m);
    // 12 bytes end right after the closing quote, so the command number is missing.
    EXPECT_EQ(ParseMenu(text, 12, nullptr), nullptr);  // cut inside the number's line
}

}  // namespace

namespace {

// Damaged menu texts are taken or refused whole, never half-read.
TEST(CoreMenu, DamagedTextsAreTakenOrRefusedWhole) {
    const std::string good =
        "POPUP \"&Game\"\nMENUITEM \"&Restart\" 40002\nSEPARATOR\nPOPUP \"&Level\"\n"
        "MENUITEM \"&Easy\" 40005\nEND\nEND\nPOPUP \"&Help\"\nMENUITEM \"&About\" 40012\nEND\n";
    // Mostly characters that mean something to the format, so that damage reaches quotes, escapes,
    // comments, numbers and line ends.
    const char alphabet[] = "\"\\\n #PEND0123456789,\t\r";
    // A fixed seed gives the same 3000 texts on each run, so a failure can be repeated.
    std::uint32_t seed = 11;
    // The comma steps the seed first and then returns it without its low 8 bits, which repeat
    // after short periods in such a generator.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int i = 0; i < 3000; ++i) {
        std::string text = good;
        // k starts at 0..3 and the loop includes 0, so one to four bytes are overwritten.
        for (int k = int(next() % 4); k >= 0; --k)
            text[next() % text.size()] = alphabet[next() % (sizeof alphabet - 1)];
        // The + 1 lets the full length be drawn too, so some texts are damaged but not cut.
        text.resize(next() % (text.size() + 1));
        // Unlike the string, the vector has no NUL after its last byte, so a parser that relied on
        // a terminator would read outside the buffer, where a memory checker can notice it.
        std::vector<char> exact(text.begin(), text.end());
        std::string error;
        Menu* m = ParseMenu(exact.data(), exact.size(), &error);
        if (!m) {
            ASSERT_EQ(error.rfind("line ", 0), 0u) << error;
        }
        DestroyMenu(m);
    }
}

}  // namespace
