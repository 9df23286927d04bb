# two_copies.sh - two copies of the game started at once in one folder,
# each with its window on the display, share one high-score table: each
# sorts it and writes it back at its start under the table's lock, and
# after both the table holds every entry, sorted, with nothing of an
# update left beside it; each ends with q and status 0. (What two copies
# write at their games' ends is the e2e twins' business: e2e_copies_test.)
start_display
printf '?+Bob+500+?+Ann+2000+?+Cid+1500+' >vorpel.dat
mkdir a b
env PLAT_LOG=a/log wine "$WIN_GAME" >a/out 2>a/err &
pid_a=$!
env PLAT_LOG=b/log wine "$WIN_GAME" >b/out 2>b/err &
pid_b=$!
for _ in $(seq 600); do
  [ "$(xdotool search --onlyvisible --name '^\.:Brixelfall:\.       Version 1\.1$' 2>/dev/null | wc -l)" = 2 ] && break
  sleep 0.1
done
wins=($(xdotool search --onlyvisible --name '^\.:Brixelfall:\.       Version 1\.1$'))
[ "${#wins[@]}" = 2 ] || fail "not two game windows: ${#wins[@]}"
# One window at a time gets the keyboard and q until its copy has ended
# (keys sent while Wine is still moving the focus from one window to the
# other may go to neither).
running() { local n=0 p; for p in $pid_a $pid_b; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done; echo $n; }
for left in 1 0; do
  w=$(xdotool search --onlyvisible --name '^\.:Brixelfall:\.       Version 1\.1$' 2>/dev/null | head -1)
  [ -n "$w" ] || fail "no game window left to quit"
  for _ in $(seq 30); do
    [ "$(running)" = "$left" ] && break
    # Again each time: a copy that shows its window later takes the focus.
    # A click on the client area makes it Wine's active window too (the
    # game takes no clicks during play).
    take_keyboard "$w"
    xdotool mousemove --window "$w" 300 300 click 1
    key q
    sleep 1
  done
  [ "$(running)" = "$left" ] || fail "a copy did not end with q"
done
for p in $pid_a $pid_b; do
  kill -0 "$p" 2>/dev/null && fail "a copy did not end"
  wait "$p"; status=$?
  [ "$status" = 0 ] || fail "a copy ended with status $status"
done
[ "$(head -c 32 vorpel.dat)" = '?+Ann+2000+?+Cid+1500+?+Bob+500+' ] || fail "the table lost or misplaced entries: $(cat vorpel.dat)"
extra=$(ls -A | grep -v -x -E 'vorpel\.dat|a|b|out|err|display|xvfb\.err|log')
[ -z "$extra" ] || fail "files left beside the table: $extra"
for c in a b; do grep -q ' exit 0$' $c/log || fail "copy $c's log does not end with exit 0"; done
