# sound.sh - the cases sound and nosound: the probe's sounds with SDL's
# silent audio device, or with none at all.
# Sourced by run_tests.sh.
start_display
if [ "$case_name" = nosound ]; then start_probe none; else start_probe dummy; fi
# Playing never holds the program up, with a device or without one. The
# device is opened at the first sound: until then nothing of the sound
# system is heard of; without a device one line says so, once.
[ ! -s err ] || fail "standard error before the first sound: $(head -3 err)"
key alt+s w; expect "command 301"; expect "sound done"
key alt+s m; expect "command 302"; expect "sound done"
key alt+s w; expect "command 301"; expect "sound done"
key a;       expect "keydown 65"
grep -q ' sound 9$' log && grep -q ' sound default$' log || fail "the log has no sound lines"
if [ "$case_name" = nosound ]; then
  [ "$(wc -l <err)" = 1 ] && grep -q '^No sound: the audio device could not be opened' err ||
    fail "not one line about the missing device: $(head -3 err)"
fi
"$xclose" "$W"; expect destroy
ends 0
