# menu_mouse.sh - the probe's menus with the mouse: popups, a submenu, clicks that
# close them, clicks in the client area.
# Sourced by run_tests.sh.
start_display
start_probe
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
