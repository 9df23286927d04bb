# game_scale.sh - the cases game_scale2 and game_scale3: the game enlarged
# twice (192 dpi) or three times (PLAT_SCALE=3), resized, fullscreen and back.
# Sourced by run_tests.sh.
# At 192 dpi the game opens at twice its size; PLAT_SCALE=3 asks for three
# times. Both need a large screen.
want=${case_name#game_scale}
if [ "$want" = 3 ]; then
  start_display 2560x1600x24
  export PLAT_SCALE=3
else
  start_display 2560x1600x24 192
fi
start_game
place "$want"
# The window is the game's frame at the scale: 1268 x 936 at twice.
[ "$M_W" = $((634 * S)) ] && [ "$M_H" = $((468 * S)) ] || fail "the window is ${M_W}x$M_H, not $((634 * S))x$((468 * S))"
# Play: the backdrop, every pixel repeated. Game > Pause Game, clicked on
# the enlarged menu bar: the banner in the well, the rest of the picture
# as it was. (The title's five seconds are the 1x cases' business: a
# screenshot this large may take longer on a busy machine.)
bigawait 30 play bigsame 0 0 218 20 "$BITMAPS/backdrop.bmp"
bigchoose 2
bigawait 15 paused bigpaused
# Made larger, the window keeps the scale, the picture whole and centred on black.
xdotool windowsize "$G" $((634 * S + 200)) $((468 * S + 100))
place "$S"
bigawait 15 larger bigpaused
black larger "$((F_X - 1))" "$((F_Y + 5))" || fail "no black left of the picture"
# Made smaller than the scale's picture, it takes the largest factor that fits.
small=$((want - 1))
xdotool windowsize "$G" $((634 * small + 50)) $((468 * small + 30))
place "$small"
bigawait 15 smaller bigpaused
# The Game menu on the smaller picture still chooses: Pause Game resumes.
bigchoose 2
bigawait 15 resumed bigsame 0 0 218 20 "$BITMAPS/backdrop.bmp"
bigchoose 2
bigawait 15 pausedagain bigpaused
# F11: fullscreen, the largest factor that fits the screen (3 on 2560 x
# 1600), centred; Alt+Enter: back to the window's size (and no menu opens
# for the Alt); then the same the other way round.
key F11
for _ in $(seq 50); do geometry "$G" M; [ "$M_W" = 2560 ] && break; sleep 0.1; done
[ "$M_W" = 2560 ] && [ "$M_H" = 1600 ] || fail "fullscreen is ${M_W}x$M_H, not 2560x1600"
place 3
bigawait 15 fullscreen bigpaused
black fullscreen "$((F_X - 1))" "$((F_Y + 5))" || fail "no black left of the fullscreen picture"
key alt+Return
for _ in $(seq 50); do geometry "$G" M; [ "$M_W" != 2560 ] && break; sleep 0.1; done
place "$small"
bigawait 15 windowed bigpaused
see nomenu "$((F_X + 3 * S))" "$((F_Y + 10 * S))" "$GREY"
key alt+Return
for _ in $(seq 50); do geometry "$G" M; [ "$M_W" = 2560 ] && break; sleep 0.1; done
place 3
bigawait 15 fullagain bigpaused
key F11
for _ in $(seq 50); do geometry "$G" M; [ "$M_W" != 2560 ] && break; sleep 0.1; done
place "$small"
bigawait 15 windowedagain bigpaused
# Game > Quit from the enlarged menu ends the game.
bigchoose 5 8
ends 0
