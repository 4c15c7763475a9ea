#!/bin/sh
# How often a variation changes a tone's waveform: for each amount, BANKS
# banks of variations (generate --from the I11 of a bank that generate --seed S
# made, with --seed S, S = 1..BANKS), and the share of their 63 variations each
# in which any of the four tones plays another waveform than the patch itself.
#   waveform_share.sh PATH/TO/orvanel-bank [BANKS] [AMOUNT...]
set -eu
tool=$1
banks=${2:-10}
[ $# -ge 2 ] && shift 2 || shift $#
amounts=${*:-5 10 15 30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Variations with a tone's waveform changed, over $banks banks of 63 variations of a patch:"
for amount in $amounts; do
  seed=1
  : >"$work/shown.tsv"
  while [ "$seed" -le "$banks" ]; do
    "$tool" generate "$work/source.syx" --seed "$seed" --force >/dev/null
    "$tool" generate "$work/varied.syx" --from "$work/source.syx:I11" --amount "$amount" --seed "$seed" \
      --force >/dev/null
    # The waveform's bytes, one row each: its source, MSB and LSB.
    "$tool" show "$work/varied.syx" --format tsv | awk -F '\t' -v bank="$seed" \
      '$5 ~ /^WG Wave/ { print bank "\t" $1 "\t" $3 "\t" $5 "\t" $6 }' >>"$work/shown.tsv"
    seed=$((seed + 1))
  done
  awk -F '\t' -v amount="$amount" '
    $2 == "I11" { parent[$1 "\t" $3 "\t" $4] = $5; next }
    { key = $1 "\t" $2; patches[key] = 1; if ($5 != parent[$1 "\t" $3 "\t" $4]) changed[key] = 1 }
    END {
      n = 0; c = 0
      for (key in patches) { n++; if (key in changed) c++ }
      printf "  --amount %3d   %4d of %4d   %5.1f %%\n", amount, c, n, 100 * c / n
    }' "$work/shown.tsv"
done
