#!/usr/bin/env bash
# The game on odd machines and with bad files: each case starts the real program offscreen
# for a few seconds in a program folder whose path has blanks and Japanese characters, and
# checks that it is still running when stopped and wrote at most one line of its own per
# file it could not use.
#
#   odd_machines.sh MARROWICK ASSETS_DIR
set -uo pipefail
program=$1
assets=$(cd "$2" && pwd)
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$top

# case NAME MAX_LINES SETUP [ENV...]: SETUP edits the program folder $dir before the start.
run_case() {
  local name=$1 max=$2 setup=$3
  shift 3
  local dir="$top/$name/マロウィック の ゲーム"
  local elsewhere="$top/$name/elsewhere"
  mkdir -p "$dir/image" "$dir/sounds" "$elsewhere"
  cp "$program" "$dir/marrowick"
  cp "$assets/image/me.gif" "$assets/image/enemy.gif" "$dir/image/"
  cp "$assets/sounds/sample.mid" "$dir/sounds/"
  (cd "$dir" && eval "$setup")
  (cd "$elsewhere" && env MARROWICK_DATA_DIR=/nonexistent "$@" timeout 6 "$dir/marrowick" \
     >/dev/null 2>"$top/$name.err")
  local status=$?
  local lines
  lines=$(grep -c '^marrowick:' "$top/$name.err")
  if [ "$status" -ne 124 ]; then
    echo "FAIL $name: the game ended (status $status) instead of running on"
    cat "$top/$name.err"
    return 1
  fi
  if [ "$lines" -gt "$max" ]; then
    echo "FAIL $name: $lines lines of its own, at most $max expected"
    cat "$top/$name.err"
    return 1
  fi
  echo "ok   $name ($lines of at most $max lines)"
}

fails=0
declare -a pids names
start() { run_case "$@" & pids+=($!); }

start plain_silent          0 ':'                                   MARROWICK_AUDIO_DRIVER=none
start no_soundfont          1 ':'                                   MARROWICK_AUDIO_DRIVER=none MARROWICK_SOUNDFONT=/nonexistent.sf2
start no_audio_device       1 ':'                                   MARROWICK_AUDIO_DRIVER=alsa ALSA_CONFIG_PATH=/nonexistent
start tune_missing          0 'rm sounds/sample.mid'                MARROWICK_AUDIO_DRIVER=none
start tune_empty            0 ': > sounds/sample.mid'               MARROWICK_AUDIO_DRIVER=none
start tune_truncated        0 'head -c 200 "'"$assets"'/sounds/sample.mid" > sounds/sample.mid' MARROWICK_AUDIO_DRIVER=none
start tune_text             0 'echo "not a tune" > sounds/sample.mid' MARROWICK_AUDIO_DRIVER=none
start portrait_directory    1 'rm image/me.gif && mkdir image/me.gif' MARROWICK_AUDIO_DRIVER=none
start portrait_empty        1 ': > image/me.gif'                    MARROWICK_AUDIO_DRIVER=none
start portrait_truncated    1 'head -c 900 "'"$assets"'/image/me.gif" > image/me.gif' MARROWICK_AUDIO_DRIVER=none
start portrait_not_gif      1 'echo "not a picture" > image/me.gif' MARROWICK_AUDIO_DRIVER=none
if [ "$(id -u)" -ne 0 ]; then  # root reads any file whatever its permissions
  start portrait_unreadable 1 'chmod 000 image/me.gif'              MARROWICK_AUDIO_DRIVER=none
fi
for pid in "${pids[@]}"; do wait "$pid" || fails=$((fails + 1)); done

# The data paths of the program in that folder are found from elsewhere.
dir="$top/paths/マロウィック の ゲーム"
mkdir -p "$dir/image" "$dir/sounds" "$top/paths/elsewhere"
cp "$program" "$dir/marrowick"
cp "$assets/image/me.gif" "$assets/image/enemy.gif" "$dir/image/"
cp "$assets/sounds/sample.mid" "$dir/sounds/"
if (cd "$top/paths/elsewhere" && "$dir/marrowick" --data-paths >/dev/null 2>&1); then
  echo "ok   data_paths"
else
  echo "FAIL data_paths: the game does not find its files beside it"
  fails=$((fails + 1))
fi
[ "$fails" -eq 0 ]
