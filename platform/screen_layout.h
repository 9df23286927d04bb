// screen_layout.h - a program's layout for small screens: the regions of its
// client area that a phone's page shows, arranged for the screen, and what
// else the page does for the program there. A text resource of the
// program's own (ResourceType::ScreenLayout), like its controller map; a
// program without one is shown whole.
//
// Its text, one statement a line, '#' starting a comment, numbers decimal
// but the colour (six hex digits):
//   main  X Y WIDTH HEIGHT   the region shown as large as the screen allows
//   aside X Y WIDTH HEIGHT   another shown beside it (above it, upright);
//                            up to MaxAsides, in the order the page shows them
//   while X Y RRGGBB         the regions are shown while the client pixel
//                            (X, Y) has this colour, the whole client area
//                            otherwise (a title over all of it)
//   pause KEY                the key that pauses: pressed for the player who
//                            comes back to a hidden page while the program
//                            runs (a key name of headless.md)
//   buzz WAVE MS             a wave resource whose cue vibrates the phone for
//                            MS milliseconds, when the player turned that on
// Rectangles are in client pixels; `main` is required, the rest optional.
//
// Depends on: backend.h (key names, the resources of the main instance).
// Does not: place anything (region_fit.h does) or know any page.
#pragma once

#include "backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

constexpr int MaxAsides = 4;
constexpr int MaxBuzzes = 8;
constexpr int MaxBuzzMs = 1000;
// A layout text longer than this is refused.
constexpr std::size_t MaxLayoutBytes = 64 * 1024;

struct ScreenLayout {
    bool present = false;  // a layout was read: the rest holds
    Rect main;
    std::vector<Rect> asides;
    bool watched = false;  // a `while` was given
    Point watch;
    std::uint32_t colour = 0;  // 0x00RRGGBB
    int pauseKey = 0;          // 0: none
    struct Buzz {
        int wave = 0, ms = 0;
    };
    std::vector<Buzz> buzzes;
};

// False with "line N: REASON" in *error when the text is malformed; `out`
// is then left as it was.
bool ParseScreenLayout(const char* text, std::size_t size, ScreenLayout& out, std::string* error);

// The main instance's layout resource with the lowest number, read once; not
// present when there is none or it is malformed (which is reported on
// standard error).
const ScreenLayout& ProgramScreenLayout();

}  // namespace plat
