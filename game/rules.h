// rules.h - the game rules: the well, the seven piece kinds, the collision
// tests, the piece motions, rows, score, levels and difficulty, the player's
// keys and menu commands, the sound cues, and the program entry with its
// game loop.
//
// Holds: every global of the game state (Board, the piece, the counters and
// flags) and the rule functions, one source file per concern:
//   board.cpp      the well's cells                 collision.cpp  the four tests
//   shapes.cpp     kinds, reach, write operations   motion.cpp     spawn, gravity, drop, shifts, turns
//   rows.cpp       rows, awards, speed, garbage     commands.cpp   keys and the menu's command table
//   cues.cpp       the sound cues                   loop.cpp       WinMain, the game loop, NewGame
// Depends on: qrv.h (the graphics package) and the standard library; the
// screens (screens.h) and the high-score table (highscores.h) for drawing.
// Does not: draw anything but SetDifficulty's note of the table's size (the
// screens draw the rest), read files (the high-score table does), or talk to
// the platform except through qrv.h.
#pragma once

#include <cstdint>

#include "qrv.h"

// ================================================================ the well (board.cpp)

constexpr int BoardColumns = 11;  // columns 0..10; 1..10 are the well
constexpr int BoardRows = 28;     // rows 0..27; 1..20 visible, 21..24 above the well
constexpr int WellWidth = 10;
constexpr int WellHeight = 20;

// Cell (column, row) is Board[column][row]: all rows of column 0, then of
// column 1, and so on. 0 empty, 1 block; the falling piece's cells are
// ordinary blocks.
extern std::int32_t Board[BoardColumns][BoardRows];

// Makes (column, row) a block for columns 1..10 and rows 1..20; otherwise nothing.
void SetCell(int column, int row);
// Empties (column, row) for columns 1..10 and rows 1..24; otherwise nothing.
void ClearCell(int column, int row);
// Empties columns 1..10 of rows 1..24.
void ClearBoard();
// Deletes row `row` (1..20) and moves every row above it down by one.
void RemoveRow(int row);
// True when (column, row) holds a block; everything outside columns 1..10
// and rows 1..20 reads as empty.
bool IsBlock(int column, int row);

// ================================================================ pieces (shapes.cpp)

// Kinds: 0 T, 1 I, 2 S, 3 Z, 4 L, 5 J, 6 O. Orientations 0..3, a quarter turn
// clockwise per step (I, S and Z have two placements, O one).
constexpr int KindCount = 7;
constexpr int OrientationCount = 4;

// A cell of a piece relative to its reference cell: dx to the right, dy upward.
struct CellOffset {
    int dx, dy;
};
// Columns left and right of the reference cell and rows below it that bound
// a piece (the T's bottom reach is 2 in orientations 1 to 3, one more than
// its shape).
struct Reach {
    int left, right, bottom;
};

extern const CellOffset ShapeCells[KindCount][OrientationCount][4];
extern const Reach ShapeReach[KindCount][OrientationCount];

extern std::int32_t CurrentKind;         // start 0
extern std::int32_t CurrentOrientation;  // start 0
extern std::int32_t NextKind;            // start 6: the first piece is an O
extern std::int32_t PieceColumn;         // start 5
// The reference cell's row, with two marks: 0 after a landing on blocks, -1
// once the gravity loop has ended after one. Start 20.
extern std::int32_t PieceRow;
extern std::int32_t LeftReach, RightReach, BottomReach;  // start 1, 1, 0

// The shape table's reach for a kind and orientation; {0, 0, 0} for a kind
// outside 0..6.
Reach ReachOf(int kind, int orientation);
// LeftReach, RightReach and BottomReach from CurrentKind and CurrentOrientation.
void UpdateReach();
// Moves a freshly spawned PieceColumn inward so that the new piece, in
// orientation 0, lies within columns 1..10.
void FitSpawnColumn();

// The three write operations of one kind. Each clears the cells the piece
// covered before and no longer covers, sets the cells it covers now and
// redraws the well.
//   PlacePiece(column, row, orientation): from (column, row + 1) down to (column, row).
//   TurnPiece(column, row, orientation): from the previous orientation to `orientation`.
//   ShiftPiece(column, row, orientation, 'l' or 'r'): from column + 1 ('l')
//   or column - 1 ('r') to column.
struct PieceWriter {
    void (*PlacePiece)(int column, int row, int orientation);
    void (*TurnPiece)(int column, int row, int orientation);
    void (*ShiftPiece)(int column, int row, int orientation, char direction);
};
extern const PieceWriter PieceWriters[KindCount];
// The writer of `kind`, looked up in the order 0, 6, 1, 2, 3, 4, 5; null for
// a kind outside 0..6.
const PieceWriter* WriterOf(int kind);

// ================================================================ collision tests (collision.cpp)

// May the piece at reference cell (column, row) move one column left /
// right, as far as blocks are concerned (the walls are the callers' guards).
bool CanShiftLeft(int column, int row);
bool CanShiftRight(int column, int row);
// May the piece at (column, row) turn to the next orientation.
bool CanRotate(int column, int row);
// May the piece move down into `row` (from row + 1; kind 0 while dropping
// from `row` itself). On a landing on blocks: PieceRow = 0, the game over
// test, the landing cue and award; returns false.
bool CanFall(int column, int row, bool dropping);

// The examined cells of the tests, as data (up to four offsets each).
struct ExaminedCells {
    int count;
    CellOffset cells[4];
};
// A turn is refused when column < minColumn, column > maxColumn or row < minRow.
struct TurnBoundary {
    int minColumn, maxColumn, minRow;
};
extern const ExaminedCells ShiftLeftCells[KindCount][OrientationCount];
extern const ExaminedCells ShiftRightCells[KindCount][OrientationCount];
extern const ExaminedCells TurnCells[KindCount][OrientationCount];
extern const TurnBoundary TurnBoundaries[KindCount][OrientationCount];
extern const ExaminedCells FallCells[KindCount][OrientationCount];
extern const int FallLowestStandingRow[KindCount][OrientationCount];

// ================================================================ piece motion (motion.cpp)

// The next piece becomes the current one at row 20 of a random column; a
// new NextKind is rolled (the kind is drawn before the column).
void SpawnPiece();
// Gravity: one row per FallDelay until the piece lands, or until Paused or
// QuitRequested is set at the end of a wait.
void FallPiece();
// Hard drop, with the drop award and cue.
void DropPiece();
void MoveLeft(int columns);
void MoveRight(int columns);
void RotatePiece();

// The row of the piece's reference cell as the well holds it, or 0 when no
// piece can move: before its first placement and once it has come to rest on
// blocks. The keys act on the piece there (PieceRow lags one row behind it
// during a pause, and after some drops).
extern std::int32_t PieceStandingRow;

// ================================================================ rows, score, levels, difficulty (rows.cpp)

extern std::int32_t Score;       // start 0; saturates at the int maximum
extern std::int32_t Level;       // Lines / 10
extern std::int32_t Lines;       // start 0; saturates at the int maximum
extern std::int32_t FallDelay;   // milliseconds per row, start 1000
extern std::int32_t Difficulty;  // 0 Easy, 1 Medium, 2 Hard, 3 Expert

constexpr std::int32_t ScoreCeiling = 99999999;  // row awards stop here

// Removes every full row, gives the row award and cue, recomputes Level.
void ClearRows();
// FallDelay from Level and Difficulty.
void UpdateFallDelay();
// The random blocks of the current Difficulty.
void FillGarbage();
// Difficulty = d, and the high-score count written into the well.
void SetDifficulty(int d);
// Score + amount, saturating at the int maximum (amount >= 0).
void AddToScore(std::int64_t amount);

// The row award and cue by the number of rows cleared at once (0..4; five
// or more give neither).
extern const std::int32_t RowAwards[5];
extern const int RowCues[5];  // 0: no cue
// The gravity wait's cap per difficulty.
extern const std::int32_t DifficultyDelayCap[4];

// ================================================================ keys and commands (commands.cpp)

extern std::int32_t KeyCode;  // the last key fetched; start 0
extern bool SoundOn;          // start true
extern bool Paused;
extern bool QuitRequested;

// Handles at most one window message and, for a key message, one key.
void PollInput();
// Acts on KeyCode.
void HandleKey();
void TogglePause();
bool IsPaused();
void SetSound(bool on);
// The menu's command table: the handler registered with the package.
void HandleMenuCommand(int command);

// Command numbers of menu 111.
enum : int {
    CommandViewHiScores = 40001,
    CommandAbout = 40002,
    CommandQuit = 40003,
    CommandRestart = 40004,
    CommandSoundOff = 40006,
    CommandEasy = 40007,
    CommandMedium = 40008,
    CommandHard = 40009,
    CommandExpert = 40010,
    CommandPause = 40011,
    CommandSoundOn = 40012,
};

// ================================================================ sound cues (cues.cpp)

enum : int {
    CueGameOver = 102,
    CueRows = 103,        // one or two rows
    CueFourRows = 126,
    CueThreeRows = 128,
    CueLanding = 134,     // a landing on blocks, and every hard drop
};
// Plays wave resource `cue` when SoundOn is set, without waiting for it.
void PlayCue(int cue);

// ================================================================ entry and game loop (loop.cpp)

// The program entry: window, high scores, pictures, title, the games, and
// the end. Returns 0.
int WinMain(plat::Instance* instance, plat::Instance* previous, const char* commandLine,
            int showState);
// Plays pieces until QuitRequested; then releases the pictures and posts the
// quit message.
void RunGameLoop();
// Ends the current game (with the game-over sequence when `gameOver`) and
// starts the next one at once.
void NewGame(bool gameOver);
// The gravity wait: polls input for `milliseconds` of the tick count.
void WaitWithInput(std::uint32_t milliseconds);
// The one loop that plays every game of a run (WinMain's game loop): the
// first game, and every game that a game over or a Restart starts. Those
// unwind back here, so the call depth stays the same however many games
// are played. `newGame` first performs NewGame's steps with `gameOver`.
void PlayGames(bool newGame, bool gameOver);
