#!/bin/sh
# Puts the tests' winmm.dll into a Wine prefix's system32, where orvanel-bank
# loads winmm.dll from; programs load it in place of Wine's own only with
# WINEDLLOVERRIDES=winmm=n. Makes the prefix first if it is not there. A
# program that has the old one loaded keeps it: the new one is moved in.
#   install_stand_in.sh PREFIX winmm.dll
set -eu
prefix=$1
dll=$2
"$(dirname "$0")/../../tools/wine.sh" "$prefix"
system32="$prefix/drive_c/windows/system32"
cp "$dll" "$system32/.winmm.dll.$$"
mv -f "$system32/.winmm.dll.$$" "$system32/winmm.dll"
