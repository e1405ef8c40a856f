#!/usr/bin/env bash
# How much of a grid the tuner plays to meet goals only a few per cent of it meets: the whole
# grid of enemy strength 1..30 x exp rate 1..301 (9030 points) played as a sweep, against the
# tuner given 5 % of it (451 candidates) from ten search seeds. Every point and candidate plays
# the same runs, so a candidate meets the goals exactly when its grid point does. Then one goal
# alone, searched by extended ant colony (gaco, the default) and by harmony search (ihs).
# Usage: bench/tune_efficiency.sh [build/src/cli/marrowick-sim]
set -euo pipefail
sim=${1:-build/src/cli/marrowick-sim}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=(--runs 8 --steps 20000)
two=(--goal 'battles_to_level_10 in 60..300' --goal 'deaths_before_level_10 <= 1')
one=(--goal 'battles_to_level_10 in 150..170')

# "played N: S s" for the command after --, timed by the shell.
timed() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null
    python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.2f}')" \
        "$start" "$EPOCHREALTIME"
}

# The grid's points meeting every goal of `$@`.
grid() {
    local seconds
    seconds=$(timed "$sim" sweep --enemy-power 1..30 --exp-rate 1..301 "${runs[@]}" "$@" \
        --summary "$work/grid.csv" --quiet)
    python3 - "$work/grid.csv" "$seconds" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
goals = sum(1 for k in rows[0] if k.endswith("_met"))
met = sum(1 for r in rows if all(r[f"goal_{k}_met"] == "1" for k in range(1, goals + 1)))
print(f"  grid: {len(rows)} points in {sys.argv[2]} s; {met} meet every goal "
      f"({100 * met / len(rows):.2f} %)")
PY
}

# Ten searches of 451 candidates: when each first met every goal, and how many did.
searches() {
    local found=0 seed seconds
    for seed in 1 2 3 4 5 6 7 8 9 10; do
        seconds=$(timed "$sim" tune --vary enemy-power,exp-rate "${runs[@]}" "$@" --budget 451 \
            --search-seed "$seed" --json "$work/tune.json" --quiet)
        if python3 - "$work/tune.json" "$seed" "$seconds" <<'PY'
import json, sys
t = json.load(open(sys.argv[1]))
first = next((i + 1 for i, c in enumerate(t["candidates"])
              if all(g["met"] for g in c["goals"])), None)
print(f"  {t['tune']['algorithm']}, search seed {sys.argv[2]}: {len(t['candidates'])} "
      f"candidates in {sys.argv[3]} s; first meeting every goal: {first or 'none'}")
sys.exit(0 if first else 1)
PY
        then found=$((found + 1)); fi
    done
    echo "  met every goal within 451 candidates (5 % of the grid) for $found of 10 search seeds"
}

echo "two goals: ${two[*]}"
grid "${two[@]}"
searches "${two[@]}"
echo "one goal: ${one[*]}"
grid "${one[@]}"
searches "${one[@]}"
searches "${one[@]}" --harmony
