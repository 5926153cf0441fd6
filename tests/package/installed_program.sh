#!/bin/bash
# The Debian package, unpacked into a scratch root (dpkg -x): the installed programs run from
# there, find their settings beside themselves through the links in usr/bin, and the package
# holds the decoder library, the xscreensaver config, the desktop entry, the man pages and the
# copyright file with the project's licence. With no settings file of its own, the installed
# saver shows the user's pictures folder; tavrel-make --user gives it other pictures.
set -euo pipefail
BUILD=${1:?usage: $0 <build folder>}
WORK=$(mktemp -d /tmp/tavrel-package.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log" >&2; fail "cpack could not make the package"; }
deb=$(ls "$WORK"/out/tavrel_*_amd64.deb 2>/dev/null) || fail "no tavrel_<version>_amd64.deb was made"
root=$WORK/root
dpkg -x "$deb" "$root"

for file in usr/lib/tavrel/tavrel usr/lib/tavrel/tavrel-make usr/lib/tavrel/libmpegdll.so \
  usr/share/xscreensaver/config/tavrel.xml usr/share/applications/tavrel-settings.desktop \
  usr/share/man/man1/tavrel.1.gz usr/share/man/man1/tavrel-make.1.gz usr/share/doc/tavrel/copyright; do
  [[ -e $root/$file ]] || fail "the package lacks $file"
done

version=$(dpkg-deb -f "$deb" Version)
[[ $("$root/usr/bin/tavrel" --version) == "tavrel $version" ]] || fail "the installed tavrel --version does not say $version"
mkdir -p "$WORK/home/Pictures/2024"
convert -size 640x480 xc:'#ff0000' "$WORK/home/Pictures/2024/red.jpg"
user=(env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" DISPLAY=)
settings=$("${user[@]}" "$root/usr/bin/tavrel" --print-settings)
grep -q "\"ExeFolder\": \"$root/usr/lib/tavrel/\"" <<<"$settings" || fail "the installed program does not look beside itself: $settings"
grep -q "\"SettingsFileName\": \"$root/usr/lib/tavrel/tavrel.002\"" <<<"$settings" || fail "unexpected settings file: $settings"
grep -q "\"PictureList\": \[\"$WORK/home/Pictures/2024/red.jpg\"\]" <<<"$settings" ||
  fail "the installed program does not show the user's pictures folder: $settings"
"$root/usr/bin/tavrel-make" --help | grep -q -- '--name NAME' || fail "the installed tavrel-make does not run"
convert -size 800x600 xc:'#0000ff' "$WORK/blue.jpg"
"${user[@]}" "$root/usr/bin/tavrel-make" --user "$WORK/blue.jpg" >"$WORK/make.log" 2>&1 ||
  { cat "$WORK/make.log" >&2; fail "the installed tavrel-make --user failed"; }
settings=$("${user[@]}" "$root/usr/bin/tavrel" --print-settings)
grep -q "\"PictureList\": \[\"$WORK/blue.jpg\"\]" <<<"$settings" ||
  fail "the installed program does not take the user's own settings made by tavrel-make --user: $settings"

xmllint --noout "$root/usr/share/xscreensaver/config/tavrel.xml" || fail "the xscreensaver config is not well-formed XML"
copyright=$root/usr/share/doc/tavrel/copyright
grep -q '^License: Expat' "$copyright" && grep -q 'MIT licence' "$copyright" || fail "the copyright file does not give the MIT licence"
grep -q '^License: GPL-2+' "$copyright" || fail "the copyright file does not give GPL-2+ for the sample photographs"
echo "PASS package.installed_program"
