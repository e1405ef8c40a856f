#!/usr/bin/env bash
# The tuner and the screening spread over three MPI processes (Open MPI's mpirun on this
# machine) write the bytes one process writes: a search of two goals (NSGA-II, a generation
# at a time), one of one goal (gaco), and a screening. Skips (77), saying why, where there is
# no marrowick-tune-mpi or mpirun cannot start. The job tune --emit-slurm prints does the
# same. A signal to one rank stops the whole job as it stops one process. Usage: mpi_tune.sh
# MARROWICK_SIM TUNE_MPI
set -uo pipefail
sim=$1 mpi=$2
skip() { echo "SKIP: $*"; exit 77; }
[ -x "$mpi" ] || skip "no $mpi: this build found no MPI (scripts/deps --tests installs Open MPI)"
command -v mpirun >/dev/null || skip "no mpirun (openmpi-bin)"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
# As root in a container: Open MPI refuses root unless told; --oversubscribe lets three ranks
# share fewer processors than that.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
mpirun -n 2 true >"$dir/start.log" 2>&1 || skip "mpirun cannot start here: $(head -3 "$dir/start.log")"

fails=0
# same NAME ARGS...: the command by marrowick-sim alone, and over three ranks of two threads.
same() {
  local name=$1
  shift
  "$sim" "$@" --json "one.$name.json" --quiet >"one.$name.out" 2>"one.$name.err" \
    || { echo "$name: one process failed: $(cat "one.$name.err")"; fails=$((fails + 1)); return; }
  mpirun -n 3 "$mpi" "$@" --jobs 2 --json "three.$name.json" --quiet >"three.$name.out" \
    2>"three.$name.err" \
    || { echo "$name: three ranks failed: $(cat "three.$name.err")"; fails=$((fails + 1)); return; }
  cmp -s "one.$name.json" "three.$name.json" \
    || { echo "$name: the document of three ranks differs from one process's"; fails=$((fails + 1)); }
  # The report, but for its line of timings.
  diff <(grep -v ' s, ' "one.$name.out") <(grep -v ' s, ' "three.$name.out") >/dev/null \
    || { echo "$name: the report of three ranks differs"; fails=$((fails + 1)); }
}
same nsga2 tune --vary enemy-power,exp-rate,lvup-speed --goal 'median(battles_to_level_10) <= 150' \
  --goal 'deaths_per_1000 <= 50' --runs 8 --steps 30000 --budget 256
same gaco tune --vary inn,escape --goal 'final_level >= 5' --runs 4 --steps 3000 --budget 64
same screening sensitivity --metric battles_to_level_10 --trajectories 4 --runs 4 --steps 20000
# The job tune --emit-slurm prints, run as a Slurm allocation of three tasks would run it.
gaco=(tune --vary inn,escape=10..60 --goal 'final_level >= 5' --runs 4 --steps 3000 --budget 64
      --enemy-power 20)
"$sim" "${gaco[@]}" --json job.json --emit-slurm >job.sbatch \
  || { echo "tune --emit-slurm failed"; fails=$((fails + 1)); }
SLURM_NTASKS=3 SLURM_CPUS_PER_TASK=2 bash job.sbatch >job.out 2>&1 \
  || { echo "the emitted job failed: $(tail -3 job.out)"; fails=$((fails + 1)); }
"$sim" "${gaco[@]}" --json alone.json --quiet >/dev/null
cmp -s alone.json job.json || { echo "the emitted job's document differs"; fails=$((fails + 1)); }
# A constant a rules file sets and the search searches is left to --vary in the job: a --rule
# beside it would fail every task ("both swept and set").
printf '[level_up]\nhp_divisor = 4\n' >q.toml
"$sim" tune --vary enemy-power,rule:level_up.hp_divisor=3..6 --rules q.toml \
  --rule inn.price_percent=50 --goal 'final_level >= 5' --emit-slurm >rules.sbatch
if grep -q -- '--rule level_up.hp_divisor' rules.sbatch || ! grep -q -- '--rule inn.price_percent=50' rules.sbatch; then
  echo "the emitted job's rules: $(grep -- --rule rules.sbatch)"; fails=$((fails + 1))
fi
# signalled NAME SIGNAL ARGS...: the command over three ranks, with rank 2 alone sent SIGNAL
# once its handler is in place (its SigCgt mask says so): the whole job stops as one process
# would, with 128 + SIGNAL, writes no document and stores nothing.
signalled() {
  local name=$1 signal=$2
  shift 2
  local number
  number=$(kill -l "$signal")
  mpirun -n 3 "$mpi" "$@" --jobs 1 --json "sig.$name.json" --db "sig.$name.db" --quiet \
    >"sig.$name.out" 2>"sig.$name.err" &
  local job=$! rank="" deadline=$((SECONDS + 60))
  while [ -z "$rank" ] && [ $SECONDS -lt $deadline ]; do
    for pid in $(pgrep -f "^$mpi $1 "); do
      grep -qz '^OMPI_COMM_WORLD_RANK=2$' "/proc/$pid/environ" 2>/dev/null || continue
      local caught
      caught=$(sed -n 's/^SigCgt:\t//p' "/proc/$pid/status" 2>/dev/null)
      [ -n "$caught" ] && (( (0x$caught >> (number - 1)) & 1 )) && rank=$pid
    done
    [ -n "$rank" ] || sleep 0.05
  done
  [ -n "$rank" ] || { echo "$name: rank 2 never handled $signal"; kill "$job"; fails=$((fails + 1)); return; }
  kill "-$signal" "$rank"
  wait "$job"
  local status=$?
  [ "$status" -eq $((128 + number)) ] \
    || { echo "$name: $signal to rank 2 gave status $status: $(head -3 "sig.$name.err")"; fails=$((fails + 1)); }
  grep -q "interrupted" "sig.$name.err" \
    || { echo "$name: $signal to rank 2 was not said: $(head -3 "sig.$name.err")"; fails=$((fails + 1)); }
  [ ! -e "sig.$name.json" ] || { echo "$name: a document was written"; fails=$((fails + 1)); }
  local stored
  stored=$("$sim" history list --db "sig.$name.db" | wc -l)
  [ "$stored" -eq 1 ] || { echo "$name: $((stored - 1)) entries stored"; fails=$((fails + 1)); }
}
signalled tune TERM tune --vary enemy-power,exp-rate,lvup-speed \
  --goal 'median(battles_to_level_10) <= 150' --runs 8 --steps 1000000 --budget 100000
signalled screening INT sensitivity --metric battles_to_level_10 --trajectories 400 --runs 8 \
  --steps 1000000

[ "$fails" -eq 0 ] && echo "mpi_tune: three ranks write what one process writes"
[ "$fails" -eq 0 ]
