# game_displaylost.sh - the display lost under the game.
# Sourced by run_tests.sh.
start_display
start_game
# The display goes away under the game: it ends as when its window is
# closed, and says so.
await 20 backdrop backdrop
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=''
ends 0
grep -q 'the connection to the display was lost' err || fail "no line about the display"
game_logged
