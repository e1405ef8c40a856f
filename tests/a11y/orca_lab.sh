#!/usr/bin/env bash
# Drives the balance lab by keyboard alone under Orca (run by orca_session.sh, which names the
# file of what Orca spoke in $SPOKEN): a run of the form's settings, a search refused and one
# played, What matters, and the runs behind a chart. After each key it waits until Orca has
# said, in order, what a listener must hear: the start, the end, the refusal. It fails at the
# first never heard, with what was heard instead.
# Usage: orca_session.sh orca_lab.sh GAME
set -uo pipefail
game=$1
per_key=${ORCA_KEY_SECONDS:-60}
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 MARROWICK_AUDIO_DRIVER=none LANG=C.UTF-8 LC_ALL=C.UTF-8
# A small run and a small search, as a designer would have left the form (the lab keeps it).
mkdir -p "$XDG_CONFIG_HOME/Marrowick"
cat >"$XDG_CONFIG_HOME/Marrowick/Marrowick.conf" <<'CONF'
[form]
runs=4
steps=3000
mode=0
[tune]
goals=battles_to_level_5 in 20..400
runs=4
steps=3000
budget=40
CONF
pid=
trap 'kill $pid 2>/dev/null' EXIT
me=orca_lab
. "$(dirname "$0")/hearing.sh"

# Presses KEY, then waits until each of the other arguments is heard after it, in order.
press_and_hear() {
  local key=$1; shift
  local from=$(($(wc -l <"$SPOKEN") + 1)) deadline=$((SECONDS + per_key))
  xdotool key "$key"
  until heard_in_order "$from" "$@"; do
    [ $SECONDS -lt $deadline ] || fail "after $key: never heard \"$unheard\"" "$from"
    sleep 0.1
  done
  sleep 1  # what follows the last piece is not taken for the next key's
}

# Starts the lab and waits for its window.
open_lab() {
  "$game" --lab & pid=$!
  window=$(window_named "Balance lab" "the lab") || exit 1
  xdotool windowfocus "$window"
  sleep 2
}

open_lab

press_and_hear ctrl+1 "Trajectory"
press_and_hear ctrl+r "Running 1 points" "Done: showing"
# The Tune tab, said though the focus is elsewhere, and its search: start, end.
press_and_hear ctrl+4 "Tune"
press_and_hear ctrl+r "Searching for 40 candidates" "candidates played"
press_and_hear ctrl+1 "Trajectory"
press_and_hear ctrl+u "Playing the 4 runs again" "worst first"
xdotool windowfocus "$window"; sleep 1
# What matters, in a window of its own: no window manager gives it the focus, so it is given.
xdotool key ctrl+m
matters=$(window_named "^What matters$" "What matters") || exit 1
xdotool windowfocus "$matters"; sleep 1
press_and_hear alt+s "Screening the settings" "Screened:"
# A refusal: a search with no goal to search for, in a lab opened again without goals.
kill $pid; wait $pid 2>/dev/null
until ! xdotool search --onlyvisible --name "Balance lab" >/dev/null 2>&1; do sleep 0.1; done
sed -i 's/^goals=.*/goals=/' "$XDG_CONFIG_HOME/Marrowick/Marrowick.conf"
open_lab
press_and_hear ctrl+4 "Tune"
press_and_hear ctrl+r "Add a goal to search for"
echo "orca_lab: a blind designer heard the start and the end of a run, a search, a screening" \
     "and the runs behind a chart, and a search refused, in ${SECONDS} s"
