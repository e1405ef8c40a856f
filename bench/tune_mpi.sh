#!/usr/bin/env bash
# Times the README's seven-setting search with marrowick-tune alone and under mpirun with 1,
# 2, 4 and 8 ranks of this machine, each rank on its share of the hardware threads, and
# checks that every run writes the same document. On one machine the ranks share its cores:
# what is measured is the cost of spreading the points, not a gain. Each rank runs threads
# of its own: --bind-to none, where Open MPI would bind a rank to one core. Needs Open MPI.
# Usage: bench/tune_mpi.sh [BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build}" && pwd)/src/cli
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
search=(--vary speed,enemy-power,exp-rate,money-rate,lvup-speed,inn,escape
        --goal 'battles_to_level_10 in 180..220' --goal 'deaths_before_level_10 <= 2'
        --goal 'battles_to_level_20 >= 600' --runs 32 --steps 100000 --budget 2000 --quiet)
threads=$(nproc)
seconds() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1; }
printf '%-28s %8s  %s\n' "how" "seconds" "document"
t=$(seconds "$bin/marrowick-tune" "${search[@]}" --jobs "$threads" --json "$dir/alone.json")
printf '%-28s %8s  %s\n' "marrowick-tune alone" "$t" "the reference"
for ranks in 1 2 4 8; do
  jobs=$(( threads / ranks > 0 ? threads / ranks : 1 ))
  t=$(seconds mpirun -n "$ranks" --bind-to none "$bin/marrowick-tune-mpi" "${search[@]}" --jobs "$jobs" \
        --json "$dir/$ranks.json")
  same=$(cmp -s "$dir/alone.json" "$dir/$ranks.json" && echo "the same bytes" || echo "DIFFERS")
  printf '%-28s %8s  %s\n' "mpirun -n $ranks, --jobs $jobs" "$t" "$same"
done
