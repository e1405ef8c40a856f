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
for signal in INT TERM; do
  echo "earlier" > "$top/keep.csv"
  "$sim" --runs 8 --steps 1000000000 --csv "$top/keep.csv" --quiet 2>"$top/err" &
  pid=$!
  sleep 0.5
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
[ "$fails" -eq 0 ]
