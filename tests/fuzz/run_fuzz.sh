#!/usr/bin/env bash
# run_fuzz.sh NAME SOURCE_DIR BUILD_DIR RUNS
# Compiles the libFuzzer target tests/fuzz/fuzz_NAME.cpp with the code it
# tests, using clang++ with the fuzzer, address and undefined-behaviour
# sanitizers, then runs it for RUNS inputs from a copy of the committed seed
# corpus tests/fuzz/corpus_NAME. Exit 77 (skipped) when clang++ or its fuzzer
# runtime is missing.
#   bmp_codec:  the layer's BMP reader and writer, platform/bmp/bmp_codec.cpp
#   strokefont: the package's stroke-font reader, qrv/strokefont.cpp
#   highscores: the game's high-score file reader, game/highscore_file.cpp
#   script:     the headless backend's script parser, platform/headless/script.cpp,
#               with the keyboard tables and key names it uses (platform/core/translate.cpp,
#               keynames.cpp, keypad.cpp) and the files it opens (platform/system/system.cpp)
#   script_messages: the same code, for the messages about a script and its path
set -euo pipefail
name=$1 src=$2 build=$3 runs=$4
case $name in
  bmp_codec) sources=("$src/platform/bmp/bmp_codec.cpp") ;;
  strokefont) sources=("$src/qrv/$name.cpp") ;;
  highscores) sources=("$src/game/highscore_file.cpp" "$src/platform/core/files.cpp"
               "$src/platform/core/update_lock_posix.cpp") ;;
  script | script_messages)
    sources=("$src/platform/headless/script.cpp" "$src/platform/core/translate.cpp"
             "$src/platform/core/message_token.cpp" "$src/platform/core/keynames.cpp"
             "$src/platform/core/keypad.cpp" "$src/platform/system/system.cpp") ;;
  *) echo "unknown fuzz target $name"; exit 2 ;;
esac
cxx=${FUZZ_CXX:-clang++}
command -v "$cxx" >/dev/null 2>&1 || { echo "skipped: $cxx not found"; exit 77; }
mkdir -p "$build"
build=$(cd "$build" && pwd)
exe=$build/fuzz_$name
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$src/game" -I"$src/qrv" -I"$src/platform" -I"$src/platform/headless" -I"$src/platform/core")
if ! "$cxx" "${flags[@]}" "$src/tests/fuzz/fuzz_$name.cpp" "${sources[@]}" -o "$exe.new" \
     2>"$build/fuzz_$name.compile.log"; then
  if grep -q -e 'libclang_rt.fuzzer' -e 'cannot find' "$build/fuzz_$name.compile.log"; then
    echo "skipped: no libFuzzer runtime"; cat "$build/fuzz_$name.compile.log"; exit 77
  fi
  cat "$build/fuzz_$name.compile.log"; exit 1
fi
mv "$exe.new" "$exe"
work=$build/corpus_$name
rm -rf "$work"
mkdir -p "$work"
cp "$src/tests/fuzz/corpus_$name"/* "$work"/
cd "$build"
# A fixed seed keeps runs repeatable; inputs stay small so that a run ends in
# seconds. The corpus and the artifacts are named by absolute paths, since
# the high-score target works in a directory of its own.
exec "$exe" -runs="$runs" -seed=1 -max_len=4096 -rss_limit_mb=2048 -print_final_stats=1 \
     -artifact_prefix="$build/" "$work"
