#!/usr/bin/env bash
# install_example.sh BUILD_DIR EXAMPLE_DIR SANITIZE
# The installed tree must hold the game, its desktop entry and icon, and the
# package (header, libraries, pkg-config file, CMake package); the example
# must build against it both ways and run headless to a clean exit.
set -euo pipefail
build=$1 example=$2 sanitize=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/brixelfall share/applications/brixelfall.desktop \
         share/icons/hicolor/48x48/apps/brixelfall.png include/qrv/qrv.h include/qrv/plat.h \
         lib/libqrv.a lib/libqrvplatform.a lib/pkgconfig/qrv.pc lib/cmake/Qrv/QrvConfig.cmake; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

flags=()
if [ "$sanitize" = "ON" ]; then
  flags=(-fsanitize=address,undefined)
fi
export ASAN_OPTIONS=detect_leaks=0

cmake -S "$example" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="${flags[*]:-}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]:-}" >/dev/null
cmake --build "$work/cmake-build" >/dev/null

PKG_CONFIG_PATH="$prefix/lib/pkgconfig" \
  g++ -std=c++20 "${flags[@]}" "$example/example.cpp" -o "$work/example-pc" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs qrv)

for exe in "$work/cmake-build/qrv_example" "$work/example-pc"; do
  printf '100 snapshot shot\n' > "$work/script.txt"
  (cd "$work" && PLAT_BACKEND=headless PLAT_SCRIPT=script.txt PLAT_LOG=log.txt "$exe")
  tail -n 1 "$work/log.txt" | grep -q ' exit 0$' || { echo "$exe did not end with exit 0"; cat "$work/log.txt"; exit 1; }
  [ -s "$work/shot.bmp" ] || { echo "$exe wrote no snapshot"; exit 1; }
done
echo "installed package builds and runs"
