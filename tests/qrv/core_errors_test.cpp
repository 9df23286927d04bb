// Tests of the package's error box and the ends of the program it brings:
// ShowError's status, the box that lets the program go on, and the two
// errors of the transformation stack.
#include "qrv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core_env.h"

namespace {

using coretest::CoreEnv;

// Checks which errors end the program, with what status, and which let it go on. Box builds the
// log entry expected for an error box. EXPECT_EXIT runs the fatal call in a child process, while
// the test reads the log afterwards in the parent, so these tests rely on a log that both share.
// The box must be the last entry but one, and the exit the last.
std::string Box(const std::string& text) {
    return "msgbox \"QRV Windows version 1\" \"" + text + "\" icon=error";
}

// An exit status keeps its low eight bits, so -1 given to ShowError reaches the shell as 255.
struct StatusCase { int status; int shell; };
void PrintTo(const StatusCase& c, std::ostream* os) { *os << "status " << c.status; }

class ShowErrorStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ShowErrorStatus, ShowsTheBoxThenEndsWithTheStatus) {
    CoreEnv q;
    EXPECT_EXIT(ShowError("Something failed", GetParam().status),
                ::testing::ExitedWithCode(GetParam().shell), "");
    const auto events = q.env.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], Box("Something failed"));
    EXPECT_EQ(events.back(), "exit " + std::to_string(GetParam().shell));
}

INSTANTIATE_TEST_SUITE_P(Errors, ShowErrorStatus,
                         ::testing::Values(StatusCase{-1, 255}, StatusCase{0, 0},
                                           StatusCase{3, 3}));

TEST(Errors, ShowErrorWorksBeforeAnyWindowExists) {
    CoreEnv q("", {}, false);
    EXPECT_EXIT(ShowError("early", -1), ::testing::ExitedWithCode(255), "");
    EXPECT_EQ(q.env.Events().back(), "exit 255");
}

TEST(Errors, TheBoxAloneLetsTheProgramGoOn) {
    CoreEnv q("0 answer ok\n50 key a\n");
    ShowErrorBox("Not enough memory to display polygons");
    EXPECT_TRUE(q.Logged(Box("Not enough memory to display polygons")));
    EXPECT_EQ(GetKey(0), 'a');
}

TEST(Errors, TheBoxKeepsAnsweringMenuCommands) {
    static int command = 0;
    // The command arrives at 10, while the box is still open; the answer at 20 closes it.
    CoreEnv q("10 menu 40002\n20 answer ok\n");
    SetMenuCommandHandler([](int c) { command = c; });
    ShowErrorBox("wait");
    EXPECT_EQ(command, 40002);
    // CoreEnv does not reset the handler, so it would stay registered for later tests.
    SetMenuCommandHandler(nullptr);
}

TEST(Errors, TheTwentiethPushEndsTheProgram) {
    CoreEnv q;
    // Nineteen pushes fit; the next one is the twentieth, and it ends the program with status 0.
    for (int i = 0; i < 19; ++i) PushTransformation();
    EXPECT_EXIT(PushTransformation(), ::testing::ExitedWithCode(0), "");
    const auto events = q.env.Events();
    EXPECT_EQ(events[events.size() - 2], Box("To many transformations in transformation stack"));
    EXPECT_EQ(events.back(), "exit 0");
}

TEST(Errors, APopOfTheBaseEndsTheProgram) {
    CoreEnv q;
    PushTransformation();
    PopTransformation();
    ResetTransformation();
    EXPECT_EXIT(PopTransformation(), ::testing::ExitedWithCode(0), "");
    const auto events = q.env.Events();
    EXPECT_EQ(events[events.size() - 2],
              Box("Cannot pop last transformation from tramsformation stack"));
    EXPECT_EQ(events.back(), "exit 0");
}

}  // namespace
