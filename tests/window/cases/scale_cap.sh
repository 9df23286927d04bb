# scale_cap.sh - the probe asked for scale 16 on a screen of 3600 x 2880:
# the largest scale that fits, 9, for the frame, the bar, menus and clicks.
# Sourced by run_tests.sh.
export PLAT_SCALE=16
start_display 3600x2880x24
start_probe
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
