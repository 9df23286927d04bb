#!/usr/bin/env bash
# deb_test.sh STEP SOURCE-DIR WORK-DIR VERSION: one step of the Debian
# packages' test.
#   build       tools/make-deb makes both packages into WORK-DIR/out
#   rebuild     after that, it makes them again from another copy of the
#               source, built in another folder, into WORK-DIR/rebuild/out
#   game        the packages hold what they should; the game's package,
#               unpacked into a scratch root, starts from its launcher with a
#               scratch home and keeps its table in the XDG data folder,
#               writing nothing beside the executable or where it was started
#   validators  lintian on the packages and the source package,
#               desktop-file-validate on the desktop entry, appstreamcli on
#               the metainfo and on the installed tree (where the metainfo's
#               launchable must be the desktop entry) and man on the manual
#               page, each where it is installed
#   reproducible  both builds made the same packages, byte for byte
# Exits 77 (skipped) where the tools that make the packages are missing.
set -euo pipefail
step=$1 src=$2 work=$3 version=$4
fail() { echo "FAIL (deb.$step): $*"; exit 1; }
skip() { echo "SKIP (deb.$step): $*"; exit 77; }
for tool in dpkg-deb dpkg-buildpackage dh; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
arch=$(dpkg --print-architecture)
# The packages' version: the project's with the Debian revision.
deb_version=$(dpkg-parsechangelog -l "$src/debian/changelog" -SVersion)
[ "${deb_version%-*}" = "$version" ] || fail "debian/changelog is at $deb_version, the project at $version"
game_deb=$work/out/brixelfall_${deb_version}_${arch}.deb
dev_deb=$work/out/libqrv-dev_${deb_version}_${arch}.deb

# The files (not folders) a package holds, one path a line, sorted.
files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | LC_ALL=C sort; }
# The game's package unpacked into a fresh scratch root.
unpack_game() {
  root=$work/$step/root
  rm -rf "$work/$step" && mkdir -p "$root"
  dpkg-deb -x "$game_deb" "$root"
}

case $step in
build)
  rm -rf "$work/out"
  "$src/tools/make-deb" "$work/out" "$work/build"
  for deb in "$game_deb" "$dev_deb"; do
    [ -s "$deb" ] || fail "$deb was not made"
    grep -q " ${deb##*/}\$" "$work/out/brixelfall_${deb_version}_$arch.changes" ||
      fail "dpkg-buildpackage's .changes does not name ${deb##*/}"
  done
  ;;

rebuild)
  rm -rf "$work/rebuild"
  "$src/tools/make-deb" "$work/rebuild/out" "$work/rebuild/build"
  ;;

game)
  for deb in "$game_deb" "$dev_deb"; do
    dpkg-deb -c "$deb" | awk '$2 != "root/root" {print; bad = 1} END {exit bad}' ||
      fail "$(basename "$deb") holds files not owned by root"
  done
  game_files=$(files "$game_deb")
  metainfo=$(grep '^usr/share/metainfo/' <<<"$game_files") || fail "no metainfo in the game's package"
  # The desktop entry is named after the AppStream id, which names the
  # metainfo (and is checked against it below).
  app_id=$(basename "$metainfo" .metainfo.xml)
  expected="usr/games/brixelfall
usr/libexec/brixelfall/brixelfall
usr/share/applications/$app_id.desktop
usr/share/doc/brixelfall/changelog.Debian.gz
usr/share/doc/brixelfall/copyright
usr/share/doc/brixelfall/headless.md.gz
usr/share/icons/hicolor/128x128/apps/brixelfall.png
usr/share/icons/hicolor/16x16/apps/brixelfall.png
usr/share/icons/hicolor/32x32/apps/brixelfall.png
usr/share/icons/hicolor/48x48/apps/brixelfall.png
usr/share/icons/hicolor/64x64/apps/brixelfall.png
usr/share/lintian/overrides/brixelfall
usr/share/man/man6/brixelfall.6.gz
$metainfo"
  diff <(echo "$game_files") <(LC_ALL=C sort <<<"$expected") >&2 ||
    fail "the game's package holds other files than expected (< package, > expected)"
  dpkg-deb -f "$game_deb" Depends | grep -q 'libsdl2-2.0-0.*fonts-liberation2' ||
    fail "the game's package does not depend on SDL2 and the fonts: $(dpkg-deb -f "$game_deb" Depends)"

  dev_files=$(files "$dev_deb")
  lib='usr/lib/([^/]+/)?'  # with or without the multiarch folder
  for f in 'usr/include/qrv/qrv\.h' 'usr/include/qrv/plat\.h' "${lib}libqrv\.a" "${lib}libqrvplatform\.a" \
           "${lib}pkgconfig/qrv\.pc" "${lib}cmake/Qrv/QrvConfig\.cmake" "${lib}cmake/Qrv/QrvConfigVersion\.cmake" \
           'usr/share/qrv/Tavs1\.f' 'usr/share/doc/libqrv-dev/copyright'; do
    grep -Eqx "$f" <<<"$dev_files" || fail "the developers' package lacks $f"
  done
  if grep -E '^usr/(games|libexec|share/applications|share/metainfo)/' <<<"$dev_files"; then
    fail "the developers' package holds the game's files"
  fi

  unpack_game
  id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$root/$metainfo")
  [ "$metainfo" = "usr/share/metainfo/$id.metainfo.xml" ] || fail "$metainfo holds the id '$id'"
  grep -q "<release version=\"$version\"" "$root/$metainfo" || fail "the metainfo has no release $version"

  # The headless example of docs/headless.md: two moves, a drop, a
  # controller's D-pad, a snapshot and the Quit command.
  printf '6000 key left\n6100 key up\n6200 key space\n6300 pad dpright\n7000 snapshot well\n7100 menu 40003\n' \
    >"$work/$step/script.txt"
  default_table="$(printf '?+Empty+1000+%.0s' 1 2 3 4 5 6 7 8 9 10)$(printf '%64s' '')"
  listing() { find "$root" -printf '%P %s %T@ %m\n' | LC_ALL=C sort; }
  before=$(listing)
  # Each case: its name, XDG_DATA_HOME (unset when empty, @ for the case's
  # folder), the folder below the case's folder the table must be in, and the
  # table there before the run (none when empty).
  kept_table="?+Ada+9000+$(printf '?+Empty+1000+%.0s' 1 2 3 4 5 6 7 8 9)$(printf '%64s' '')"
  while IFS='|' read -r name xdg data table; do
    c=$work/$step/$name
    mkdir -p "$c/home" "$c/cwd"
    if [ -n "$table" ]; then mkdir -p "$c/$data" && printf '%s' "$table" >"$c/$data/vorpel.dat"; fi
    (cd "$c/cwd" && env -i PATH=/usr/bin:/bin HOME="$c/home" ${xdg:+XDG_DATA_HOME="${xdg/@/$c}"} \
      PLAT_BACKEND=headless PLAT_SCRIPT="$work/$step/script.txt" PLAT_LOG="$c/events.log" \
      "$root/usr/games/brixelfall") >"$c/out" 2>&1 || fail "$name: the launcher exited $? ($(cat "$c/out"))"
    tail -n 1 "$c/events.log" | grep -qx '[0-9]* exit 0' || fail "$name: the game did not end with exit 0"
    [ -f "$c/$data/vorpel.dat" ] || fail "$name: no table in $data"
    want=${table:-$default_table}
    [ "$(cat "$c/$data/vorpel.dat")" = "$want" ] || fail "$name: the table is '$(cat "$c/$data/vorpel.dat")'"
    [ "$(head -c 2 "$c/$data/well.bmp")" = BM ] || fail "$name: the snapshot is not in the data folder"
    [ -z "$(ls -A "$c/cwd")" ] || fail "$name: written where the game was started: $(ls -A "$c/cwd")"
    [ "$(listing)" = "$before" ] || fail "$name: written beside the executable: $(diff <(echo "$before") <(listing))"
    if [ "$data" != home/.local/share/brixelfall ] && [ -n "$(ls -A "$c/home")" ]; then
      fail "$name: written into the home folder: $(ls -A "$c/home")"
    fi
    [ -n "$table" ] || [ "$(stat -c %a "$c/$data")" = 700 ] || fail "$name: $data is not private to the player"
  done <<EOF
home||home/.local/share/brixelfall|
xdg|@/xdg|xdg/brixelfall|
relative-xdg|xdg|home/.local/share/brixelfall|
kept|@/xdg|xdg/brixelfall|$kept_table
EOF
  # Started by a relative path, from its own folder or from others, the
  # launcher finds the game all the same.
  n=0
  for start in 'usr/games ./brixelfall' '. usr/games/brixelfall' 'usr/share ../games/brixelfall'; do
    read -r from launcher <<<"$start"
    c=$work/$step/relative-$((n += 1))
    mkdir -p "$c/home"
    (cd "$root/$from" && env -i PATH=/usr/bin:/bin HOME="$c/home" PLAT_BACKEND=headless \
      PLAT_SCRIPT="$work/$step/script.txt" PLAT_LOG="$c/events.log" "$launcher") >"$c/out" 2>&1 ||
      fail "started as $launcher in $from, the launcher exited $? ($(cat "$c/out"))"
    tail -n 1 "$c/events.log" | grep -qx '[0-9]* exit 0' || fail "started as $launcher: the game did not end with exit 0"
    [ "$(cat "$c/home/.local/share/brixelfall/vorpel.dat")" = "$default_table" ] ||
      fail "started as $launcher: no table in the data folder"
  done
  [ "$(listing)" = "$before" ] || fail "written beside the executable: $(diff <(echo "$before") <(listing))"
  # With neither XDG_DATA_HOME nor HOME there is no data folder to go to.
  status=0
  out=$(cd "$work/$step" && env -i PATH=/usr/bin:/bin PLAT_BACKEND=headless "$root/usr/games/brixelfall" 2>&1) ||
    status=$?
  [ "$status" = 1 ] && grep -q 'neither XDG_DATA_HOME nor HOME is set' <<<"$out" ||
    fail "without a home the launcher exited $status: $out"
  echo "the game's package holds what it should and runs from its launcher"
  ;;

validators)
  unpack_game
  ran=0
  if command -v desktop-file-validate >/dev/null; then
    ran=1
    for f in "$root"/usr/share/applications/*.desktop; do
      out=$(desktop-file-validate "$f" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
    done
  fi
  if command -v appstreamcli >/dev/null; then
    ran=1
    appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml ||
      fail "appstreamcli validate found faults"
    appstreamcli validate-tree --no-net --pedantic "$root" || fail "appstreamcli validate-tree found faults"
  fi
  if command -v man >/dev/null; then
    ran=1
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/brixelfall.6.gz" 2>&1 >/dev/null) ||
      fail "man could not format the manual page: $out"
    [ -z "$out" ] || fail "man's warnings on the manual page: $out"
  fi
  if command -v lintian >/dev/null; then
    ran=1
    status=0
    # The .changes names every binary package and the .buildinfo; the .dsc
    # is the source package, debian/ with the tarball of the tree.
    out=$(lintian --fail-on error,warning "$work"/out/*.changes "$work"/out/*.dsc 2>&1) || status=$?
    grep -v 'running with root privileges' <<<"$out" || true
    [ "$status" = 0 ] || fail "lintian found errors or warnings"
  fi
  [ "$ran" = 1 ] || skip "no validator is installed"
  echo "the validators pass"
  ;;
reproducible)
  debs() { (cd "$1" && find . -maxdepth 1 -name '*.deb' -printf '%P\n' | LC_ALL=C sort); }
  [ -n "$(debs "$work/out")" ] || fail "the first build made no packages"
  diff <(debs "$work/out") <(debs "$work/rebuild/out") >&2 ||
    fail "the two builds made other packages (< first, > second)"
  # Where two packages differ: their members and files with their dates,
  # then the files whose bytes differ, with the build IDs of executables.
  listing() {
    ar tv "$1"
    dpkg-deb --fsys-tarfile "$1" | tar -tv --full-time
    dpkg-deb --ctrl-tarfile "$1" | tar -tv --full-time
  }
  differ=()
  for deb in "$work"/out/*.deb; do
    name=$(basename "$deb")
    other=$work/rebuild/out/$name
    cmp -s "$deb" "$other" && continue
    differ+=("$name")
    if ! listings=$(diff <(listing "$deb") <(listing "$other")); then
      echo "== $name: the listings (< first build, > second)"
      echo "$listings"
    fi
    x=$work/$step/$name
    rm -rf "$x" && mkdir -p "$x"
    dpkg-deb -R "$deb" "$x/first" && dpkg-deb -R "$other" "$x/second"
    (cd "$x/first" && find . -type f) | LC_ALL=C sort | while IFS= read -r f; do
      if [ -f "$x/second/$f" ] && ! cmp -s "$x/first/$f" "$x/second/$f"; then
        echo "== $name: $f differs"
        for side in first second; do
          { readelf -n "$x/$side/$f" 2>/dev/null || true; } | sed -n "s/^ *Build ID: /  $side build ID: /p"
        done
      fi
    done
  done
  [ ${#differ[@]} = 0 ] || fail "the two builds differ in ${differ[*]}"
  echo "the two builds made the same packages"
  ;;
*)
  fail "no step $step"
  ;;
esac
