# mouse_scaled.sh - the probe at twice its size on a screen of 192 dpi:
# clicks, the bar, the picture centred in a larger window.
# Sourced by run_tests.sh.
start_display 2560x1600x24 192
start_probe
# At 192 dpi the probe's window is twice its size: 800 x 640 (client
# area 400 x 300 and the bar, doubled). Clicks land on the client pixel
# they cover, the bar's titles at their doubled place.
[ "$M_W" = 800 ] && [ "$M_H" = 640 ] || fail "the window is ${M_W}x$M_H, not 800x640"
click "$((M_X + 101))" "$((M_Y + 40 + 141))";  expect "ldown 50 70"; expect "lup 50 70"
click "$((M_X + 799))" "$((M_Y + 639))" 3;     expect "rdown 399 299"
click "$((M_X + 24))" "$((M_Y + 20))"
see scaledmenu "$((M_X + 6))" "$((M_Y + 20))" "$NAVY"
key Escape Escape
# Made larger, the picture stays at twice, centred: (100, 50) further in.
xdotool windowsize "$W" 1000 740
for _ in $(seq 50); do geometry "$W" M; [ "$M_W" = 1000 ] && break; sleep 0.1; done
click "$((M_X + 100 + 101))" "$((M_Y + 50 + 40 + 141))";  expect "ldown 50 70"
# A click on the black around it reaches nobody: the next press the
# program gets is the one after it.
click "$((M_X + 50))" "$((M_Y + 300))"
click "$((M_X + 100 + 21))" "$((M_Y + 50 + 40 + 21))";  expect "ldown 10 10"
[ "$(grep -c '^ldown' out)" = 3 ] && ! grep -q ' 655[0-9][0-9] ' out || fail "a click on the black reached the program"
"$xclose" "$W"; expect destroy
ends 0
