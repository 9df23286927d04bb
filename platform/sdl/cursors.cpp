// cursors.cpp - the mouse cursors of the layer's shapes as SDL cursors.
//
// Depends on SDL2. Does not: choose when a cursor shows (backend.cpp).
#include "sdl_backend.h"

#include <iterator>

namespace plat::sdl {

SDL_Cursor* MakeCursor(CursorShape shape) {
    static constexpr SDL_SystemCursor Map[] = {
        SDL_SYSTEM_CURSOR_ARROW,   SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
        SDL_SYSTEM_CURSOR_ARROW,   SDL_SYSTEM_CURSOR_SIZEALL,   SDL_SYSTEM_CURSOR_SIZENESW,
        SDL_SYSTEM_CURSOR_SIZENS,  SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZEWE,
        SDL_SYSTEM_CURSOR_ARROW,   SDL_SYSTEM_CURSOR_WAIT,
    };
    static_assert(std::size(Map) == CursorShapes);
    std::size_t i = std::size_t(shape) < CursorShapes ? std::size_t(shape) : 0;
    if (shape == CursorShape::UpArrow) {
        // SDL has no upward arrow: draw one, 16 x 16, hot spot at its tip.
        static const char* rows[16] = {
            "       X        ", "      XXX       ", "     XX.XX      ", "    XX...XX     ",
            "   XX.....XX    ", "  XXXXX.XXXXX   ", "      X.X       ", "      X.X       ",
            "      X.X       ", "      X.X       ", "      X.X       ", "      X.X       ",
            "      X.X       ", "      X.X       ", "      XXX       ", "                "};
        Uint8 data[32] = {}, mask[32] = {};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                char ch = rows[y][x];
                if (ch == 'X') data[y * 2 + x / 8] |= Uint8(0x80 >> (x % 8));
                if (ch != ' ') mask[y * 2 + x / 8] |= Uint8(0x80 >> (x % 8));
            }
        if (SDL_Cursor* c = SDL_CreateCursor(data, mask, 16, 16, 7, 0)) return c;
    }
    return SDL_CreateSystemCursor(Map[i]);
}

}  // namespace plat::sdl
