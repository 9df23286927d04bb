#!/usr/bin/env bash
# installer.sh SETUP_EXE SOURCE_DIR WORK
# The game's installer under Wine, in a fresh Wine prefix of its own
# (WORK/prefix, made anew on every run, never the user's): installed
# silently for all users, then for the current user alone. After each
# install the files, the Start-menu shortcut and the uninstaller's entry in
# Apps & features are where Windows keeps them; the game started from the
# shortcut's target (as the shell starts it: start-shortcut.exe) keeps its
# table in the player's %APPDATA%\Brixelfall, made when missing and kept from
# one install to the next; a silent uninstall removes everything it
# installed and leaves the table as it was. Every wait is for a process or
# for Wine's server to end.
set -euo pipefail
setup=$1 source=$2 work=$3
fail() { echo "FAIL: $*"; exit 1; }
command -v wine >/dev/null && command -v wineboot >/dev/null || fail "Wine is not installed (tools/install-deps windows)"
[ -f "$setup" ] || fail "$setup is missing (tools/make-windows makes it)"

export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No Mono or Gecko (they would be offered for download), no menu entries of
# the host's desktop made from the shortcut.
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$work"
mkdir -p "$work"
wineboot --init >/dev/null 2>&1 </dev/null
wineserver --wait
[ -d "$WINEPREFIX/drive_c/windows" ] || fail "Wine made no prefix in $WINEPREFIX"

x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -Wall -Wextra -municode -static "$source/tests/windows/start_shortcut.cpp" \
  -o "$work/start-shortcut.exe" -lole32 -luuid

# A folder of Windows, as Wine names it: unix FOLDER.
folder() { wine cmd /c "echo %$1%" </dev/null | tr -d '\r'; }
unix() { winepath -u "$1" 2>/dev/null </dev/null; }
appdata=$(folder APPDATA) localappdata=$(folder LOCALAPPDATA) programdata=$(folder ProgramData)
programfiles=$(folder ProgramW6432)
case "$appdata:$localappdata:$programfiles" in *%*) fail "Wine names no user folders: $appdata $localappdata" ;; esac
players=$(unix "$appdata\\Brixelfall")
table=$players/vorpel.dat
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Brixelfall'

# value ROOT NAME: the uninstaller's entry's value NAME under ROOT (HKLM, HKCU).
value() {
  wine reg query "$1\\$key" /v "$2" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

# start LINK: the game from the shortcut's target, headless, quit by its menu.
start() {
  local run=$work/run
  rm -rf "$run" && mkdir -p "$run"
  printf '6000 menu 40003\n' >"$run/script.txt"
  (cd "$run" && PLAT_BACKEND=headless PLAT_SCRIPT="$(winepath -w "$run/script.txt" 2>/dev/null)" \
    PLAT_LOG="$(winepath -w "$run/log.txt" 2>/dev/null)" wine "$work/start-shortcut.exe" "$1" \
    >"$run/out.txt" 2>"$run/err.txt" </dev/null) || fail "the game from $1 failed: $(cat "$run/out.txt" "$run/err.txt" "$run/log.txt" 2>/dev/null)"
  tr -d '\r' <"$run/out.txt" | grep -qx 'target .*\\brixelfall-launcher\.exe' || fail "the shortcut starts no launcher: $(cat "$run/out.txt")"
  [ "$(tail -n 1 "$run/log.txt")" = "6002 exit 0" ] || fail "the game did not end by its menu: $(cat "$run/log.txt")"
  [ ! -e "$run/vorpel.dat" ] || fail "the table was written where the test ran, not in the player's folder"
}

# round MODE INSTALLED LINK ROOT FIRST: installs with /MODE into INSTALLED,
# with the shortcut LINK and the entry under ROOT, plays (the table then
# starts with the entry FIRST), uninstalls.
round() {
  local mode=$1 installed=$2 link=$3 root=$4 first=$5
  local dir
  dir=$(unix "$installed")
  wine "$setup" /S "/$mode" </dev/null || fail "the silent install /$mode failed"
  for f in brixelfall.exe brixelfall-launcher.exe uninstall.exe README.txt LICENSE-FreeType.txt \
           fonts/LiberationSans-Regular.ttf fonts/DejaVuSans.ttf; do
    [ -f "$dir/$f" ] || fail "/$mode installed no $installed\\$f"
  done
  [ -f "$(unix "$link")" ] || fail "/$mode made no shortcut $link"
  [ "$(value "$root" DisplayName)" = Brixelfall ] || fail "no entry in Apps & features under $root"
  [ "$(value "$root" InstallLocation)" = "$installed" ] || fail "the entry names $(value "$root" InstallLocation)"
  local uninstaller
  uninstaller=$(value "$root" UninstallString)
  [ "$uninstaller" = "\"$installed\\uninstall.exe\" /$mode" ] || fail "the entry's uninstaller is $uninstaller"
  [ "$(value "$root" QuietUninstallString)" = "\"$installed\\uninstall.exe\" /$mode /S" ] ||
    fail "the entry's silent uninstaller is $(value "$root" QuietUninstallString)"

  start "$link"
  [ -f "$table" ] || fail "the game from the shortcut left no table in $appdata\\Brixelfall"
  [ ! -e "$dir/vorpel.dat" ] || fail "the table was written into the game's folder"
  [ "$(head -c ${#first} "$table")" = "$first" ] || fail "the table starts $(head -c 40 "$table"), not $first"

  # The player's table, with a score of their own, stays through the
  # uninstall, and so does anything else of theirs in the folder.
  { printf '?+Keeper+987654+'; for _ in 1 2 3 4 5 6 7 8 9; do printf '?+Empty+1000+'; done
    printf '%64s' ''; } >"$table"
  local kept
  kept=$(md5sum <"$table")
  wine "$dir/uninstall.exe" /S </dev/null || fail "the silent uninstall failed"
  # The uninstaller runs from a copy of itself: Wine's server ends with it.
  wineserver --wait
  [ ! -e "$dir" ] || fail "the uninstall left $installed: $(cd "$dir" && find . | head)"
  [ ! -e "$(unix "$link")" ] || fail "the uninstall left the shortcut $link"
  [ -z "$(value "$root" DisplayName)" ] || fail "the uninstall left the entry in Apps & features"
  [ "$(md5sum <"$table")" = "$kept" ] || fail "the uninstall changed or removed the player's table"
}

[ ! -e "$players" ] || fail "a fresh prefix already has $players"
# A new table, then the next install, for the current user alone, finds the
# table the last one left.
round AllUsers "$programfiles\\Brixelfall" "$programdata\\Microsoft\\Windows\\Start Menu\\Programs\\Brixelfall.lnk" \
  HKLM '?+Empty+1000+'
round CurrentUser "$localappdata\\Programs\\Brixelfall" "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Brixelfall.lnk" \
  HKCU '?+Keeper+987654+'
rm -rf "$WINEPREFIX"
echo "the installer installs, starts the game in the player's folder and uninstalls, for all users and for one"
