#!/usr/bin/env bash
# run_tests.sh - one window test of the SDL backend: starts a private Xvfb
# (it picks a free display number itself), runs the probe in it, drives it
# with xdotool (real key presses and clicks) and checks what the probe
# prints, its log, its exit status and pixels of screenshots. No window
# manager runs: window_xclose asks a window to close as one would. The
# game_* cases run the game (GAME) instead of the probe and check it through
# screenshots compared with its own pictures.
# Usage: run_tests.sh CASE PROBE XCLOSE WORKDIR [GAME]
set -uo pipefail
case_name=$1 probe=$2 xclose=$3 work=$4 GAME=${5:-}
BITMAPS=$(cd "$(dirname "$0")/../../resources/bitmaps" && pwd)
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
: >out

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

if [ "$case_name" = nodisplay ]; then
  # Without a display the program says so, names the way out, and ends with 2.
  env -u DISPLAY -u WAYLAND_DISPLAY "$probe" >out 2>err
  status=$?
  [ "$status" = 2 ] || fail "exit status $status, not 2"
  grep -q 'cannot open a display.*PLAT_BACKEND=headless' err || fail "no message about the display"
  echo "ok ($case_name)"
  exit 0
fi

# The scaled cases need a large screen: at 192 dpi the game opens at twice
# its size; PLAT_SCALE=3 asks for three times. PLAT_SCALE=16 on a screen
# of 3600 x 2880 gives the probe's window the largest scale that fits, 9.
screen=1024x768x24 dpi=96
case $case_name in
  game_scale2 | mouse_scaled) screen=2560x1600x24 dpi=192 ;;
  game_scale3) screen=2560x1600x24 ;;
  scale_cap) screen=3600x2880x24; export PLAT_SCALE=16 ;;
esac
Xvfb -displayfd 3 -screen 0 "$screen" -dpi "$dpi" -nolisten tcp 3>display 2>xvfb.err &
xvfb_pid=$!
for _ in $(seq 200); do [ -s display ] && break; sleep 0.05; done
[ -s display ] || { cat xvfb.err; fail "Xvfb did not start"; }
export DISPLAY=":$(tr -d '\n' <display)"

# ---------------------------------------------------------------- helpers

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

if [[ $case_name == game_scale* ]]; then
  want=${case_name#game_scale}
  [ "$want" = 3 ] && export PLAT_SCALE=3
  PLAT_LOG="$work/log" SDL_AUDIODRIVER=dummy "$GAME" >out 2>err &
  probe_pid=$!
  G=$(window '.:Brixelfall:.       Version 1.1')
  place "$want"
  # The window is the game's frame at the scale: 1268 x 936 at twice.
  [ "$M_W" = $((634 * S)) ] && [ "$M_H" = $((468 * S)) ] || fail "the window is ${M_W}x$M_H, not $((634 * S))x$((468 * S))"
  # Play: the backdrop, every pixel repeated. Game > Pause Game, clicked on
  # the enlarged menu bar: the banner in the well, the rest of the picture
  # as it was. (The title's five seconds are the 1x cases' business: a
  # screenshot this large may take longer on a busy machine.)
  bigawait 30 play bigsame 0 0 218 20 "$BITMAPS/backdrop.bmp"
  bigchoose 2
  bigawait 15 paused bigpaused
  # Made larger, the window keeps the scale, the picture whole and centred on black.
  xdotool windowsize "$G" $((634 * S + 200)) $((468 * S + 100))
  place "$S"
  bigawait 15 larger bigpaused
  black larger "$((F_X - 1))" "$((F_Y + 5))" || fail "no black left of the picture"
  # Made smaller than the scale's picture, it takes the largest factor that fits.
  small=$((want - 1))
  xdotool windowsize "$G" $((634 * small + 50)) $((468 * small + 30))
  place "$small"
  bigawait 15 smaller bigpaused
  # The Game menu on the smaller picture still chooses: Pause Game resumes.
  bigchoose 2
  bigawait 15 resumed bigsame 0 0 218 20 "$BITMAPS/backdrop.bmp"
  bigchoose 2
  bigawait 15 pausedagain bigpaused
  # F11: fullscreen, the largest factor that fits the screen (3 on 2560 x
  # 1600), centred; Alt+Enter: back to the window's size (and no menu opens
  # for the Alt); then the same the other way round.
  key F11
  for _ in $(seq 50); do geometry "$G" M; [ "$M_W" = 2560 ] && break; sleep 0.1; done
  [ "$M_W" = 2560 ] && [ "$M_H" = 1600 ] || fail "fullscreen is ${M_W}x$M_H, not 2560x1600"
  place 3
  bigawait 15 fullscreen bigpaused
  black fullscreen "$((F_X - 1))" "$((F_Y + 5))" || fail "no black left of the fullscreen picture"
  key alt+Return
  for _ in $(seq 50); do geometry "$G" M; [ "$M_W" != 2560 ] && break; sleep 0.1; done
  place "$small"
  bigawait 15 windowed bigpaused
  see nomenu "$((F_X + 3 * S))" "$((F_Y + 10 * S))" "$GREY"
  key alt+Return
  for _ in $(seq 50); do geometry "$G" M; [ "$M_W" = 2560 ] && break; sleep 0.1; done
  place 3
  bigawait 15 fullagain bigpaused
  key F11
  for _ in $(seq 50); do geometry "$G" M; [ "$M_W" != 2560 ] && break; sleep 0.1; done
  place "$small"
  bigawait 15 windowedagain bigpaused
  # Game > Quit from the enlarged menu ends the game.
  bigchoose 5 8
  ends 0
  echo "ok ($case_name)"
  exit 0
fi

if [[ $case_name == game_* ]]; then
  DEFAULT_TABLE="$(printf '?+Empty+1000+%.0s' 1 2 3 4 5 6 7 8 9 10)$(printf '%64s' '')"
  if [ "$case_name" = game_pause ]; then
    # A table of the player's own, out of order: sorted and written back at start.
    printf '?+Bob+500+?+Ann+2000+' >vorpel.dat
  fi
  PLAT_LOG="$work/log" SDL_AUDIODRIVER=dummy "$GAME" >out 2>err &
  probe_pid=$!
  G=$(window '.:Brixelfall:.       Version 1.1')
  geometry "$G" M
  case $case_name in
  game_title)
    # The title covers the client area for five seconds, then the backdrop
    # with an empty well and the first piece, an O, at the top.
    # The title's five seconds run while the game does; it is stopped while
    # a screenshot is checked.
    frozen 30 title same 0 0 634 448 "$BITMAPS/title.bmp"
    # Shift pressed alone makes the first key wait of the game hold gravity
    # until a key with a code comes: the O then stays where it entered, and
    # the screenshots below see it there however slow the machine is. (Sent
    # during the title, it waits in the queue for that first key wait.)
    xdotool keydown shift
    thaw
    [ "$(cat vorpel.dat)" = "$DEFAULT_TABLE" ] || fail "vorpel.dat is not the default table: $(cat vorpel.dat)"
    await 20 backdrop backdrop
    await 10 first o_at
    [ "$O_Y" -lt 100 ] || fail "the first O is not at the top of the well (y=$O_Y)"
    xdotool keyup shift
    # The quit key ends the wait, and the game at the end of the gravity step.
    key q
    ends 0
    ;;
  game_windowclose)
    # Another client destroys the window (as a desktop does at its end, or
    # xdotool windowclose): the game ends as when the window is closed.
    await 20 backdrop backdrop
    xdotool windowclose "$G"
    ends 0
    ;;
  game_displaylost)
    # The display goes away under the game: it ends as when its window is
    # closed, and says so.
    await 20 backdrop backdrop
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=''
    ends 0
    grep -q 'the connection to the display was lost' err || fail "no line about the display"
    ;;
  game_keys)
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
    ;;
  game_pause)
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
    ;;
  *) fail "no such case" ;;
  esac
  grep -q ' window ' log || fail "no log"
  echo "ok ($case_name)"
  exit 0
fi

# SDL's silent audio device, or none at all for the nosound case.
audio=dummy
[ "$case_name" = nosound ] && audio=none
# The controller_at_start case has a controller plugged in before the start.
pad=0
[ "$case_name" = controller_at_start ] && pad=1
PROBE_PAD=$pad PLAT_LOG="$work/log" SDL_AUDIODRIVER=$audio "$probe" >out 2>err &
probe_pid=$!
expect ready
W=$(window Probe)
geometry "$W" M  # the SDL window: menu bar (20 px) above the client area
grep -qE "^[0-9]+ start sdl display=${screen%x24}\$" <(head -1 log) || fail "the log does not start with start sdl"
# Where things are, in screen pixels: the File and Dialogs titles, rows of the File popup.
FILE_X=$((M_X + 12)) DIALOGS_X=$((M_X + 50)) BAR_Y=$((M_Y + 10))
HELLO_Y=$((M_Y + 32)) MORE_Y=$((M_Y + 50)) EXIT_Y=$((M_Y + 94))
client() { echo "$((M_X + $1)) $((M_Y + 20 + $2))"; }

# ---------------------------------------------------------------- cases

case $case_name in
key)
  key a;            expect "keydown 65"; expect "char 97"; expect "keyup 65"
  key shift+b;      expect "keydown 16"; expect "char 66"
  key Left;         expect "keydown 37"; expect "keyup 37"
  key F5;           expect "keydown 116"
  key bracketleft;  expect "keydown 219"; expect "char 91"
  key shift+slash;  expect "char 63"
  key ctrl+c;       expect "char 3"
  key Caps_Lock a;  expect "keydown 20"; expect "char 65"
  key Caps_Lock a;  expect "char 97"
  key KP_Add;       expect "keydown 107"; expect "char 43"
  key 7;            expect "keydown 55"; expect "char 55"
  key Home Delete;  expect "keydown 36"; expect "keydown 46"
  # Num Lock starts off under Xvfb: the keypad gives the navigation keys;
  # xdotool turns it on for KP_4, and then the digit comes.
  key KP_Left;      expect "keydown 37"
  # Keypad 5 has no navigation key: it is the digit with Num Lock off too.
  key KP_Begin;     expect "keydown 101"; expect "char 53"
  key KP_4;         expect "keydown 144"; expect "keydown 100"; expect "char 52"
  key Return;       expect "char 13"
  # The paint of the last key reached the screen.
  see keys "$((M_X + 5))" "$((M_Y + 25))" "$GREEN"
  # Held down, a key repeats its key-down: it is let go once the repeat came.
  xdotool keydown x; expect "keydown 88"; expect "keydown 88"
  xdotool keyup x; expect "keyup 88"
  key alt+f x;      expect "command 104"; expect destroy
  ends 0
  ;;
menu_mouse)
  click "$FILE_X" "$BAR_Y"
  # The title is lit and its popup open.
  see popup "$((M_X + 3))" "$BAR_Y" "$NAVY" \
      "$((M_X + 6))" "$((M_Y + 70))" "$GREY"
  hover "$((M_X + 30))" "$MORE_Y"
  hover "$((M_X + 110))" "$MORE_Y"
  # More stays lit; Deep is lit in the submenu.
  see submenu "$((M_X + 8))" "$MORE_Y" "$NAVY" \
      "$((M_X + 85))" "$MORE_Y" "$NAVY"
  xdotool click 1
  expect "command 102"
  # The client's own pixels are back, the bar unlit.
  see closed "$((M_X + 85))" "$MORE_Y" "$WHITE" \
      "$((M_X + 3))" "$BAR_Y" "$GREY"
  # A click elsewhere closes the menu and does not reach the program.
  click "$FILE_X" "$BAR_Y"
  click $(client 200 200)
  absent "ldown 200 200"; absent "lup 200 200"
  see away "$((M_X + 6))" "$((M_Y + 70))" "$WHITE"
  # Clicks in the client area arrive in client coordinates; the bar sends none.
  click $(client 50 70);    expect "ldown 50 70"; expect "lup 50 70"
  click $(client 60 80) 3;  expect "rdown 60 80"
  click $(client 61 81) 2;  expect "mdown 61 81"
  click "$((M_X + 300))" "$BAR_Y"
  absent "ldown 300 65526"
  # Hovering from one open title to the next switches popups.
  click "$FILE_X" "$BAR_Y"
  hover "$DIALOGS_X" "$BAR_Y"
  see switched "$((M_X + 37))" "$BAR_Y" "$NAVY"
  key Escape Escape Escape
  click "$FILE_X" "$BAR_Y"
  click "$((M_X + 30))" "$EXIT_Y"
  expect "command 104"; expect destroy
  ends 0
  ;;
menu_keyboard)
  key alt+f
  # Opened with its first item lit.
  see altf "$((M_X + 8))" "$HELLO_Y" "$NAVY"
  key Escape
  # The popup closed, the bar still selected.
  see bar "$((M_X + 300))" "$HELLO_Y" "$GREEN" \
      "$((M_X + 3))" "$BAR_Y" "$NAVY"
  key Escape
  see left "$((M_X + 3))" "$BAR_Y" "$GREY"
  key F10 Right Down Return;  expect "command 201"
  win=$(window Colour); key Escape; expect "colour cancel 0x563412"
  key alt+f Down Right Down Return;  expect "command 105"
  key alt f h;                       expect "command 101"
  key alt+d Escape Left Down Return; expect "command 101"
  # Characters come as before: the menu did not leave Alt down.
  key a;                             expect "keydown 65"; expect "char 97"
  key alt+f x;                       expect "command 104"; expect destroy
  ends 0
  ;;
box)
  key alt+f b; expect "command 103"
  B=$(window "Probe box")
  geometry "$B" BOX
  see box "$((BOX_X + 3))" "$((BOX_Y + 3))" "$GREY"
  # The main window's menu still answers while the box is open.
  click "$FILE_X" "$BAR_Y"
  click "$((M_X + 30))" "$HELLO_Y"
  expect "command 101"
  absent "box done"
  key Return
  expect "box done"
  key alt+f b; expect "command 103"
  B=$(window "Probe box")
  geometry "$B" BOX
  click "$((BOX_X + BOX_W / 2))" "$((BOX_Y + BOX_H - 23))"
  expect "box done"
  key alt+d e; expect "command 205"
  B=$(window "Probe error"); shot error
  key Return; expect "box done"
  key alt+d w; expect "command 206"
  B=$(window "Probe warning"); shot warning
  key space; expect "box done"
  "$xclose" "$W"; expect destroy
  ends 0
  ;;
dialogs)
  key alt+d c; expect "command 201"
  window Colour >/dev/null; shot colour
  key BackSpace BackSpace 2 0 0 alt+a Return
  expect "colour ok 0x5634C8"
  # The colour added to the custom colours is there the next time.
  key alt+d c; expect "command 201"
  D=$(window Colour); geometry "$D" DLG
  see custom "$((DLG_X + 21))" "$((DLG_Y + 191))" 200,52,86
  click "$((DLG_X + 21))" "$((DLG_Y + 191))"; key Return
  expect "colour ok 0x5634C8"
  key alt+d f; expect "command 202"
  window Font >/dev/null; shot font
  key alt+b Return
  expect "font ok Arial -16 700 0"
  : >pic.bmp
  key alt+d s; expect "command 204"
  window "Save As" >/dev/null; shot save
  key p i c Return
  question; shot overwrite
  key n Escape; expect "save cancel "
  key alt+d s; expect "command 204"
  window "Save As" >/dev/null
  key p i c Return; question; key y
  expect "save ok pic.bmp"
  key alt+d o; expect "command 203"
  window Open >/dev/null; shot open
  key Return
  expect "open ok pic.bmp"
  "$xclose" "$W"; expect destroy
  ends 0
  ;;
minimize)
  # Unmapping is what a window manager does to minimise; mapping restores.
  xdotool windowunmap "$W"; expect "size 0 0"
  xdotool windowmap "$W";   expect "size 400 300"
  see restored "$((M_X + 5))" "$((M_Y + 25))" "$GREEN"
  key a; expect "keydown 65"
  "$xclose" "$W"; expect destroy
  ends 0
  ;;
sound|nosound)
  # Playing never holds the program up, with a device or without one. The
  # device is opened at the first sound: until then nothing of the sound
  # system is heard of; without a device one line says so, once.
  [ ! -s err ] || fail "standard error before the first sound: $(head -3 err)"
  key alt+s w; expect "command 301"; expect "sound done"
  key alt+s m; expect "command 302"; expect "sound done"
  key alt+s w; expect "command 301"; expect "sound done"
  key a;       expect "keydown 65"
  grep -q ' sound 9$' log && grep -q ' sound default$' log || fail "the log has no sound lines"
  if [ "$case_name" = nosound ]; then
    [ "$(wc -l <err)" = 1 ] && grep -q '^No sound: the audio device could not be opened' err ||
      fail "not one line about the missing device: $(head -3 err)"
  fi
  "$xclose" "$W"; expect destroy
  ends 0
  ;;
close)
  "$xclose" "$W"; expect destroy
  ends 0
  ;;
mouse_scaled)
  # At 192 dpi the probe's window is twice its size: 800 x 640 (client
  # area 400 x 300 and the bar, doubled). Clicks land on the client pixel
  # they cover, the bar's titles at their doubled place.
  [ "$M_W" = 800 ] && [ "$M_H" = 640 ] || fail "the window is ${M_W}x$M_H, not 800x640"
  click "$((M_X + 101))" "$((M_Y + 40 + 141))";  expect "ldown 50 70"; expect "lup 50 70"
  click "$((M_X + 799))" "$((M_Y + 639))" 3;     expect "rdown 399 299"
  click "$((M_X + 24))" "$((M_Y + 20))"
  see scaledmenu "$((M_X + 6))" "$((M_Y + 20))" "$NAVY"
  key Escape Escape
  # Made larger, the picture stays at twice, centred: (100, 50) further in.
  xdotool windowsize "$W" 1000 740
  for _ in $(seq 50); do geometry "$W" M; [ "$M_W" = 1000 ] && break; sleep 0.1; done
  click "$((M_X + 100 + 101))" "$((M_Y + 50 + 40 + 141))";  expect "ldown 50 70"
  # A click on the black around it reaches nobody: the next press the
  # program gets is the one after it.
  click "$((M_X + 50))" "$((M_Y + 300))"
  click "$((M_X + 100 + 21))" "$((M_Y + 50 + 40 + 21))";  expect "ldown 10 10"
  [ "$(grep -c '^ldown' out)" = 3 ] && ! grep -q ' 655[0-9][0-9] ' out || fail "a click on the black reached the program"
  "$xclose" "$W"; expect destroy
  ends 0
  ;;
scale_cap)
  # Frame, bar, menus and clicks at one scale, 9: the bar spans the window
  # (its last column is its grey, not black), the Pad title is lit from end
  # to end where it is drawn, and the Sound menu's items are where they show.
  [ "$M_W" = 3600 ] && [ "$M_H" = 2880 ] || fail "the window is ${M_W}x$M_H, not 3600x2880"
  see bar9 "$((M_X + 3599))" "$((M_Y + 27))" "$GREY"
  click "$((M_X + 143 * 9))" "$((M_Y + 27))"
  see pad9 "$((M_X + 130 * 9))" "$((M_Y + 27))" "$NAVY" "$((M_X + 157 * 9))" "$((M_Y + 27))" "$NAVY"
  key Escape Escape
  see left9 "$((M_X + 130 * 9))" "$((M_Y + 27))" "$GREY"
  click "$((M_X + 105 * 9))" "$((M_Y + 27))"
  see sound9 "$((M_X + 90 * 9))" "$((M_Y + 27))" "$NAVY"
  click "$((M_X + 115 * 9))" "$((M_Y + 32 * 9))"
  expect "command 301"; expect "sound done"
  # The client area's clicks in its own pixels.
  click "$((M_X + 50 * 9 + 4))" "$((M_Y + 90 * 9 + 4))"; expect "ldown 50 70"
  "$xclose" "$W"; expect destroy
  ends 0
  ;;
menu_resize)
  # Resized while the File menu is open, to 900 x 700: the frame takes twice
  # its size at once, centred ((50, 30) in), the open menu with it; left
  # with Escape, the window shows its own pixels so, and clicks land there.
  click "$FILE_X" "$BAR_Y"
  see open1 "$((M_X + 3))" "$BAR_Y" "$NAVY"
  xdotool windowsize "$W" 900 700
  see open2 "$((M_X + 50 + 2 * 3))" "$((M_Y + 30 + 2 * 10))" "$NAVY" \
      "$((M_X + 50 + 2 * 6))" "$((M_Y + 30 + 2 * 70))" "$GREY" "$((M_X + 10))" "$((M_Y + 10))" 0,0,0
  key Escape Escape
  see closed2 "$((M_X + 50 + 2 * 3))" "$((M_Y + 30 + 2 * 10))" "$GREY" \
      "$((M_X + 50 + 2 * 5))" "$((M_Y + 30 + 2 * 30))" "$GREEN" "$((M_X + 10))" "$((M_Y + 10))" 0,0,0
  click "$((M_X + 50 + 101))" "$((M_Y + 30 + 40 + 141))"; expect "ldown 50 70"
  # Resized while a box is open, to 500 x 400: back to scale 1, (50, 40) in.
  key alt+f b; expect "command 103"
  B=$(window "Probe box")
  xdotool windowsize "$W" 500 400
  see inbox "$((M_X + 50 + 3))" "$((M_Y + 40 + 10))" "$GREY" \
      "$((M_X + 50 + 5))" "$((M_Y + 40 + 30))" "$GREEN" "$((M_X + 10))" "$((M_Y + 10))" 0,0,0
  key Return; expect "box done"
  click "$((M_X + 50 + 50))" "$((M_Y + 40 + 20 + 70))"; expect "ldown 50 70"
  "$xclose" "$W"; expect destroy
  ends 0
  ;;
box_destroyed)
  # Another client destroys the box's window (xdotool windowclose): the box
  # ends as if closed, and the program takes keys again.
  key alt+f b; expect "command 103"
  B=$(window "Probe box")
  xdotool windowclose "$B"
  expect "box done"
  focused "$W"
  key a; expect "keydown 65"; expect "char 97"
  # The same while the main window's menu is open over the box: the program
  # gives the keyboard back to the main window when it learns of the box's
  # end, and the menu's tracking takes the keys.
  key alt+f b; expect "command 103"
  B=$(window "Probe box")
  click "$FILE_X" "$BAR_Y"
  see open "$((M_X + 3))" "$BAR_Y" "$NAVY"
  xdotool windowclose "$B"
  focused "$W"
  key Escape Escape
  expect "box done"
  # With a box open, the main window destroyed from outside ends the program.
  key alt+f b; expect "command 103"
  B=$(window "Probe box")
  xdotool windowclose "$W"
  expect destroy
  ends 0
  ;;
controller|controller_at_start)
  # The probe's Pad menu works SDL's virtual controller: 1 plugs it in, 2 and
  # 3 press and release B, 4 and 5 hold and release the D-pad's left, 6 and
  # 7 push the left stick right and let it go back, 8 pulls it out. Its map:
  # B Space, D-pad left Left and right Right, Start P.
  [ "$case_name" = controller ] && { key alt+p 1; expect "plugged in"; }
  key alt+p 2;  expect "command 402"; expect "keydown 32"; expect "char 32"
  key alt+p 3;  expect "command 403"; expect "keyup 32"
  # Held, a button repeats its key-down as a held key does.
  key alt+p 4;  expect "command 404"; expect "keydown 37"; expect "keydown 37"; expect "keydown 37"
  key alt+p 5;  expect "command 405"; expect "keyup 37"
  # The left stick acts as the D-pad.
  key alt+p 6;  expect "command 406"; expect "keydown 39"
  key alt+p 7;  expect "command 407"; expect "keyup 39"
  # Pulled out while B is held, B comes up; plugged in again, it works at once.
  key alt+p 2;  expect "command 402"; expect "keydown 32"
  key alt+p 8;  expect "command 408"; expect "keyup 32"
  key alt+p 1;  expect "plugged in"
  key alt+p 2;  expect "command 402"; expect "keydown 32"
  key alt+p 3;  expect "command 403"; expect "keyup 32"
  "$xclose" "$W"; expect destroy
  ends 0
  ;;
*) fail "no such case" ;;
esac
echo "ok ($case_name)"
