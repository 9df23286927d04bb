# box_destroyed.sh - a box's window, then the main window, destroyed from outside.
# Sourced by run_tests.sh.
start_display
start_probe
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
