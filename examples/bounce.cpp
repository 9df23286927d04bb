// bounce - a red ball that bounces around a framed box until Escape or Q is
// pressed or the window is closed. Space stops and starts it; holding the
// left button carries the ball to the mouse, and releasing it lets the ball
// go on from there.
//
// A program that moves does not wait for input: its loop looks at one
// message with PollEvent, reads a key only when one waits, moves the ball by
// the tick count in steps of 20 ms, and sleeps a little when there was
// nothing to do, so that it does not keep a processor busy.
//
// The box is a viewport of 360 x 260 pixels whose world window is 0..359 by
// 0..259: one world unit is one pixel, with (0, 0) at the box's bottom-left
// corner and y upward.
#include <qrv/qrv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int ClientWidth = 400, ClientHeight = 300;
// The box in device pixels: columns 20..379, rows 20..279 counted from the
// bottom row upward (as SetViewport takes them).
constexpr int BoxLeft = 20, BoxRight = 379, BoxBottom = 20, BoxTop = 279;
constexpr float BoxWidth = BoxRight - BoxLeft, BoxHeight = BoxTop - BoxBottom;
constexpr float Radius = 12;
constexpr std::uint32_t StepMs = 20;  // one step of the ball: 50 steps a second

struct Ball {
    float x = 60, y = 200;    // centre, world units
    float dx = 3, dy = -2;    // movement per step
};

std::uint32_t White() { return PackColour(255, 255, 255); }
std::uint32_t Red() { return PackColour(220, 0, 0); }

// The grey frame just outside the box, drawn with the start-up mapping
// (world units are pixels, y counted upward from the bottom row).
void DrawFrame() {
    SetColour(PackColour(128, 128, 128));
    const float left = BoxLeft - 1, right = BoxRight + 1;
    const float bottom = BoxBottom - 1, top = BoxTop + 1;
    MovePen(left, bottom);
    DrawLineTo(right, bottom);
    DrawLineTo(right, top);
    DrawLineTo(left, top);
    DrawLineTo(left, bottom);
}

void DrawBall(const Ball& ball) {
    SetColour(Red());
    DrawCircle(ball.x, ball.y, Radius);
}

// Paints the ball's square white. FillRectangle takes the top-left corner
// first and leaves out the right and bottom edges, so the far corner lies
// one pixel beyond the square (and one more for the outline's edge).
void EraseBall(const Ball& ball) {
    SetColour(White());
    FillRectangle(ball.x - Radius - 1, ball.y + Radius + 1, ball.x + Radius + 2, ball.y - Radius - 2);
}

// One step: move, and bounce off a wall by mirroring the overshoot.
void Step(Ball& ball) {
    ball.x += ball.dx;
    ball.y += ball.dy;
    if (ball.x < Radius) ball.x = 2 * Radius - ball.x, ball.dx = -ball.dx;
    if (ball.x > BoxWidth - Radius) ball.x = 2 * (BoxWidth - Radius) - ball.x, ball.dx = -ball.dx;
    if (ball.y < Radius) ball.y = 2 * Radius - ball.y, ball.dy = -ball.dy;
    if (ball.y > BoxHeight - Radius) ball.y = 2 * (BoxHeight - Radius) - ball.y, ball.dy = -ball.dy;
}

// Puts the ball where the mouse is. MouseX and MouseY are the client pixel
// of the last mouse message (column, and row counted from the top);
// ScreenToWorld turns them into the box's world units.
void BallToMouse(Ball& ball) {
    float x = 0, y = 0;
    ScreenToWorld(MouseX, MouseY, x, y);
    ball.x = std::clamp(x, Radius, BoxWidth - Radius);
    ball.y = std::clamp(y, Radius, BoxHeight - Radius);
}

int Bounce(plat::Instance* instance) {
    QrvParams params;
    params.Instance = instance;
    params.Width = ClientWidth + 2 * plat::FrameWidth;  // outer size, frame included
    params.Height = ClientHeight + plat::NonClientHeight;
    std::snprintf(params.Title, sizeof params.Title, "QRV bounce");
    InitGraphics(params);

    DrawFrame();
    SetViewport(BoxLeft, BoxRight, BoxBottom, BoxTop);  // also clips to the box
    SetWorldWindow(0, BoxWidth, 0, BoxHeight);
    SetFillStyle(7);  // solid: the ball is filled with the current colour

    Ball ball;
    DrawBall(ball);
    bool paused = false;
    std::uint32_t due = QrvTickCount() + StepMs;  // when the next step is due
    for (;;) {
        // One message at most; a closed window ends the program in here.
        int kind = EventNone;
        PollEvent(kind);
        if (kind == EventKey && KeyReadIndex != KeyWriteIndex) {
            // Every key-down reports EventKey, also Shift, which stores no
            // key; so the key is read only when the ring holds one, and
            // GetKey returns at once.
            const int key = GetKey(0);
            if (key == KeyEscape || key == 'q' || key == 'Q') break;
            if (key == ' ') paused = !paused;
        } else if (kind == EventButton) {
            // The button states stay as the last message left them: 1 while
            // held, 2 once released. Polling, the program resets a release
            // it has seen itself (WaitMouseClick would do it otherwise).
            if (LeftButton == 1) {
                EraseBall(ball);
                BallToMouse(ball);
                DrawBall(ball);
            } else if (LeftButton == 2) {
                LeftButton = 0;
            }
        } else if (kind == EventMove && LeftButton == 1) {
            EraseBall(ball);
            BallToMouse(ball);
            DrawBall(ball);
        }

        // The steps that have come due; the difference of two tick counts
        // stays right when the count wraps around. A held or paused ball
        // lets the steps pass without moving.
        const std::uint32_t now = QrvTickCount();
        if (std::int32_t(now - due) >= 0) {
            const bool moving = !paused && LeftButton != 1;
            if (moving) EraseBall(ball);
            for (; std::int32_t(now - due) >= 0; due += StepMs)
                if (moving) Step(ball);
            if (moving) DrawBall(ball);
        } else if (kind == EventNone) {
            QrvSleep(1);  // nothing to do for now
        }
    }

    // Escape or Q: leave through the quit message, which CloseGraphics
    // meets and returns from, releasing the package's drawing objects.
    QrvPostQuitMessage(0);
    CloseGraphics();
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return plat::RunProgram(argc, argv, plat::ResourceTable{nullptr, 0}, Bounce); }
