# key.sh - the probe: keys and the characters they give, a held key's repeat.
# Sourced by run_tests.sh.
start_display
start_probe
key a;            expect "keydown 65"; expect "char 97"; expect "keyup 65"
key shift+b;      expect "keydown 16"; expect "char 66"
key Left;         expect "keydown 37"; expect "keyup 37"
key F5;           expect "keydown 116"
key bracketleft;  expect "keydown 219"; expect "char 91"
key shift+slash;  expect "char 63"
key ctrl+c;       expect "char 3"
key Caps_Lock a;  expect "keydown 20"; expect "char 65"
key Caps_Lock a;  expect "char 97"
key KP_Add;       expect "keydown 107"; expect "char 43"
key 7;            expect "keydown 55"; expect "char 55"
key Home Delete;  expect "keydown 36"; expect "keydown 46"
# Num Lock starts off under Xvfb: the keypad gives the navigation keys;
# xdotool turns it on for KP_4, and then the digit comes.
key KP_Left;      expect "keydown 37"
# Keypad 5 has no navigation key: it is the digit with Num Lock off too.
key KP_Begin;     expect "keydown 101"; expect "char 53"
key KP_4;         expect "keydown 144"; expect "keydown 100"; expect "char 52"
key Return;       expect "char 13"
# The paint of the last key reached the screen.
see keys "$((M_X + 5))" "$((M_Y + 25))" "$GREEN"
# Held down, a key repeats its key-down: it is let go once the repeat came.
xdotool keydown x; expect "keydown 88"; expect "keydown 88"
xdotool keyup x; expect "keyup 88"
key alt+f x;      expect "command 104"; expect destroy
ends 0
