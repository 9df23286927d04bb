#!/usr/bin/env bash
# run_tests.sh - one test of the Windows build's own backend (win32) under
# Wine: a private Xvfb (no window manager), the game or the paint example
# started in it with Wine in the window tests' own prefix, driven with
# xdotool (real key presses and clicks) and checked through its log, its
# exit status, the files it leaves and screenshots compared with the game's
# own pictures, as the SDL window tests are (tests/window/helpers.sh is
# sourced, then helpers.sh of this folder adapts it to Wine).
# Usage: run_tests.sh CASE WORKDIR GAME PAINT PREFIX BOXPROBE
#   GAME, PAINT, BOXPROBE: the Windows executables (the box probe:
#   box_probe.cpp); PREFIX: the Wine prefix (--prepare as CASE makes it and
#   runs nothing).
set -uo pipefail
case_name=$1 work=$2 WIN_GAME=$3 WIN_PAINT=$4 WINEPREFIX=$5 WIN_BOX=$6
here=$(cd "$(dirname "$0")" && pwd)
BITMAPS=$(cd "$here/../../resources/bitmaps" && pwd)
export WINEPREFIX WINEDEBUG=-all
# No Mono or Gecko (they would be offered for download), no menu entries.
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset WAYLAND_DISPLAY PLAT_BACKEND PLAT_SCALE PLAT_SCRIPT

if [ "$case_name" = --prepare ]; then
  command -v wine >/dev/null && command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
    { echo "Wine, Xvfb or xdotool is not installed (tools/install-deps all)"; exit 1; }
  [ -f "$WIN_GAME" ] && [ -f "$WIN_PAINT" ] && [ -f "$WIN_BOX" ] ||
    { echo "$WIN_GAME, $WIN_PAINT or $WIN_BOX is missing (tools/make-windows)"; exit 1; }
  [ -f "$WINEPREFIX/.made" ] && exit 0
  rm -rf "$WINEPREFIX" && mkdir -p "$(dirname "$WINEPREFIX")"
  (unset DISPLAY; wineboot --init >/dev/null 2>&1 </dev/null; wineserver --wait)
  touch "$WINEPREFIX/.made"
  exit 0
fi

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
: >out
probe='' xclose='' GAME=''
source "$here/../window/helpers.sh"
source "$here/helpers.sh"
[ -f "$here/cases/$case_name.sh" ] || fail "no such case"
source "$here/cases/$case_name.sh"
echo "ok ($case_name)"
