# game_menu.sh - the native menu bar: Alt+G opens the Game menu (Windows'
# own menu, drawn by the system, not the game's pixels), P chooses Pause
# Game; chosen again it resumes; Alt+G Q quits with status 0.
start_display
start_game
await 40 start o_at
# Windows shows the popup below the bar, over the client area's top left.
game_menu alt+g
key p
await 10 banner paused
# Paused, the game stands still: the banner is still all the well shows.
game_menu alt+g
grab still; paused still || fail "the banner went away during the pause"
key p
await 10 resumed o_at
y=$O_Y
await 10 falling below "$y"
game_menu alt+g
key q
ends 0
grep -q ' size ' log || fail "no size line in the log"
