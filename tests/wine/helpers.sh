# helpers.sh - the window tests' helpers (tests/window/helpers.sh, sourced
# before this) for a program under Wine: its start in the prefix, the end
# of the session, and where the client area is. A Wine window without a
# window manager is an X window of its menu bar and client area (no
# caption, no borders): the client area is its bottom 448 x S rows.
# Expects: WIN_GAME, WIN_PAINT, WINEPREFIX (run_tests.sh).

# Every Wine process of the prefix (its desktop belongs to this test's
# display) ends before the display does.
cleanup() {
  [ -n "$probe_pid" ] && kill -CONT "$probe_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# window NAME: the id of the visible window so named; Wine's first start in
# a session takes a while, so up to 60 s.
window() {
  local id
  id=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | tail -1)
  [ -n "$id" ] || fail "no window '$1'"
  echo "$id"
}
# wine_start EXE [ENV=VALUE...]: the program runs under Wine in this
# directory with its log; probe_pid is its process.
wine_start() {
  local exe=$1; shift
  env PLAT_LOG=log "$@" wine "$exe" >out 2>err &
  probe_pid=$!
}
# start_game [ENV=VALUE...]: the game; G is its window, M_* its geometry,
# C_X, C_Y the client area's top-left on the screen.
start_game() {
  wine_start "$WIN_GAME" "$@"
  G=$(window '.:Brixelfall:.       Version 1.1')
  take_keyboard "$G"
  place 1
}
# take_keyboard ID: the window comes to the top and gets the X keyboard
# focus. Windows does that for the window a program shows; under Wine it
# is the window manager's business, and none runs here (Wine sends the
# keys of a window under another to neither).
take_keyboard() {
  xdotool windowraise "$1"
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}
# client_of ID S: M_* the X window's geometry, C_X C_Y its client area's
# top-left for a client area 448 x S high.
client_of() {
  geometry "$1" M
  C_X=$M_X C_Y=$((M_Y + M_H - 448 * $2))
}
grab() {
  import -window root "$1.full.png" 2>/dev/null &&
    convert "$1.full.png" -crop "634x448+$C_X+$C_Y" +repage "$1.png" 2>/dev/null
}
# place S: the surface at scale S, centred in the client area of G.
place() {
  client_of "$G" "$1"
  S=$1 F_X=$C_X F_Y=$((C_Y - 20 * $1))
}
# game_menu KEYS...: sends the keys that open a menu of the native bar
# (alt+g, alt+h), then waits until its popup shows: Windows draws it over
# the client area's top left, which is the backdrop's otherwise.
popup_over() { ! bigsame "$1" 0 0 100 60 "$BITMAPS/backdrop.bmp" >/dev/null; }
game_menu() {
  key "$@"
  GRAB=biggrab await 15 "popup$((++popups))" popup_over
}
popups=0
