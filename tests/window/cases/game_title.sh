# game_title.sh - the title, the default table written at start and the first piece.
# Sourced by run_tests.sh.
start_display
DEFAULT_TABLE="$(printf '?+Empty+1000+%.0s' 1 2 3 4 5 6 7 8 9 10)$(printf '%64s' '')"
start_game
# The title covers the client area for five seconds, then the backdrop
# with an empty well and the first piece, an O, at the top.
# The title's five seconds run while the game does; it is stopped while
# a screenshot is checked.
frozen 30 title same 0 0 634 448 "$BITMAPS/title.bmp"
# Shift pressed alone makes the first key wait of the game hold gravity
# until a key with a code comes: the O then stays where it entered, and
# the screenshots below see it there however slow the machine is. (Sent
# during the title, it waits in the queue for that first key wait.)
xdotool keydown shift
thaw
[ "$(cat vorpel.dat)" = "$DEFAULT_TABLE" ] || fail "vorpel.dat is not the default table: $(cat vorpel.dat)"
await 20 backdrop backdrop
await 10 first o_at
[ "$O_Y" -lt 100 ] || fail "the first O is not at the top of the well (y=$O_Y)"
xdotool keyup shift
# The quit key ends the wait, and the game at the end of the gravity step.
key q
ends 0
game_logged
