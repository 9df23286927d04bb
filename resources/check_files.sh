#!/bin/sh
# Reads every wave with soxi and every bitmap with ImageMagick's identify and
# compares what they report with the sizes the game relies on. Exits 77
# (skipped) when neither tool is installed.
# Usage: check_files.sh RESOURCES_FOLDER
set -u
dir=${1:?usage: check_files.sh RESOURCES_FOLDER}
have_soxi=0; have_identify=0
command -v soxi >/dev/null 2>&1 && have_soxi=1
command -v identify >/dev/null 2>&1 && have_identify=1
if [ $have_soxi = 0 ] && [ $have_identify = 0 ]; then
  echo "neither soxi nor identify is installed: skipped"
  exit 77
fi
failed=0
check() {  # what expected actual
  if [ "$2" = "$3" ]; then echo "ok   $1: $3"; else echo "FAIL $1: expected $2, got $3"; failed=1; fi
}

if [ $have_soxi = 1 ]; then
  # file rate bits samples
  while read -r file rate bits samples; do
    f=$dir/waves/$file
    check "$file rate" "$rate" "$(soxi -r "$f" 2>&1)"
    check "$file bits" "$bits" "$(soxi -b "$f" 2>&1)"
    check "$file samples" "$samples" "$(soxi -s "$f" 2>&1)"
    check "$file channels" 1 "$(soxi -c "$f" 2>&1)"
  done <<LIST
gameover.wav 11025 8 15316
rows12.wav 11025 16 12768
fanfare.wav 22050 16 32704
land.wav 11111 8 2305
LIST
else
  echo "soxi is not installed: waves not checked"
fi

if [ $have_identify = 1 ]; then
  # file width x height
  while read -r file size; do
    f=$dir/bitmaps/$file
    check "$file size" "$size" "$(identify -format '%wx%h' "$f" 2>&1)"
    # BMP3 with three 8-bit channels and no alpha: 24 bits per pixel.
    check "$file format" "BMP3 8-bit srgb" "$(identify -format '%m %z-bit %[channels]' "$f" 2>&1)"
  done <<LIST
backdrop.bmp 634x448
title.bmp 634x448
block.bmp 20x20
empty.bmp 20x20
about.bmp 182x40
credits.bmp 182x40
continue.bmp 182x40
gameover.bmp 167x45
hiscores.bmp 182x40
paused.bmp 167x45
newhiscore.bmp 182x40
entername.bmp 182x40
namefield.bmp 195x65
LIST
else
  echo "identify is not installed: bitmaps not checked"
fi
exit $failed
