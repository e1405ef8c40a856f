#!/usr/bin/env bash
# From start to the first painted frame: the game window against a bare Qt window showing
# one Japanese label, taken in turn under one virtual X server, each telling the wall clock
# once its first frame is painted, then quitting. Prints each one's median wall time over RUNS
# starts and the median ratio of the pairs.
# Usage: bench/start_time.sh [RUNS] [build]
set -euo pipefail
runs=${1:-15}
build=$(realpath "${2:-build}")
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)} MARROWICK_AUDIO_DRIVER=none
export MARROWICK_QUIT_AFTER_FIRST_PAINT=1
[ -f /usr/share/sounds/sf2/FluidR3_GM.sf2 ] && export MARROWICK_SOUNDFONT=/usr/share/sounds/sf2/FluidR3_GM.sf2
xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$runs" "$build" <<'INNER'
runs=$1 build=$2
# The tenths of a millisecond from the start of COMMAND to the first frame it reports painting.
ms() { local t0 t1; t0=$(date +%s%N); t1=$("$@" 2>/dev/null | awk '/first-paint-ns/ { print $2 }'); echo $(((t1 - t0) / 100000)); }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
game=() bare=()
"$build/src/game/marrowick" >/dev/null 2>&1; "$build/bench/bare_window" >/dev/null 2>&1  # warm
for _ in $(seq "$runs"); do
  game+=("$(ms "$build/src/game/marrowick")")
  bare+=("$(ms "$build/bench/bare_window")")
done
g=$(printf '%s\n' "${game[@]}" | median)
b=$(printf '%s\n' "${bare[@]}" | median)
# Each start of the game is compared with the bare start right after it, so that a machine
# whose speed drifts during the run moves both sides of a ratio alike.
r=$(for i in "${!game[@]}"; do awk -v g="${game[$i]}" -v b="${bare[$i]}" 'BEGIN { printf "%.4f\n", g / b }'; done | median)
awk -v g="$g" -v b="$b" -v n="$runs" 'BEGIN {
  printf "game window: %.1f ms to its first frame (median of %d)\nbare window: %.1f ms\n", g / 10, n, b / 10 }'
echo "ratio: ${r} (median of the $runs pairs)"
INNER
