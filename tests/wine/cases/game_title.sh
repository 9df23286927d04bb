# game_title.sh - the title and the first piece, pixel for pixel the
# game's pictures as the Linux build shows them; q ends with status 0.
start_display
DEFAULT_TABLE="$(printf '?+Empty+1000+%.0s' 1 2 3 4 5 6 7 8 9 10)$(printf '%64s' '')"
start_game
# The client area is the game's 634 x 448 at scale 1, under the native menu bar.
[ "$M_W" = 634 ] || fail "the window is $M_W wide, not 634"
frozen 30 title same 0 0 634 448 "$BITMAPS/title.bmp"
# Shift held alone holds gravity at the first key wait (see tests/window).
xdotool keydown shift
thaw
[ "$(cat vorpel.dat)" = "$DEFAULT_TABLE" ] || fail "vorpel.dat is not the default table: $(cat vorpel.dat)"
await 30 backdrop backdrop
await 10 first o_at
[ "$O_Y" -lt 100 ] || fail "the first O is not at the top of the well (y=$O_Y)"
xdotool keyup shift
key q
ends 0
grep -qx '[0-9]* start win32 display=1024x768' log || fail "the log does not name the win32 backend"
