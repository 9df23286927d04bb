// Tests of the trace file: the level filter, appending without separators,
// clearing, and the reports on standard output when something goes wrong.
#include "qrv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ScratchDir;

// The name has no directory, so the file is looked for in the current one.
constexpr const char* TraceFile = "QRVTRACE.DAT";

// A text is written only if its level is below TraceLevel. Off means level 0, so even level 0 is
// filtered out, and the file must not be opened before that check.
TEST(Trace, LevelZeroWritesNothingAndCreatesNoFile) {
    ScratchDir dir;
    TraceOff();
    Trace(0, "level %d\n", 0);
    Trace(5, "level %d\n", 5);
    EXPECT_FALSE(fs::exists(TraceFile));
}

// With the trace level at 2, levels 0, 1 and -3 pass and 2 does not. Turning the trace off only
// sets the level to 0, so a negative level is still written afterwards.
TEST(Trace, OnlyLevelsBelowTheTraceLevelAreWritten) {
    ScratchDir dir;
    SetTraceLevel(2);
    EXPECT_EQ(TraceLevel, 2);
    Trace(0, "zero;");
    Trace(1, "one %s %d %.1f;", "x", 7, 2.5);
    Trace(2, "two;");
    Trace(-3, "minus;");
    EXPECT_EQ(ReadBytes(TraceFile), "zero;one x 7 2.5;minus;");
    TraceOff();
    EXPECT_EQ(TraceLevel, 0);
    Trace(-1, "after off;");
    EXPECT_EQ(ReadBytes(TraceFile), "zero;one x 7 2.5;minus;after off;");
}

// ClearTrace leaves an existing but empty file. Each Trace then appends its text as it is, so
// callers must supply their own line ends.
TEST(Trace, ClearThenTwoTracesLeavesExactlyTheirTexts) {
    ScratchDir dir;
    testsupport::WriteBytes(TraceFile, "old contents\n");
    SetTraceLevel(1);
    ClearTrace();
    EXPECT_TRUE(fs::exists(TraceFile));
    EXPECT_EQ(fs::file_size(TraceFile), 0u);
    Trace(0, "first");
    Trace(0, "second %d", 2);
    EXPECT_EQ(ReadBytes(TraceFile), "firstsecond 2");
    TraceOff();
}

// The file is opened before the write, so it exists even though no byte went into it. A write of
// zero bytes is reported as an error.
TEST(Trace, EmptyTextLeavesTheFileAndReportsOnStandardOutput) {
    ScratchDir dir;
    SetTraceLevel(1);
    ::testing::internal::CaptureStdout();
    Trace(0, "%s", "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR?? Nothing written to trace\n");
    ASSERT_TRUE(fs::exists(TraceFile));  // created, empty
    EXPECT_EQ(fs::file_size(TraceFile), 0u);

    // The second round has text in the file, to show that an empty trace does not truncate it.
    Trace(0, "kept");
    ::testing::internal::CaptureStdout();
    Trace(0, "%s", "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR?? Nothing written to trace\n");
    EXPECT_EQ(ReadBytes(TraceFile), "kept");
    TraceOff();
}

TEST(Trace, UnopenableFileIsReportedAndNeverStopsTheProgram) {
    ScratchDir dir;
    fs::create_directory(TraceFile);  // a directory cannot be opened for appending
    SetTraceLevel(1);
    ::testing::internal::CaptureStdout();
    Trace(0, "lost");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR opening trace file\n");
    // Nothing is returned to check here; reaching the next line with the directory still in place
    // is the proof.
    ClearTrace();  // cannot create it either: nothing happens
    EXPECT_TRUE(fs::is_directory(TraceFile));
    TraceOff();
}

// The formatted text is 20001 characters long, so a formatting buffer of modest fixed size would
// cut it off.
TEST(Trace, LongTextIsWrittenWhole) {
    ScratchDir dir;
    SetTraceLevel(1);
    const std::string long_text(10000, 'q');
    Trace(0, "%s|%s", long_text.c_str(), long_text.c_str());
    EXPECT_EQ(ReadBytes(TraceFile), long_text + "|" + long_text);
    TraceOff();
}

}  // namespace
