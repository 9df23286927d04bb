// screens.cpp - the screens that frame or interrupt play: the title at
// start-up, the About (credits) screen, the pause banner and the game-over
// banner, and the click wait they share with the high-score table.
//
// Apart from the title, each screen first empties the well and draws only
// inside it, so the backdrop, the counters and the preview stay around it.
//
// Depends on: qrv.h, the pictures and BlankWell of layout.cpp, the cues of
// rules.h.
// Does not: redraw the well afterwards (the game does when play resumes), or
// keep any state.
#include "screens.h"

#include "rules.h"

#include <string>

namespace {

constexpr unsigned TitleSleepMs = 5000;
constexpr std::uint32_t ScreenHoldMs = 2000;

constexpr int AboutFontSize = 9;
constexpr int GameFontSize = 12;

struct CreditLine {
    WorldPoint at;  // top-left corner of the text
    const char* text;
};
const CreditLine CreditLines[] = {
    {{240, 355}, "Artwork and Programming:"},
    {{271, 335}, "Velmorast"},
    {{258, 295}, "Production Platform:"},
    {{248, 275}, nullptr},  // "C++ and " and what the program runs on
    {{238, 230}, "Production by Quorvane"},
    {{236, 210}, "www.quorvane.example"},
    {{275, 160}, "Thanks for playing!"},
};

}  // namespace

namespace {

// A click screen opened from inside another one's wait (a View Hi-Scores or
// About command dispatched there) is drawn and held at once, but does not
// open a wait of its own inside the running one: the running wait
// takes one more click for it. Each screen thus still takes its own click,
// innermost first, and any number of queued commands needs no more stack
// than one.
int ClickWaitsOwed = 0;
bool ClickWaitRunning = false;

void WaitForOneClick() {
    float x = 0, y = 0;
    int left = 0, middle = 0, right = 0;
    while (left != 2 && middle != 2 && right != 2) WaitMouseClick(x, y, left, middle, right);
    // Keys pressed while the screen waited had their messages taken by the
    // wait, but their codes went into the key buffer. Left there, each code
    // would be read for the next key message, and the controls would stay
    // one press behind. The screen ends only with a click, so they are
    // dropped: after it, every key acts once, at once.
    KeyReadIndex = KeyWriteIndex;
}

}  // namespace

void WaitForClick() {
    ++ClickWaitsOwed;
    if (ClickWaitRunning) return;
    // A new game started from inside the wait (Restart) unwinds through it,
    // and the waits it owed end with it.
    struct Running {
        Running() { ClickWaitRunning = true; }
        ~Running() {
            ClickWaitRunning = false;
            ClickWaitsOwed = 0;
        }
    } running;
    while (ClickWaitsOwed > 0) {
        WaitForOneClick();
        --ClickWaitsOwed;
    }
}

void ShowTitle() {
    DrawPicture(0, 447, TitlePicture);
    QrvSleep(TitleSleepMs);
}

void ShowAbout() {
    BlankWell();
    DrawPicture(226, 435, AboutPicture);
    DrawPicture(228, 100, ContinuePicture);
    SetFontSize(AboutFontSize);
    const std::string platform = std::string("C++ and ") + GetSystemName();
    for (const CreditLine& line : CreditLines) {
        MovePen(line.at.x, line.at.y);
        WriteText(line.text ? line.text : platform.c_str());
    }
    SetFontSize(GameFontSize);
    Delay(ScreenHoldMs);
    WaitForClick();
}

void ShowPaused() {
    BlankWell();
    DrawPicture(229, 285, PausedPicture);
}

void ShowGameOver() {
    PlayCue(CueGameOver);
    BlankWell();
    DrawPicture(237, 280, GameOverPicture);
}
