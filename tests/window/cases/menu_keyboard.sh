# menu_keyboard.sh - the probe's menus with the keyboard: Alt, F10, arrows, mnemonics.
# Sourced by run_tests.sh.
start_display
start_probe
key alt+f
# Opened with its first item lit.
see altf "$((M_X + 8))" "$HELLO_Y" "$NAVY"
key Escape
# The popup closed, the bar still selected.
see bar "$((M_X + 300))" "$HELLO_Y" "$GREEN" \
    "$((M_X + 3))" "$BAR_Y" "$NAVY"
key Escape
see left "$((M_X + 3))" "$BAR_Y" "$GREY"
key F10 Right Down Return;  expect "command 201"
win=$(window Colour); key Escape; expect "colour cancel 0x563412"
key alt+f Down Right Down Return;  expect "command 105"
key alt f h;                       expect "command 101"
key alt+d Escape Left Down Return; expect "command 101"
# Characters come as before: the menu did not leave Alt down.
key a;                             expect "keydown 65"; expect "char 97"
key alt+f x;                       expect "command 104"; expect destroy
ends 0
