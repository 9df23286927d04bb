#!/usr/bin/env bash
# check_ico.sh TOOL ICON WORK - the icon file ico_from_bmps makes of the
# game's icon resource holds each of its BMP files' pixels, alpha too, at
# its size, in order, as ImageMagick reads icon files; a file of other bytes
# is refused without an output. Skipped (77) without ImageMagick.
set -uo pipefail
tool=$1 icon=$2 work=$3
command -v identify >/dev/null && command -v compare >/dev/null || exit 77
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$tool" "$icon" out.ico || { echo "the tool failed"; exit 1; }
# The BMP files one by one, each as long as its header says.
at=0 n=0 total=$(stat -c %s "$icon")
while [ "$at" -lt "$total" ]; do
  size=$(od -An -tu4 -j $((at + 2)) -N4 "$icon" | tr -d ' ')
  dd if="$icon" of="part$n.bmp" bs=1 skip="$at" count="$size" status=none
  at=$((at + size)) n=$((n + 1))
done
[ "$(identify out.ico | wc -l)" = "$n" ] || { echo "the icon holds $(identify out.ico | wc -l) images, not $n"; exit 1; }
for i in $(seq 0 $((n - 1))); do
  want=$(identify -format '%wx%h' "part$i.bmp") got=$(identify -format '%wx%h' "out.ico[$i]")
  [ "$want" = "$got" ] || { echo "image $i is $got, not $want"; exit 1; }
  diff=$(compare -metric AE -channel RGBA "part$i.bmp" "out.ico[$i]" null: 2>&1)
  [ "$diff" = 0 ] || { echo "image $i: $diff pixels differ from its BMP file"; exit 1; }
done
printf 'BMnot an icon' >bad.bmp
if "$tool" bad.bmp bad.ico 2>err; then echo "a broken file was taken"; exit 1; fi
grep -q 'bad.bmp: error:' err && [ ! -e bad.ico ] || { echo "no error, or an output: $(cat err)"; exit 1; }
echo ok
