# minimize.sh - the probe's window unmapped and mapped again.
# Sourced by run_tests.sh.
start_display
start_probe
# Unmapping is what a window manager does to minimise; mapping restores.
xdotool windowunmap "$W"; expect "size 0 0"
xdotool windowmap "$W";   expect "size 400 300"
see restored "$((M_X + 5))" "$((M_Y + 25))" "$GREEN"
key a; expect "keydown 65"
"$xclose" "$W"; expect destroy
ends 0
