# close.sh - the probe's window closed from outside.
# Sourced by run_tests.sh.
start_display
start_probe
"$xclose" "$W"; expect destroy
ends 0
