#!/usr/bin/env bash
# subproject_example.sh SOURCE_TREE CONSUMER_DIR
# Configures the consumer project, which takes the tree in with
# add_subdirectory, builds everything it builds by default, runs its example
# program headless to a clean exit with its snapshot, and installs it: the
# tree adds nothing to the consumer's install, and with -DQRV_INSTALL=ON the
# package and nothing else (no game, tools, demo or tests).
# Then the same consumer configured for the web: the tree's paths are its
# own, its build stays inside the consumer's build folder.
set -euo pipefail
tree=$1 consumer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cp -r "$consumer" "$work/source"
cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRIXELFALL_TREE="$tree" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
if grep -q 'add_test\|GTest' "$work/build/CTestTestfile.cmake" 2>/dev/null; then
  fail "the subproject added its tests to the consumer"
fi
cmake --build "$work/build" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }
built=$(find "$work/build" -type f -perm -u+x -name '[a-z]*' ! -path '*/CMakeFiles/*' ! -name '*.so*' ! -name '*.sh' -printf '%f\n' | sort | tr '\n' ' ')
[ "$built" = "qrv_example " ] || fail "programs built besides the consumer's: $built"
printf '100 snapshot shot\n' > "$work/script.txt"
(cd "$work" && PLAT_BACKEND=headless PLAT_SCRIPT=script.txt PLAT_LOG=log.txt "$work/build/qrv_example")
tail -n 1 "$work/log.txt" | grep -q ' exit 0$' || { cat "$work/log.txt"; fail "the example did not end with exit 0"; }
[ -s "$work/shot.bmp" ] || fail "the example wrote no snapshot"

cmake --install "$work/build" --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . -type f | sort | tr '\n' ' ')
[ "$installed" = "./bin/qrv_example " ] || fail "the consumer's install holds more than its program: $installed"

cmake -S "$work/source" -B "$work/build" -DQRV_INSTALL=ON >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --install "$work/build" --prefix "$work/prefix-with" >/dev/null
installed=$(cd "$work/prefix-with" && find . -type f | sort)
echo "$installed" | grep -q '^./include/qrv/qrv.h$' || fail "the package was not installed"
others=$(echo "$installed" | grep -vE '^\./(bin/qrv_example$|include/qrv/|lib/(libqrv|libqrvplatform)\.a$|lib/pkgconfig/qrv\.pc$|lib/cmake/Qrv/|share/(qrv|doc/qrv)/)' || true)
[ -z "$others" ] || fail "installed besides the package: $others"

# The web configure: FreeType's source from the tree's cache, nothing
# written into the consumer's source folder, the page in the build folder.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S "$work/source" -B "$work/web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRIXELFALL_TREE="$tree" -DBRIXELFALL_CACHE_DIR="$tree/build/cache" >"$work/web.log" 2>&1 ||
  { cat "$work/web.log"; fail "the web configure failed"; }
[ "$(ls -A "$work/source")" = "CMakeLists.txt" ] || fail "the web configure wrote into the source: $(ls -A "$work/source")"
[ -s "$work/web/brixelfall/web/qrv_example.html" ] || fail "no page for the program in the build folder"
echo "the tree builds as a subproject with the package only"
