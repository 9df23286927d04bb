# game_about.sh - Help > About Brixelfall from the native menu (Alt+H,
# Enter): the About screen in the well, its pictures pixel for pixel; a
# click on it goes back to the game.
start_display
start_game
await 40 start o_at
game_menu alt+h
key Return
about() {
  same "$1" 226 12 "$(identify -format %w "$BITMAPS/about.bmp")" "$(identify -format %h "$BITMAPS/about.bmp")" "$BITMAPS/about.bmp" 0 0 &&
    same "$1" 228 347 "$(identify -format %w "$BITMAPS/continue.bmp")" "$(identify -format %h "$BITMAPS/continue.bmp")" "$BITMAPS/continue.bmp" 0 0
}
await 15 about about
click $((C_X + 300)) $((C_Y + 200))
await 15 back o_at
key q
ends 0
