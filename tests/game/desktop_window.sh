#!/usr/bin/env bash
# The desktop entry and the game's window agree, so that docks group the window with its
# launcher: the entry's StartupWMClass is the window's WM_CLASS, and a start announced by the
# launcher (DESKTOP_STARTUP_ID, with StartupNotify) is tied to the window that shows. On a
# large screen, and on one too small for the window, where the game starts again at a smaller
# scale and must hand the launcher's start on.
# Usage: desktop_window.sh GAME DESKTOP_FILE
set -euo pipefail
game=$1 entry=$2
for tool in xprop xwininfo xev; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool (x11-utils)"; exit 77; }
done
fail() { echo "desktop_window: $1" >&2; [ $# -lt 2 ] || printf '%s\n' "${@:2}" >&2; exit 1; }

field() { sed -n "0,/^\[Desktop Action/s/^$1=//p" "$entry"; }
[ "$(field StartupNotify)" = true ] || fail "the entry does not ask for startup notification"
wm_class=$(field StartupWMClass)
[ -n "$wm_class" ] || fail "the entry names no StartupWMClass"

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)} MARROWICK_AUDIO_DRIVER=none
events=$(mktemp) said=$(mktemp)
trap 'rm -f "$events" "$said"' EXIT
# check SCREEN: the game started as a launcher starts it on a screen of that geometry.
check() {
  # xev on the root window sees the startup-notification messages the window sends. Servers
  # of its own from display 170 up: two xvfb-run -a started at once can choose one display,
  # and the second then runs its command with no server.
  : >"$events"; : >"$said"
  props=$(xvfb-run -a -n 170 -s "-screen 0 $1" sh -c '
  # within SECONDS COMMAND...: true once COMMAND succeeds, false after SECONDS seconds.
  within() {
    deadline=$(($(date +%s) + $1)); shift
    until "$@"; do
      [ "$(date +%s)" -lt "$deadline" ] || return 1
      sleep 0.1
    done
  }
  # xev listens once it hears a property of the root window change. Each wait is for what
  # it waits for, with a deadline far beyond a busy machine'"'"'s pace. An xev still deaf after
  # 20 s is started again, twice at most, and what it said is kept for the report.
  ready() { xprop -root -f MARROWICK_XEV_READY 8s -set MARROWICK_XEV_READY 1 2>>"$2"; grep -q MARROWICK_XEV_READY "$1"; }
  for try in 1 2 3; do
    xev -root -event property >"$2" 2>&1 & xev=$!
    within 20 ready "$2" "$3" && break
    { echo "xev heard nothing in 20 s (try $try; $(kill -0 "$xev" 2>/dev/null && echo running || echo ended)), and said:"
      head -c 2000 "$2"; } >>"$3"
    kill "$xev" 2>/dev/null; wait "$xev" 2>/dev/null
  done
  DESKTOP_STARTUP_ID=marrowick-check_TIME0 "$1" 2>>"$3" & pid=$!
  shown() { window=$(xwininfo -root -tree | awk "/\"タイトル不明\"/ { print \$1; exit }"); [ -n "$window" ]; }
  within 60 shown && xprop -id "$window" WM_CLASS
  # Until the window has said its start is complete.
  within 60 grep -q "(_NET_STARTUP_INFO_BEGIN)" "$2" || {
    kill -0 "$pid" 2>/dev/null || echo "the game had ended" >>"$3"
    xwininfo -id "$window" | grep "Map State" >>"$3"
    xprop -id "$window" _NET_STARTUP_ID >>"$3"
    echo "xev heard $(grep -c "^[A-Za-z]* event" "$2") events" >>"$3"
  }
  kill "$pid" "$xev"
  exit 0' sh "$game" "$events" "$said" 2>/dev/null) || true
  [ -n "$props" ] || fail "on $1, the game window did not show"
  class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$props")
  [ "$class" = "$wm_class" ] \
    || fail "on $1, the window's WM_CLASS is \"$class\", the entry's \"$wm_class\""
  grep -q '(_NET_STARTUP_INFO_BEGIN)' "$events" \
    || fail "on $1, the window did not tell the launcher that its start is complete:" "$(cat "$said")"
  echo "on $1, desktop entry and window agree: WM_CLASS $class, startup completed"
}
check 1280x1024x24
check 640x400x24
