#!/usr/bin/env bash
# Plays the game by keyboard alone under Orca (run by orca_session.sh, which names the file
# of what Orca spoke in $SPOKEN) until it has heard a level-up and a Game Over, then checks
# what a blind player heard. Usage: orca_session.sh orca_game.sh GAME
set -uo pipefail
game=$1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 MARROWICK_AUDIO_DRIVER=none
"$game" & pid=$!
trap 'kill $pid 2>/dev/null' EXIT
window=
for _ in $(seq 50); do
  window=$(xdotool search --name "タイトル不明" 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "orca_game: the game window never opened"; exit 1; }
sleep 1
xdotool windowfocus "$window"; sleep 1

# Presses KEY, then waits until Orca has said what follows, as a listener would before the
# next key; a box that opened is answered with Return, and the focus given back to the game
# (no window manager does it here).
quiet() {
  local size=-1 still=0
  for _ in $(seq 40); do
    sleep 0.1
    if [ "$(stat -c %s "$SPOKEN")" = "$size" ]; then
      still=$((still + 1)); [ $still -ge 3 ] && return
    else
      size=$(stat -c %s "$SPOKEN"); still=0
    fi
  done
}
press() {
  local before; before=$(wc -l <"$SPOKEN")
  xdotool key "$1"; quiet
  if tail -n +$((before + 1)) "$SPOKEN" | grep -q '^alert'; then
    xdotool key Return; sleep 0.3; xdotool windowfocus "$window"; quiet
  fi
}
# The player plays as the simulator's policy does, by what was heard: at the inn between
# battles when HP is below half and the money pays for it, fleeing in battle below 30 %.
# The hero's HP is the last heard of it: after a blow, in the status, or whole after the inn
# or a Game Over.
hero_hp() {
  local heard at=0 healed over hp=20 most=20
  heard=$(grep -nE '(オレのHP|^notification レベル [0-9]+, HP) [0-9]+/[0-9]+' "$SPOKEN" | tail -1)
  if [ -n "$heard" ]; then
    at=${heard%%:*}
    local pair; pair=$(grep -oE '[0-9]+/[0-9]+' <<<"${heard#*:}" | head -1)
    hp=${pair%/*} most=${pair#*/}
  fi
  healed=$(grep -n 'HPが回復した' "$SPOKEN" | tail -1 | cut -d: -f1)
  over=$(grep -n 'GAME OVER' "$SPOKEN" | tail -1 | cut -d: -f1)
  [ "${healed:-0}" -gt "$at" ] && hp=$most
  [ "${over:-0}" -gt "$at" ] && [ "${over:-0}" -ge "${healed:-0}" ] && hp=20 most=20
  echo "$hp $most"
}
# Whether a level-up was heard, any level's.
levelled() { grep -qE 'レベル [0-9]+: HP' "$SPOKEN"; }
# Whose move it is, by the last thing heard of the commands.
phase() {
  grep -E '^(攻撃|お前の番へ)\.$|^(呼び出し|宿|攻撃|お前の番へ) push button' "$SPOKEN" | tail -1
}
play_one() {
  local hp most; read -r hp most < <(hero_hp)
  case "$(phase)" in
    # A flight that got away moved the focus to 呼び出し before the Tab meant for 退避, which
    # then reached 宿: back to 呼び出し.
    "宿 push button."*) press shift+Tab; return ;;
    "呼び出し push button."*)
      if [ $((2 * hp)) -lt "$most" ] && ! levelled; then
        press s
        local money; money=$(grep '^notification レベル' "$SPOKEN" | tail -1 | sed -n 's/.*金 \(-\?[0-9]*\).*/\1/p')
        if [ "${money:-0}" -gt "$most" ]; then press Tab; press space; press shift+Tab; return; fi
      fi ;;
    "攻撃."|"攻撃 push button."*)
      # A battle in which neither can hurt the other never ends: after 30 blows of its own
      # the player flees it, as one would, whatever was heard before.
      local called blows
      called=$(grep -n '^呼び出し push button' "$SPOKEN" | tail -1 | cut -d: -f1)
      blows=$(tail -n +"${called:-1}" "$SPOKEN" | grep -c '^notification オレの攻撃')
      if [ "$blows" -gt 30 ] || { [ $((10 * hp)) -lt $((3 * most)) ] && ! levelled; }; then
        press Tab; press space; return      # 退避
      fi ;;
  esac
  press space
}

press Tab; press space        # 宿 with no money: 金が足りない！
press s                       # the status, drawn nowhere
press shift+Tab               # back to 呼び出し
deadline=$((SECONDS + ${ORCA_GAME_SECONDS:-900}))
while [ $SECONDS -lt $deadline ]; do
  levelled && grep -q 'GAME OVER' "$SPOKEN" && break
  play_one
done
sleep 1
kill $pid 2>/dev/null

problems=()
expect() { grep -qE "$1" "$SPOKEN" || problems+=("never heard: $2"); }
expect '^お前のHP [0-9]+/[0-9]+' "お前のHP with its numbers after a blow"
expect '^オレのHP [0-9]+/[0-9]+' "オレのHP with its numbers after a blow"
expect 'お前の番へ' "the attack button's name on the enemy's move"
expect 'レベル 1, HP 20/20, 経験値 0/99, 金 0' "the status key"
expect 'レベル [0-9]+: HP [0-9]+, 筋力 [0-9]+, 打たれ強さ [0-9]+, 瞬発力 [0-9]+' "the level-up's values"
expect '宿代 20, 金 0' "the inn's price and the money held"
expect 'レベル 1, 金 0 からやり直す' "what a Game Over does to the hero"
expect '^GAME OVER' "GAME OVER without its decoration"
grep -q '===' "$SPOKEN" && problems+=("the decoration of GAME OVER was read")
# Each alert is heard once, with its message once: the lines from "alert" to the alert's
# push button hold the message a single time, in every alert that holds it at all.
for message in '金が足りない' 'Game Over'; do
  times=$(awk -v m="$message" '/^alert/ {inside=1; n=0} inside && index($0, m) {n++}
                               inside && /push button/ {if (n) print n; inside=0}' "$SPOKEN" | sort -u)
  [ "$times" = 1 ] || problems+=("\"$message\" heard ${times:-0} times in one alert")
done
if [ ${#problems[@]} -gt 0 ]; then
  printf 'orca_game: %s\n' "${problems[@]}" >&2
  echo "--- what Orca spoke (last 80 lines):" >&2; tail -80 "$SPOKEN" >&2
  exit 1
fi
echo "orca_game: a blind player heard the HP, the turn, the status, the level-up and each alert once"
