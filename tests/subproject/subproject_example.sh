#!/usr/bin/env bash
# subproject_example.sh SOURCE_TREE CONSUMER_DIR
# Configures the consumer project, which takes the tree in with
# add_subdirectory, builds its example program against Qrv::qrv and runs it
# headless to a clean exit with its snapshot.
set -euo pipefail
tree=$1 consumer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$consumer" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRIXELFALL_TREE="$tree" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
# Taken in as a subproject, the tree leaves its tests out.
if grep -q 'add_test\|GTest' "$work/build/CTestTestfile.cmake" 2>/dev/null; then
  echo "the subproject added its tests to the consumer"; exit 1
fi
cmake --build "$work/build" --target qrv_example >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }
printf '100 snapshot shot\n' > "$work/script.txt"
(cd "$work" && PLAT_BACKEND=headless PLAT_SCRIPT=script.txt PLAT_LOG=log.txt "$work/build/qrv_example")
tail -n 1 "$work/log.txt" | grep -q ' exit 0$' || { echo "the example did not end with exit 0"; cat "$work/log.txt"; exit 1; }
[ -s "$work/shot.bmp" ] || { echo "the example wrote no snapshot"; exit 1; }
echo "the tree builds as a subproject and the example runs"
