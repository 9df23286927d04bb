#!/usr/bin/env bash
# bench/robustness.sh [GAMES] - the long robustness runs, headless, under the
# address and undefined-behaviour sanitizers (an optimised build with debug
# information, so that a run of 10,000 games takes minutes, not an hour):
#   - GAMES games in a row (default 10000): Expert, chosen during the first
#     game, and no play; a click and an Enter once a second each get through
#     the table and a name entry, and do nothing during play;
#   - three key floods of one key a millisecond for 60 virtual seconds, each
#     followed by 400 quiet seconds in which the game works off the messages
#     still queued.
# While a run goes on, its resident memory and stack are sampled from /proc
# five times a second. The figures are printed; the script fails (status 1) on a
# sanitizer report, an exit status other than 0, or a run that ended early.
# ctest's e2e tests run shorter versions of both (tests/e2e/e2e_robustness_test.cpp).
#
# ROBUSTNESS_BUILD names the build tree (default build/robustness).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
games=${1:-10000}
build=${ROBUSTNESS_BUILD:-$here/build/robustness}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIXELFALL_SANITIZE=ON >/dev/null
cmake --build "$build" --target brixelfall >/dev/null
exe="$build/brixelfall"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=1:exitcode=86"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0

# run NAME SCRIPT: runs the game in a directory of its own and prints one
# table row: wall time, virtual time, games ended, resident memory at a tenth
# of the run, at its middle, at nine tenths and at its peak (the leak check
# at the end of a sanitizer run adds its own), the largest stack.
run() {
  local name=$1 script=$2 dir="$work/$1"
  mkdir -p "$dir"
  local start end pid samples="$dir/samples"
  start=$(date +%s.%N)
  (cd "$dir" && PLAT_BACKEND=headless PLAT_SCRIPT="$script" PLAT_LOG=events.log \
     PLAT_TIMEOUT_MS=100000000000 exec "$exe" >stdout.txt 2>stderr.txt) &
  pid=$!
  : >"$samples"
  while kill -0 "$pid" 2>/dev/null; do
    awk '/^VmRSS:/ {r=$2} /^VmStk:/ {s=$2} END {if (r) print r, s}' "/proc/$pid/status" \
      >>"$samples" 2>/dev/null || true
    sleep 0.2
  done
  local status=0
  wait "$pid" || status=$?
  end=$(date +%s.%N)
  local n vtime
  n=$(grep -c ' sound 102$' "$dir/events.log" || true)
  vtime=$(tail -n 1 "$dir/events.log" | cut -d' ' -f1)
  if [ "$status" -ne 0 ] || grep -q -e 'ERROR: AddressSanitizer' -e 'ERROR: LeakSanitizer' \
       -e 'runtime error:' "$dir/stderr.txt"; then
    echo "$name: status $status" >&2
    cat "$dir/stderr.txt" >&2
    failed=1
  fi
  awk -v name="$name" -v wall="$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.1f", b - a}')" \
      -v vtime="$vtime" -v games="$n" -v status="$status" '
    { rss[NR] = $1; if ($1 > peak) peak = $1; if ($2 > stk) stk = $2 }
    END {
      tenth = NR ? rss[int(NR / 10) + 1] : 0; mid = NR ? rss[int(NR / 2) + 1] : 0
      late = NR ? rss[int(NR * 9 / 10) + 1] : 0
      printf "| %s | %s | %s s | %.0f s | %s | %.1f | %.1f | %.1f | %.1f | %s kB |\n", name, status, wall,
             vtime / 1000, games, tenth / 1024, mid / 1024, late / 1024, peak / 1024, stk
    }' "$samples"
}

echo "# Robustness runs, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores"
echo "# build: RelWithDebInfo with AddressSanitizer and UndefinedBehaviorSanitizer; ASAN_OPTIONS=$ASAN_OPTIONS"
echo
echo "| run | status | wall | virtual | games ended | RSS at 1/10 (MB) | RSS at 1/2 (MB) | RSS at 9/10 (MB) | peak RSS (MB) | largest stack |"
echo "|---|---|---|---|---|---|---|---|---|---|"

# Games: 13 to 18 s of virtual time each; 15 s a game leaves room.
awk -v games="$games" 'BEGIN {
  print "100 menu 40010"
  end = 6000 + games * 15000
  for (t = 6000; t < end; t += 1000) print t, (t % 2000 ? "key enter" : "click 300 200")
  print end, "menu 40003"
}' >"$work/games.txt"
run "$games games" "$work/games.txt"

awk 'BEGIN {
  split("left right up down space 4 6 8 5 kp4 kp6 kp8 kp5 a b enter p escape f1 home shift ctrl+a tab z p numlock kp2 backspace", keys, " ")
  n = length(keys); k = 0; t = 5000
  print "100 menu 40010"
  for (f = 0; f < 3; ++f) {
    for (end = t + 60000; t < end; ++t) {
      print t, "key", keys[k++ % n + 1]
      if (t % 500 == 0) print t, "click 300 200"
    }
    for (end = t + 400000; t < end; t += 1000) print t, "click 300 200"
  }
  print t, "menu 40003"
}' >"$work/flood.txt"
run "3 key floods" "$work/flood.txt"

games_ended=$(grep -c ' sound 102$' "$work/$games games/events.log" || true)
if [ "$games_ended" -lt "$games" ]; then
  echo "only $games_ended of $games games ended" >&2
  failed=1
fi
exit $failed
