#!/usr/bin/env bash
# Runs the simulator window under Orca (run by orca_session.sh, which names the file of what
# Orca spoke in $SPOKEN) with the focus resting on its message box, written to every step:
# what is heard is its start, then its status every five seconds with 宿泊回数 in it, and not
# the message box's lines one by one.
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
xdotool windowfocus "$window"; sleep 2
from=$(($(wc -l <"$SPOKEN") + 1))
xdotool key space      # 開始, the focus on its button
sleep 1
xdotool key shift+Tab  # back round the chain to the message box
started=$SECONDS
until [ $((SECONDS - started)) -ge 16 ]; do sleep 0.5; done
heard=$(tail -n +"$from" "$SPOKEN")
grep -q "開始" <<<"$heard" || fail "never heard 開始" "$from"
statuses=$(grep -c "宿泊回数" <<<"$heard")
[ "$statuses" -ge 2 ] || fail "heard the status $statuses times in 16 s, with 宿泊回数" "$from"
# Each step writes a line: heard one by one they would be far more than the few said here.
lines=$(wc -l <<<"$heard")
[ "$lines" -le 20 ] || fail "$lines utterances in 16 s: the message box is read step by step" "$from"
echo "orca_simulator: the status every five seconds ($statuses times), $lines utterances in all"
