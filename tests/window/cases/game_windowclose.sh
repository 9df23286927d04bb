# game_windowclose.sh - the game's window destroyed from outside.
# Sourced by run_tests.sh.
start_display
start_game
# Another client destroys the window (as a desktop does at its end, or
# xdotool windowclose): the game ends as when the window is closed.
await 20 backdrop backdrop
xdotool windowclose "$G"
ends 0
game_logged
