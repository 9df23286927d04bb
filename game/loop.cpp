// loop.cpp - the program entry and the game loop: start-up of the window,
// the high-score table and the pictures; one game loop that plays a piece
// per pass with its pause; the end of a game and the start of the next; the
// gravity wait that keeps the window and the keyboard alive.
//
// Every game over and every Restart starts the next game at once, from deep
// inside the game it ends (a landing test, or a menu command inside one of
// the package's message pumps). NewGame therefore does not run the new game
// where it is called: it unwinds, by throwing GameUnwind, to the one loop of
// PlayGames, which then carries out NewGame's steps in their order and runs
// the new game. The frames in between are plain code over globals (the game,
// the package's pumps and window procedure, the platform's dispatch), which
// hold nothing that needs releasing, so the call depth stays the same however
// many games are played. The ended game never continues, and a quit from
// any game ends the program.
//
// Depends on: rules.h, screens.h, highscores.h, the package (window, world
// mapping, fonts, delay, tick count, random seed, quit message).
// Does not: handle keys or commands itself (commands.cpp does).
#include "highscores.h"
#include "rules.h"
#include "screens.h"

namespace {

constexpr int WindowWidth = 640;
constexpr int WindowHeight = 500;
constexpr std::uint32_t WindowBackground = 0xFFFFFF;
constexpr char WindowTitle[] = ".:Brixelfall:.       Version 1.1";
constexpr int GameFont = 14;  // Arial Bold
constexpr std::uint32_t GameOverHoldMs = 1800;

// What NewGame throws to reach PlayGames.
enum class GameUnwind { NewGame };

bool PlayingGames = false;  // PlayGames is running: NewGame unwinds to it
bool GamesEnded = false;    // the games are over: the program is closing
bool PendingGameOver = false;

// NewGame's steps before the next game's loop.
void EndGame(bool gameOver) {
    if (gameOver) {
        ShowGameOver();
        Delay(GameOverHoldMs);  // the window freezes: no message is handled
        BlankWell();
        EnterHighScoreName();
        SortHighScores();
        WriteHighScores();
        CountHighScores();
        ShowHighScores();
    }
    ClearBoard();
    Score = 0;
    Level = 0;
    Lines = 0;
    FallDelay = 1000;
    PieceRow = WellHeight;
    SortHighScores();
    WriteHighScores();
}

}  // namespace

void PlayGames(bool newGame, bool gameOver) {
    const bool outermost = !PlayingGames;
    PlayingGames = true;
    GamesEnded = false;
    for (;;) {
        try {
            if (newGame) EndGame(gameOver);
            RunGameLoop();
            break;
        } catch (GameUnwind) {
            // A game over or a Restart: its steps and the next game follow
            // here, also when it came from inside the game-over steps.
            newGame = true;
            gameOver = PendingGameOver;
        }
    }
    if (outermost) {
        PlayingGames = false;
        GamesEnded = true;
    }
}

void NewGame(bool gameOver) {
    // A Restart still queued when the last game loop has ended: the quit
    // message is posted and the program is closing.
    if (GamesEnded) return;
    if (PlayingGames) {
        PendingGameOver = gameOver;
        throw GameUnwind::NewGame;
    }
    // Outside any game there is nothing to unwind.
    PlayGames(true, gameOver);
}

int WinMain(plat::Instance* instance, plat::Instance* /*previous*/, const char* /*commandLine*/,
            int /*showState*/) {
    QrvParams params;
    params.Instance = instance;
    params.BackgroundColour = WindowBackground;
    params.Width = WindowWidth;
    params.Height = WindowHeight;
    static_assert(sizeof WindowTitle <= sizeof params.Title);
    for (std::size_t i = 0; i < sizeof WindowTitle; ++i) params.Title[i] = WindowTitle[i];
    InitGraphics(params);
    SetMenuCommandHandler(HandleMenuCommand);

    float maxColumn = 0, maxRow = 0;
    int cellWidth = 0, cellHeight = 0;
    GetScreenInfo(maxColumn, maxRow, cellWidth, cellHeight);
    SetWorldWindow(0, maxColumn, 0, maxRow);
    SetViewport(0, int(maxColumn), 0, int(maxRow));

    QrvSeedRandom(unsigned(QrvTime()));
    SelectFont(GameFont);

    CountHighScores();
    ReadHighScores();
    SortHighScores();
    WriteHighScores();
    CountHighScores();
    ReadHighScores();

    LoadPictures();
    ShowTitle();
    ShowBackdrop();

    PlayGames(false, false);
    CloseGraphics();
    return 0;
}

void RunGameLoop() {
    QuitRequested = false;
    Paused = false;
    while (!QuitRequested) {
        FillGarbage();
        while (!Paused && !QuitRequested) {
            ClearRows();
            DrawScorePanel();
            UpdateFallDelay();
            SpawnPiece();
            DrawNextPiece();
            FallPiece();
        }
        if (Paused) {
            ShowPaused();
            // Only the pause key or command ends the pause, also after a quit key.
            while (Paused) PollInput();
            Paused = false;
            FallPiece();
        }
    }
    FreePictures();
    QrvPostQuitMessage(0);
}

void WaitWithInput(std::uint32_t milliseconds) {
    const std::uint32_t start = QrvTickCount();
    std::uint32_t now = start;
    while (std::uint32_t(now - start) < milliseconds) {
        now = QrvTickCount();
        PollInput();
    }
}
