#!/usr/bin/env bash
# Runs screen_reader.py against the game or the simulator window under a private D-Bus
# session, the AT-SPI bus and a virtual X server. Skips (77) where the bus cannot start.
# Usage: screen_reader.sh GAME game|simulator
set -euo pipefail
game=$1 which=$2
here=$(cd "$(dirname "$0")" && pwd)
[ -x /usr/bin/dbus-run-session ] && [ -x /usr/libexec/at-spi-bus-launcher ] \
  || { echo "SKIP: no D-Bus session or AT-SPI bus (dbus-daemon, at-spi2-core)"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: no pyatspi (python3-pyatspi)"; exit 77; }

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)} MARROWICK_AUDIO_DRIVER=none
# Qt speaks to the accessibility bus without waiting for a screen reader to ask.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Servers of its own, from display 180 (the game) or 190 (the simulator) up: two xvfb-run -a
# started at once can choose one display, and the second then runs with no server.
first=180; [ "$which" = simulator ] && first=190
xvfb-run -a -n "$first" -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 || { echo "SKIP: the accessibility bus does not start"; exit 77; }
  args=(); [ "$3" = simulator ] && args=(--simulator)
  "$1" "${args[@]}" & pid=$!
  /usr/bin/python3 "$2/screen_reader.py" "$3"; status=$?
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  exit $status' sh "$game" "$here" "$which"
