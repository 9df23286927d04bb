# box.sh - the message boxes, and the main window's menu while one is open.
# Sourced by run_tests.sh.
start_display
start_probe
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
