# helpers.sh - what the window tests share, sourced by run_tests.sh before
# the case's own file (cases/): the end of a test (cleanup, fail), starting
# the private Xvfb and the program under test in it, and the checks: lines
# the program prints, windows, the keyboard's focus, pixels of screenshots,
# its exit status, the game's pictures at one scale or enlarged.
# Expects: case_name, probe, xclose, work, GAME, BITMAPS (run_tests.sh), the
# working directory the test's own, and its file `out` empty.
xvfb_pid='' probe_pid=''
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null && kill -CONT "$probe_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*"
  echo "--- probe output"; cat out
  echo "--- probe stderr"; grep -v '^ALSA' err 2>/dev/null | tail -30
  echo "--- log"; cat log 2>/dev/null
  exit 1
}

# ---------------------------------------------------------------- starting

# start_display [SCREEN [DPI]]: a private Xvfb (it picks a free display
# number itself) of that screen, 1024x768x24 at 96 dpi by default, is the
# DISPLAY from now on.
start_display() {
  screen=${1:-1024x768x24} dpi=${2:-96}
  Xvfb -displayfd 3 -screen 0 "$screen" -dpi "$dpi" -nolisten tcp 3>display 2>xvfb.err &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s display ] && break; sleep 0.05; done
  [ -s display ] || { cat xvfb.err; fail "Xvfb did not start"; }
  export DISPLAY=":$(tr -d '\n' <display)"
}
# start_probe [AUDIO [PAD]]: the probe runs with SDL's audio driver AUDIO
# (dummy, SDL's silent device, by default) and, with PAD 1, a controller
# plugged in before the start; once it is ready, W is its window, M_* its
# geometry, and FILE_X ... EXIT_Y where its menu's titles and rows are.
start_probe() {
  PROBE_PAD=${2:-0} PLAT_LOG="$work/log" SDL_AUDIODRIVER=${1:-dummy} "$probe" >out 2>err &
  probe_pid=$!
  expect ready
  W=$(window Probe)
  geometry "$W" M  # the SDL window: menu bar (20 px) above the client area
  grep -qE "^[0-9]+ start sdl display=${screen%x24}\$" <(head -1 log) || fail "the log does not start with start sdl"
  # Where things are, in screen pixels: the File and Dialogs titles, rows of the File popup.
  FILE_X=$((M_X + 12)) DIALOGS_X=$((M_X + 50)) BAR_Y=$((M_Y + 10))
  HELLO_Y=$((M_Y + 32)) MORE_Y=$((M_Y + 50)) EXIT_Y=$((M_Y + 94))
}
client() { echo "$((M_X + $1)) $((M_Y + 20 + $2))"; }
# start_game: the game runs (GAME, SDL's silent audio device); G is its
# window and M_* its geometry.
start_game() {
  PLAT_LOG="$work/log" SDL_AUDIODRIVER=dummy "$GAME" >out 2>err &
  probe_pid=$!
  G=$(window '.:Brixelfall:.       Version 1.1')
  geometry "$G" M
}
# game_logged: the game's log names its window.
game_logged() { grep -q ' window ' log || fail "no log"; }

# ---------------------------------------------------------------- checks

seen=0  # lines of the probe's output already matched
absent_lines=()  # lines that must not come before the next expected one
# expect LINE: waits up to 10 s for LINE after the lines matched so far; the
# lines before it must hold none of those `absent` named.
expect() {
  for _ in $(seq 200); do
    local n
    n=$(tail -n +"$((seen + 1))" out | grep -nxF -- "$1" | head -1 | cut -d: -f1)
    if [ -n "$n" ]; then
      local before line
      before=$(tail -n +"$((seen + 1))" out | head -n "$((n - 1))")
      for line in "${absent_lines[@]}"; do
        grep -qxF -- "$line" <<<"$before" && fail "unexpected line '$line' before '$1'"
      done
      absent_lines=()
      seen=$((seen + n))
      return 0
    fi
    sleep 0.05
  done
  fail "expected the line '$1'"
}
# absent LINE: LINE does not come before the next line `expect` waits for
# (the program handles its input in order, so that line marks the moment by
# which LINE would have come).
absent() { absent_lines+=("$1"); }
# window NAME: the id of the visible window so named (waits up to 10 s).
window() {
  local id
  id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | tail -1)
  [ -n "$id" ] || fail "no window '$1'"
  echo "$id"
}
# focused ID: the keyboard's focus is the window ID within 10 s. Without a
# window manager, a window destroyed with the focus leaves it nowhere until
# the program gives it to another: keys sent before then are lost.
focused() {
  local now
  for _ in $(seq 200); do
    now=$(xdotool getwindowfocus 2>/dev/null)
    [ "$now" = "$1" ] && return 0
    sleep 0.05
  done
  fail "the keyboard's focus is ${now:-on no window}, not window $1"
}
# question: the save dialog asks before overwriting: a second window "Save
# As" shows within 10 s.
question() {
  for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --name '^Save As$' 2>/dev/null | wc -l)" = 2 ] && return 0
    sleep 0.1
  done
  fail "no question before overwriting"
}
# geometry ID PREFIX: sets PREFIX_X, PREFIX_Y, PREFIX_W, PREFIX_H.
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  printf -v "$2_X" %d "$X"; printf -v "$2_Y" %d "$Y"
  printf -v "$2_W" %d "$WIDTH"; printf -v "$2_H" %d "$HEIGHT"
}
click() { xdotool mousemove --sync "$1" "$2" click "${3:-1}"; sleep 0.15; }
hover() { xdotool mousemove --sync "$1" "$2"; sleep 0.15; }
key() { for k in "$@"; do xdotool key "$k"; sleep 0.08; done; }
shot() { sleep 0.3; import -window root "$1.png" || fail "no screenshot"; }
# pixels NAME X Y RGB...: the pixels of NAME.png are r,g,b; else says which is not.
pixels() {
  local name=$1 got; shift
  while [ $# -ge 3 ]; do
    got=$(convert "$name.png" -format "%[fx:int(255*p{$1,$2}.r+.5)],%[fx:int(255*p{$1,$2}.g+.5)],%[fx:int(255*p{$1,$2}.b+.5)]" info:)
    [ "$got" = "$3" ] || { echo "pixel ($1, $2) of $name.png is $got, not $3"; return 1; }
    shift 3
  done
}
# see NAME X Y RGB...: a screenshot NAME.png shows those pixels; it is taken
# again for up to 5 s while the program catches up.
see() {
  local why=''
  for _ in $(seq 25); do
    sleep 0.2
    import -window root "$1.png" 2>/dev/null || continue
    why=$(pixels "$@") && return 0
  done
  fail "${why:-no screenshot}"
}
# ends STATUS: the probe ends with that exit status within 10 s.
ends() {
  for _ in $(seq 200); do kill -0 "$probe_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$probe_pid" 2>/dev/null && fail "the probe did not end"
  wait "$probe_pid"; local status=$?
  probe_pid=''
  [ "$status" = "$1" ] || fail "exit status $status, not $1"
  [ "$(tail -1 log)" = "$(tail -1 log | cut -d' ' -f1) exit $1" ] || fail "the log does not end with exit $1"
}

NAVY=0,0,128 GREY=192,192,192 WHITE=255,255,255 GREEN=0,128,0

# ------------------------------------------------------------ the game
# The real brixelfall, started as a user would: in a working directory of its
# own (this test's), where it keeps vorpel.dat. Its window sits where the
# probe's does; the client area, 634 x 448, starts below the 20 px menu bar.

# grab NAME: a screenshot of the game's client area as NAME.png.
grab() {
  import -window root "$1.full.png" 2>/dev/null &&
    convert "$1.full.png" -crop "634x448+$M_X+$((M_Y + 20))" +repage "$1.png" 2>/dev/null
}
# same NAME X Y W H PICTURE [PX PY]: the W x H pixels at (X, Y) of NAME.png
# are those at (PX, PY) of PICTURE (by default at X, Y too).
same() {
  local n
  convert "$1.png" -crop "$4x$5+$2+$3" +repage "$1.cut.png"
  convert "$6" -crop "$4x$5+${7:-$2}+${8:-$3}" +repage "$1.want.png"
  n=$(compare -metric AE "$1.cut.png" "$1.want.png" null: 2>&1)
  [ "$n" = 0 ] || { echo "$n pixels of ${4}x$5 at ($2, $3) differ from $(basename "$6")"; return 1; }
}
# bbox NAME X Y W H: sets BOX_W BOX_H BOX_X BOX_Y to the bounding box of the
# pixels that are not white in that rectangle of NAME.png (relative to it;
# 0 x 0 when all are white).
bbox() {
  local g
  g=$(convert "$1.png" -crop "$4x$5+$2+$3" +repage -format '%@' info: 2>/dev/null) || return 1
  read -r BOX_W BOX_H BOX_X BOX_Y <<<"${g//[x+]/ }"
}
# The well: columns 1..10 are device x 218..417, rows 20..1 device y 1..400.
WELL='218 1 200 400'
# o_at NAME [X]: the well shows an O, two blocks by two (a block is drawn one
# pixel below its cell, so the box is 40 or 41 high), and nothing else; its
# left edge is X pixels from the well's (any X when none is given). Sets
# O_X, O_Y.
o_at() {
  bbox "$1" $WELL || { echo "no picture"; return 1; }
  if [ "$BOX_W" = 40 ] && [ "$BOX_H" -ge 40 ] && [ "$BOX_H" -le 41 ] && [ "${2:-$BOX_X}" = "$BOX_X" ]; then
    O_X=$BOX_X O_Y=$BOX_Y
    return 0
  fi
  echo "the well shows ${BOX_W}x$BOX_H at ($BOX_X, $BOX_Y), not an O at x=${2:-any}"
  return 1
}
# below NAME Y: the O's top is lower than Y (gravity moved it).
below() { o_at "$1" && { [ "$O_Y" -gt "$2" ] || { echo "the O is at y=$O_Y, not below $2"; return 1; }; }; }
# backdrop NAME: NAME.png is the backdrop apart from what play redraws: the
# well, the preview box and the value boxes.
backdrop() {
  local holes=(-fill black -draw 'rectangle 218,0 417,401' -draw 'rectangle 55,20 154,119'
               -draw 'rectangle 527,20 606,107')
  convert "$1.png" "${holes[@]}" "$1.cut.png"
  convert "$BITMAPS/backdrop.bmp" "${holes[@]}" "$1.want.png"
  local n
  n=$(compare -metric AE "$1.cut.png" "$1.want.png" null: 2>&1)
  [ "$n" = 0 ] || { echo "$n pixels outside the well differ from backdrop.bmp"; return 1; }
}
# paused NAME: the PAUSED banner at device 229..395 x 162..206 and, around
# it, an empty well.
paused() {
  same "$1" 229 162 167 45 "$BITMAPS/paused.bmp" 0 0 || return 1
  convert "$1.png" -fill white -draw 'rectangle 229,162 395,206' "$1.cut.png"
  bbox "$1.cut" $WELL
  [ "$BOX_W" = 0 ] || { echo "the well around the banner is not empty (${BOX_W}x$BOX_H at $BOX_X, $BOX_Y)"; return 1; }
}
# await SECONDS NAME CHECK [ARGS...]: takes screenshots NAME.png (with
# GRAB, grab by default) until CHECK NAME ARGS... holds, for up to SECONDS;
# the program may be slow to get there on a loaded machine.
await() {
  local limit=$1 name=$2 check=$3 why='no screenshot'; shift 3
  local end=$(($(date +%s) + limit))
  while :; do
    if "${GRAB:-grab}" "$name"; then
      "$check" "$name" "$@" >"$name.why" && return 0
      why=$(cat "$name.why")
    fi
    [ "$(date +%s)" -lt "$end" ] || break
    sleep 0.1
  done
  fail "$name: $why"
}
# frozen SECONDS NAME CHECK [ARGS...]: as await, but the game is stopped
# (SIGSTOP) while each screenshot is taken and checked, and runs a moment
# between them; it stays stopped once CHECK holds (thaw lets it go on). A
# picture the game shows for a while only is seen however slow the checks
# are: it can go only while the game runs.
frozen() {
  local limit=$1 name=$2 check=$3 why='no screenshot'; shift 3
  local end=$(($(date +%s) + limit))
  while :; do
    kill -STOP "$probe_pid"
    if grab "$name"; then
      "$check" "$name" "$@" >"$name.why" && return 0
      why=$(cat "$name.why")
    fi
    kill -CONT "$probe_pid"
    [ "$(date +%s)" -lt "$end" ] || break
    sleep 0.3
  done
  fail "$name: $why"
}
thaw() { kill -CONT "$probe_pid"; }
# hold: Shift pressed alone makes the game's key wait hold gravity until a
# key with a code comes; that key then acts at once. The screenshots between
# see the piece where the last key left it however slow the machine is.
hold() { xdotool key shift; }
# The Game menu: its title, and the centre of an item's row (18 px each
# below the popup's 3 px edge; Quit comes after five items and a separator).
game_menu_title() { echo "$((M_X + 12)) $((M_Y + 10))"; }
game_item() { echo "$((M_X + 30)) $((M_Y + 20 + 3 + $1 * 18 + 9 + ${2:-0}))"; }
choose() {  # choose ROW [EXTRA]: Game, then that item, with real clicks
  click $(game_menu_title)
  see "menu$1" "$((M_X + 3))" "$((M_Y + 10))" "$NAVY"
  click $(game_item "$@")
}

# ------------------------------------------------------------ the game scaled
# S: the scale. The window shows the frame (bar and client area, S times
# their size) at (F_X, F_Y) of the screen, centred in the window when the
# window is larger; every picture is the game's bitmap with each pixel
# repeated S x S times.
S=1 F_X=0 F_Y=0
# place S: the frame at scale S, centred in the window G as it is now.
place() {
  geometry "$G" M
  S=$1 F_X=$((M_X + (M_W - 634 * $1) / 2)) F_Y=$((M_Y + (M_H - 468 * $1) / 2))
}
# biggrab NAME: the client area as the screen shows it, at the scale.
biggrab() {
  import -window root -crop "$((634 * S))x$((448 * S))+$F_X+$((F_Y + 20 * S))" "$1.png" 2>/dev/null &&
    mogrify +repage "$1.png" 2>/dev/null
}
# enlarged PICTURE: PICTURE with each pixel repeated S x S times, as PNG.
enlarged() {
  local out="big$S.$(basename "$1" .bmp).png"
  [ -s "$out" ] || convert "$1" -scale "$((S * 100))%" "$out"
  echo "$out"
}
# bigsame NAME X Y W H PICTURE: the W x H pixels at (X, Y) of the client area
# (the game's own pixels) are PICTURE's at (0, 0), enlarged.
bigsame() {
  local n
  convert "$1.png" -crop "$(($4 * S))x$(($5 * S))+$(($2 * S))+$(($3 * S))" +repage "$1.cut.png"
  convert "$(enlarged "$6")" -crop "$(($4 * S))x$(($5 * S))+0+0" +repage "$1.want.png"
  n=$(compare -metric AE "$1.cut.png" "$1.want.png" null: 2>&1)
  [ "$n" = 0 ] || { echo "$n pixels of ${4}x$5 at ($2, $3) differ from $(basename "$6") enlarged $S times"; return 1; }
}
# bigpaused NAME: the backdrop (but for the well, the preview and the value
# boxes) with the PAUSED banner in the well, all enlarged.
bigpaused() {
  bigsame "$1" 229 162 167 45 "$BITMAPS/paused.bmp" || return 1
  local holes=(-fill black -draw "rectangle $((218 * S)),0 $((418 * S - 1)),$((402 * S - 1))"
               -draw "rectangle $((55 * S)),$((20 * S)) $((155 * S - 1)),$((120 * S - 1))"
               -draw "rectangle $((527 * S)),$((20 * S)) $((607 * S - 1)),$((108 * S - 1))")
  convert "$1.png" "${holes[@]}" "$1.cut.png"
  convert "$(enlarged "$BITMAPS/backdrop.bmp")" "${holes[@]}" "$1.want.png"
  local n
  n=$(compare -metric AE "$1.cut.png" "$1.want.png" null: 2>&1)
  [ "$n" = 0 ] || { echo "$n pixels outside the well differ from backdrop.bmp enlarged $S times"; return 1; }
}
# bigawait SECONDS NAME CHECK [ARGS...]: as await, at the scale.
bigawait() { GRAB=biggrab await "$@"; }
# black NAME X Y: pixel (X, Y) of the screen is black (NAME.px.png).
black() {
  import -window root -crop "1x1+$2+$3" "$1.px.png" 2>/dev/null && mogrify +repage "$1.px.png" &&
    pixels "$1.px" 0 0 0,0,0
}
# bigchoose ROW [EXTRA]: Game, then that item, clicked on the enlarged bar.
bigchoose() {
  click "$((F_X + 12 * S))" "$((F_Y + 10 * S))"
  see "bigmenu$1" "$((F_X + 3 * S))" "$((F_Y + 10 * S))" "$NAVY"
  click "$((F_X + 30 * S))" "$((F_Y + (20 + 3 + $1 * 18 + 9 + ${2:-0}) * S))"
}
