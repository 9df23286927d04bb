// rows.cpp - the rules that turn play into numbers: full rows and their
// award and cue, the score with its ceiling for row awards, the level, the
// gravity wait per level and difficulty, the garbage blocks of the harder
// difficulties, and the choice of difficulty.
//
// Depends on: rules.h (the well, the cues), highscores.h (HighScoreCount,
// written by SetDifficulty), the package's random generator, pen and text.
// Does not: draw the counters (the score panel does) or give the landing
// and drop awards (collision.cpp and motion.cpp do, through AddToScore).
#include <climits>
#include <string>

#include "highscores.h"
#include "rules.h"

std::int32_t Score = 0;
std::int32_t Level = 0;
std::int32_t Lines = 0;
std::int32_t FallDelay = 1000;
std::int32_t Difficulty = 0;

// By the number of rows cleared at once, 0 to 4; five or more give nothing.
const std::int32_t RowAwards[5] = {0, 1000, 2500, 4500, 8000};
const int RowCues[5] = {0, CueRows, CueRows, CueThreeRows, CueFourRows};

// Easy has no cap.
const std::int32_t DifficultyDelayCap[4] = {INT_MAX, 800, 600, 400};

namespace {

constexpr std::int32_t SlowestDelay = 1000;
constexpr std::int32_t DelayStepPerLevel = 100;
constexpr std::int32_t FastestDelay = 100;

// Garbage per difficulty: blocks written, and the rows they may fall in
// (1..rows); two random numbers per block, the column's first.
struct GarbageRule {
    int blocks;
    int rows;
};
constexpr GarbageRule Garbage[4] = {{0, 1}, {8, 8}, {25, 10}, {45, 15}};

// The high-score count goes here when the difficulty is chosen.
constexpr float DifficultyNoteX = 249, DifficultyNoteY = 365;

std::int32_t Saturate(std::int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return std::int32_t(value);
}

bool RowIsFull(int row) {
    for (int column = 1; column <= WellWidth; ++column)
        if (Board[column][row] == 0) return false;
    return true;
}

}  // namespace

void AddToScore(std::int64_t amount) { Score = Saturate(std::int64_t(Score) + amount); }

void ClearRows() {
    int count = 0;
    for (int row = 1; row <= WellHeight; ++row) {
        // The rows above move down into a removed row: look at it again.
        while (RowIsFull(row)) {
            ++count;
            RemoveRow(row);
        }
    }
    Lines = Saturate(std::int64_t(Lines) + count);
    const std::int32_t award = count < 5 ? RowAwards[count] : 0;
    const int cue = count < 5 ? RowCues[count] : 0;
    if (cue != 0) PlayCue(cue);
    if (std::uint32_t(Score) < std::uint32_t(ScoreCeiling)) AddToScore(award);
    Level = Lines / 10;
}

void UpdateFallDelay() {
    std::int64_t delay = std::int64_t(SlowestDelay) - std::int64_t(DelayStepPerLevel) * Level;
    if (delay < FastestDelay) delay = FastestDelay;
    if (delay > INT_MAX) delay = INT_MAX;  // a negative level: no faster, no overflow
    if (Difficulty >= 0 && Difficulty < 4 && delay > DifficultyDelayCap[Difficulty])
        delay = DifficultyDelayCap[Difficulty];
    FallDelay = std::int32_t(delay);
}

void FillGarbage() {
    if (Difficulty < 0 || Difficulty >= 4) return;
    const GarbageRule& rule = Garbage[Difficulty];
    for (int i = 0; i < rule.blocks; ++i) {
        const int column = QrvRandom() % WellWidth + 1;
        const int row = QrvRandom() % rule.rows + 1;
        SetCell(column, row);
    }
}

void SetDifficulty(int d) {
    Difficulty = d;
    MovePen(DifficultyNoteX, DifficultyNoteY);
    WriteText(std::to_string(HighScoreCount).c_str());
}
