# nodisplay.sh - the probe started without a display.
# Sourced by run_tests.sh.
# Without a display the program says so, names the way out, and ends with 2.
env -u DISPLAY -u WAYLAND_DISPLAY "$probe" >out 2>err
status=$?
[ "$status" = 2 ] || fail "exit status $status, not 2"
grep -q 'cannot open a display.*PLAT_BACKEND=headless' err || fail "no message about the display"
