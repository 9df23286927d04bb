# paint_dialogs.sh - the paint example's file dialogs are Windows' common
# dialogs: Save As saves the canvas under the name typed (the default
# extension added), Open reads it back; a name that is not there, confirmed
# in the dialog's own question, ends in the package's error box, the native
# MessageBoxW, which Enter closes, and the program ends with status 255.
start_display
# The program with the fonts beside it, where the package finds them.
mkdir paint && cp "$WIN_PAINT" paint/ && ln -s "$(dirname "$WIN_GAME")/fonts" paint/fonts
wine_start paint/paint.exe
P=$(window 'QRV paint')
take_keyboard "$P"
geometry "$P" M
C_X=$M_X C_Y=$((M_Y + M_H - 300))
# A line on the canvas, drawn with the mouse.
xdotool mousemove --sync $((C_X + 40)) $((C_Y + 50)) mousedown 1 mousemove --sync $((C_X + 190)) $((C_Y + 150)) mouseup 1
# dialog TITLE KEYS...: the menu keys open the dialog TITLE, which gets the keyboard.
dialog() {
  local title=$1; shift
  key "$@"
  D=$(window "$title")
  take_keyboard "$D"
}
# logged TEXT: a line of the log holds TEXT within 30 s.
logged() {
  for _ in $(seq 300); do grep -qF -- "$1" log && return 0; sleep 0.1; done
  fail "the log has no line with $1"
}
dialog 'Save As' alt+f s
xdotool type canvas
key Return
logged 'dialog save ok "Z:\\'
grep -q 'dialog save ok ".*\\\\canvas\.bmp"$' log || fail "the saved name is not canvas.bmp: $(grep 'dialog save' log)"
for _ in $(seq 100); do [ -s canvas.bmp ] && identify canvas.bmp >/dev/null 2>&1 && break; sleep 0.1; done
[[ "$(identify -format %m canvas.bmp 2>/dev/null)" = BMP* ]] || fail "canvas.bmp is no BMP file"
[ "$(convert canvas.bmp -format '%[fx:minima]' info:)" = 0 ] || fail "canvas.bmp holds no black: the line was not saved"
dialog Open alt+f o
xdotool type canvas.bmp
key Return
logged 'dialog open ok "Z:\\'
grep -q 'dialog open ok ".*\\\\canvas\.bmp"$' log || fail "the opened name is not canvas.bmp"
# A name that is not there: the dialog asks whether to make it (Yes), and
# the package cannot read it.
dialog Open alt+f o
xdotool type missing.bmp
key Return
Q=$(window Error)
take_keyboard "$Q"
key Return
B=$(window 'QRV Windows version 1')
logged 'msgbox "QRV Windows version 1" "Could not open file for reading bitmap" icon=error'
take_keyboard "$B"
key Return
ends 255
