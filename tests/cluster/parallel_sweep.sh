#!/usr/bin/env bash
# The README's GNU parallel recipe as written, over ssh to this machine (an sshd of its own
# on a free port): each shard plays in a scratch folder of its own on the remote, the results
# come back and the scratch goes, and the merge equals one machine's sweep byte for byte. A
# shard recorded as failed is run again alone by --resume-failed. Skips (77), saying why, where sshd
# cannot start. Usage: parallel_sweep.sh MARROWICK_SIM
set -uo pipefail
sim=$1
skip() { echo "SKIP: $*"; exit 77; }
for tool in parallel rsync ssh ssh-keygen /usr/sbin/sshd; do
  command -v "$tool" >/dev/null || skip "no $tool (scripts/deps --tests installs it)"
done
dir=$(mktemp -d)
sshd_pid=
trap '[ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null; rm -rf "$dir"' EXIT
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("", 0)); print(s.getsockname()[1])')
ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key" && ssh-keygen -q -t ed25519 -N '' -f "$dir/id"
cp "$dir/id.pub" "$dir/authorized_keys"
cat >"$dir/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $dir/host_key
AuthorizedKeysFile $dir/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
StrictModes no
PidFile $dir/sshd.pid
UsePAM no
CONF
mkdir -p /run/sshd 2>/dev/null
/usr/sbin/sshd -D -e -f "$dir/sshd_config" 2>"$dir/sshd.log" & sshd_pid=$!
cat >"$dir/ssh_config" <<CONF
Host localhost
  Port $port
  IdentityFile $dir/id
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  LogLevel ERROR
  BatchMode yes
CONF
for _ in $(seq 50); do ssh -F "$dir/ssh_config" localhost true 2>/dev/null && break; sleep 0.1; done
ssh -F "$dir/ssh_config" localhost true 2>/dev/null || skip "sshd does not start: $(tail -1 "$dir/sshd.log")"

fail() { echo "parallel_sweep: $*" >&2; exit 1; }
mkdir "$dir/here" && cd "$dir/here" || exit 1
# $MARROWICK_CLUSTER_SWEEP and $MARROWICK_CLUSTER_CPUS give another sweep and the CPUs of each
# shard, for timing (bench/cluster_time.sh); the elapsed times go to standard error.
read -ra sweep <<<"${MARROWICK_CLUSTER_SWEEP:---enemy-power 1..30 --exp-rate 1..301:50 --runs 8 --steps 20000}"
cpus=${MARROWICK_CLUSTER_CPUS:-2}
now() { date +%s.%N; }
took() { awk -v what="$1" -v from="$2" -v to="$(now)" 'BEGIN { printf "%s: %.1f s\n", what, to - from }' >&2; }
start=$(now)
"$sim" sweep "${sweep[@]}" --quiet --json one.jsonl >/dev/null || fail "the one-machine sweep failed"
took "one machine, all its cores" "$start"
# The recipe: the program by its full path, a scratch folder per job (--workdir ...), so that
# --cleanup removes that folder alone, and a job log for --resume-failed. Each shard is played
# in a folder of the sweep's own outside the scratch ($parts, ~/marrowick-parts/NAME in the
# README), where its .part outlives a lost job and the job run again resumes it.
parts=$dir/parts
recipe() {
  parallel --will-cite --ssh "ssh -F $dir/ssh_config" -S 1/localhost --workdir ... \
    --return shard-{}.jsonl --cleanup --joblog shards.log "$@" \
    "mkdir -p $parts && $sim sweep ${sweep[*]} --jobs $cpus --quiet --shard {}/4" \
    "--json $parts/shard-{}.jsonl --resume $parts/shard-{}.jsonl.part" \
    "&& mv $parts/shard-{}.jsonl ." ::: 0 1 2 3
}
scratch() { find "$HOME/.parallel/tmp" -mindepth 1 -maxdepth 1 ! -name sshlogin 2>/dev/null; }
before=$(scratch)
start=$(now)
recipe >tables.txt 2>&1 || fail "the recipe failed: $(cat shards.log tables.txt)"
"$sim" merge shard-*.jsonl -o merged.jsonl || fail "merge failed"
took "GNU parallel over ssh, 4 shards one at a time x $cpus threads, and the merge" "$start"
cmp -s merged.jsonl one.jsonl || fail "the merged shards differ from one machine's sweep"
[ "$(scratch)" = "$before" ] || fail "a scratch folder is left on the remote: $(scratch)"

# A shard the job log records as failed, its host lost mid-run with two points done, is run
# again alone, and goes on from them.
head -n 3 shard-1.jsonl >"$parts/shard-1.jsonl.part"
rm shard-1.jsonl
awk -F'\t' 'NR > 1 && $NF ~ /shard 1\/4/ { $7 = 1 } 1' OFS='\t' shards.log >log && mv log shards.log
recipe --resume-failed >again.txt 2>&1 || fail "--resume-failed failed: $(cat again.txt)"
[ "$(grep -c 'sweep' shards.log)" -eq 5 ] || fail "--resume-failed ran more than the failed shard"
grep -q "shard 1/4: .*, 2 of them kept from" again.txt || fail "the shard did not resume: $(cat again.txt)"
[ ! -e "$parts/shard-1.jsonl.part" ] || fail "the part file outlived its shard"
"$sim" merge shard-*.jsonl -o again.jsonl && cmp -s again.jsonl one.jsonl ||
  fail "the shard run again differs"
echo "parallel_sweep: the recipe's shards merge into one machine's sweep, and a failed one comes back"
