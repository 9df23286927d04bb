# game_keys.sh - the arrows and space move and drop the first piece.
# Sourced by run_tests.sh.
start_display
start_game
# The O enters in a random column; it is moved towards the side with room.
# Gravity is held from one key to the next (Shift during the title, then
# after each key), so the O falls at most a row a key and is still in
# the air when space comes.
hold
await 25 start o_at
x=$O_X toward=Right back=Left step=20
[ "$x" -ge 80 ] && toward=Left back=Right step=-20
# Each arrow moves the O one column (20 px); gravity only moves it down.
key "$toward"; hold; await 10 one o_at "$((x + step))"
key "$toward"; hold; await 10 two o_at "$((x + 2 * step))"
key "$back";   hold; await 10 back o_at "$((x + step))"
# At a wall further presses are refused: the O stays whole in the well.
key Left Left Left Left Left Left Left Left Left;         hold; await 10 leftwall o_at 0
key Right Right Right Right Right Right Right Right Right; hold; await 10 rightwall o_at 160
# Space drops it to the floor: of the bottom three rows only the lower
# two hold blocks, the O's, in the last two columns. (The drop moves it
# row by row: a screenshot can catch it on the way.)
key space
bottom() {
  bbox "$1" 218 341 200 60
  [ "$BOX_W" = 40 ] && [ "$BOX_X" = 160 ] && [ "$BOX_Y" -ge 20 ] && [ $((BOX_Y + BOX_H)) = 60 ] ||
    { echo "the bottom rows show ${BOX_W}x$BOX_H at ($BOX_X, $BOX_Y), not the O at x=160 on the floor"; return 1; }
}
await 5 dropped bottom
# Closing the window ends the game with status 0.
"$xclose" "$G"
ends 0
game_logged
