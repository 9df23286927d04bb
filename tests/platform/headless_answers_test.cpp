// Replies of the headless run to message boxes and the common dialogs.
#include "core_recorder.h"
#include "headless_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace plat;
using coretest::MakeWindow;
using testsupport::HeadlessEnv;
using ::testing::Contains;

namespace {

// Picks the lines of message boxes and dialogs out of the log in their order, so that a test can
// compare the whole list and notice an extra or missing one.
std::vector<std::string> Dialogs(const HeadlessEnv& env) {
    std::vector<std::string> r;
    for (const auto& e : env.Events())
        if (e.rfind("dialog", 0) == 0 || e.rfind("msgbox", 0) == 0) r.push_back(e);
    return r;
}

TEST(HeadlessAnswers, WithoutAnswersABoxIsOkAndADialogCancelled) {
    HeadlessEnv env;
    Window* w = MakeWindow();
    // The text has a line break and quotes in it, which the log must escape to keep the event on
    // one line.
    EXPECT_EQ(MessageBox(w, "Line one\nand \"two\"", "QRV Windows version 1", BoxIcon::Error), IdOk);
    Colour c = 0x123456;
    Colour custom[16] = {};
    EXPECT_FALSE(ChooseColourDialog(w, c, custom));
    // A cancelled dialog leaves the caller's value as it was; the file name is held to the same
    // below.
    EXPECT_EQ(c, 0x123456u);
    LogFont f;
    EXPECT_FALSE(ChooseFontDialog(w, f));
    char file[64] = "start.bmp";
    FileDialog d;
    d.owner = w;
    d.file = file;
    d.fileCapacity = sizeof file;
    EXPECT_FALSE(GetOpenFileName(d));
    EXPECT_FALSE(GetSaveFileName(d));
    EXPECT_STREQ(file, "start.bmp");
    EXPECT_THAT(Dialogs(env), ::testing::ElementsAre(
                                  "msgbox \"QRV Windows version 1\" \"Line one\\nand \\\"two\\\"\" icon=error",
                                  "dialog colour cancel", "dialog font cancel", "dialog open cancel",
                                  "dialog save cancel"));
    EXPECT_EQ(TheBackend().Now(), 0u);  // nothing to wait for
}

TEST(HeadlessAnswers, EachDialogTakesItsAnswer) {
    // All the answers are due at once, so they are used up in script order, one for each dialog
    // call.
    HeadlessEnv env("0 answer colour 0x00FF80\n"
                    "0 answer font Courier New 12 bold\n"
                    "0 answer file /tmp/picture\n"
                    "0 answer file /tmp/far/too/long/a/name/for/the/buffer.bmp\n"
                    "0 answer ok\n");
    Window* w = MakeWindow();
    Colour c = 0;
    EXPECT_TRUE(ChooseColourDialog(w, c, nullptr));
    EXPECT_EQ(c, 0x00FF80u);
    LogFont f;
    EXPECT_TRUE(ChooseFontDialog(w, f));
    EXPECT_STREQ(f.faceName, "Courier New");
    // 12 points at 96 dots an inch are 12 * 96 / 72 = 16 pixels. The minus sign marks a character
    // height, as in a Windows LOGFONT.
    EXPECT_EQ(f.height, -16);
    EXPECT_EQ(f.weight, 700);
    EXPECT_EQ(f.italic, 0);
    // Room for 23 characters and the final zero: "/tmp/picture.bmp" takes 16, while the long path
    // of the fourth answer has 43.
    char file[24] = "";
    FileDialog d;
    d.owner = w;
    d.file = file;
    d.fileCapacity = sizeof file;
    d.defaultExtension = "bmp";
    EXPECT_TRUE(GetSaveFileName(d));
    EXPECT_STREQ(file, "/tmp/picture.bmp");  // the default extension added
    // The answer that does not fit is used up all the same, so the next call gets the "ok". The
    // buffer still holds the saved name, which that "ok" then returns.
    EXPECT_FALSE(GetOpenFileName(d));        // the path does not fit: cancelled
    EXPECT_TRUE(GetOpenFileName(d));         // ok: the start name as it is
    EXPECT_STREQ(file, "/tmp/picture.bmp");
    EXPECT_THAT(Dialogs(env), ::testing::ElementsAre("dialog colour ok 0x00FF80", "dialog font ok \"Courier New\" 12 bold",
                                                     "dialog save ok \"/tmp/picture.bmp\"", "dialog open cancel",
                                                     "dialog open ok \"/tmp/picture.bmp\""));
}

TEST(HeadlessAnswers, ABoxWaitsForItsAnswerAndTakesTheEarliestUnused) {
    HeadlessEnv env("100 answer cancel\n200 answer colour 0x0000FF\n900 answer colour 0x00FF00\n");
    Window* w = MakeWindow();
    // Answers that come due with no dialog open are kept until one asks for them.
    Sleep(250);  // both first answers are due
    MessageBox(w, "a", "b", BoxIcon::None);  // takes the cancel
    EXPECT_EQ(TheBackend().Now(), 250u);
    Colour c = 0;
    // The answer of 200 is long due, so this returns at once; the one of 900 is not, and the next
    // dialog has to move the clock to it.
    EXPECT_TRUE(ChooseColourDialog(w, c, nullptr));
    EXPECT_EQ(c, 0x0000FFu);
    EXPECT_TRUE(ChooseColourDialog(w, c, nullptr));  // waits until 900
    EXPECT_EQ(TheBackend().Now(), 900u);
    EXPECT_EQ(c, 0x00FF00u);
}

TEST(HeadlessAnswers, AnAnswerThatIsTheLastEventLeavesTheWindowOpen) {
    HeadlessEnv env("100 snapshot before\n400 answer ok\n");
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);
    // The box waits from 0 to 400, and the snapshot at 100 falls due while it is open.
    MessageBox(w, "a", "b", BoxIcon::Warning);
    EXPECT_EQ(TheBackend().Now(), 400u);
    EXPECT_TRUE(IsWindow(w));
    // The script is used up, yet the box's return does not close the window. That happens only
    // when the program itself next waits for a message.
    EXPECT_THAT(env.Events(), ::testing::Not(Contains("idle-close")));
    Msg m;
    while (GetMessage(m) > 0) DispatchMessage(m);  // now the program waits: idle-close
    EXPECT_EQ(env.TimeOf("idle-close"), 400);
}

TEST(HeadlessAnswers, AnAnswerOfTheWrongKindCancelsADialog) {
    HeadlessEnv env("0 answer file x.bmp\n");
    Window* w = MakeWindow();
    Colour c = 5;
    // An answer meant for a file dialog is not passed over in search of a colour: the dialog is
    // cancelled and c keeps its value.
    EXPECT_FALSE(ChooseColourDialog(w, c, nullptr));
    EXPECT_EQ(c, 5u);
}

TEST(HeadlessAnswers, TheEndOfTheScriptGivesTheDefaultAfterTheLastEvent) {
    HeadlessEnv env("300 menu 4\n");
    Window* w = MakeWindow();
    std::uint32_t commandAt = 0;
    coretest::OnMessage() = [&](Window*, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
        // This runs while ChooseFontDialog is still waiting, since the handler is cleared right
        // after that call. Messages are therefore delivered to the window with a dialog open.
        if (m == MsgCommand) commandAt = TheBackend().Now();
        return std::nullopt;
    };
    LogFont f;
    // No answer is left in the script, so the dialog plays the remaining event at 300 and is then
    // cancelled.
    EXPECT_FALSE(ChooseFontDialog(w, f));
    coretest::OnMessage() = nullptr;
    EXPECT_EQ(commandAt, 300u);
    EXPECT_THAT(env.Events(), Contains("dialog font cancel"));
    EXPECT_THAT(env.Events(), ::testing::Not(Contains("idle-close")));
}

}  // namespace
