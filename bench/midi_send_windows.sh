#!/bin/sh
# orvanel-bank.exe send under Wine against its floor: a whole bank through
# the tests' stand-in winmm.dll, whose output gives each message back once
# its wire time is over, as a driver that paces would. The wall time and
# process CPU time (user + system) of the whole run against the wire time
# of 25,536 bytes (320 us each) plus 96 intervals; the wall time beyond
# Wine's start-up (that of --version); and how late the stand-in's own
# thread gave the messages back on this machine, which the program waits
# for at --interval 0 and not at 50. Then send --verify against a virtual
# JD-800 behind the stand-in: its wall time against that of send alone
# plus the wire time of the answer, 25,536 bytes again.
#   midi_send_windows.sh WINDOWS_BUILD
set -eu
build=$(realpath "$1")
here=$(realpath "$(dirname "$0")")
prefix="$build/wine"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/../tests/windows/install_stand_in.sh" "$prefix" "$build/tests/windows/winmm.dll"
echo "output Stand-in Out" >"$work/setup.txt"
ORVANEL_WINMM_STAND_IN="Z:$(printf '%s' "$work" | tr / '\\')"
WINEDLLOVERRIDES=winmm=n
export ORVANEL_WINMM_STAND_IN WINEDLLOVERRIDES
tool="$here/../tools/wine.sh $prefix $build/orvanel-bank.exe"

start_up_s=0
send() {  # INTERVAL
  floor_s=$(awk -v i="$1" 'BEGIN { printf "%.5f", 25536 * 0.00032 + 96 * i / 1000 }')
  rm -f "$work/record.txt"
  # shellcheck disable=SC2086 # the runner, the prefix and the program
  /usr/bin/time -f '%e %U %S' -o "$work/time" $tool send "$work/bank.syx" --yes --interval "$1" >/dev/null
  # "close output 1 late A us on average, M us at most"
  late_us=$(awk '$2 == "close" && $3 == "output" { print $6 }' "$work/record.txt")
  awk -v i="$1" -v f="$floor_s" -v s="$start_up_s" -v late="$late_us" '{
    printf "  --interval %2d  wall %6.2f s, floor %6.2f s: %.3fx, beyond start-up %.3fx   CPU %.2f s: %.2f %% of the wall time   stand-in late %.2f ms a message\n",
      i, $1, f, $1 / f, ($1 - s) / f, $2 + $3, 100 * ($2 + $3) / $1, late / 1000 }' "$work/time"
}

# send alone, then send --verify, at --interval 0 to the same JD-800.
verify() {
  rm -f "$work/jd800-memory.bin"
  # shellcheck disable=SC2086
  /usr/bin/time -f '%e' -o "$work/time" $tool send "$work/bank.syx" --yes --interval 0 >/dev/null
  alone_s=$(cat "$work/time")
  # shellcheck disable=SC2086
  /usr/bin/time -f '%e %U %S' -o "$work/time" $tool send "$work/bank.syx" --yes --interval 0 --verify >/dev/null
  awk -v alone="$alone_s" '{
    answer = 25536 * 0.00032
    printf "  --verify      wall %6.2f s, send alone %6.2f s + answer %.2f s: %.3fx   CPU %.2f s\n",
      $1, alone, answer, $1 / (alone + answer), $2 + $3 }' "$work/time"
}

$tool generate "$work/bank.syx" --seed 1 >/dev/null  # and Wine is warm
# shellcheck disable=SC2086
/usr/bin/time -f '%e %U %S' -o "$work/time" $tool --version >/dev/null
start_up_s=$(awk '{ print $1 }' "$work/time")
echo "orvanel-bank.exe send under Wine, a whole bank (96 messages, 25,536 bytes) through the stand-in winmm.dll"
awk -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '{
  printf "  (load average %s; start-up alone, --version: wall %.2f s, CPU %.2f s):\n", load, $1, $2 + $3 }' "$work/time"
send 0
send 0
send 50
send 50

printf 'output UM-ONE\ninput UM-ONE\njd800 output 1 input 1\n' >"$work/setup.txt"
echo "send --verify of the same bank, read back from a JD-800 behind the stand-in"
verify
verify
