#!/bin/sh
# The Debian package as a user gets it: made by CPack from this build, with
# the programs, the desktop entry, the icon and computed dependencies;
# passed by lintian with no error; unpacked into a scratch root as dpkg lays
# it out (dpkg -x), and orvanel-bank run from there as the build's own runs.
#   installed_package.sh BUILD_FOLDER
set -eu
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/orvanel_*.deb)
[ -f "$deb" ] || { echo "no package in $work:" >&2; ls "$work" >&2; exit 1; }
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

fail() { echo "$*" >&2; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# What the programs link: Qt for the window, RtMidi and JACK for MIDI.
for library in libqt6widgets6 librtmidi6 libjack; do
  case "$depends" in *"$library"*) ;; *) fail "the package does not depend on $library" ;; esac
done
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents"
for file in ./usr/bin/orvanel ./usr/bin/orvanel-bank ./usr/share/applications/orvanel.desktop \
  ./usr/share/icons/hicolor/scalable/apps/orvanel.svg ./usr/share/doc/orvanel/copyright \
  ./usr/share/doc/orvanel/changelog.gz ./usr/share/man/man1/orvanel.1.gz ./usr/share/man/man1/orvanel-bank.1.gz; do
  grep -qx "$file" "$work/contents" || fail "the package lacks $file"
done

lintian --fail-on error "$deb" || fail "lintian finds an error in $(basename "$deb")"

dpkg -x "$deb" "$work/root"
installed="$work/root/usr/bin/orvanel-bank"
[ "$("$installed" --version)" = "$("$build/orvanel-bank" --version)" ] ||
  fail "orvanel-bank --version from the package: $("$installed" --version)"
"$installed" generate "$work/installed.syx" --seed 4242 >/dev/null
"$build/orvanel-bank" generate "$work/built.syx" --seed 4242 >/dev/null
cmp "$work/installed.syx" "$work/built.syx" || fail "the package's generate writes another bank"
"$installed" check --rules "$work/installed.syx" | tail -n 1
