#!/usr/bin/env bash
# widget_shots.sh PROBE OUTDIR: screenshots of the desktop's widgets (the
# menu bar with a popup and submenu, the message boxes, the colour, font,
# open and save dialogs and their questions) under a private Xvfb, for
# comparing two builds pixel for pixel. Not a test: run it with the probe of
# each build, then
#   for f in A/*.png; do compare -metric AE "$f" "B/${f##*/}" null:; echo; done
# Each screenshot is taken again until two in a row agree; the main window's
# caret, which blinks, is painted over. The dialogs list /tmp/ui_shots_cwd,
# made afresh, so that both runs show the same folder.
set -uo pipefail
probe=$1 out=$2
rm -rf "$out" /tmp/ui_shots_cwd && mkdir -p "$out" /tmp/ui_shots_cwd/sub && cd /tmp/ui_shots_cwd || exit 1
: >a.bmp; : >b.bmp; : >notes.txt
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>$out/display 2>$out/xvfb.err &
xvfb=$!
trap 'kill $pp $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 200); do [ -s $out/display ] && break; sleep 0.05; done
export DISPLAY=":$(tr -d '\n' <$out/display)"
SDL_AUDIODRIVER=dummy "$probe" >$out/out 2>$out/err &
pp=$!
for _ in $(seq 200); do grep -q ready $out/out && break; sleep 0.05; done
W=$(timeout 10 xdotool search --sync --onlyvisible --name '^Probe$' | tail -1)
eval "$(xdotool getwindowgeometry --shell "$W")"; MX=$X MY=$Y
echo "main at $MX,$MY ${WIDTH}x$HEIGHT"
xdotool mousemove --sync 1000 740
# stable NAME: screenshots until two in a row are the same (caret masked)
stable() {
  local prev='' i
  for i in $(seq 40); do
    sleep 0.25
    import -window root "$out/$1.png" 2>/dev/null || continue
    convert "$out/$1.png" -fill black -draw "rectangle $((MX+20)),$((MY+80)) $((MX+21)),$((MY+93))" "$out/$1.png"
    local h; h=$(md5sum <"$out/$1.png")
    [ "$h" = "$prev" ] && return 0
    prev=$h
  done
  echo "$1 never stable"
}
win() { timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null || echo "no window $1"; }
k() { for x in "$@"; do xdotool key "$x"; sleep 0.1; done; }
# menu, popup and submenu, with Deep lit
xdotool mousemove --sync $((MX+12)) $((MY+10)) click 1; sleep 0.3
xdotool mousemove --sync $((MX+30)) $((MY+50)); sleep 0.2
xdotool mousemove --sync $((MX+110)) $((MY+50)); sleep 0.2
stable menu
k Escape Escape Escape; xdotool mousemove --sync 1000 740
# the Dialogs popup from the keyboard, first item lit
k alt+d; stable dialogs_menu; k Escape Escape
k alt+f b; win "Probe box"; stable box; k Return
k alt+d e; win "Probe error"; stable error; k Return
k alt+d w; win "Probe warning"; stable warning; k Return
k alt+d c; win Colour; stable colour; k Tab Tab; stable colour_focus; k Escape
k alt+d f; win Font; stable font; k Down Tab Down Down; stable font_lists; k Escape
k alt+d o; win Open; stable open; k Tab Down Down; stable open_list; k Escape
k alt+d s; win "Save As"; stable save; k a Return; sleep 0.5; stable overwrite; k n Escape
k alt+d o; win Open; k z Return; sleep 0.5; stable create; k n Escape
sleep 0.3
grep -c . $out/out
