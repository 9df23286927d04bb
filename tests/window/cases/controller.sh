# controller.sh - the cases controller and controller_at_start: SDL's
# virtual controller plugged in by the probe's Pad menu, or before the start.
# Sourced by run_tests.sh.
start_display
if [ "$case_name" = controller_at_start ]; then start_probe dummy 1; else start_probe dummy 0; fi
# The probe's Pad menu works SDL's virtual controller: 1 plugs it in, 2 and
# 3 press and release B, 4 and 5 hold and release the D-pad's left, 6 and
# 7 push the left stick right and let it go back, 8 pulls it out. Its map:
# B Space, D-pad left Left and right Right, Start P.
[ "$case_name" = controller ] && { key alt+p 1; expect "plugged in"; }
key alt+p 2;  expect "command 402"; expect "keydown 32"; expect "char 32"
key alt+p 3;  expect "command 403"; expect "keyup 32"
# Held, a button repeats its key-down as a held key does.
key alt+p 4;  expect "command 404"; expect "keydown 37"; expect "keydown 37"; expect "keydown 37"
key alt+p 5;  expect "command 405"; expect "keyup 37"
# The left stick acts as the D-pad.
key alt+p 6;  expect "command 406"; expect "keydown 39"
key alt+p 7;  expect "command 407"; expect "keyup 39"
# Pulled out while B is held, B comes up; plugged in again, it works at once.
key alt+p 2;  expect "command 402"; expect "keydown 32"
key alt+p 8;  expect "command 408"; expect "keyup 32"
key alt+p 1;  expect "plugged in"
key alt+p 2;  expect "command 402"; expect "keydown 32"
key alt+p 3;  expect "command 403"; expect "keyup 32"
"$xclose" "$W"; expect destroy
ends 0
