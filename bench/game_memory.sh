#!/usr/bin/env bash
# The game's memory while its tune plays, for each General MIDI soundfont installed: the game
# under a virtual X server with a silent audio driver that still renders in real time, its
# resident set (VmRSS, in MiB to a tenth) read from /proc three seconds after the game started.
# Usage: bench/game_memory.sh [build/src/game/marrowick]
set -euo pipefail
game=$(realpath "${1:-build/src/game/marrowick}")
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)} MARROWICK_AUDIO_DRIVER=none
for soundfont in /usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/sounds/sf2/TimGM6mb.sf2; do
  [ -f "$soundfont" ] || { echo "$(basename "$soundfont"): not installed"; continue; }
  MARROWICK_SOUNDFONT=$soundfont xvfb-run -a sh -c '
    "$1" & pid=$!
    sleep 3
    rss=$(awk "/VmRSS/ { print \$2 }" /proc/$pid/status)
    kill $pid
    echo "$(basename "$2"): $((rss / 1024)).$((rss % 1024 * 10 / 1024)) MiB resident"' sh "$game" "$soundfont"
done
