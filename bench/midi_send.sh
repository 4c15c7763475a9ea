#!/bin/sh
# orvanel-bank send against its floor: the wall time and process CPU time
# (user + system) of sending a whole bank, against the wire time of its
# 25,536 bytes (320 us each) plus 96 intervals. Over a JACK server of its own
# with the dummy driver at 48 kHz, into jack_midi_dump: first at JACK's
# default period of 1024 frames, then at 256, where the JACK client's thread
# in orvanel-bank wakes four times as often. Then send --verify --all into the
# tests' virtual JD-800, against send alone plus the wire time of its answer,
# the same 25,536 bytes. Then, with the backup first and the proof after, a
# bank that differs from what the JD-800 holds by one renamed patch (only what
# differs goes: the goal is 10 s) beside the same bank sent whole (--all).
# Last, doctor's time to test a sound way (the goal is 3 s), and what it says
# of unit 20 behind an interface that cuts SysEx at 128 bytes.
#   midi_send.sh PATH/TO/orvanel-bank [PATH/TO/virtual_jd800_jack]
set -eu
tool=$1
jd800=${2:-}
work=$(mktemp -d)
jackd_pid=""
sink_pid=""
jd800_pid=""
stop_jack() {
  [ -n "$jd800_pid" ] && kill "$jd800_pid" 2>/dev/null && wait "$jd800_pid" 2>/dev/null || true
  [ -n "$sink_pid" ] && kill "$sink_pid" 2>/dev/null && wait "$sink_pid" 2>/dev/null || true
  [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null || true
  jd800_pid=""
  sink_pid=""
  jackd_pid=""
}
trap 'stop_jack; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

JACK_DEFAULT_SERVER="orvanel-bench-$$"
export JACK_DEFAULT_SERVER
start_jack() {  # PERIOD [VIRTUAL_JD800 OPTIONS...]
  period=$1
  shift
  jackd --name "$JACK_DEFAULT_SERVER" -d dummy --rate 48000 --period "$period" >"$work/jackd.log" 2>&1 &
  jackd_pid=$!
  jack_wait --wait --timeout 10 >/dev/null 2>&1
  jack_midi_dump bench-sink >/dev/null 2>&1 &
  sink_pid=$!
  for _ in $(seq 50); do jack_lsp 2>/dev/null | grep -q '^bench-sink:' && break; sleep 0.1; done
  [ -z "$jd800" ] && return 0
  "$jd800" "$@" 2>/dev/null &
  jd800_pid=$!
  for _ in $(seq 50); do jack_lsp 2>/dev/null | grep -q '^JD-800:out' && return 0; sleep 0.1; done
  echo "midi_send.sh: JACK did not start" >&2
  return 1
}

# The floor here is send's own, plus the answer: the same bytes back.
verify() {  # PERIOD INTERVAL
  floor_s=$(awk -v i="$2" 'BEGIN { printf "%.5f", 2 * 25536 * 0.00032 + 96 * i / 1000 }')
  /usr/bin/time -f '%e %U %S' -o "$work/time" \
    "$tool" send "$work/bank.syx" --yes --port JD-800 --interval "$2" --verify --all --no-backup >/dev/null
  awk -v p="$1" -v i="$2" -v f="$floor_s" '{
    printf "  period %4d  --interval %2d  wall %6.2f s, floor %6.2f s: %.3fx   CPU %.2f s: %.2f %% of the wall time\n",
      p, i, $1, f, $1 / f, $2 + $3, 100 * ($2 + $3) / $1 }' "$work/time"
}

send() {  # PERIOD INTERVAL
  floor_s=$(awk -v i="$2" 'BEGIN { printf "%.5f", 25536 * 0.00032 + 96 * i / 1000 }')
  /usr/bin/time -f '%e %U %S' -o "$work/time" \
    "$tool" send "$work/bank.syx" --yes --port bench-sink --interval "$2" --no-backup >/dev/null
  awk -v p="$1" -v i="$2" -v f="$floor_s" '{
    printf "  period %4d  --interval %2d  wall %6.2f s, floor %6.2f s: %.3fx   CPU %.2f s: %.2f %% of the wall time\n",
      p, i, $1, f, $1 / f, $2 + $3, 100 * ($2 + $3) / $1 }' "$work/time"
}

"$tool" generate "$work/bank.syx" --seed 1 >/dev/null
echo "orvanel-bank send, a whole bank (96 messages, 25,536 bytes) over JACK:"
start_jack 1024
send 1024 50
send 1024 50
send 1024 0
stop_jack
start_jack 256
send 256 50
send 256 0
[ -z "$jd800" ] && exit 0
echo "orvanel-bank send --verify --all, the same bank, into the virtual JD-800 and back:"
verify 256 50
verify 256 50
verify 256 0

# With the backup and the proof, as a user sends: wall time alone.
backed_up() {  # FILE [OPTIONS...]
  file=$1
  shift
  /usr/bin/time -f '%e' -o "$work/time" \
    "$tool" send "$file" --yes --port JD-800 --verify "$@" >"$work/said" 2>&1 || true
  # A send that fails says why on its last line; time then says so on its first.
  printf '  %-44s wall %6.2f s: %s\n' "$*" "$(tail -n 1 "$work/time")" "$(tail -n 1 "$work/said")"
}
# The JD-800 holds the bank now; the other file differs from it by I12's name.
cp "$work/bank.syx" "$work/renamed.syx"
"$tool" name "$work/renamed.syx" I12 "Renamed keeper" >/dev/null
echo "orvanel-bank send --verify, with the backup first, a bank that differs by one patch, then whole:"
XDG_DATA_HOME="$work/data" backed_up "$work/renamed.syx"
XDG_DATA_HOME="$work/data" backed_up "$work/bank.syx" --all
stop_jack

# A sound way, then unit 20 behind an interface that cuts SysEx at 128 bytes.
doctor() {  # WHAT
  /usr/bin/time -f '%e' -o "$work/time" "$tool" doctor --port JD-800 --in-port JD-800 >"$work/said" 2>&1 || true
  printf '  %-44s wall %6.2f s\n' "$1" "$(tail -n 1 "$work/time")"
  sed -n 's/^/    /p' "$work/said"
}
echo "orvanel-bank doctor, into the virtual JD-800:"
start_jack 256
doctor "a sound way, unit 17:"
stop_jack
start_jack 256 --unit 20 --cut 128
doctor "unit 20, SysEx cut at 128 bytes:"
