#!/bin/sh
# Builds the Debian package from this build tree, unpacks it into a
# temporary root with dpkg -x (as installing it would, without touching the
# system), and starts the installed program headless from there, far from
# the source and build trees. Also checks that the manual page names every
# option the program's --help lists, and that Debian's lintian finds no
# error and no warning in the package.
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
for p in libsdl2-2.0-0 libpng16-16 zlib1g libglib2.0-0 console-setup-linux; do
    echo "$depends" | grep -q "$p" || fail "the package does not depend on $p: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q bubblewrap || fail "the package does not recommend bubblewrap"

# Errors and warnings both fail; a warning that is right for this package
# is overridden in its lintian overrides, with the reason.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings in the package"; }

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/korvane usr/share/man/man1/korvane.1.gz usr/share/applications/korvane.desktop \
         usr/share/icons/hicolor/48x48/apps/korvane.png usr/share/icons/hicolor/256x256/apps/korvane.png \
         usr/share/doc/korvane/README.md; do
    [ -e "$root/$f" ] || fail "the package holds no $f"
done
grep -q '^Exec=korvane$' "$root/usr/share/applications/korvane.desktop" || fail "the desktop entry does not start korvane"
grep -q '^Icon=korvane$' "$root/usr/share/applications/korvane.desktop" || fail "the desktop entry names no icon"
desktop-file-validate "$root/usr/share/applications/korvane.desktop" >"$work/desktop.log" 2>&1 &&
    [ ! -s "$work/desktop.log" ] || { cat "$work/desktop.log" >&2; fail "desktop-file-validate has remarks on the desktop entry"; }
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
    gzip -dc "$root/usr/share/man/man1/korvane.1.gz" | grep -q -- "$man_form" ||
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
