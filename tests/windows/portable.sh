#!/usr/bin/env bash
# portable.sh ZIP GAME_DIR SOURCE_DIR WORK RUNNER
# The portable zip: one folder holding exactly the game's folder (GAME_DIR:
# the executable, the fonts, the licences) with a read-me for Windows'
# editors and the project's LICENSE when the tree has one; every entry with
# one time and fixed permissions and no extra fields, so that the same tree
# gives the same bytes. Unpacked into a folder whose name has spaces, the
# game started there under Wine (RUNNER) keeps its table beside itself and
# writes nothing else there.
set -euo pipefail
zip=$1 game=$2 source=$3 work=$4 runner=$5
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$zip" ] || fail "$zip is missing (tools/make-windows makes it)"
rm -rf "$work" && mkdir -p "$work"
top=$(basename "$zip" -win64.zip)

# The entries, in the order of the zip.
zipinfo -1 "$zip" >"$work/entries"
expected=$( (cd "$game" && find . -type f ! -name '*.zip' ! -name '*-setup.exe' | sed 's|^\./||'
             echo README.txt
             [ ! -f "$source/LICENSE" ] || echo LICENSE.txt) | sed "s|^|$top/|" | LC_ALL=C sort)
[ "$(LC_ALL=C sort "$work/entries")" = "$expected" ] ||
  fail "the zip's entries are not the game's folder's: $(diff <(LC_ALL=C sort "$work/entries") <(echo "$expected"))"
[ "$(cat "$work/entries")" = "$(LC_ALL=C sort "$work/entries")" ] || fail "the zip's entries are not in a fixed order"
for face in $(grep -oE '"[A-Za-z-]+\.ttf"' "$source/platform/raster/font_table.cpp" | tr -d '"' | sort -u); do
  grep -qx "$top/fonts/$face" "$work/entries" || fail "the zip has no font $face"
done
# One time for all, the permissions of plain files, and no owners or
# access times (the extra fields).
times=$(zipinfo -T "$zip" | awk '$1 ~ /^-/ { print $7 }' | sort -u)
[ "$(echo "$times" | wc -l)" = 1 ] || fail "the entries have more than one time: $times"
modes=$(zipinfo "$zip" | awk '$1 ~ /^-/ { print $1, $NF }')
echo "$modes" | grep -vE '^-rw-r--r-- |^-rwxr-xr-x .*\.exe$' && fail "entries with other permissions"
zipinfo -v "$zip" | grep 'subfield with ID' >/dev/null && fail "the zip's entries have extra fields"

unzip -q "$zip" -d "$work/unpacked"
folder="$work/unpacked/$top"
cmp -s "$folder/brixelfall.exe" "$game/brixelfall.exe" || fail "the zip's brixelfall.exe is not the game's"
grep -q $'\r$' "$folder/README.txt" || fail "the read-me has no CRLF line ends"
[ "$(grep -c $'[^\r]$' "$folder/README.txt")" = 0 ] || fail "the read-me has lines without CRLF"
grep -q 'vorpel\.dat' "$folder/README.txt" || fail "the read-me does not say where the scores are kept"
if [ -f "$source/LICENSE" ]; then
  [ "$(tr -d '\r' <"$folder/LICENSE.txt")" = "$(tr -d '\r' <"$source/LICENSE")" ] || fail "LICENSE.txt is not the project's LICENSE"
fi

# The game from its folder: the table beside it, and nothing else new.
mv "$work/unpacked" "$work/Spiele und so"
folder="$work/Spiele und so/$top"
(cd "$folder" && find . | LC_ALL=C sort) >"$work/before"
printf '6000 menu 40003\n' >"$work/script.txt"
(cd "$folder" && PLAT_BACKEND=headless PLAT_SCRIPT='..\..\script.txt' PLAT_LOG='..\..\log.txt' \
  BRIXELFALL_WINDOWS_GAME="$folder/brixelfall.exe" "$runner" </dev/null) ||
  fail "the game failed: $(cat "$work/log.txt" 2>/dev/null)"
[ "$(tail -n 1 "$work/log.txt")" = "6002 exit 0" ] || fail "the game did not end by its menu: $(cat "$work/log.txt")"
(cd "$folder" && find . | LC_ALL=C sort) >"$work/after"
[ "$(diff "$work/before" "$work/after" | sed -n 's/^> //p')" = "./vorpel.dat" ] ||
  fail "the game wrote other than its table beside itself: $(diff "$work/before" "$work/after")"
head -c 13 "$folder/vorpel.dat" | grep -q '^?+Empty+1000+$' || fail "the table is not the game's"
echo "the portable zip holds the game's folder and keeps the table beside the game"
