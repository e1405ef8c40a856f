#!/usr/bin/env bash
# Times a real sweep (930 points x 64 runs x 100 000 steps) on this machine alone, as a
# Slurm array of 4 shards on a one-node Slurm started here, and by GNU parallel over ssh to
# this machine, each merged into the same bytes. Needs what the cluster tests need (root,
# Slurm, sshd, GNU parallel). Usage: bench/cluster_time.sh [BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sim=$(cd "${1:-$here/build}" && pwd)/src/cli/marrowick-sim
export MARROWICK_CLUSTER_SWEEP="--enemy-power 1..30 --exp-rate 1..301:10 --runs 64 --steps 100000"
MARROWICK_CLUSTER_CPUS=$(($(nproc) / 4)) "$here/tests/cluster/slurm_sweep.sh" "$sim"
MARROWICK_CLUSTER_CPUS=$(nproc) "$here/tests/cluster/parallel_sweep.sh" "$sim"
