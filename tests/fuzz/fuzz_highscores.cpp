// fuzz_highscores.cpp - libFuzzer target for the high-score file reader.
//
// The input becomes "vorpel.dat" in a private working directory; counting
// and reading it must stay inside the table (at most ten entries, names
// terminated within their slot, scores at most the ceiling), and writing the
// table back and reading that again must give the same table: the count
// (ten defaults for an empty table), the names and the scores.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "highscores.h"
#include "qrv.h"

// The reader ends the program through the package when the file cannot be
// opened; in a private directory that never happens, so it is a fault here.
[[noreturn]] void QrvExit(int status) {
    std::fprintf(stderr, "QrvExit(%d): the high-score file could not be opened\n", status);
    std::abort();
}

// The package's data-file services are one platform call each
// (qrv/runtime.cpp); the platform's file code is linked in with the reader.
bool QrvReadDataFile(const char* path, std::size_t limit, std::string& out) {
    return plat::ReadFileStart(path, limit, out, true);
}
plat::FileUpdate QrvUpdateDataFile(const char* path, std::size_t limit,
                                   const std::function<std::string(const std::string&)>& change,
                                   std::string* why, plat::FileLock lock) {
    return plat::UpdateFile(path, limit, change, why, lock);
}
// Writing in a private directory never fails, so the box is a fault here.
void ShowErrorBox(const char* text) {
    std::fprintf(stderr, "ShowErrorBox: %s\n", text);
    std::abort();
}

namespace {

std::string Directory;

void RemoveDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(Directory, ec);
}

// The first input moves into a fresh directory (after libFuzzer has read
// its corpus by relative paths); it is removed at exit.
void EnterPrivateDirectory() {
    if (!Directory.empty()) return;
    char tmpl[] = "/tmp/fuzz-highscores-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
    Directory = tmpl;
    std::atexit(RemoveDirectory);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EnterPrivateDirectory();
    {
        std::ofstream out("vorpel.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::memset(HighScoreTable, 0x55, sizeof HighScoreTable);  // stale bytes, as after a game
    HighScoreCount = -7;
    CountHighScores();
    if (HighScoreCount < 0 || HighScoreCount > HighScoreEntries) std::abort();
    ReadHighScores();
    const int count = HighScoreCount;
    for (int i = 0; i < count; ++i) {
        if (std::memchr(HighScoreTable[i].name, 0, sizeof HighScoreTable[i].name) == nullptr) std::abort();
        if (HighScoreTable[i].score > HighScoreCeiling) std::abort();
    }
    HighScoreEntry read[HighScoreSlots];
    std::memcpy(read, HighScoreTable, sizeof read);

    WriteHighScores();
    CountHighScores();
    if (HighScoreCount != (count == 0 ? HighScoreEntries : count)) std::abort();
    ReadHighScores();
    for (int i = 0; i < HighScoreCount; ++i) {
        const char* want = count == 0 ? "Empty" : read[i].name;
        const std::uint32_t score = count == 0 ? 1000 : read[i].score;
        if (std::strcmp(HighScoreTable[i].name, want) != 0 || HighScoreTable[i].score != score) std::abort();
    }
    return 0;
}
