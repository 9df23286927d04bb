// highscores.h - the high-score table: its entries in memory, its file
// "vorpel.dat", the ranking, the name entry and the table screen.
//
// Holds: HighScoreEntry, HighScoreTable (ten entries and one spare slot),
// HighScoreCount; the file operations (highscore_file.cpp) and the ranking,
// name entry and display (highscore_table.cpp).
// Depends on: qrv.h's data-file services (a read, and an update under a lock
// shared with other copies), its error box and exit for the file; qrv.h, the
// pictures of screens.h and the game's Score (rules.h) for the screens.
// The file is written at start-up and after each game or restart; at exit
// only when a write found it locked, to get that write's entries in.
// Does not: keep the file open between operations, or read it again after
// start-up except to count its entries after a game over and to merge
// another copy's entries when it writes.
#pragma once

#include <cstdint>

// One entry: a name of at most 11 characters (12 with the terminator) and an
// unsigned score.
struct HighScoreEntry {
    char name[12];
    std::uint32_t score;
};

constexpr int HighScoreEntries = 10;                  // entries kept in the table and the file
constexpr int HighScoreSlots = HighScoreEntries + 1;  // plus the spare slot
constexpr std::uint32_t HighScoreCeiling = 99999999;  // highest score read back

// Slots 0 .. HighScoreCount - 1 hold the table, best first once sorted; slot
// HighScoreCount takes a new entry before it is sorted in and is never written.
extern HighScoreEntry HighScoreTable[HighScoreSlots];
extern std::int32_t HighScoreCount;  // 0 .. 10

// The file. Each operation opens "vorpel.dat" in the working directory for
// reading and writing without truncating it (creating it when missing) and
// closes it before it returns; when it cannot be opened, or is no regular
// file, "File Opened Failed !" goes to the standard output and the program
// ends with exit status 1. Only the start of the file that ten entries can
// reach is read.

// HighScoreCount = the number of fields exactly "?" in the file, at most 10.
void CountHighScores();
// Reads HighScoreCount entries from the start of the file into slots
// 0 .. HighScoreCount - 1; scores above 99999999 read as 99999999.
void ReadHighScores();
// Replaces the file with slots 0 .. HighScoreCount - 1 (ten default entries
// "Empty" 1000 when the table is empty), then 64 spaces. When another copy of
// the game has written the file since this one last read or wrote it, the
// entries this copy added meanwhile are first merged into the file's table,
// which becomes the table in memory. A failed write leaves the file as it
// was and shows the error box; the game goes on. While another copy holds
// the file's lock for longer than a write waits, writes change nothing and
// the table keeps its entries until a later write, or the end of the
// program, gets them into the file.
void WriteHighScores();

// Ranking and screens.

// Bubble sort by score, highest first, over slots 0 .. HighScoreCount (the
// spare slot included); equal scores never swap.
void SortHighScores();
// When Score beats the last entry of the table: the new-high-score screen and
// the name entry (letters only, at most eight, Enter ends); the entry goes to
// the spare slot.
void EnterHighScoreName();
// The table in the well area, then two seconds of delay and a wait for a click.
void ShowHighScores();
