#!/bin/sh
# Stops orvanel-bank generate --force at a random moment, 0 to 12 ms after it
# starts, with SIGINT, SIGTERM and SIGHUP in turn, while the machine is busy
# (a spinning loop a core, and a writer that flushes to the disk); then counts
# what each run left beside the bank, and holds the bank to check:
#   bench/interrupted_writes.sh ORVANEL_BANK [RUNS [SHIM]]
# With SHIM, tests/libfile_call_shim.so of a build, the temporary files have
# names, as on a file system without unnamed ones (O_TMPFILE).
set -eu
tool=$(realpath "$1")
runs=${2:-300}
shim=${3:-}
folder=$(mktemp -d)
load_pids=""
cleanup() {
  for pid in $load_pids; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT INT TERM

mkdir "$folder/w" "$folder/load"
for _ in $(seq "$(nproc)"); do
  sh -c 'while :; do :; done' &
  load_pids="$load_pids $!"
done
sh -c "while :; do dd if=/dev/zero of='$folder/load/file' bs=1M count=16 conv=fsync 2>/dev/null; done" &
load_pids="$load_pids $!"

"$tool" generate "$folder/w/bank.syx" --seed 1 >/dev/null
signalled=0 finished=0 other=0 left=0 invalid=0
for run in $(seq "$runs"); do
  case $((run % 3)) in
    0) signal=INT number=2 ;;
    1) signal=TERM number=15 ;;
    *) signal=HUP number=1 ;;
  esac
  delay=$(awk -v seed="$run" 'BEGIN { srand(seed); printf "%.4f", rand() * 0.012 }')
  status=0
  if [ -n "$shim" ]; then
    LD_PRELOAD=$shim ORVANEL_SHIM_NO_TMPFILE=1 timeout --preserve-status --signal="$signal" "$delay" \
      "$tool" generate "$folder/w/bank.syx" --seed "$run" --force >/dev/null 2>&1 || status=$?
  else
    timeout --preserve-status --signal="$signal" "$delay" \
      "$tool" generate "$folder/w/bank.syx" --seed "$run" --force >/dev/null 2>&1 || status=$?
  fi
  if [ "$status" = 0 ]; then
    finished=$((finished + 1))
  elif [ "$status" = $((128 + number)) ]; then
    signalled=$((signalled + 1))
  else
    other=$((other + 1))
    echo "run $run: SIG$signal after $delay s, exit status $status" >&2
  fi
  for name in "$folder"/w/* "$folder"/w/.[!.]*; do
    [ -e "$name" ] || continue
    [ "$name" = "$folder/w/bank.syx" ] && continue
    left=$((left + 1))
    echo "run $run: SIG$signal after $delay s left $(basename "$name")" >&2
    rm -f "$name"
  done
  "$tool" check "$folder/w/bank.syx" >/dev/null 2>&1 || invalid=$((invalid + 1))
done
echo "$runs runs, SIGINT/SIGTERM/SIGHUP in turn 0-12 ms after the start, under load:" \
  "$signalled ended by the signal, $finished done first, $other otherwise;" \
  "$left temporary files left behind; $invalid banks not valid"
