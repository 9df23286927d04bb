# game_keys.sh - the arrows and space, sent as X key presses that Wine turns
# into WM_KEYDOWN, move and drop the first piece; the up arrow turns it.
start_display
start_game
hold
await 40 start o_at
x=$O_X toward=Right back=Left step=20
[ "$x" -ge 80 ] && toward=Left back=Right step=-20
key "$toward"; hold; await 10 one o_at "$((x + step))"
key "$toward"; hold; await 10 two o_at "$((x + 2 * step))"
key "$back";   hold; await 10 back o_at "$((x + step))"
key Left Left Left Left Left Left Left Left Left;         hold; await 10 leftwall o_at 0
key Right Right Right Right Right Right Right Right Right; hold; await 10 rightwall o_at 160
# An O turned is the same O where it was.
key Up; hold; await 10 turned o_at 160
key space
bottom() {
  bbox "$1" 218 341 200 60
  [ "$BOX_W" = 40 ] && [ "$BOX_X" = 160 ] && [ "$BOX_Y" -ge 20 ] && [ $((BOX_Y + BOX_H)) = 60 ] ||
    { echo "the bottom rows show ${BOX_W}x$BOX_H at ($BOX_X, $BOX_Y), not the O at x=160 on the floor"; return 1; }
}
await 10 dropped bottom
key q
ends 0
