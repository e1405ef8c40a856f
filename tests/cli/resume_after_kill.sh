#!/usr/bin/env bash
# A sweep killed by SIGKILL after a random number of points, resumed each time with
# --resume, ends with the same bytes as an uninterrupted run, in every output; the kills
# leave nothing behind but the partial result, at most a hidden name of a finished file
# that a kill caught between its naming and its rename, which the next run takes away, and
# outputs named whole before the --json result, which is named last.
# Usage: resume_after_kill.sh MARROWICK_SIM
set -uo pipefail
sim=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
sweep=(sweep --enemy-power 1..30 --exp-rate 1..301:50 --runs 8 --steps 20000 --sample-every 2000
       --quiet --jobs 4)
outputs() { echo --json "$1.jsonl" --summary "$1.csv" --milestones "$1.m.csv" --series "$1.s.csv"; }
"$sim" "${sweep[@]}" $(outputs whole) >/dev/null || { echo "the uninterrupted run failed"; exit 1; }
point=$(($(stat -c %s whole.jsonl) / 211))  # the bytes of a point's line: 210 points, a header

# Three attempts, each killed at other places; one under the sanitizers, where every restart
# is several times slower and what is checked is that no kill leaves memory misused.
attempts=3
case "$(ldd "$sim" 2>/dev/null)" in *libasan*) attempts=1 ;; esac
fails=0
for attempt in $(seq "$attempts"); do
  rm -f cut.*
  kills=0
  for _ in $(seq 15); do
    # Killed once the partial result has grown by 1 to 12 points' worth: wherever it then is,
    # writing one of its files or between them. Counted by what was kept, the kills fall at
    # the same places on a busy machine as on an idle one.
    size() { stat -c %s cut.jsonl.part 2>/dev/null || echo 0; }
    want=$(($(size) + (RANDOM % 12 + 1) * point))
    "$sim" "${sweep[@]}" $(outputs cut) --resume cut.jsonl.part >/dev/null 2>err &
    pid=$!
    for _ in $(seq 3000); do
      kill -0 "$pid" 2>/dev/null || break
      [ "$(size)" -ge "$want" ] && break
      sleep 0.02
    done
    kill -KILL "$pid" 2>/dev/null && kills=$((kills + 1))
    wait "$pid" 2>/dev/null
    [ -e cut.jsonl ] && break
    left=$(ls -A | grep -v '^whole\.\|^err$' | grep -vx 'cut.jsonl.part' |
           grep -vx '\.cut\..*\.part-[0-9]*-[0-9]*' | grep -vx 'cut\.\(csv\|m\.csv\|s\.csv\)')
    if [ -n "$left" ]; then echo "attempt $attempt: a kill left $left"; fails=$((fails + 1)); fi
    # A kill while the outputs get their names, the --json result last, leaves some of the
    # others beside the partial result: each whole.
    for kind in csv m.csv s.csv; do
      [ ! -e "cut.$kind" ] || cmp -s "whole.$kind" "cut.$kind" ||
        { echo "attempt $attempt: a kill left cut.$kind not whole"; fails=$((fails + 1)); }
    done
  done
  [ -e cut.jsonl ] || "$sim" "${sweep[@]}" $(outputs cut) --resume cut.jsonl.part >/dev/null
  for kind in jsonl csv m.csv s.csv; do
    cmp -s "whole.$kind" "cut.$kind" ||
      { echo "attempt $attempt ($kills kills): cut.$kind differs"; fails=$((fails + 1)); }
  done
  [ -e cut.jsonl.part ] && { echo "attempt $attempt: the partial result is left"; fails=$((fails + 1)); }
  left=$(ls -A | grep -v '^whole\.\|^err$\|^cut\.\(jsonl\|csv\|m\.csv\|s\.csv\)$')
  [ -z "$left" ] || { echo "attempt $attempt: the runs left $left"; fails=$((fails + 1)); }
done
[ "$fails" -eq 0 ] && echo "resume_after_kill: every resumed sweep equals the uninterrupted one"
[ "$fails" -eq 0 ]
