#!/usr/bin/env bash
# build_examples.sh BUILD_DIR EXAMPLES_DIR WORK SANITIZE [WEB_BUILD_DIR]
# Installs the package's `dev` component of BUILD_DIR into WORK/prefix and
# builds the examples against it as an outside project, into WORK/native.
# With WEB_BUILD_DIR (the tree's emscripten build) also its web install into
# WORK/web-prefix and the examples' web build against it, into WORK/web.
set -euo pipefail
build=$1 examples=$2 work=$3 sanitize=$4 web=${5:-}
rm -rf "$work" && mkdir -p "$work"
flags=()
[ "$sanitize" = ON ] && flags=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
if [ -z "$web" ]; then
  cmake --install "$build" --prefix "$work/prefix" --component dev >/dev/null
  cmake -S "$examples" -B "$work/native" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DCMAKE_CXX_FLAGS="${flags[*]:-}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]:-}" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
  cmake --build "$work/native" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }
else
  export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
  cmake --install "$web" --prefix "$work/web-prefix" --component dev >/dev/null
  emcmake cmake -S "$examples" -B "$work/web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$work/web-prefix" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
  cmake --build "$work/web" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }
  for f in plotter.html plotter.js plotter.wasm page.js page.css fonts.data; do
    [ -s "$work/web/web/$f" ] || { echo "the web build made no $f"; exit 1; }
  done
fi
