// The headless script: events, key names, modifiers, the keypad, and the
// errors of bad lines and settings.
#include "core_recorder.h"
#include "headless/headless.h"
#include "headless_env.h"
#include "scratch_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace plat;
using plat::headless::ParseScript;
using plat::headless::ScriptAnswer;
using plat::headless::ScriptEvent;

namespace {

std::vector<ScriptEvent> Parse(const std::string& text) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(ParseScript(text, events, &error)) << error;
    return events;
}

// The key events as "+CODE" for down and "-CODE" for up.
std::vector<std::string> Keys(const std::vector<ScriptEvent>& events) {
    std::vector<std::string> r;
    for (const auto& e : events) {
        if (e.kind == ScriptEvent::KeyDown || e.kind == ScriptEvent::KeyUp)
            r.push_back((e.kind == ScriptEvent::KeyDown ? "+" : "-") + std::to_string(e.key));
        if (e.kind != ScriptEvent::Type) continue;
        // A typed text: its keys as they are played.
        for (char c : e.name) {
            int code = 0;
            bool shift = false;
            EXPECT_TRUE(plat::TypedKey(c, code, shift)) << c;
            if (shift) r.push_back("+16");
            r.push_back("+" + std::to_string(code));
            r.push_back("-" + std::to_string(code));
            if (shift) r.push_back("-16");
        }
    }
    return r;
}

using ::testing::ElementsAre;

TEST(HeadlessScript, KeysComeDownThenUpWithTheirModifiersAround) {
    EXPECT_THAT(Keys(Parse("0 key a")), ElementsAre("+65", "-65"));
    EXPECT_THAT(Keys(Parse("0 key shift+a")), ElementsAre("+16", "+65", "-65", "-16"));
    EXPECT_THAT(Keys(Parse("0 key ctrl+shift+f12")), ElementsAre("+17", "+16", "+123", "-123", "-16", "-17"));
    EXPECT_THAT(Keys(Parse("0 key alt+x")), ElementsAre("+18", "+88", "-88", "-18"));
    EXPECT_THAT(Keys(Parse("0 keydown shift+left\n5 keyup shift+left")), ElementsAre("+16", "+37", "-37", "-16"));
    EXPECT_THAT(Keys(Parse("0 key kp+\n0 key shift+kp-")), ElementsAre("+107", "-107", "+16", "+109", "-109", "-16"));
}

TEST(HeadlessScript, EveryKeyNameHasItsCode) {
    const std::pair<const char*, int> names[] = {
        {"a", 'A'},         {"z", 'Z'},          {"0", '0'},           {"9", '9'},
        {"space", 32},      {"enter", 13},       {"backspace", 8},     {"escape", 27},
        {"tab", 9},         {"left", 37},        {"right", 39},        {"up", 38},
        {"down", 40},       {"home", 36},        {"end", 35},          {"pageup", 33},
        {"pagedown", 34},   {"insert", 45},      {"delete", 46},       {"f1", 112},
        {"f12", 123},       {"f24", 135},        {"kp0", 96},          {"kp9", 105},
        {"kp*", 106},       {"kp+", 107},        {"kp-", 109},         {"kp.", 110},
        {"kp/", 111},       {"numlock", 144},    {"scrolllock", 145},  {"shift", 16},
        {"ctrl", 17},       {"alt", 18},         {"ENTER", 13},        {"F5", 116},
    };
    for (const auto& [name, code] : names) {
        auto keys = Keys(Parse(std::string("0 keydown ") + name));
        ASSERT_EQ(keys.size(), 1u) << name;
        EXPECT_EQ(keys[0], "+" + std::to_string(code)) << name;
    }
}

// As the screens give them (keypad.h): 5 has no navigation key and stays
// the digit.
TEST(HeadlessScript, WithNumLockOffTheKeypadDigitsButFiveAreNavigationKeys) {
    auto keys = Keys(Parse("0 key kp4\n"
                           "1 key numlock\n"
                           "2 key kp4\n3 key kp8\n4 key kp6\n5 key kp2\n6 key kp5\n7 key kp7\n"
                           "8 key kp1\n9 key kp9\n10 key kp3\n11 key kp0\n12 key kp.\n13 key kp*\n"
                           "14 key numlock\n"
                           "15 key kp4\n"));
    std::vector<std::string> downs;
    for (const auto& k : keys)
        if (k[0] == '+') downs.push_back(k);
    EXPECT_THAT(downs, ElementsAre("+100", "+144", "+37", "+38", "+39", "+40", "+101", "+36", "+35", "+33",
                                   "+34", "+45", "+46", "+106", "+144", "+100"));
}

TEST(HeadlessScript, TypePressesEachCharacterCapitalsWithShift) {
    EXPECT_THAT(Keys(Parse("0 type aB 1!")),
                ElementsAre("+65", "-65", "+16", "+66", "-66", "-16", "+32", "-32", "+49", "-49", "+16", "+49",
                            "-49", "-16"));
    auto e = Parse("10 type x   # trailing blanks and the comment are not typed");
    EXPECT_THAT(Keys(e), ElementsAre("+88", "-88"));
    EXPECT_THAT(Keys(Parse("0 type ;'[]\\,./-=`")).size(), 22u);
}

TEST(HeadlessScript, OtherEventsAndTheirArguments) {
    auto e = Parse("# comment line\n"
                   "\n"
                   "   \t\n"
                   "5 menu 40002\r\n"
                   "6 click 10 20\n"
                   "7 click 1 2 right\n"
                   "8 mousedown 3 4 middle\n"
                   "9 mouseup 3 4 middle\n"
                   "10 move 5 6\n"
                   "11 minimize\n"
                   "12 restore\n"
                   "13 close\n"
                   "14 snapshot game-over_1.a\n"
                   "15 answer ok\n"
                   "16 answer cancel\n"
                   "17 answer file /tmp/some dir/pic.bmp\n"
                   "18 answer colour 0x00FF80\n"
                   "19 answer font Courier New 14 bold italic\n"
                   "20 answer font Arial 9\n");
    ASSERT_EQ(e.size(), 18u);
    EXPECT_EQ(e[0].kind, ScriptEvent::Command);
    EXPECT_EQ(e[0].command, 40002);
    EXPECT_EQ(e[0].time, 5u);
    EXPECT_EQ(e[0].line, 4);
    EXPECT_EQ(e[1].kind, ScriptEvent::MouseDown);
    EXPECT_EQ(e[2].kind, ScriptEvent::MouseUp);
    EXPECT_EQ(e[2].x, 10);
    EXPECT_EQ(e[2].y, 20);
    EXPECT_EQ(e[2].button, 0);
    EXPECT_EQ(e[3].button, 2);
    EXPECT_EQ(e[5].kind, ScriptEvent::MouseDown);
    EXPECT_EQ(e[5].button, 1);
    EXPECT_EQ(e[6].kind, ScriptEvent::MouseUp);
    EXPECT_EQ(e[7].kind, ScriptEvent::MouseMove);
    EXPECT_EQ(e[8].kind, ScriptEvent::Minimize);
    EXPECT_EQ(e[9].kind, ScriptEvent::Restore);
    EXPECT_EQ(e[10].kind, ScriptEvent::Close);
    EXPECT_EQ(e[11].kind, ScriptEvent::Snapshot);
    EXPECT_EQ(e[11].name, "game-over_1.a");
    EXPECT_EQ(e[12].answer->kind, ScriptAnswer::Ok);
    EXPECT_EQ(e[13].answer->kind, ScriptAnswer::Cancel);
    EXPECT_EQ(e[14].answer->kind, ScriptAnswer::File);
    EXPECT_EQ(e[14].answer->text, "/tmp/some dir/pic.bmp");
    EXPECT_EQ(e[15].answer->kind, ScriptAnswer::Colour);
    EXPECT_EQ(e[15].answer->colour, 0x00FF80u);
    EXPECT_EQ(e[16].answer->kind, ScriptAnswer::Font);
    EXPECT_EQ(e[16].answer->text, "Courier New");
    EXPECT_EQ(e[16].answer->points, 14);
    EXPECT_TRUE(e[16].answer->bold);
    EXPECT_TRUE(e[16].answer->italic);
}

TEST(HeadlessScript, BadLinesAreReportedWithTheirNumber) {
    struct Case { std::string script, error; };
    const Case cases[] = {
        {"x key a", "script line 1: bad time 'x'"},
        {"-5 key a", "script line 1: bad time '-5'"},
        {"1.5 key a", "script line 1: bad time '1.5'"},
        {"99999999999999999999999 key a", "script line 1: bad time '99999999999999999999999'"},
        {"10", "script line 1: an event is missing after the time"},
        {"# fine\n\n10 jump", "script line 3: unknown event 'jump'"},
        {"20 key a\n10 key b", "script line 2: time 10 goes backwards (the line before says 20)"},
        {"10 key", "script line 1: key needs a key name"},
        {"10 key foo", "script line 1: unknown key 'foo'"},
        {"10 key shift+", "script line 1: unknown key 'shift+'"},
        {"10 key f25", "script line 1: unknown key 'f25'"},
        {"10 key f0", "script line 1: unknown key 'f0'"},
        {"10 key kp", "script line 1: unknown key 'kp'"},
        {"10 key a b", "script line 1: unexpected 'b' after the key"},
        {"10 keyup", "script line 1: keyup needs a key name"},
        {"10 type", "script line 1: type needs a text"},
        {"10 type caf\xc3\xa9", "script line 1: cannot type '\xc3'"},
        {"10 type a\tb", "script line 1: cannot type '\\t'"},
        {"10 menu", "script line 1: menu needs a command number 0..65535"},
        {"10 menu 70000", "script line 1: menu needs a command number 0..65535"},
        {"10 menu 5 6", "script line 1: unexpected '6' after the menu event"},
        {"10 click 5", "script line 1: expected a client position X Y (0..32767)"},
        {"10 click -1 5", "script line 1: expected a client position X Y (0..32767)"},
        {"10 move 40000 5", "script line 1: expected a client position X Y (0..32767)"},
        {"10 click 1 2 up", "script line 1: unknown button 'up' (left, middle or right)"},
        {"10 click 1 2 left now", "script line 1: unexpected 'now' after the button"},
        {"10 mousedown 1 2 left now", "script line 1: unexpected 'now' after the mousedown event"},
        {"10 move 1 2 left", "script line 1: unexpected 'left' after the move event"},
        {"10 minimize now", "script line 1: unexpected 'now' after the minimize event"},
        {"10 answer", "script line 1: answer needs ok, cancel, file, colour or font"},
        {"10 answer maybe", "script line 1: unknown answer 'maybe'"},
        {"10 answer file", "script line 1: answer file needs a path"},
        {"10 answer colour red", "script line 1: bad colour 'red' (0xBBGGRR)"},
        {"10 answer colour 0x1000000", "script line 1: bad colour '0x1000000' (0xBBGGRR)"},
        {"10 answer font Arial", "script line 1: answer font needs FACE POINTS [bold] [italic]"},
        {"10 answer font 12", "script line 1: answer font needs FACE POINTS [bold] [italic]"},
        {"10 answer font Arial 0", "script line 1: answer font needs FACE POINTS [bold] [italic]"},
        {"10 answer ok please", "script line 1: unexpected 'please' after the answer event"},
        {"10 snapshot", "script line 1: snapshot needs a name"},
        {"10 snapshot ../x", "script line 1: bad snapshot name '../x' (letters, digits, . _ -)"},
        {"10 snapshot ..", "script line 1: bad snapshot name '..' (letters, digits, . _ -)"},
        {"10 snapshot a b", "script line 1: unexpected 'b' after the snapshot event"},
        {std::string("10 key a\n20 key b\n\n# c\n30 key\0", 30), "script line 5: key needs a key name"},
        // A long token is cut, control bytes are escaped.
        {"10 fly\x01" + std::string(5000, 'y'),
         "script line 1: unknown event 'fly\\x01" + std::string(252, 'y') + "...'"},
        {"10 key \x1b[2J" + std::string(400, 'k'),
         "script line 1: unknown key '\\x1b[2J" + std::string(252, 'k') + "...'"},
        // Past the limits.
        {"10 key a\n20 type " + std::string(65536, 'a'), "script line 2: longer than 65536 bytes"},
        {"10 key a\n20 key " + [] {
             std::string mods;
             for (int i = 0; i < 12000; ++i) mods += "shift+";
             return mods + "a";
         }(),
         "script line 2: longer than 65536 bytes"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseScript(c.script, events, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
        EXPECT_TRUE(events.empty());
    }
}

// Every word of a line that a message quotes goes through the one rule:
// control bytes escaped, cut after 256 bytes. A word that clears the
// terminal, 60 KB long, in each place a message can quote it:
TEST(HeadlessScript, EveryQuotedWordIsCutAndItsControlBytesEscaped) {
    const std::string word = "\x1b[2J" + std::string(60000, 'w');
    const char* lines[] = {
        "W key a",       "10 W",          "10 key W",         "10 keydown W",        "10 key a W",
        "10 click 1 2 W", "10 click 1 2 left W", "10 move 1 2 W", "10 pad W",       "10 paddown W",
        "10 padup W",    "10 pad a W",    "10 answer W",      "10 answer colour W",  "10 answer ok W",
        "10 snapshot W", "10 menu 5 W",
    };
    for (const char* pattern : lines) {
        std::string line = pattern;
        line.replace(line.find('W'), 1, word);
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseScript(line, events, &error)) << pattern;
        EXPECT_LT(error.size(), 512u) << pattern;
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](char c) { return c >= 0 && c < 0x20; }))
            << pattern << ": " << error;
        EXPECT_THAT(error, ::testing::HasSubstr("...'")) << pattern;
    }
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseScript("10 pad \x1b[2J\n", events, &error));
    EXPECT_EQ(error, "script line 1: unknown controller button '\\x1b[2j' (a, b, x, y, back, start, leftshoulder, "
                     "rightshoulder, dpup, dpdown, dpleft or dpright)");
}

// Through the whole layer: the script's keys, translated, give the window
// the characters a person typing them would give.
TEST(HeadlessScript, TypedAndPressedKeysArriveAsTheirCharacters) {
    testsupport::HeadlessEnv env("10 type Hi, \"you\"!\n"
                                 "20 key shift+a\n20 key ctrl+c\n20 key enter\n20 key kp5\n"
                                 "30 key numlock\n30 key kp5\n30 key kp7\n30 key numlock\n30 key kp7\n");
    ASSERT_TRUE(env.Ok());
    coretest::MakeWindow();
    std::string typed;
    std::vector<int> keys;
    Msg m;
    while (GetMessage(m) > 0) {
        if (m.message == MsgKeyDown) keys.push_back(int(m.wparam));
        if (m.message == MsgChar) typed += char(m.wparam);
        TranslateMessage(m);
        DispatchMessage(m);
    }
    EXPECT_EQ(typed, "Hi, \"you\"!A\x03\r5" "5" "7");
    EXPECT_THAT(std::vector<int>(keys.end() - 5, keys.end()),
                ElementsAre(vk::NumLock, vk::Numpad0 + 5, vk::Home, vk::NumLock, vk::Numpad0 + 7));
}

// A typed text's keys are made as the program takes them; input that comes
// due meanwhile follows them in file order, while a command, posted, comes
// first as ever.
TEST(HeadlessScript, InputDueWhileATextIsTypedFollowsIt) {
    testsupport::HeadlessEnv env("10 type abc\n10 key x\n10 menu 7\n11 type DE\n11 click 5 5\n12 key f\n");
    ASSERT_TRUE(env.Ok());
    coretest::MakeWindow();
    std::string seen;
    Msg m;
    while (GetMessage(m) > 0) {
        if (m.message == MsgChar) seen += char(m.wparam);
        if (m.message == MsgCommand) seen += "[" + std::to_string(m.wparam) + "]";
        if (m.message == MsgLButtonDown) seen += "<click>";
        TranslateMessage(m);
        DispatchMessage(m);
    }
    EXPECT_EQ(seen, "[7]abcxDE<click>f");
}

TEST(HeadlessScript, EqualTimesKeepTheirFileOrder) {
    auto e = Parse("10 menu 1\n10 menu 2\n10 menu 3\n");
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].command, 1);
    EXPECT_EQ(e[2].command, 3);
}

// Settings that cannot be used name their variable.
void ClearSettings() {
    for (const char* name : {"PLAT_BACKEND", "PLAT_SCRIPT", "PLAT_LOG", "PLAT_SNAPSHOTS", "PLAT_TIME", "PLAT_TICK0",
                             "PLAT_DISPLAY", "PLAT_TIMEOUT_MS", "PLAT_SCALE"})
        unsetenv(name);
}

TEST(HeadlessSettings, UnusableValuesNameTheirVariable) {
    ClearSettings();
    struct Case { const char* name; const char* value; const char* error; };
    const Case cases[] = {
        {"PLAT_BACKEND", "x11", "PLAT_BACKEND: 'x11' is not a backend (headless or sdl)"},
        {"PLAT_DISPLAY", "abc", "PLAT_DISPLAY: 'abc' is not a display size WxH from 8x54 to 16384x16384"},
        {"PLAT_DISPLAY", "0x600", "PLAT_DISPLAY: '0x600' is not a display size WxH from 8x54 to 16384x16384"},
        {"PLAT_DISPLAY", "800x", "PLAT_DISPLAY: '800x' is not a display size WxH from 8x54 to 16384x16384"},
        // Too small for a window's frame and menu bar around 2 x 2 pixels.
        {"PLAT_DISPLAY", "1x1", "PLAT_DISPLAY: '1x1' is not a display size WxH from 8x54 to 16384x16384"},
        {"PLAT_DISPLAY", "7x600", "PLAT_DISPLAY: '7x600' is not a display size WxH from 8x54 to 16384x16384"},
        {"PLAT_DISPLAY", "800x53", "PLAT_DISPLAY: '800x53' is not a display size WxH from 8x54 to 16384x16384"},
        {"PLAT_DISPLAY", "16385x600", "PLAT_DISPLAY: '16385x600' is not a display size WxH from 8x54 to 16384x16384"},
        {"PLAT_TIME", "soon", "PLAT_TIME: 'soon' is not a number of seconds"},
        {"PLAT_TICK0", "-1", "PLAT_TICK0: '-1' is not a 32-bit tick count"},
        {"PLAT_TICK0", "4294967296", "PLAT_TICK0: '4294967296' is not a 32-bit tick count"},
        {"PLAT_TIMEOUT_MS", "1s", "PLAT_TIMEOUT_MS: '1s' is not a number of milliseconds"},
        {"PLAT_SNAPSHOTS", "/no/such/folder", "PLAT_SNAPSHOTS: '/no/such/folder' is not an existing folder"},
        {"PLAT_SCALE", "0", "PLAT_SCALE: '0' is not a whole-number scale 1..16"},
        {"PLAT_SCALE", "1.5", "PLAT_SCALE: '1.5' is not a whole-number scale 1..16"},
        {"PLAT_SCALE", "17", "PLAT_SCALE: '17' is not a whole-number scale 1..16"},
        {"PLAT_SCALE", "two", "PLAT_SCALE: 'two' is not a whole-number scale 1..16"},
    };
    for (const auto& c : cases) {
        setenv(c.name, c.value, 1);
        Settings s;
        std::string error;
        EXPECT_FALSE(ReadSettings(s, &error)) << c.name;
        EXPECT_EQ(error, c.error);
        unsetenv(c.name);
    }
    setenv("PLAT_DISPLAY", "800x600", 1);
    setenv("PLAT_TICK0", "0xFFFFFFF0", 1);
    setenv("PLAT_SCALE", "3", 1);
    Settings s;
    std::string error;
    EXPECT_TRUE(ReadSettings(s, &error)) << error;
    EXPECT_EQ(s.displayWidth, 800);
    EXPECT_EQ(s.displayHeight, 600);
    EXPECT_EQ(s.tick0, 0xFFFFFFF0u);
    EXPECT_EQ(s.scale, 3);
    unsetenv("PLAT_DISPLAY");
    unsetenv("PLAT_TICK0");
    unsetenv("PLAT_SCALE");
}

TEST(HeadlessScript, ATypedLineIsHeldAsItsTextAndTypedWhenPlayed) {
    // A line just inside the limit holds one event of its own size; its keys
    // come out only when it is carried out.
    const std::string text(65536 - 8, 'z');
    auto e = Parse("0 key a\n5 type " + text + "\n6 key b\n");
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[2].kind, ScriptEvent::Type);
    EXPECT_EQ(e[2].time, 5u);
    EXPECT_EQ(e[2].name, text);
    EXPECT_EQ(Keys(e).size(), 4 + 2 * text.size());
}

TEST(HeadlessScript, ModifierPrefixesAreParsedInOneScan) {
    // Modifiers up to the line limit: each is pressed around the key.
    std::string mods;
    for (int i = 0; i < 10000; ++i) mods += i % 3 == 0 ? "shift+" : i % 3 == 1 ? "ctrl+" : "alt+";
    auto keys = Keys(Parse("0 key " + mods + "a\n"));
    EXPECT_EQ(keys.size(), 2u * 10001);
    EXPECT_EQ(keys[10000], "+65");
}

TEST(HeadlessScript, TooManyEventsAreRefused) {
    std::string script;
    for (int i = 0; i < 500001; ++i) script += "1 key a\n";
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseScript(script, events, &error));
    EXPECT_EQ(error, "script line 500001: more than 1000000 events in the script");
    EXPECT_TRUE(events.empty());
}

// Reading a script file stops at the first line or byte past the limits,
// whatever the file is.
TEST(HeadlessScript, ScriptFilesAreReadWithinTheLimits) {
    std::string text, error;
    EXPECT_FALSE(plat::headless::ReadScriptFile("/dev/zero", text, &error));
    EXPECT_EQ(error, "script line 1: longer than 65536 bytes");
    EXPECT_TRUE(text.empty());

    testsupport::ScratchDir dir;
    EXPECT_FALSE(plat::headless::ReadScriptFile(dir.path().string(), text, &error));
    EXPECT_EQ(error, "PLAT_SCRIPT: '" + dir.path().string() + "' is a folder, not a script");

    const auto big = dir.path() / "big.txt";
    {
        std::string line = "1 key a\n";
        std::string all;
        while (all.size() <= plat::headless::ScriptSizeLimit) all += line;
        std::FILE* f = std::fopen(big.c_str(), "wb");
        std::fwrite(all.data(), 1, all.size(), f);
        std::fclose(f);
    }
    EXPECT_FALSE(plat::headless::ReadScriptFile(big.string(), text, &error));
    EXPECT_THAT(error, ::testing::StartsWith("script line "));
    EXPECT_THAT(error, ::testing::EndsWith(": the script is longer than 16777216 bytes"));

    const auto fine = dir.path() / "fine.txt";
    {
        std::FILE* f = std::fopen(fine.c_str(), "wb");
        std::fputs("1 key a\n2 type hello\n", f);
        std::fclose(f);
    }
    EXPECT_TRUE(plat::headless::ReadScriptFile(fine.string(), text, &error)) << error;
    EXPECT_EQ(text, "1 key a\n2 type hello\n");
}

TEST(HeadlessSettings, AMissingScriptIsReported) {
    Settings s;
    s.backend = "headless";
    s.script = "/no/such/script.txt";
    std::string error;
    EXPECT_EQ(MakeHeadlessBackend(s, &error), nullptr);
    EXPECT_EQ(error, "PLAT_SCRIPT: cannot read '/no/such/script.txt'");
}

}  // namespace
