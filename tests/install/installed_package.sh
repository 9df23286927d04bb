#!/usr/bin/env bash
# installed_package.sh BUILD_DIR SOURCE_DIR SANITIZE
# The installed tree holds the game and the package; the package's `dev`
# component alone is everything a program on it needs, and its headers speak
# only of what is installed. Programs outside the tree build against it with
# CMake (find_package) and pkg-config, include <qrv/qrv.h> or <qrv.h>, define
# their own LeakSanitizer suppressions, and find the installed stroke font
# wherever they run from, though the prefix differs from the one the build
# was configured for. find_package(Qrv) leaves the caller's variables as they
# were. Where the platform's development files are missing,
# find_package(Qrv QUIET) reports the package as not found and the configure
# goes on.
set -euo pipefail
build=$1 source=$2 sanitize=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

full=$work/full
app_id=$(sed -n 's/^BRIXELFALL_APP_ID:[A-Z]*=//p' "$build/CMakeCache.txt")
cmake --install "$build" --prefix "$full" >/dev/null
for f in bin/brixelfall share/applications/$app_id.desktop share/icons/hicolor/48x48/apps/brixelfall.png \
         include/qrv/qrv.h include/qrv/plat.h lib/libqrv.a lib/libqrvplatform.a; do
  [ -e "$full/$f" ] || fail "not installed: $f"
done

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --component dev >/dev/null
for f in include/qrv/qrv.h include/qrv/plat.h lib/libqrv.a lib/libqrvplatform.a lib/pkgconfig/qrv.pc \
         lib/cmake/Qrv/QrvConfig.cmake share/qrv/Tavs1.f share/doc/qrv/qrv.md; do
  [ -e "$prefix/$f" ] || fail "not in the dev component: $f"
done
[ ! -e "$prefix/bin" ] || fail "the dev component holds programs: $(ls "$prefix/bin")"

# Every file an installed header names is installed.
for header in $(find "$prefix/include" -name '*.h'); do
  for named in $(grep -oE '[A-Za-z0-9_/.-]+\.(h|cpp|md)\b' "$header" | sort -u); do
    [ -n "$(find "$prefix" -path "*/${named#./}")" ] ||
      fail "${header#"$prefix/"} names $named, which is not installed"
  done
done

configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
[ "$(realpath -m "$configured")" != "$(realpath "$prefix")" ] || fail "the build was configured for the test's prefix"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
font=$(pkg-config --variable=strokefont qrv)
[ "$(realpath "$font")" = "$(realpath "$prefix/share/qrv/Tavs1.f")" ] || fail "strokefont is '$font'"

flags=()
[ "$sanitize" = ON ] && flags=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
export LSAN_OPTIONS="suppressions=$source/cmake/lsan.supp:print_suppressions=0"

# run DIR EXE NAME: runs EXE headless in DIR to a clean exit with snapshot NAME.
run() {
  printf '100 snapshot %s\n' "$3" > "$1/script.txt"
  (cd "$1" && PLAT_BACKEND=headless PLAT_SCRIPT=script.txt PLAT_LOG=log.txt "$2") ||
    fail "$2 failed in $1: $(cat "$1/log.txt")"
  tail -n 1 "$1/log.txt" | grep -q ' exit 0$' || fail "$2 did not end with exit 0: $(cat "$1/log.txt")"
  [ -s "$1/$3.bmp" ] || fail "$2 wrote no snapshot"
}
# inked FILE: how many pixels of the snapshot are not white.
inked() { convert "$1" -fill black +opaque white -fill white -opaque white -format '%[fx:int(w*h*(1-mean))]' info:; }

# The small example with pkg-config.
g++ -std=c++20 "${flags[@]}" "$source/tools/example/example.cpp" -o "$work/example-pc" \
  $(pkg-config --cflags --libs qrv)
mkdir "$work/pc" && run "$work/pc" "$work/example-pc" shot

# The guide's quick start, as it stands there, with the warnings a careful
# user turns on; it waits for a key.
awk '/^```cpp$/ { n++; if (n == 1) { on = 1; next } } /^```$/ { on = 0 } on' "$source/docs/qrv.md" > "$work/hello.cpp"
g++ -std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror "${flags[@]}" "$work/hello.cpp" \
  -o "$work/hello" $(pkg-config --cflags --libs qrv)
mkdir "$work/hello-run" && printf '100 snapshot shot\n200 key a\n' > "$work/hello-run/script.txt"
(cd "$work/hello-run" && PLAT_BACKEND=headless PLAT_SCRIPT=script.txt PLAT_LOG=log.txt "$work/hello")
[ "$(tail -n 1 "$work/hello-run/log.txt")" = "200 exit 0" ] || fail "the quick start: $(cat "$work/hello-run/log.txt")"
[ "$(inked "$work/hello-run/shot.bmp")" -gt 1000 ] || fail "the quick start drew nothing"

# The outside program with pkg-config, with each spelling of the include.
g++ -std=c++20 "${flags[@]}" "$source/tests/install/outside/outside.cpp" -o "$work/outside-pc" \
  $(pkg-config --cflags --libs qrv)
g++ -std=c++20 "${flags[@]}" -DOUTSIDE_SHORT_INCLUDE "$source/tests/install/outside/outside.cpp" \
  -o "$work/outside-pc-short" $(pkg-config --cflags --libs qrv)

# The outside program with CMake (both spellings), installed into the
# package's prefix.
cmake -S "$source/tests/install/outside" -B "$work/outside" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_FLAGS="${flags[*]:-}" \
  -DCMAKE_EXE_LINKER_FLAGS="${flags[*]:-}" >"$work/outside.log" 2>&1 || { cat "$work/outside.log"; fail "configure"; }
cmake --build "$work/outside" >>"$work/outside.log" 2>&1 || { tail -n 30 "$work/outside.log"; fail "build"; }
cmake --install "$work/outside" >/dev/null

# Where the font is looked for, in order: the working directory, the
# executable's folder, the package's data folder. A font without glyphs in
# the working directory draws nothing, so it is the one read.
mkdir "$work/here" "$work/beside"
printf '\n\n\n' > "$work/here/Tavs1.f"
cp "$prefix/bin/qrv_outside" "$work/beside/"
cp "$prefix/share/qrv/Tavs1.f" "$work/beside/"
run "$work/here" "$work/beside/qrv_outside" cwd
[ "$(inked "$work/here/cwd.bmp")" = 0 ] || fail "the font of the working directory was not the one read"
rm "$work/here/Tavs1.f"
run "$work/here" "$work/beside/qrv_outside" beside
[ "$(inked "$work/here/beside.bmp")" -gt 50 ] || fail "the font beside the executable was not read"
run "$work/here" "$prefix/bin/qrv_outside" installed
cmp -s "$work/here/beside.bmp" "$work/here/installed.bmp" || fail "the installed font was not read"
# Run from where they were built, outside the prefix: the font is the one the
# install put into the prefix.
for exe in "$work/outside/qrv_outside" "$work/outside/qrv_outside_short" "$work/outside-pc" "$work/outside-pc-short"; do
  run "$work/here" "$exe" built
  cmp -s "$work/here/beside.bmp" "$work/here/built.bmp" || fail "$exe did not read the installed font: $(cat "$work/here/log.txt")"
done

# find_package(Qrv) sets nothing of the caller's: every variable the caller
# had keeps its value (among them those that pkg-config or FindX11 would
# give), and the new ones are the package's own.
mkdir -p "$work/clean"
cat > "$work/clean/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(clean NONE)
foreach(name X11_LIBRARIES X11_FOUND FREETYPE_LIBRARIES FREETYPE_INCLUDE_DIRS SDL2_LIBRARIES SDL2_FOUND
             FONTCONFIG_LIBRARIES prefix entry fields module name PACKAGE_PREFIX_DIR)
  set(${name} "the caller's ${name}")
endforeach()
get_cmake_property(before VARIABLES)
foreach(v IN LISTS before)
  set(_was_${v} "${${v}}")
endforeach()
find_package(Qrv REQUIRED)
get_cmake_property(after VARIABLES)
set(changed)
foreach(v IN LISTS after)
  if(v MATCHES "^_was_" OR v STREQUAL "before" OR v STREQUAL "v")
    continue()
  endif()
  if(v IN_LIST before)
    if(NOT "${${v}}" STREQUAL "${_was_${v}}")
      list(APPEND changed "${v}: '${_was_${v}}' became '${${v}}'")
    endif()
  elseif(NOT v MATCHES "(^|_)(Qrv|QRV)_" AND NOT v MATCHES "^PKG_CONFIG_(EXECUTABLE|ARGN)$")
    list(APPEND changed "${v}: new, '${${v}}'")
  endif()
endforeach()
foreach(v IN LISTS before)
  if(NOT v IN_LIST after)
    list(APPEND changed "${v}: unset")
  endif()
endforeach()
if(changed)
  list(JOIN changed "\n  " text)
  message(FATAL_ERROR "find_package(Qrv) changed the caller's variables:\n  ${text}")
endif()
CMAKE
cmake -S "$work/clean" -B "$work/clean/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/clean.log" 2>&1 ||
  { cat "$work/clean.log"; fail "find_package(Qrv) changed the caller's variables"; }

# Without the development files of the platform's libraries the package is
# not found, and a project that can do without it configures.
mkdir -p "$work/quiet" "$work/no-pc"
cat > "$work/quiet/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(quiet NONE)
find_package(Qrv QUIET)
message(STATUS "Qrv found: '${Qrv_FOUND}'")
CMAKE
PKG_CONFIG_PATH='' PKG_CONFIG_LIBDIR="$work/no-pc" \
  cmake -S "$work/quiet" -B "$work/quiet/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/quiet.log" 2>&1 ||
  { cat "$work/quiet.log"; fail "find_package(Qrv QUIET) stopped the configure"; }
grep -q "Qrv found: '0'" "$work/quiet.log" || { cat "$work/quiet.log"; fail "Qrv was found without its dependencies"; }
echo "the installed package builds and runs"
