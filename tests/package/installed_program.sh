#!/bin/bash
# The Debian package, unpacked into a scratch root (dpkg -x): the installed programs run from
# there, find their settings beside themselves through the links in usr/bin, and the package
# holds the decoder library, the xscreensaver config, the desktop entry and the man pages.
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
settings=$(env XDG_CONFIG_HOME="$WORK/config" "$root/usr/bin/tavrel" --print-settings)
grep -q "\"ExeFolder\": \"$root/usr/lib/tavrel/\"" <<<"$settings" || fail "the installed program does not look beside itself: $settings"
grep -q "\"SettingsFileName\": \"$root/usr/lib/tavrel/tavrel.002\"" <<<"$settings" || fail "unexpected settings file: $settings"
"$root/usr/bin/tavrel-make" --help | grep -q -- '--name NAME' || fail "the installed tavrel-make does not run"
echo "PASS package.installed_program"
