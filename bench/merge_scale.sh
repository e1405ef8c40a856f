#!/usr/bin/env bash
# The merge at cluster sizes: real sweeps of 10^4, 10^5 and 10^6 points (1 run of 100 steps
# each, about 4.7 kB a point as JSON Lines) played in 8 shards, then merged into -o; prints
# each size's shard bytes, the merge's wall time and its peak RSS (/usr/bin/time). The merge
# holds one point per shard, so its RSS stays flat and its time grows with the points.
# Needs about 2 x 4.7 GB of free disk for 10^6. Usage: bench/merge_scale.sh [BUILD] [SIZES...]
# (SIZES among 4 5 6, the powers of ten; default all three).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sim=$(cd "${1:-$here/build}" && pwd)/src/cli/marrowick-sim
shift || true
sizes=("${@:-4 5 6}")
read -ra sizes <<<"${sizes[*]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 25 x 200 x N points: enemy power x exp rate x money rate.
declare -A money=([4]=2 [5]=20 [6]=200)
printf '%-10s %-12s %-10s %-10s\n' points shards "merge s" "peak RSS"
for size in "${sizes[@]}"; do
  rm -f "$work"/*
  for i in 0 1 2 3 4 5 6 7; do
    "$sim" sweep --enemy-power 1..25 --exp-rate 1..200 --money-rate "1..${money[$size]}" \
      --runs 1 --steps 100 --sample-every 100 --yes --quiet --jobs "$(nproc)" \
      --shard "$i/8" --json "$work/shard-$i.jsonl" 2>/dev/null
  done
  bytes=$(du -cb "$work"/shard-*.jsonl | tail -1 | cut -f1)
  /usr/bin/time -f '%e %M' -o "$work/time" "$sim" merge "$work"/shard-*.jsonl -o "$work/merged.jsonl"
  read -r seconds kb <"$work/time"
  printf '%-10s %-12s %-10s %-10s\n' "$((25 * 200 * ${money[$size]}))" \
    "$((bytes / 1000000)) MB" "$seconds" "$((kb / 1024)) MB"
done
