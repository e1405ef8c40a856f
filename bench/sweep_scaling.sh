#!/usr/bin/env bash
# How a sweep's throughput grows with cores: runs alone, one after another (the 30 points of
# enemy strength once each, recorded as every run of a sweep is), then a sweep of 30 points x
# 8 runs a thread on 1, 2, 4, ... threads up to the machine's cores. Prints the turn steps per second of
# each and, for the sweep, its throughput against one run alone divided by the threads
# (1.00 is perfect scaling).
# Usage: bench/sweep_scaling.sh [build/src/cli/marrowick-sim] [STEPS_PER_RUN]
set -euo pipefail
sim=${1:-build/src/cli/marrowick-sim}
steps=${2:-400000}
cores=$(nproc)

seconds() {  # seconds COMMAND...: the wall time of one run, from /usr/bin/time
    /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1
}

alone=$(seconds "$sim" sweep --enemy-power 1..30 --runs 4 --steps "$steps" --jobs 1 --quiet)
alone_rate=$(echo "30 * 4 * $steps / $alone" | bc -l)
printf 'one run alone: %.0f steps/s\n' "$alone_rate"
printf '%8s %14s %10s\n' threads steps/s per-thread
row() {  # row JOBS: a sweep whose work grows with its threads, about 2 s each
    local jobs=$1 runs=$((8 * $1)) t rate
    t=$(seconds "$sim" sweep --enemy-power 1..30 --runs "$runs" --steps "$steps" \
        --jobs "$jobs" --quiet)
    rate=$(echo "30 * $runs * $steps / $t" | bc -l)
    printf '%8d %14.0f %10.2f\n' "$jobs" "$rate" "$(echo "$rate / $alone_rate / $jobs" | bc -l)"
}
jobs=1
while [ "$jobs" -le "$cores" ]; do
    row "$jobs"
    jobs=$((jobs * 2))
done
[ $((jobs / 2)) -eq "$cores" ] || row "$cores"
