#!/usr/bin/env bash
# Runs the simulator window under Orca (run by orca_session.sh, which names the file of what
# Orca spoke in $SPOKEN) with the focus resting on its message box, written to every step:
# what is heard is its start, then its status every five seconds with 宿泊回数 in it, and not
# the message box's lines one by one. Each wait is for what Orca says, with a deadline.
# Usage: orca_session.sh orca_simulator.sh GAME
set -uo pipefail
game=$1
per_key=${ORCA_KEY_SECONDS:-30}
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 MARROWICK_AUDIO_DRIVER=none
"$game" --simulator & pid=$!
trap 'kill $pid 2>/dev/null' EXIT
me=orca_simulator
. "$(dirname "$0")/hearing.sh"
window=$(window_named "^Marrowick$" "the window") || exit 1
from=$(($(wc -l <"$SPOKEN") + 1))
xdotool windowfocus "$window"
# The focus starts on 開始: once Orca has said it, the window has the keys.
hear_by_deadline "$from" "the focus on 開始" "開始"
from=$(($(wc -l <"$SPOKEN") + 1))
xdotool key space      # 開始, the focus on its button
hear_by_deadline "$from" "the run started" "開始"
xdotool key shift+Tab  # back round the chain to the message box
# Two statuses, five seconds apart: between them the message box writes a line a step.
deadline=$((SECONDS + 2 * per_key))
until [ "$(tail -n +"$from" "$SPOKEN" | grep -c "宿泊回数")" -ge 2 ]; do
  [ $SECONDS -lt $deadline ] || fail "never heard the status twice, with 宿泊回数" "$from"
  sleep 0.1
done
heard=$(tail -n +"$from" "$SPOKEN")
between=$(awk '/宿泊回数/ { n++; next } n == 1 { lines++ } END { print lines + 0 }' <<<"$heard")
# Each step writes a line: heard one by one they would be far more than the few said here.
[ "$between" -le 10 ] ||
  fail "$between utterances between two statuses: the message box is read step by step" "$from"
echo "orca_simulator: the status every five seconds, $between utterances between two"
