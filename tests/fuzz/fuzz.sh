#!/bin/sh
# Runs a fuzzer with libFuzzer's own arguments, its report in LOG: says how
# many inputs it ran, or, when it found a fault, the end of its report.
#   tests/fuzz/fuzz.sh LOG FUZZER [ARGUMENT...]
set -eu
log=$1
shift
status=0
"$@" 2>"$log" || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log"
  exit "$status"
fi
echo "$(basename "$1"): $(grep -E '^Done [0-9]+ runs' "$log")"
