# dialogs.sh - the colour, font, save and open dialogs, and the question before
# overwriting.
# Sourced by run_tests.sh.
start_display
start_probe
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
