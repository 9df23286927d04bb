#!/usr/bin/env bash
# sdk.sh SDK_ZIP SOURCE_DIR WORK RUNNER
# The package for Windows programmers (SDK_ZIP, unpacked into WORK/sdk) holds
# what the Linux install's `dev` component holds, in the same layout, built
# for MinGW-w64, and its headers speak only of what it holds. Programs
# outside the tree build against it unchanged with MinGW-w64 from Linux:
# with pkg-config (the small example, the guide's quick start with a
# careful user's warnings) and with CMake (the outside program, installed
# into the package's folder, and the examples, into WORK/examples for their
# own tests). They run under Wine (RUNNER, the tests' Wine prefix): the
# pkg-config programs with the package's fonts copied beside them, the
# outside program finding the stroke font in the working folder, beside
# itself, then in the package's data folder.
set -euo pipefail
zip=$1 source=$2 work=$3 runner=$4
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$zip" ] || fail "$zip is missing (tools/make-windows makes it)"
rm -rf "$work" && mkdir -p "$work/sdk"
unzip -q "$zip" -d "$work/sdk"
name=$(basename "$zip" .zip)
sdk=$work/sdk/$name
[ -d "$sdk" ] || fail "the zip has no folder $name: $(ls "$work/sdk")"
[ "$(ls "$work/sdk")" = "$name" ] || fail "the zip holds more than its folder: $(ls "$work/sdk")"

for f in include/qrv/qrv.h include/qrv/plat.h lib/libqrv.a lib/libqrvplatform.a lib/libfreetype.a \
         lib/pkgconfig/qrv.pc lib/cmake/Qrv/QrvConfig.cmake lib/cmake/Qrv/QrvConfigVersion.cmake \
         lib/cmake/Qrv/QrvWindows.cmake share/qrv/Tavs1.f share/qrv/mingw-w64-x86_64.cmake \
         share/qrv/fonts/LiberationSans-Regular.ttf share/qrv/fonts/LICENSE-Liberation.txt \
         share/qrv/fonts/LICENSE-DejaVu.txt share/doc/qrv/qrv.md share/doc/qrv/LICENSE-FreeType.txt README.txt; do
  [ -s "$sdk/$f" ] || fail "not in the package: $f"
done
[ ! -e "$sdk/bin" ] || fail "the package holds programs: $(ls "$sdk/bin")"
if [ -f "$source/LICENSE" ]; then
  [ "$(tr -d '\r' <"$sdk/LICENSE.txt")" = "$(tr -d '\r' <"$source/LICENSE")" ] || fail "LICENSE.txt is not the project's LICENSE"
fi
# Every face of the font table.
for face in $(grep -oE '"[A-Za-z-]+\.ttf"' "$source/platform/raster/font_table.cpp" | tr -d '"' | sort -u); do
  [ -s "$sdk/share/qrv/fonts/$face" ] || fail "the package has no font $face"
done
for lib in "$sdk"/lib/*.a; do
  x86_64-w64-mingw32-objdump -a "$lib" | grep 'file format pe-x86-64' >/dev/null || fail "$lib is not for 64-bit Windows"
done
cmp -s "$sdk/include/qrv/qrv.h" "$source/qrv/qrv.h" || fail "the package's qrv.h is not the tree's"
# Every file an installed header names is installed, but for one it takes
# only where an install wrote it (`#if __has_include("...")`).
for header in $(find "$sdk/include" -name '*.h'); do
  optional=$({ grep -oE '__has_include\("[^"]+"\)' "$header" || true; } | sed -E 's/.*\("([^"]+)"\)/\1/')
  for named in $(grep -oE '[A-Za-z0-9_/.-]+\.(h|cpp|md)\b' "$header" | sort -u); do
    grep -qxF -- "$named" <<<"$optional" && continue
    [ -n "$(find "$sdk" -path "*/${named#./}")" ] ||
      fail "${header#"$sdk/"} names $named, which is not installed"
  done
done

cxx=x86_64-w64-mingw32-g++-posix
pc() { PKG_CONFIG_PATH='' PKG_CONFIG_LIBDIR="$sdk/lib/pkgconfig" pkg-config "$@"; }
[ "$(realpath "$(pc --variable=strokefont qrv)")" = "$(realpath "$sdk/share/qrv/Tavs1.f")" ] ||
  fail "strokefont is '$(pc --variable=strokefont qrv)'"
fonts=$(pc --variable=fontsdir qrv)
[ -s "$fonts/LiberationSans-Regular.ttf" ] || fail "fontsdir is '$fonts'"

# run DIR EXE NAME [SCRIPT]: runs EXE headless under Wine in DIR to a clean
# exit with snapshot NAME.
run() {
  printf '%s' "${4:-100 snapshot $3
}" >"$1/script.txt"
  (cd "$1" && PLAT_BACKEND=headless PLAT_SCRIPT=script.txt PLAT_LOG=log.txt BRIXELFALL_WINDOWS_GAME="$2" "$runner" \
    </dev/null) || fail "$2 failed in $1: $(cat "$1/log.txt" 2>/dev/null)"
  tail -n 1 "$1/log.txt" | grep -q ' exit 0$' || fail "$2 did not end with exit 0: $(cat "$1/log.txt")"
  [ -s "$1/$3.bmp" ] || fail "$2 wrote no snapshot"
}
# inked FILE: how many pixels of the snapshot are not white.
inked() { convert "$1" -fill black +opaque white -fill white -opaque white -format '%[fx:int(w*h*(1-mean))]' info:; }

# The small example with pkg-config; its text needs the fonts beside it.
mkdir "$work/pc"
$cxx -std=c++20 "$source/tools/example/example.cpp" -o "$work/pc/example.exe" $(pc --cflags --libs qrv) -static
cp -r "$fonts" "$work/pc/fonts"
run "$work/pc" "$work/pc/example.exe" shot
[ "$(inked "$work/pc/shot.bmp")" -gt 1000 ] || fail "the example drew nothing"
# Its line of text is drawn: without the fonts the picture has less ink.
mkdir "$work/pc-nofonts" && cp "$work/pc/example.exe" "$work/pc-nofonts/"
run "$work/pc-nofonts" "$work/pc-nofonts/example.exe" shot
[ "$(inked "$work/pc-nofonts/shot.bmp")" -lt "$(inked "$work/pc/shot.bmp")" ] ||
  fail "the example's text was drawn without the package's fonts beside it"

# The guide's quick start, as it stands there, with the warnings a careful
# user turns on; it waits for a key.
awk '/^```cpp$/ { n++; if (n == 1) { on = 1; next } } /^```$/ { on = 0 } on' "$source/docs/qrv.md" >"$work/hello.cpp"
mkdir "$work/hello"
$cxx -std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror "$work/hello.cpp" -o "$work/hello/hello.exe" \
  $(pc --cflags --libs qrv) -static
cp -r "$fonts" "$work/hello/fonts"
run "$work/hello" "$work/hello/hello.exe" shot "100 snapshot shot
200 key a
"
[ "$(tail -n 1 "$work/hello/log.txt")" = "200 exit 0" ] || fail "the quick start: $(cat "$work/hello/log.txt")"
[ "$(inked "$work/hello/shot.bmp")" -gt 1000 ] || fail "the quick start drew nothing"

# cmake_build SOURCE BUILD [OPTIONS]: an outside project against the package
# with its toolchain file.
cmake_build() {
  local from=$1 to=$2
  shift 2
  cmake -S "$from" -B "$to" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$sdk" \
    -DCMAKE_TOOLCHAIN_FILE="$sdk/share/qrv/mingw-w64-x86_64.cmake" "$@" >"$to.log" 2>&1 ||
    { cat "$to.log"; fail "configure $from"; }
  cmake --build "$to" >>"$to.log" 2>&1 || { tail -n 30 "$to.log"; fail "build $from"; }
}

# The outside program with CMake, installed into the package's folder.
cmake_build "$source/tests/install/outside" "$work/outside" -DCMAKE_INSTALL_PREFIX="$sdk"
cmake --install "$work/outside" >/dev/null
[ -f "$sdk/bin/qrv_outside.exe" ] || fail "the outside program was not installed as bin/qrv_outside.exe"
x86_64-w64-mingw32-objdump -p "$sdk/bin/qrv_outside.exe" | grep -i 'DLL Name' | grep -viE \
  ' (kernel32|user32|gdi32|shell32|ole32|advapi32|comdlg32|comctl32|winmm|xinput1_4|msvcrt|ws2_32|shlwapi|uuid)\.dll$' &&
  fail "the outside program needs DLLs beside it"

# Where the font is looked for, in order: the working folder, the
# executable's folder, the package's data folder. A font without glyphs in
# the working folder draws nothing, so it is the one read.
mkdir "$work/here" "$work/beside"
printf '\n\n\n' >"$work/here/Tavs1.f"
cp "$sdk/bin/qrv_outside.exe" "$sdk/share/qrv/Tavs1.f" "$work/beside/"
run "$work/here" "$work/beside/qrv_outside.exe" cwd
[ "$(inked "$work/here/cwd.bmp")" = 0 ] || fail "the font of the working folder was not the one read"
rm "$work/here/Tavs1.f"
run "$work/here" "$work/beside/qrv_outside.exe" beside
[ "$(inked "$work/here/beside.bmp")" -gt 50 ] || fail "the font beside the executable was not read"
run "$work/here" "$sdk/bin/qrv_outside.exe" installed
cmp -s "$work/here/beside.bmp" "$work/here/installed.bmp" || fail "the installed font was not read"

# The examples, for their tests; each with the fonts beside it.
cmake_build "$source/examples" "$work/examples"
for program in plotter paint viewer; do
  [ -f "$work/examples/$program.exe" ] || fail "the examples' build made no $program.exe"
  [ -s "$work/examples/fonts/LiberationSans-Regular.ttf" ] || fail "qrv_add_windows_program put no fonts beside $program"
done
echo "the package for Windows builds programs outside the tree with MinGW-w64, and they run"
