#!/usr/bin/env bash
# The desktop entry and the game's window agree, so that docks group the window with its
# launcher: the entry's StartupWMClass is the window's WM_CLASS, and a start announced by the
# launcher (DESKTOP_STARTUP_ID, with StartupNotify) is tied to the window that shows.
# Usage: desktop_window.sh GAME DESKTOP_FILE
set -euo pipefail
game=$1 entry=$2
for tool in xprop xwininfo xev; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool (x11-utils)"; exit 77; }
done
fail() { echo "desktop_window: $*" >&2; exit 1; }

field() { sed -n "0,/^\[Desktop Action/s/^$1=//p" "$entry"; }
[ "$(field StartupNotify)" = true ] || fail "the entry does not ask for startup notification"
wm_class=$(field StartupWMClass)
[ -n "$wm_class" ] || fail "the entry names no StartupWMClass"

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)} MARROWICK_AUDIO_DRIVER=none
events=$(mktemp)
trap 'rm -f "$events"' EXIT
# xev on the root window sees the startup-notification messages the window sends. Servers of
# its own from display 170 up: two xvfb-run -a started at once can choose one display, and the
# second then runs its command with no server.
props=$(xvfb-run -a -n 170 -s "-screen 0 1280x1024x24" sh -c '
  xev -root -event property >"$2" 2>&1 & xev=$!
  # xev listens once it hears a property of the root window change. Each wait is for what
  # it waits for, with a deadline far beyond a busy machine'"'"'s pace.
  for _ in $(seq 300); do
    xprop -root -f MARROWICK_XEV_READY 8s -set MARROWICK_XEV_READY 1
    grep -q MARROWICK_XEV_READY "$2" && break
    sleep 0.1
  done
  DESKTOP_STARTUP_ID=marrowick-check_TIME0 "$1" & pid=$!
  for _ in $(seq 300); do
    window=$(xwininfo -root -tree | awk "/\"タイトル不明\"/ { print \$1; exit }")
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] && xprop -id "$window" WM_CLASS
  # Until the window has said its start is complete.
  for _ in $(seq 300); do
    grep -q "(_NET_STARTUP_INFO_BEGIN)" "$2" && break
    sleep 0.1
  done
  kill "$pid" "$xev"
  exit 0' sh "$game" "$events" 2>/dev/null) || true
[ -n "$props" ] || fail "the game window did not show"
class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$props")
[ "$class" = "$wm_class" ] || fail "the window's WM_CLASS is \"$class\", the entry's \"$wm_class\""
grep -q '(_NET_STARTUP_INFO_BEGIN)' "$events" \
  || fail "the window did not tell the launcher that its start is complete"
echo "desktop entry and window agree: WM_CLASS $class, startup completed"
