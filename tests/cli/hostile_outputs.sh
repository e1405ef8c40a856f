#!/usr/bin/env bash
# marrowick-sim where its outputs go wrong: a full disk, a reader that is not there, a signal
# mid-run, little memory, threads the system will not give. Each case checks the exit status,
# that one line of its own says what happened, and that no earlier file is lost.
#
#   hostile_outputs.sh MARROWICK_SIM
set -uo pipefail
sim=$1
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
fails=0

fail() { echo "FAIL $1"; shift; printf '%s\n' "$@"; fails=$((fails + 1)); }
# AddressSanitizer reserves terabytes of address space: its builds skip the memory limits.
sanitized=false
# (ldd's whole output first: with pipefail, grep -q closing the pipe early would fail it)
case "$(ldd "$sim" 2>/dev/null)" in *libasan*) sanitized=true ;; esac
ok() { echo "ok   $1"; }

# expect NAME STATUS SAYS COMMAND...: runs COMMAND (standard error to $top/err) within 20 s.
expect() {
  local name=$1 status=$2 says=$3
  shift 3
  timeout 20 "$@" 2>"$top/err"
  local got=$?
  if [ "$got" -ne "$status" ]; then fail "$name: status $got, not $status" "$(cat "$top/err")"; return; fi
  if [ "$(grep -c '^marrowick-sim' "$top/err")" -ne 1 ] || ! grep -q "$says" "$top/err"; then
    fail "$name: not one line saying \"$says\"" "$(cat "$top/err")"; return
  fi
  ok "$name"
}

expect summary_to_full_disk 1 'writing to standard output failed' \
  sh -c "exec \"$sim\" --steps 1000 --quiet --json >/dev/full"
expect trace_to_full_disk 1 'writing "/dev/full" failed' "$sim" --steps 1000000000 --trace /dev/full --quiet
expect rows_of_many_runs_to_full_disk 1 'writing "/dev/full" failed' \
  "$sim" --runs 4 --jobs 4 --steps 1000000000 --csv /dev/full --quiet
mkfifo "$top/fifo"
expect fifo_without_reader 2 'a FIFO that nobody reads' "$sim" --steps 100 --csv "$top/fifo"
expect trace_to_full_disk_says_why 1 'No space left on device' "$sim" --steps 100000 --trace /dev/full --quiet
# $TMPDIR, where several runs' rows wait, is checked before any run starts.
touch "$top/a-file"
for tmp in "$top/missing" "$top/a-file"; do
  TMPDIR=$tmp expect "spill_folder_${tmp##*/}" 2 "in $tmp (\$TMPDIR)" \
    "$sim" --runs 8 --steps 1000 --csv "$top/never.csv" --quiet
done
[ -e "$top/never.csv" ] && fail spill_folder "a CSV was written"
# A thousand threads' rows under a limit of 1024 open files: as many spill ahead as fit.
if (ulimit -n 1024; "$sim" --runs 3000 --jobs 1000 --steps 200 --csv "$top/many.csv" --quiet \
      >/dev/null 2>"$top/err"); then
  ok open_files_limit
else
  fail open_files_limit "$(cat "$top/err")"
fi
# A file replaced keeps its permissions; a dangling link is written through to its target; a
# file of two names is said to be replaced under one.
echo old > "$top/private.csv" && chmod 600 "$top/private.csv"
"$sim" --steps 100 --csv "$top/private.csv" --quiet >/dev/null 2>&1
[ "$(stat -c %a "$top/private.csv")" = 600 ] && ok keeps_mode || fail keeps_mode "$(stat -c %a "$top/private.csv")"
ln -s target.csv "$top/link.csv"
"$sim" --steps 100 --csv "$top/link.csv" --quiet >/dev/null 2>&1
[ -L "$top/link.csv" ] && [ -s "$top/target.csv" ] && ok dangling_link ||
  fail dangling_link "$(ls -la "$top")"
echo old > "$top/one.csv" && ln "$top/one.csv" "$top/two.csv"
expect two_names 0 'has 2 names' "$sim" --steps 100 --csv "$top/one.csv" --quiet
# Plain words: a number too large is called so, a stored sweep's number is checked, a name
# with an escape sequence is printed escaped, and a summary after a failed output says how far
# the runs got.
expect axis_too_large 2 '"99999999999" is too large' "$sim" sweep --enemy-power 99999999999 --quiet
expect step_too_large 2 'larger than any range' "$sim" sweep --enemy-power 1..30:99999999999999999 --quiet
expect history_id_too_large 2 'must be a whole number from 1' \
  "$sim" history show 99999999999999999999 --db "$top/h.sqlite"
"$sim" sweep --enemy-power 1..2 --steps 100 --quiet --db "$top/h.sqlite" --name $'red\e[31m' \
  >/dev/null 2>&1
if "$sim" history list --db "$top/h.sqlite" | grep -q 'red\\x1b\[31m'; then
  ok name_escaped
else
  fail name_escaped "$("$sim" history list --db "$top/h.sqlite" | cat -v)"
fi
"$sim" --runs 4 --jobs 4 --steps 1000000000 --csv /dev/full --quiet >"$top/summary" 2>/dev/null
if grep -q 'over 4 runs stopped after' "$top/summary"; then
  ok summary_after_failure
else
  fail summary_after_failure "the summary claims the steps asked for"
fi
# merge takes a shard's point line only when it is of the sweep its header describes.
for i in 0 1; do
  "$sim" sweep --enemy-power 1..4 --runs 4 --steps 2000 --shard "$i/2" --json "$top/s$i.jsonl" \
    --quiet >/dev/null 2>&1
done
for edit in 's/"runs":4,"steps":2000,"final"/"runs":5,"steps":2000,"final"/|5 runs where the sweep has 4' \
            's/"runs":4,"steps":2000,"final"/"runs":4,"steps":3000,"final"/|3000 steps where the sweep has 2000' \
            's/"enemy_power":2,/"enemy_power":9,/|settings are not the grid'; do
  sed "${edit%%|*}" "$top/s1.jsonl" > "$top/s1-edited.jsonl"
  expect "merge_checks_points_${edit##*|}" 2 "${edit##*|}" \
    "$sim" merge "$top/s0.jsonl" "$top/s1-edited.jsonl" -o "$top/merged.jsonl"
done
# A reader that leaves early (| head) is no failure: status 0 and no line.
out=$( { "$sim" --steps 100000 --trace - | head -c 10 >/dev/null; echo "status ${PIPESTATUS[0]}"; } 2>&1)
if grep -q 'failed' <<<"$out" || ! grep -q 'status 0' <<<"$out"; then
  fail closed_pipe "$out"
else
  ok closed_pipe
fi
# Many runs' rows in 400 MB of address space: they are written as the runs finish.
if $sanitized; then
  echo "skip rows_of_many_runs_in_little_memory (a sanitizer build)"
elif ! (ulimit -v 400000; exec "$sim" --runs 64 --jobs 4 --steps 300000 --csv "$top/rows.csv" \
        --quiet >/dev/null 2>"$top/err"); then
  fail rows_of_many_runs_in_little_memory "$(cat "$top/err")"
elif [ "$(cut -d, -f1 "$top/rows.csv" | uniq | wc -l)" -ne 65 ]; then
  fail rows_of_many_runs_in_little_memory "the rows are not 64 runs in order"
else
  ok rows_of_many_runs_in_little_memory
fi
if $sanitized; then
  echo "skip threads_refused (a sanitizer build)"
else
  expect threads_refused 0 'threads asked for' \
    sh -c "ulimit -v 600000; exec \"$sim\" --runs 4096 --jobs 4096 --steps 10 --quiet >/dev/null"
fi

# Stopped by a signal mid-run: exit 128 + the signal, the earlier file kept, nothing left beside.
for signal in INT TERM HUP; do
  echo "earlier" > "$top/keep.csv"
  "$sim" --runs 8 --steps 1000000000 --csv "$top/keep.csv" --quiet 2>"$top/err" &
  pid=$!
  # Signalled once it catches SIGHUP, SIGINT and SIGTERM (bits 0x4003 of the caught set):
  # its runs start then.
  # A program that ended before (it could not start) is not waited for.
  for _ in $(seq 600); do
    caught=$(sed -n 's/^SigCgt:\s*//p' "/proc/$pid/status" 2>/dev/null)
    [ -n "$caught" ] && [ $((0x$caught & 0x4003)) -eq $((0x4003)) ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  want=$((128 + $(kill -l "$signal")))
  if [ "$status" -ne "$want" ] || [ "$(cat "$top/keep.csv")" != "earlier" ] ||
     [ -n "$(find "$top" -name '.keep.csv.part-*')" ]; then
    fail "signal_$signal: status $status (want $want)" "$(cat "$top/err")" "$(ls -a "$top")"
  else
    ok "signal_$signal"
  fi
done
# A program folder whose name holds a newline and shell words: the emitted job keeps it one
# word on one line, in its comments too, and runs that program and nothing else.
odd="$top/a
touch $top/broke-out #'\"x"
mkdir -p "$odd" && cp "$sim" "$odd/marrowick-sim"
"$odd/marrowick-sim" sweep --enemy-power 1..3 --emit-slurm >"$top/job.sh"
plain=$("$sim" sweep --enemy-power 1..3 --emit-slurm | wc -l)
ran=$(sed -n '/^exec /,$p' "$top/job.sh" | sed '1s/^exec /printf "%s\\0" /' |
      SLURM_ARRAY_TASK_ID=0 SLURM_ARRAY_TASK_COUNT=1 shard=x bash | head -z -n 1 | tr -d '\0')
if [ "$(wc -l <"$top/job.sh")" -ne "$plain" ] || ! bash -n "$top/job.sh" ||
   [ "$ran" != "$odd/marrowick-sim" ] || [ -e "$top/broke-out" ]; then
  fail "emitted_job_with_odd_folder: $(wc -l <"$top/job.sh") lines, not $plain; runs \"$ran\"" \
    "$(cat "$top/job.sh")"
else
  ok emitted_job_with_odd_folder
fi

# marrowick-tune replaced by a link to marrowick-sim: tune says so once, instead of handing
# itself over for ever.
mkdir "$top/loop"
cp "$sim" "$top/loop/marrowick-sim"
ln -s marrowick-sim "$top/loop/marrowick-tune"
expect tuner_that_is_the_program_itself 1 'is not the tuner but marrowick-sim again' \
  "$top/loop/marrowick-sim" tune --vary inn --goal 'final_level >= 3'
# A history listed where no file may grow past 16 kB (as on a full disk, where the log's
# shared memory cannot be made) is still read, and nothing is left beside it.
mkdir "$top/full"
"$sim" --runs 2 --steps 100 --db "$top/full/h.sqlite" --quiet >/dev/null
listed=$(ulimit -f 16; trap '' XFSZ; "$sim" history list --db "$top/full/h.sqlite" 2>&1)
if [ "$(grep -c 'the default settings' <<<"$listed")" -ne 1 ] ||
   [ "$(ls -A "$top/full")" != h.sqlite ]; then
  fail "history_listed_on_a_full_disk" "$listed" "$(ls -lA "$top/full")"
else
  ok history_listed_on_a_full_disk
fi
[ "$fails" -eq 0 ]
