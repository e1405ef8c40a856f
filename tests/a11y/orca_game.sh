#!/usr/bin/env bash
# Plays the known game of known_game.txt by keyboard alone under Orca (run by
# orca_session.sh, which names the file of what Orca spoke in $SPOKEN): after each key it waits
# until Orca has said, in order, everything the file says is heard after it. It fails at the
# first utterance never heard, with what was heard instead.
# Usage: orca_session.sh orca_game.sh GAME
set -uo pipefail
game=$1
known=$(dirname "$0")/known_game.txt
seed=$(sed -n 's/^seed //p' "$known")
hero=$(sed -n 's/^hero //p' "$known")
# Each wait is for something said; a deadline far beyond a listener's pace only ends a game
# that went wrong. The whole game takes well under a minute.
per_key=${ORCA_KEY_SECONDS:-30}
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 MARROWICK_AUDIO_DRIVER=none MARROWICK_TEST_HERO=$hero
"$game" --seed "$seed" & pid=$!
trap 'kill $pid 2>/dev/null' EXIT
me=orca_game
. "$(dirname "$0")/hearing.sh"

# Waits until everything in the other arguments was heard from line FROM on, then until Orca
# has been silent for half a second, so that the end of one key's speech is not taken for the
# next key's; fails, saying what, at the deadline. With $nudge set, that command runs again
# every few seconds while nothing is heard.
wait_to_hear() {
  local from=$1 what=$2; shift 2
  local deadline=$((SECONDS + per_key)) nudged=$SECONDS
  until heard_in_order "$from" "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$what: never heard \"$unheard\"" "$from"
    if [ -n "${nudge:-}" ] && [ $((SECONDS - nudged)) -ge 3 ]; then $nudge; nudged=$SECONDS; fi
    sleep 0.1
  done
  local size=-1 still=0
  while [ $still -lt 5 ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.1
    if [ "$(stat -c %s "$SPOKEN")" = "$size" ]; then still=$((still + 1)); else
      size=$(stat -c %s "$SPOKEN"); still=0; fi
  done
}

root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
refocus() { xdotool windowfocus "$root"; xdotool windowfocus "$window"; }

window=$(window_named "タイトル不明" "the game window") || exit 1
xdotool windowfocus "$window"
wait_to_hear 1 "the start" "呼び出し push button"

number=0
while IFS= read -r line; do
  number=$((number + 1))
  case "$line" in ''|'#'*|'seed '*|'hero '*) continue ;; esac
  key=${line%% : *}
  IFS='|' read -ra pieces <<<"${line#* : }"
  pieces=("${pieces[@]# }"); pieces=("${pieces[@]% }")
  from=$(($(wc -l <"$SPOKEN") + 1))
  xdotool key "$key"
  # No window manager gives the focus back to the game when a message box closes: it is
  # given once the box has gone, and given again, by way of the root window, while nothing
  # is heard (the X server tells no one of a focus that does not change).
  nudge=
  if [ "$key" = Return ]; then
    for _ in $(seq 100); do
      xdotool search --onlyvisible --name '^Marrowick$' >/dev/null 2>&1 || break
      sleep 0.1
    done
    nudge=refocus; refocus
  fi
  wait_to_hear "$from" "after \"$key\" (line $number of known_game.txt)" "${pieces[@]}"
done <"$known"
kill $pid 2>/dev/null

grep -q '===' "$SPOKEN" && fail "the decoration of GAME OVER was read" 1
# Each alert is heard once, with its message once: the lines from "alert" to the alert's
# push button hold the message a single time, in every alert that holds it at all.
for message in '金が足りない' 'Game Over'; do
  times=$(awk -v m="$message" '/^alert/ {inside=1; n=0} inside && index($0, m) {n++}
                               inside && /push button/ {if (n) print n; inside=0}' "$SPOKEN" | sort -u)
  [ "$times" = 1 ] || fail "\"$message\" heard ${times:-0} times in one alert" 1
done
echo "orca_game: a blind player heard every line of the known game, in order, in ${SECONDS} s"
