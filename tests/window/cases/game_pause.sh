# game_pause.sh - a table of the player's own sorted at start; Pause Game with
# the mouse, the game standing still, and Quit.
# Sourced by run_tests.sh.
start_display
# A table of the player's own, out of order: sorted and written back at start.
printf '?+Bob+500+?+Ann+2000+' >vorpel.dat
start_game
await 25 start o_at
[ "$(head -c 21 vorpel.dat)" = '?+Ann+2000+?+Bob+500+' ] || fail "vorpel.dat was not sorted: $(cat vorpel.dat)"
# Game > Pause Game, with the mouse: the banner replaces the well.
choose 2
await 5 banner paused
# The game stands still while paused: with the Game menu open again, the
# banner is still all the well shows.
click $(game_menu_title)
see menu2again "$((M_X + 3))" "$((M_Y + 10))" "$NAVY"
grab still; paused still || fail "the banner went away during the pause"
# Chosen again, it resumes: the well comes back with the O, which falls on.
click $(game_item 2)
await 5 resumed o_at
y=$O_Y
await 5 falling below "$y"
# Game > Quit ends the program with status 0.
choose 5 8
ends 0
game_logged
