# game_over.sh - a whole game: Hard chosen through the native Game menu
# with the keyboard (Alt+G, the arrows into Difficulty), pieces dropped
# until the well fills and the game ends, the name entry, the
# name typed and Enter, the table, and vorpel.dat holding the
# name; Alt+G Q then quits from the table's wait with status 0.
start_display
# Ten low scores: any game that scores at all earns a place.
TABLE="$(printf '?+Old+1+%.0s' 1 2 3 4 5 6 7 8 9 10)$(printf '%64s' '')"
printf '%s' "$TABLE" >vorpel.dat
start_game
await 40 start o_at
# Game > Difficulty > Hard: the popup opens with its first item selected;
# Difficulty, fourth, has no mnemonic. The game notes the choice in the
# well (the table's size, left of the O).
game_menu alt+g
key Down Down Down Right Down Down Return
note() {
  bbox "$1" 228 50 60 50
  [ "$BOX_W" -gt 0 ] || { echo "no difficulty note in the well"; return 1; }
}
await 10 hard note
# Every hard drop plays the landing cue (the log's "sound 134"), also that
# of a piece already on the floor, which then lies there until gravity's
# next step locks it: a drop is sent once the one before it has been
# handled, until the game-over cue.
over() { grep -q ' sound 102$' log; }
drops() { grep -c ' sound 134$' log; }
end=$(($(date +%s) + 150))
until over; do
  [ "$(date +%s)" -lt "$end" ] || { grab end; fail "no game over after $(drops) drops"; }
  n=$(drops)
  key space
  for _ in $(seq 300); do
    over || [ "$(drops)" -gt "$n" ] && break
    sleep 0.05
  done
  over || [ "$(drops)" -gt "$n" ] || fail "a drop was not handled"
done
# The GAME OVER banner stands for 1.8 s of the real clock, which a loaded
# machine's screenshots can miss: its pixels are the e2e twins' business.
# After its hold: the name entry (letters only, without a caret).
entry() {
  same "$1" 228 22 182 40 "$BITMAPS/newhiscore.bmp" 0 0 &&
    same "$1" 228 82 182 40 "$BITMAPS/entername.bmp" 0 0 &&
    same "$1" 222 133 195 65 "$BITMAPS/namefield.bmp" 0 0
}
await 15 entry entry
key T e s t e r
# The letters are written into the field as they come.
typed() {
  local n
  convert "$1.png" -crop "195x65+222+133" +repage "$1.cut.png"
  n=$(compare -metric AE "$1.cut.png" "$BITMAPS/namefield.bmp" null: 2>&1)
  [ "${n%%.*}" -gt 100 ] 2>/dev/null || { echo "the name field shows no name ($n pixels differ)"; return 1; }
}
await 10 typed typed
key Return
table() {
  same "$1" 228 12 182 40 "$BITMAPS/hiscores.bmp" 0 0 &&
    same "$1" 228 347 182 40 "$BITMAPS/continue.bmp" 0 0
}
await 10 table table
saved() { grep -q '^?+Tester+[1-9][0-9]*+?+Old+1+' vorpel.dat; }
for _ in $(seq 200); do saved && break; sleep 0.05; done
saved || fail "vorpel.dat does not lead with the name: $(cat vorpel.dat)"
[ "$(grep -o '?+' vorpel.dat | wc -l)" = 10 ] || fail "vorpel.dat does not hold ten entries: $(cat vorpel.dat)"
game_menu alt+g
key q
ends 0
