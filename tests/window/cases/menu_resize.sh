# menu_resize.sh - the probe's window resized while a menu or a box is open.
# Sourced by run_tests.sh.
start_display
start_probe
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
