# box_alive.sh - a message box of Windows' own (MessageBoxW) keeps the
# program's other windows going: the box probe posts its ticker a chain of
# messages and opens the box at once; the chain's end repaints the ticker
# green while the box is still open. Enter closes the box; the probe's
# status 0 says the chain ended before the box did.
start_display
wine_start "$WIN_BOX"
T=$(window 'Box ticker')
B=$(window 'Probe box')
geometry "$T" T
# The ticker's bottom right corner, which neither the owner nor the box covers.
X=$((T_X + T_W - 20)) Y=$((T_Y + T_H - 20))
px() { import -window root -crop "1x1+$X+$Y" "$1.png" 2>/dev/null && mogrify +repage "$1.png"; }
green() { pixels "$1" 0 0 0,255,0; }
GRAB=px await 30 ticked green
# Still open: the box's window is there.
xdotool search --onlyvisible --name '^Probe box$' >/dev/null || fail "the box closed by itself"
grep -q ' msgbox "Probe box"' log || fail "the log has no msgbox line"
take_keyboard "$B"
key Return
ends 0
