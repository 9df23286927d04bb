#!/usr/bin/env bash
# run_tests.sh - one window test of the SDL backend: starts a private Xvfb
# (it picks a free display number itself), runs the probe in it, drives it
# with xdotool (real key presses and clicks) and checks what the probe
# prints, its log, its exit status and pixels of screenshots. No window
# manager runs: window_xclose asks a window to close as one would. The
# game_* cases run the game (GAME) instead of the probe and check it through
# screenshots compared with its own pictures.
# The functions the cases share are helpers.sh's; each case is a file of
# cases/ (the cases that differ only in a setting share one), which starts
# the display and the program it needs and drives them.
# Usage: run_tests.sh CASE PROBE XCLOSE WORKDIR [GAME]
set -uo pipefail
case_name=$1 probe=$2 xclose=$3 work=$4 GAME=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
BITMAPS=$(cd "$here/../../resources/bitmaps" && pwd)
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
: >out

source "$here/helpers.sh"

case $case_name in
  sound | nosound) file=sound ;;
  controller | controller_at_start) file=controller ;;
  game_scale2 | game_scale3) file=game_scale ;;
  *) file=$case_name ;;
esac
[ -f "$here/cases/$file.sh" ] || fail "no such case"
source "$here/cases/$file.sh"
echo "ok ($case_name)"
