// highscore_table.cpp - the high-score ranking, the name entry for a new
// entry and the table screen.
//
// Depends on: the table of highscores.h, qrv.h (keys, mouse, text, delay),
// the pictures, BlankWell and WaitForClick of screens.h, and Score (rules.h).
// Does not: touch the file (the caller writes it after sorting) or draw
// anything outside the well area.
#include "highscores.h"

#include <cstring>
#include <string>
#include <utility>

#include "rules.h"
#include "screens.h"

namespace {

constexpr int NameLetters = 8;        // letters a name may have
constexpr int NameBufferSize = 20;
constexpr WorldPoint NameTextPoint{246, 291};
constexpr float TableNameX = 232, TableScoreX = 340, TableTopY = 380, TableLineHeight = 20;
constexpr std::uint32_t TableHoldMs = 2000;

int ValidCount() {
    if (HighScoreCount < 0) return 0;
    return HighScoreCount > HighScoreEntries ? HighScoreEntries : HighScoreCount;
}

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void SortHighScores() {
    // Each pass compares slot i with slot i + 1 up to the spare slot, so a new
    // entry there rises to its place and the lowest entry ends in it. Equal
    // scores never swap: an entry already in the table stays above a new one.
    const int count = ValidCount();
    bool swapped = count > 0;
    while (swapped) {
        swapped = false;
        for (int i = 0; i < count; ++i) {
            if (HighScoreTable[i].score < HighScoreTable[i + 1].score) {
                std::swap(HighScoreTable[i], HighScoreTable[i + 1]);
                swapped = true;
            }
        }
    }
}

void EnterHighScoreName() {
    char name[NameBufferSize] = "0";  // a name without any letter stays "0"
    const int count = ValidCount();
    // Start-up never leaves the table empty; without a last entry there is
    // nothing to beat and no slot to compare with.
    if (count == 0) return;
    const std::uint32_t score = std::uint32_t(Score);
    if (HighScoreTable[count - 1].score >= score || score == 0) return;

    DrawPicture(228, 425, NewHighScorePicture);
    DrawPicture(228, 365, EnterNamePicture);
    DrawPicture(222, 314, NameFieldPicture);

    // Letters only, no erasing; the eighth letter ends the entry, as does
    // Enter. Extended keys have a low byte of 0 and are ignored like digits.
    int letters = 0;
    int last = '0';
    while (letters < NameLetters && last != KeyEnter) {
        last = GetKey(0) & 0xFF;
        if (!IsLetter(last)) continue;
        name[letters++] = char(last);
        MovePen(NameTextPoint.x, NameTextPoint.y);
        WriteText(name);
    }

    HighScoreEntry& entry = HighScoreTable[count];
    std::memset(entry.name, 0, sizeof entry.name);
    std::memcpy(entry.name, name, sizeof entry.name - 1);
    entry.score = score;
}

void ShowHighScores() {
    BlankWell();
    DrawPicture(228, 435, HighScoresPicture);
    DrawPicture(228, 100, ContinuePicture);
    for (int k = ValidCount() - 1; k >= 0; --k) {
        const float y = TableTopY - TableLineHeight * float(k);
        MovePen(TableNameX, y);
        WriteText(HighScoreTable[k].name);
        MovePen(TableScoreX, y);
        WriteText(std::to_string(HighScoreTable[k].score).c_str());
    }
    Delay(TableHoldMs);
    WaitForClick();
}
