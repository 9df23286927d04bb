// commands.cpp - the player's keys and the menu's commands. PollInput takes
// one window message and, for a key message, one key; HandleKey acts on it
// by the key table; the command table acts on the command numbers of menu
// 111, which the package's window procedure hands over from whichever
// message pump is running.
//
// Depends on: rules.h (the motions, the flags, NewGame, SetDifficulty),
// screens.h (ShowAbout, FreePictures), highscores.h (ShowHighScores), the
// package's input and quit message.
// Keys act during a pause too; Paused only tells where a drop starts, and
// the screens a command opens end the pause first.
// Does not: run any loop of its own.
#include "highscores.h"
#include "rules.h"
#include "screens.h"

std::int32_t KeyCode = 0;
bool SoundOn = true;
bool Paused = false;
bool QuitRequested = false;

namespace {

// The piece keys act on the piece where the well holds it. PieceRow lags
// one row behind the piece during a pause (the pause begins just after the
// gravity loop's decrement) and after a hard drop; a shift or turn made at
// that row would erase and write cells where the piece is not. A piece that
// has come to rest on blocks is no longer shifted or turned.
void AtStandingRow(void (*motion)()) {
    if (PieceStandingRow <= 0) return;
    const std::int32_t row = PieceRow;
    PieceRow = PieceStandingRow;
    motion();
    PieceRow = row;
}

void Quit() { QuitRequested = true; }
void Rotate() { AtStandingRow(RotatePiece); }
void Left() {
    AtStandingRow([] { MoveLeft(1); });
}
void Right() {
    AtStandingRow([] { MoveRight(1); });
}
// The drop starts from where the piece stands: always during a pause, and
// otherwise whenever it would move the piece at all (after a hard drop
// PieceRow rests at the piece's bottom reach, where a further drop moves
// nothing). It gives its award and cue in every case, also at rest.
void Drop() {
    if (PieceStandingRow > 0 && (Paused || PieceRow > BottomReach)) PieceRow = PieceStandingRow;
    DropPiece();
}

struct KeyAction {
    int codes[3];
    int count;
    void (*action)();
};

// Tested in this order; the first match acts.
constexpr KeyAction KeyTable[] = {
    {{'Q', 'q', 0}, 3, Quit},
    {{'P', 'p'}, 2, TogglePause},
    {{'8', KeyUp}, 2, Rotate},
    {{'4', KeyLeft}, 2, Left},
    {{'6', KeyRight}, 2, Right},
    {{'5', KeyDown, ' '}, 3, Drop},
};

void ViewHiScores() {
    if (IsPaused()) TogglePause();
    ShowHighScores();
}
void About() {
    if (IsPaused()) TogglePause();
    ShowAbout();
}
void QuitProgram() {
    // No flag: the game goes on until the next message pump meets the quit
    // message, which ends the program.
    FreePictures();
    QrvPostQuitMessage(0);
}
void Restart() { NewGame(false); }
void Nothing() {}
void SoundOff() { SetSound(false); }
void SoundOnCommand() { SetSound(true); }
void Easy() { SetDifficulty(0); }
void Medium() { SetDifficulty(1); }
void Hard() { SetDifficulty(2); }
void Expert() { SetDifficulty(3); }

constexpr int FirstCommand = CommandViewHiScores;
// Commands 40001..40012 in order; 40005 has no menu item.
constexpr void (*CommandTable[])() = {
    ViewHiScores,  // 40001 View Hi-Scores
    About,         // 40002 About Brixelfall
    QuitProgram,   // 40003 Quit
    Restart,       // 40004 Restart Game
    Nothing,       // 40005
    SoundOff,      // 40006 Sound Off
    Easy,          // 40007
    Medium,        // 40008
    Hard,          // 40009
    Expert,        // 40010
    TogglePause,   // 40011 Pause Game
    SoundOnCommand,  // 40012 Sound On
};
constexpr int CommandCount = int(sizeof CommandTable / sizeof CommandTable[0]);

}  // namespace

void PollInput() {
    int kind = EventNone;
    PollEvent(kind);
    if (kind != EventKey) return;
    KeyCode = GetKey(0);
    HandleKey();
}

void HandleKey() {
    for (const KeyAction& entry : KeyTable)
        for (int i = 0; i < entry.count; ++i)
            if (KeyCode == entry.codes[i]) {
                entry.action();
                return;
            }
}

void TogglePause() { Paused = !Paused; }

bool IsPaused() { return Paused; }

void SetSound(bool on) { SoundOn = on; }

void HandleMenuCommand(int command) {
    const int index = command - FirstCommand;
    if (index >= 0 && index < CommandCount) CommandTable[index]();
}
