#!/usr/bin/env bash
# outside_fonts.sh SOURCE_DIR NATIVE_PREFIX WEB_PREFIX WORK SANITIZE
# The fonts program (fonts/) built outside the tree on the package's native
# install and on its web install, the one page made by qrv_add_web_program:
# the page has the faces of the font table in its fonts/ folder, and in
# Chromium it draws each of the 18 numbered fonts with the very pixels of
# the native program run headless (outside_fonts.mjs).
set -euo pipefail
source=$1 native=$2 web=$3 work=$4 sanitize=$5
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
flags=()
[ "$sanitize" = ON ] && flags=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
export LSAN_OPTIONS="suppressions=$source/cmake/lsan.supp:print_suppressions=0"

cmake -S "$source/tests/webpage/fonts" -B "$work/native" -G Ninja -DCMAKE_PREFIX_PATH="$native" \
  -DCMAKE_CXX_FLAGS="${flags[*]:-}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]:-}" >"$work/native.log" 2>&1 &&
  cmake --build "$work/native" >>"$work/native.log" 2>&1 || { tail -n 40 "$work/native.log"; fail "the native build"; }
mkdir "$work/run"
printf '100 snapshot shot\n' > "$work/run/script.txt"
(cd "$work/run" && PLAT_BACKEND=headless PLAT_SCRIPT=script.txt PLAT_LOG=log.txt "$work/native/qrv_fonts") ||
  fail "the native program: $(cat "$work/run/log.txt")"
[ -s "$work/run/shot.bmp" ] || fail "the native program wrote no snapshot: $(cat "$work/run/log.txt")"

export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S "$source/tests/webpage/fonts" -B "$work/web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$web" >"$work/web.log" 2>&1 &&
  cmake --build "$work/web" >>"$work/web.log" 2>&1 || { tail -n 40 "$work/web.log"; fail "the web build"; }
site=$work/web/web
for face in $(grep -oE '"[A-Za-z-]+\.ttf"' "$source/platform/raster/font_table.cpp" | tr -d '"' | sort -u); do
  case $face in LiberationSans-Regular.ttf|LiberationSans-Bold.ttf|LiberationMono-Regular.ttf) continue ;; esac
  [ -s "$site/fonts/$face" ] || fail "the page has no fonts/$face"
done
node "$source/tests/webpage/outside_fonts.mjs" "$site" qrv_fonts.html "$work/run/shot.bmp"
