#!/usr/bin/env bash
# The shipped Slurm job as a cluster user runs it, on a one-node Slurm started here on
# localhost (munged, slurmctld and slurmd, as root): sbatch --test-only accepts it, an array
# of four shards plays the sweep, merge joins them into the bytes one machine writes, and a
# shard lost and run again by the --array merge names comes back the same; the search's job
# writes what one machine writes, and says its last words when cancelled. Skips (77),
# saying why, where Slurm cannot start. Usage: slurm_sweep.sh MARROWICK_SIM
set -uo pipefail
sim=$1
skip() { echo "SKIP: $*"; exit 77; }
for tool in munged slurmctld slurmd sbatch sinfo; do
  command -v "$tool" >/dev/null || skip "no $tool (scripts/deps --tests installs Slurm)"
done
[ "$(id -u)" -eq 0 ] || skip "slurmd runs jobs as their users only when started as root"

dir=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
mkdir -p "$dir"/{state,spool,run,work}
host=$(hostname -s)
port() { python3 -c 'import socket; s=socket.socket(); s.bind(("", 0)); print(s.getsockname()[1])'; }

# munge, with a key and a socket of its own.
dd if=/dev/urandom of="$dir/munge.key" bs=1024 count=1 status=none && chmod 400 "$dir/munge.key"
munged --force --key-file="$dir/munge.key" --socket="$dir/run/munge.socket" \
  --pid-file="$dir/run/munged.pid" --log-file="$dir/munged.log" --seed-file="$dir/munge.seed" \
  || skip "munged does not start: $(tail -1 "$dir/munged.log" 2>/dev/null)"
pids+=("$(cat "$dir/run/munged.pid")")

export SLURM_CONF=$dir/slurm.conf
cat >"$SLURM_CONF" <<CONF
ClusterName=marrowick-test
SlurmctldHost=$host
SlurmctldPort=$(port)
SlurmdPort=$(port)
SlurmUser=root
AuthType=auth/munge
AuthInfo=socket=$dir/run/munge.socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MpiDefault=none
NodeName=$host CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D -i >/dev/null 2>&1 & pids+=($!)
slurmd -D >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do
  sinfo -h -o %t 2>/dev/null | grep -q idle && break
  sleep 0.2
done
sinfo -h -o %t 2>/dev/null | grep -q idle ||
  skip "the one-node Slurm does not start: $(tail -2 "$dir/slurmctld.log" "$dir/slurmd.log" 2>/dev/null | tr '\n' ' ')"

# sbatch --wait retries for ever once the controller is gone: bounded, it cannot outlive the test.
wait_for() { timeout 240 "$@"; }
fail() { echo "slurm_sweep: $*" >&2; tail -5 "$dir"/work/*.log >&2 2>/dev/null; exit 1; }
cd "$dir/work" || exit 1
# $MARROWICK_CLUSTER_SWEEP and $MARROWICK_CLUSTER_CPUS give another sweep and the CPUs of each
# shard, for timing (bench/cluster_time.sh); the elapsed times go to standard error.
# The default is past the 10 000 points a sweep plays without --yes, with a goal: the job
# must carry both.
read -ra sweep <<<"${MARROWICK_CLUSTER_SWEEP:---enemy-power 1..30 --money-rate 1..35 --escape 20..29 --runs 1 --steps 200 --sample-every 200 --yes}"
sweep+=(--goal 'final_level >= 3')
cpus=${MARROWICK_CLUSTER_CPUS:-2}
now() { date +%s.%N; }
took() { awk -v what="$1" -v from="$2" -v to="$(now)" 'BEGIN { printf "%s: %.1f s\n", what, to - from }' >&2; }
"$sim" sweep "${sweep[@]}" --emit-slurm >sweep.sbatch || fail "--emit-slurm failed"
# The job writes into the sweep's own folder, named in it; another sweep's is another.
folder=$(sed -n 's|^out=.*/\(marrowick-sweep-[0-9a-f]*\)}$|\1|p' sweep.sbatch)
[ -n "$folder" ] || fail "the job names no folder of its own: $(grep '^out=' sweep.sbatch)"
"$sim" sweep "${sweep[@]}" --seed 1 --emit-slurm | grep -q "/$folder}" &&
  fail "two sweeps share the folder $folder"
start=$(now)
"$sim" sweep "${sweep[@]}" --quiet --json one.jsonl >/dev/null || fail "the one-machine sweep failed"
took "one machine, all its cores" "$start"
sbatch --test-only --array=0-3 --cpus-per-task=$cpus sweep.sbatch >/dev/null 2>&1 ||
  fail "sbatch --test-only refuses the job: $(sbatch --test-only --array=0-3 sweep.sbatch 2>&1)"
start=$(now)
wait_for sbatch --wait --array=0-3 --cpus-per-task=$cpus sweep.sbatch >/dev/null || fail "the array job failed"
"$sim" merge "$folder"/shard-*.jsonl -o merged.jsonl --goal 'final_level >= 3' || fail "merge failed"
took "Slurm array of 4 shards x $cpus CPUs, and the merge" "$start"
cmp -s merged.jsonl one.jsonl || fail "the merged shards differ from one machine's sweep"
# Each shard's log is its one line, not the table of its points.
for log in "$folder"-*.log; do
  { [ "$(wc -l <"$log")" -eq 1 ] && grep -q "^shard [0-3]/4: " "$log"; } ||
    fail "$log is not one line: $(head -c 300 "$log")"
done

# A shard lost: merge names it and the array to run again, which brings it back the same.
rm "$folder"/shard-2.jsonl
said=$("$sim" merge "$folder"/shard-*.jsonl -o again.jsonl 2>&1)
hint="shard 2/4 is missing; run them again with sbatch --array=2 --export=ALL,MARROWICK_SHARDS=4"
[[ $said == *"$hint"* ]] || fail "merge said: $said"
wait_for sbatch --wait --array=2 --export=ALL,MARROWICK_SHARDS=4 --cpus-per-task=$cpus sweep.sbatch \
  >/dev/null || fail "the shard run again failed"
"$sim" merge "$folder"/shard-*.jsonl -o again.jsonl --goal 'final_level >= 3' ||
  fail "the second merge failed"
cmp -s again.jsonl one.jsonl || fail "the shard run again differs"

# The search's job, where this build has marrowick-tune-mpi: over three tasks it writes what
# one machine writes, and cancelled (scancel) its log ends with what one process says when
# interrupted, and status 143, where the ranks' last words were lost with mpirun.
mpi=$(dirname "$sim")/marrowick-tune-mpi
if [ -x "$mpi" ] && srun --mpi=list 2>&1 | grep -qw pmix; then
  search=(tune --vary inn,escape=10..60 --goal 'final_level >= 5' --runs 4 --steps 3000 --budget 64)
  "$sim" "${search[@]}" --json tune.json --emit-slurm >tune.sbatch || fail "tune --emit-slurm failed"
  "$sim" "${search[@]}" --json alone.json --quiet >/dev/null || fail "the one-machine search failed"
  wait_for sbatch --wait --ntasks=3 --cpus-per-task=2 tune.sbatch >/dev/null || fail "the tune job failed"
  cmp -s tune.json alone.json || fail "the tune job's document differs from one machine's"
  "$sim" tune --vary enemy-power,exp-rate,lvup-speed --goal 'median(battles_to_level_10) <= 150' \
    --runs 8 --steps 1000000 --budget 100000 --json long.json --emit-slurm >long.sbatch
  job=$(sbatch --parsable --ntasks=3 --cpus-per-task=1 long.sbatch) || fail "the long tune job was refused"
  # Cancelled once rank 0 handles SIGTERM (its SigCgt mask says so), so that it can answer.
  ready=""
  for _ in $(seq 600); do
    for pid in $(pgrep -f "^$mpi "); do
      grep -qz '^SLURM_PROCID=0$' "/proc/$pid/environ" 2>/dev/null || continue
      caught=$(sed -n 's/^SigCgt:\t//p' "/proc/$pid/status" 2>/dev/null)
      [ -n "$caught" ] && (( (0x$caught >> 14) & 1 )) && ready=$pid
    done
    [ -n "$ready" ] && break
    sleep 0.1
  done
  [ -n "$ready" ] || fail "rank 0 of the tune job never handled SIGTERM"
  scancel "$job"
  for _ in $(seq 600); do
    squeue -h -j "$job" 2>/dev/null | grep -q . || break
    sleep 0.1
  done
  log=marrowick-tune-$job.log
  grep -q "marrowick-sim tune: interrupted" "$log" || fail "the cancelled job's log: $(cat "$log")"
  grep -q "task 0: Exited with exit code 143" "$log" || fail "the cancelled job's status: $(cat "$log")"
  [ ! -e long.json ] || fail "the cancelled job wrote a document"
fi
echo "slurm_sweep: the array's shards merge into one machine's sweep, and a lost one comes back"
