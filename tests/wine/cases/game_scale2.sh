# game_scale2.sh - PLAT_SCALE=2: the client area is the game's enlarged
# twice, every pixel repeated, the native menu bar above it; Pause Game
# from the native menu shows the banner enlarged; F11 makes it fullscreen
# at the largest factor that fits, and F11 again brings the window back.
start_display 2560x1600x24
start_game PLAT_SCALE=2
place 2
[ "$M_W" = 1268 ] || fail "the window is $M_W wide, not 1268"
bigawait 40 play bigsame 0 0 218 20 "$BITMAPS/backdrop.bmp"
game_menu alt+g
key p
bigawait 15 paused bigpaused
# The native menu bar's height: the X window holds it and the client area.
bar=$((M_H - 448 * 2))
key F11
for _ in $(seq 100); do geometry "$G" M; [ "$M_W" = 2560 ] && break; sleep 0.1; done
[ "$M_W" = 2560 ] && [ "$M_H" = 1600 ] || fail "fullscreen is ${M_W}x$M_H, not 2560x1600"
# The client area is the monitor less the menu bar; the surface at 3,
# centred in it on black.
S=3 F_X=$(((2560 - 634 * 3) / 2))
F_Y=$((bar + (1600 - bar - 448 * 3) / 2 - 20 * 3))
bigawait 15 fullscreen bigpaused
black fullscreen "$((F_X - 1))" "$((F_Y + 20 * 3 + 5))" || fail "no black left of the fullscreen picture"
key F11
for _ in $(seq 100); do geometry "$G" M; [ "$M_W" = 1268 ] && break; sleep 0.1; done
place 2
bigawait 15 windowed bigpaused
# P resumes, and q (which waits for the pause's end) quits.
key p q
ends 0
