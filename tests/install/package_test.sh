#!/bin/sh
# Builds the Debian package from this build tree, unpacks it into a
# temporary root with dpkg -x (as installing it would, without touching the
# system), and starts the installed program headless from there, far from
# the source and build trees. Also checks that the manual page names every
# option the program's --help lists.
# usage: package_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"

depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libpng16-16 zlib1g console-setup-linux; do
    echo "$depends" | grep -q "$p" || fail "the package does not depend on $p: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q bubblewrap || fail "the package does not recommend bubblewrap"

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/korvane usr/share/man/man1/korvane.1 usr/share/applications/korvane.desktop \
         usr/share/icons/hicolor/48x48/apps/korvane.png usr/share/icons/hicolor/256x256/apps/korvane.png \
         usr/share/doc/korvane/README.md; do
    [ -e "$root/$f" ] || fail "the package holds no $f"
done
grep -q '^Exec=korvane$' "$root/usr/share/applications/korvane.desktop" || fail "the desktop entry does not start korvane"
grep -q '^Icon=korvane$' "$root/usr/share/applications/korvane.desktop" || fail "the desktop entry names no icon"
# A PNG's width and height are the two words after its first 16 bytes.
for size in 48 256; do
    png="$root/usr/share/icons/hicolor/${size}x$size/apps/korvane.png"
    expected=$(printf '%08x%08x' "$size" "$size")
    [ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "$expected" ] || fail "the $size-pixel icon is not $size x $size"
done

# Every option of --help has its entry in the manual page.
"$root/usr/bin/korvane" --help >"$work/help.txt" || fail "the installed program's --help failed"
for option in $(grep -o '^  --[a-z-]*' "$work/help.txt" | tr -d ' '); do
    man_form=$(echo "$option" | sed 's/-/\\\\-/g')
    grep -q -- "$man_form" "$root/usr/share/man/man1/korvane.1" ||
        fail "the manual page (packaging/korvane.1) has no entry for $option, which --help lists"
done

# The installed program starts on its own: no source tree, no build tree,
# its system files written from what it carries.
home="$work/home"
mkdir -p "$home"
printf 'dump state.json\nclose\n' >"$work/script"
(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    SDL_AUDIODRIVER=dummy "$root/usr/bin/korvane" --headless --script "$work/script") >"$work/run.log" 2>&1 ||
    { cat "$work/run.log" >&2; fail "the installed program did not start and quit headless"; }
[ -s "$work/state.json" ] || fail "the installed program wrote no dump"
grep -q '"menu"' "$work/state.json" || fail "the installed program's dump shows no menu bar"
[ -f "$home/data/korvane/c/KORVANE/KORVANE.RSC" ] || [ -n "$(find "$home/data" -name KORVANE.RSC)" ] ||
    fail "the installed program wrote no system files"
echo "package test: $(basename "$deb") installs and starts"
