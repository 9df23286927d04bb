#!/usr/bin/env bash
# run_tests.sh - one window test of the SDL backend: starts a private Xvfb
# (it picks a free display number itself), runs the probe in it, drives it
# with xdotool (real key presses and clicks) and checks what the probe
# prints, its log, its exit status and pixels of screenshots. No window
# manager runs: window_xclose asks a window to close as one would.
# Usage: run_tests.sh CASE PROBE XCLOSE WORKDIR
set -uo pipefail
case_name=$1 probe=$2 xclose=$3 work=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
: >out

xvfb_pid='' probe_pid=''
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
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

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display 2>xvfb.err &
xvfb_pid=$!
for _ in $(seq 200); do [ -s display ] && break; sleep 0.05; done
[ -s display ] || { cat xvfb.err; fail "Xvfb did not start"; }
export DISPLAY=":$(tr -d '\n' <display)"

# ---------------------------------------------------------------- helpers

seen=0  # lines of the probe's output already matched
# expect LINE: waits up to 10 s for LINE after the lines matched so far.
expect() {
  for _ in $(seq 200); do
    local n
    n=$(tail -n +"$((seen + 1))" out | grep -nxF -- "$1" | head -1 | cut -d: -f1)
    if [ -n "$n" ]; then seen=$((seen + n)); return 0; fi
    sleep 0.05
  done
  fail "expected the line '$1'"
}
# absent LINE: LINE has not come after the lines matched so far.
absent() {
  sleep 0.3
  tail -n +"$((seen + 1))" out | grep -qxF -- "$1" && fail "unexpected line '$1'"
  return 0
}
# window NAME: the id of the visible window so named (waits up to 10 s).
window() {
  local id
  id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | tail -1)
  [ -n "$id" ] || fail "no window '$1'"
  echo "$id"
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
# pixel SHOT X Y RGB: the screenshot's pixel is r,g,b.
pixel() {
  local got
  got=$(convert "$1.png" -format "%[fx:int(255*p{$2,$3}.r+.5)],%[fx:int(255*p{$2,$3}.g+.5)],%[fx:int(255*p{$2,$3}.b+.5)]" info:)
  [ "$got" = "$4" ] || fail "pixel ($2, $3) of $1.png is $got, not $4"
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

PLAT_LOG="$work/log" SDL_AUDIODRIVER=dummy "$probe" >out 2>err &
probe_pid=$!
expect ready
W=$(window Probe)
geometry "$W" M  # the SDL window: menu bar (20 px) above the client area
grep -qE '^[0-9]+ start sdl display=1024x768$' <(head -1 log) || fail "the log does not start with start sdl"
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
  key Return;       expect "char 13"
  shot keys
  pixel keys "$((M_X + 5))" "$((M_Y + 25))" "$GREEN"   # the paint reached the screen
  # Held down, a key repeats its key-down.
  xdotool keydown x; sleep 1; xdotool keyup x
  expect "keydown 88"; expect "keydown 88"; expect "keyup 88"
  key alt+f x;      expect "command 104"; expect destroy
  ends 0
  ;;
menu_mouse)
  click "$FILE_X" "$BAR_Y"
  shot popup
  pixel popup "$((M_X + 3))" "$BAR_Y" "$NAVY"           # the title is lit
  pixel popup "$((M_X + 6))" "$((M_Y + 70))" "$GREY"    # the popup is open
  hover "$((M_X + 30))" "$MORE_Y"
  hover "$((M_X + 110))" "$MORE_Y"
  shot submenu
  pixel submenu "$((M_X + 8))" "$MORE_Y" "$NAVY"        # More stays lit
  pixel submenu "$((M_X + 85))" "$MORE_Y" "$NAVY"       # Deep is lit in the submenu
  xdotool click 1
  expect "command 102"
  shot closed
  pixel closed "$((M_X + 85))" "$MORE_Y" "$WHITE"       # the client's pixels are back
  pixel closed "$((M_X + 3))" "$BAR_Y" "$GREY"
  # A click elsewhere closes the menu and does not reach the program.
  click "$FILE_X" "$BAR_Y"
  click $(client 200 200)
  absent "ldown 200 200"; absent "lup 200 200"
  shot away
  pixel away "$((M_X + 6))" "$((M_Y + 70))" "$WHITE"
  # Clicks in the client area arrive in client coordinates; the bar sends none.
  click $(client 50 70);    expect "ldown 50 70"; expect "lup 50 70"
  click $(client 60 80) 3;  expect "rdown 60 80"
  click $(client 61 81) 2;  expect "mdown 61 81"
  click "$((M_X + 300))" "$BAR_Y"
  absent "ldown 300 65526"
  # Hovering from one open title to the next switches popups.
  click "$FILE_X" "$BAR_Y"
  hover "$DIALOGS_X" "$BAR_Y"
  shot switched
  pixel switched "$((M_X + 37))" "$BAR_Y" "$NAVY"
  key Escape Escape Escape
  click "$FILE_X" "$BAR_Y"
  click "$((M_X + 30))" "$EXIT_Y"
  expect "command 104"; expect destroy
  ends 0
  ;;
menu_keyboard)
  key alt+f
  shot altf
  pixel altf "$((M_X + 8))" "$HELLO_Y" "$NAVY"          # opened with its first item lit
  key Escape
  shot bar
  pixel bar "$((M_X + 300))" "$HELLO_Y" "$GREEN"        # popup closed, bar still selected
  pixel bar "$((M_X + 3))" "$BAR_Y" "$NAVY"
  key Escape
  shot left
  pixel left "$((M_X + 3))" "$BAR_Y" "$GREY"
  key F10 Right Down Return;  expect "command 201"
  win=$(window Colour); key Escape; expect "colour cancel 0x563412"
  key alt+f Down Right Down Return;  expect "command 105"
  key alt f h;                       expect "command 101"
  key alt+d Escape Left Down Return; expect "command 101"
  key a;                             expect "keydown 65"
  key alt+f x;                       expect "command 104"; expect destroy
  ends 0
  ;;
box)
  key alt+f b; expect "command 103"
  B=$(window "Probe box")
  geometry "$B" BOX
  shot box
  pixel box "$((BOX_X + 3))" "$((BOX_Y + 3))" "$GREY"
  # The main window's menu still answers while the box is open.
  click "$FILE_X" "$BAR_Y"
  click "$((M_X + 30))" "$HELLO_Y"
  expect "command 101"
  absent "box done"
  xdotool key --window "$B" Return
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
  key BackSpace BackSpace; xdotool type 200; key Return
  expect "colour ok 0x5634C8"
  key alt+d f; expect "command 202"
  window Font >/dev/null; shot font
  key alt+b Return
  expect "font ok Arial -16 700 0"
  : >pic.bmp
  key alt+d s; expect "command 204"
  window "Save As" >/dev/null; shot save
  xdotool type pic; key Return
  sleep 0.5; shot overwrite
  [ "$(xdotool search --onlyvisible --name '^Save As$' | wc -l)" = 2 ] || fail "no question before overwriting"
  key n Escape; expect "save cancel "
  key alt+d s; expect "command 204"
  window "Save As" >/dev/null
  xdotool type pic; key Return; sleep 0.5; key y
  expect "save ok pic.bmp"
  key alt+d o; expect "command 203"
  window Open >/dev/null; shot open
  key Return
  expect "open ok pic.bmp"
  "$xclose" "$W"; expect destroy
  ends 0
  ;;
close)
  "$xclose" "$W"; expect destroy
  ends 0
  ;;
*) fail "no such case" ;;
esac
echo "ok ($case_name)"
