#!/usr/bin/env bash
# The game on odd machines and with bad files: each case starts the real program offscreen
# for a few seconds, under a memory limit, in a program folder whose path has blanks and
# Japanese characters, and checks that it is still running when stopped, wrote at most one
# line of its own per file it could not use, and said why in its own words.
#
#   odd_machines.sh MARROWICK ASSETS_DIR
set -uo pipefail
program=$1
assets=$(cd "$2" && pwd)
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$top
# AddressSanitizer reserves terabytes of address space: its builds run without the limit.
limit=3000000
# (ldd's whole output first: with pipefail, grep -q closing the pipe early would fail it)
case "$(ldd "$program" 2>/dev/null)" in *libasan*) limit=unlimited ;; esac

# A GIF of WIDTH x HEIGHT screen pixels holding one FRAME_W x FRAME_H frame, a few dozen bytes:
# what it asks a decoder for is far more than what it weighs.
gif() {  # gif SCREEN_W SCREEN_H FRAME_W FRAME_H
  local word
  word() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8)); }
  printf "GIF89a$(word "$1")$(word "$2")\x00\x00\x00"
  printf "\x2c\x00\x00\x00\x00$(word "$3")$(word "$4")\x00\x02\x02\x44\x01\x00\x3b"
}
export -f gif

# run_case NAME MAX_LINES SAYS SETUP [ENV...]: SETUP edits the program folder $dir before the
# start; SAYS is what the game's own line must contain ("" for nothing in particular).
run_case() {
  local name=$1 max=$2 says=$3 setup=$4
  shift 4
  local dir="$top/$name/マロウィック の ゲーム"
  local elsewhere="$top/$name/elsewhere"
  mkdir -p "$dir/image" "$dir/sounds" "$elsewhere"
  cp "$program" "$dir/marrowick"
  cp "$assets/image/me.gif" "$assets/image/enemy.gif" "$dir/image/"
  cp "$assets/sounds/sample.mid" "$dir/sounds/"
  (cd "$dir" && eval "$setup")
  (cd "$elsewhere" && ulimit -v "$limit" &&
     exec env MARROWICK_DATA_DIR=/nonexistent "$@" "$dir/marrowick" \
     >/dev/null 2>"$top/$name.err") &
  # It runs for 6 s, or, where a line is awaited, until that line has been said and 3 s have
  # passed, for at most a minute on a busy machine.
  local pid=$! tenths=0
  while [ $tenths -lt 600 ] && kill -0 "$pid" 2>/dev/null; do
    if [ -n "$says" ]; then
      [ $tenths -ge 30 ] && grep -q "^marrowick: .*$says" "$top/$name.err" && break
    else
      [ $tenths -ge 60 ] && break
    fi
    sleep 0.1; tenths=$((tenths + 1))
  done
  local running=true
  kill -0 "$pid" 2>/dev/null || running=false
  kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  local status=$?
  local lines
  lines=$(grep -c '^marrowick:' "$top/$name.err")
  if ! $running; then
    echo "FAIL $name: the game ended (status $status) instead of running on"
    cat "$top/$name.err"
    return 1
  fi
  if [ "$lines" -gt "$max" ]; then
    echo "FAIL $name: $lines lines of its own, at most $max expected"
    cat "$top/$name.err"
    return 1
  fi
  if [ -n "$says" ] && ! grep -q "^marrowick: .*$says" "$top/$name.err"; then
    echo "FAIL $name: no line of its own says \"$says\""
    cat "$top/$name.err"
    return 1
  fi
  if grep -qv '^marrowick: ' "$top/$name.err"; then
    echo "FAIL $name: lines that are not its own"
    cat "$top/$name.err"
    return 1
  fi
  echo "ok   $name ($lines of at most $max lines)"
}

fails=0
declare -a pids names
start() { run_case "$@" & pids+=($!); }

n=MARROWICK_AUDIO_DRIVER=none
start plain_silent          0 ''                     ':'                                $n
start no_soundfont          1 'does not exist\|no such file' ':'                     $n MARROWICK_SOUNDFONT=/nonexistent.sf2
start soundfont_not_one     1 '"/etc/passwd": is not a SoundFont 2 file' ':'        $n MARROWICK_SOUNDFONT=/etc/passwd
start no_audio_device       1 'no audio device'      ':'                                MARROWICK_AUDIO_DRIVER=alsa ALSA_CONFIG_PATH=/nonexistent
start file_driver_unnamed   1 'needs MARROWICK_AUDIO_FILE' ':'                          MARROWICK_AUDIO_DRIVER=file
start tune_missing          1 'sample.mid": no such file' 'rm sounds/sample.mid'      $n
start tune_empty            1 'sample.mid": is empty' ': > sounds/sample.mid'          $n
start tune_truncated        1 'sample.mid": truncated' 'head -c 200 "'"$assets"'/sounds/sample.mid" > sounds/sample.mid' $n
start tune_text             1 'sample.mid": not a MIDI file' 'echo "not a tune" > sounds/sample.mid' $n
start tune_too_large        1 'sample.mid": is larger than 16 MiB' 'truncate -s 20M sounds/sample.mid' $n
start tune_fifo             1 'sample.mid": is a FIFO' 'rm sounds/sample.mid && mkfifo sounds/sample.mid' $n
start tune_folder           1 'sample.mid": is a folder' 'rm sounds/sample.mid && mkdir sounds/sample.mid' $n
start portrait_directory    1 'me.gif": is a folder' 'rm image/me.gif && mkdir image/me.gif' $n
start portrait_empty        1 'me.gif": is damaged' ': > image/me.gif'                 $n
start portrait_truncated    1 'me.gif": is damaged: truncated' 'head -c 900 "'"$assets"'/image/me.gif" > image/me.gif' $n
start portrait_not_gif      1 'me.gif": is damaged: not a GIF' 'echo "not a picture" > image/me.gif' $n
start portrait_dev_zero     1 'me.gif": is a device' 'rm image/me.gif && ln -s /dev/zero image/me.gif' $n
start portrait_fifo         1 'me.gif": is a FIFO'   'rm image/me.gif && mkfifo image/me.gif' $n
start portrait_huge_screen  1 'is 5600×5600 pixels'  'gif 5600 5600 1 1 > image/me.gif'  $n
start portrait_huge_frame   1 'is 65535×65535 pixels' 'gif 1 1 65535 65535 > image/me.gif' $n
# A tune of four million notes at tick 0, 16 MB: refused by its count, before the synthesizer.
start tune_many_notes       1 'sample.mid": more than 500000 events' \
  'python3 -c "import struct,sys; t=b\"\\x00\\x90\\x3c\\x40\"*4000000+b\"\\x00\\xff\\x2f\\x00\"; sys.stdout.buffer.write(b\"MThd\"+struct.pack(\">IHHH\",6,0,1,96)+b\"MTrk\"+struct.pack(\">I\",len(t))+t)" > sounds/sample.mid' $n
# The music written to a FIFO nobody reads: refused at once, not waited on for ever.
mkfifo "$top/nobody-reads.fifo"
start audio_file_fifo       1 'nobody-reads.fifo": it is a FIFO that nobody reads' ':' \
  MARROWICK_AUDIO_DRIVER=file MARROWICK_AUDIO_FILE="$top/nobody-reads.fifo"
# Soundfonts with a good header and a bad body: cut short, garbage, a chunk larger than the
# file, and 6 GB of nothing (sparse).
sf=/usr/share/sounds/sf2/TimGM6mb.sf2
if [ -f "$sf" ]; then
  head -c 3000000 "$sf" > "$top/cut.sf2"
  start soundfont_cut       1 'cut.sf2": is cut short' ':' $n MARROWICK_SOUNDFONT="$top/cut.sf2"
fi
{ printf 'RIFF\x10\x00\x00\x00sfbk'; head -c 1000 /dev/urandom; } > "$top/garbage.sf2"
start soundfont_garbage     1 'garbage.sf2": is damaged' ':' $n MARROWICK_SOUNDFONT="$top/garbage.sf2"
{ printf 'RIFF\xf0\xff\xff\x7fsfbk'; head -c 100 /dev/zero; } > "$top/huge-chunk.sf2"
start soundfont_huge_chunk  1 'huge-chunk.sf2": is cut short' ':' $n MARROWICK_SOUNDFONT="$top/huge-chunk.sf2"
printf 'RIFF\x00\x00\x00\x80sfbk' > "$top/sparse.sf2" && truncate -s 6G "$top/sparse.sf2"
start soundfont_sparse      1 'sparse.sf2": is damaged' ':' $n MARROWICK_SOUNDFONT="$top/sparse.sf2"
if [ "$(id -u)" -ne 0 ]; then  # root reads any file whatever its permissions
  start portrait_unreadable 1 'me.gif": Permission denied' 'chmod 000 image/me.gif'     $n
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
# A soundfont that is not one makes --data-paths fail, and says which.
if out=$(MARROWICK_SOUNDFONT=/etc/passwd "$dir/marrowick" --data-paths 2>&1); then
  echo "FAIL data_paths_bad_soundfont: exit 0"
  fails=$((fails + 1))
elif ! grep -q '^soundfont: /etc/passwd (is not a SoundFont 2 file)' <<<"$out"; then
  echo "FAIL data_paths_bad_soundfont: $out"
  fails=$((fails + 1))
else
  echo "ok   data_paths_bad_soundfont"
fi

# Without a desktop: one line and exit 1; an unknown option is still called so.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$dir/marrowick" 2>&1)
status=$?
if [ "$status" -ne 1 ] || [ "$out" != "marrowick: needs a graphical desktop, and neither DISPLAY nor WAYLAND_DISPLAY is set" ]; then
  echo "FAIL no_desktop: status $status: $out"
  fails=$((fails + 1))
else
  echo "ok   no_desktop"
fi
# one_line NAME WANT PREFIX STATUS OUT: the case passed when it ended with status WANT and
# said exactly one line, its own (starting PREFIX).
one_line() {
  if [ "$4" -ne "$2" ] || [ "$(grep -c . <<<"$5")" -ne 1 ] || ! grep -q "^$3" <<<"$5"; then
    echo "FAIL $1: status $4: $5"
    fails=$((fails + 1))
  else
    echo "ok   $1"
  fi
}
# A display that cannot be used, for each window: one line of its own and exit 1, never
# Qt's abort. No server answers on the display: other tests start theirs from :99 up.
absent=900
while [ -e /tmp/.X11-unix/X$absent ] || [ -e /tmp/.X$absent-lock ]; do absent=$((absent + 1)); done
for window in "" --lab --simulator; do
  for display in "DISPLAY=:$absent" "WAYLAND_DISPLAY=nowhere" "QT_QPA_PLATFORM=bogus"; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$display" \
          "$dir/marrowick" $window 2>&1)
    one_line "unusable_display $display $window" 1 'marrowick: ' $? "$out"
  done
done
# --chart writes whole or not at all, and only a regular file: each bad output is one line
# of its own and status 2, and nothing hangs; a file replaced keeps its permissions.
charts="$top/charts" && mkdir -p "$charts/folder.svg" && mkfifo "$charts/fifo.svg"
result=$(dirname "$program")/../cli/marrowick-sim
if [ -x "$result" ]; then
  "$result" --runs 2 --steps 500 --json > "$charts/r.json" 2>/dev/null
  for output in /dev/full "$charts/fifo.svg" "$charts/folder.svg" "$charts/nowhere/x.png" \
                "$charts/x.txt"; do
    out=$(timeout 10 "$dir/marrowick" --chart level --input "$charts/r.json" --output "$output" 2>&1)
    one_line "chart_output $output" 2 'marrowick: --chart: ' $? "$out"
  done
  echo old > "$charts/kept.png" && chmod 600 "$charts/kept.png"
  "$dir/marrowick" --chart level --input "$charts/r.json" --output "$charts/kept.png" 2>/dev/null
  if [ "$(stat -c %a "$charts/kept.png")" != 600 ] || ! head -c 4 "$charts/kept.png" | grep -q PNG; then
    echo "FAIL chart_output_keeps_mode: $(stat -c %a "$charts/kept.png")"
    fails=$((fails + 1))
  else
    echo "ok   chart_output_keeps_mode"
  fi
fi
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$dir/marrowick" --bogus 2>&1)
if [ $? -eq 0 ] || ! grep -q "Unknown option 'bogus'" <<<"$out"; then
  echo "FAIL no_desktop_bogus_option: $out"
  fails=$((fails + 1))
else
  echo "ok   no_desktop_bogus_option"
fi
# Options for another window than the one asked for, repeated or out of range: one line each,
# status 2, and no window.
while IFS='|' read -r args says; do
  # shellcheck disable=SC2086 # the arguments are words
  out=$(timeout 10 "$dir/marrowick" $args 2>&1 >/dev/null); status=$?
  if [ "$status" -ne 2 ] || [ "$(grep -c '^marrowick: ' <<<"$out")" -ne 1 ] || ! grep -q -- "$says" <<<"$out"; then
    echo "FAIL game_options $args: status $status: $out"
    fails=$((fails + 1))
  else
    echo "ok   game_options $args"
  fi
done <<'CASES'
--simulator --set inn=40 --set inn=45|the setting is given twice
--simulator --set inn|--set takes SETTING=VALUE (enemy-power=28), not "inn"
--simulator --set bogus=3|--set no setting is called "bogus"; one of speed, enemy-power
--simulator --set inn=100|--set "inn=100": the value must be a whole number from 2 to 99
--at-step 5|go with --simulator
--lab --at-step 5|do not go with --lab
--lab --seed 3|do not go with --lab
--input result.json|--input goes with --chart
--simulator --at-step 2000000000000|--at-step must be a whole number
--seed -1|--seed must be a whole number
CASES
# A simulator opened far ahead plays its steps before the window, on a thread of their own
# (named "seek"), and a signal stops them as it ends the window.
"$program" --simulator --at-step 1000000000000 2>/dev/null & pid=$!
for _ in $(seq 600); do
  grep -qx seek /proc/"$pid"/task/*/comm 2>/dev/null && break
  sleep 0.1
done
kill -INT "$pid"
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
stopped=true
kill -0 "$pid" 2>/dev/null && { stopped=false; kill -KILL "$pid"; }
wait "$pid"; status=$?
if ! $stopped; then
  echo "FAIL at_step_far_stops_on_SIGINT: still playing a minute after the signal"
  fails=$((fails + 1))
elif [ "$status" -ne 130 ]; then
  echo "FAIL at_step_far_stops_on_SIGINT: status $status (want 130)"
  fails=$((fails + 1))
else
  echo "ok   at_step_far_stops_on_SIGINT"
fi
# Stopped by a signal, the game ends as a close does: the status says which signal, and the
# music it recorded to a file is whole, its header counting every sample written.
for signal in TERM INT HUP; do
  wav="$top/music-$signal.wav"
  MARROWICK_AUDIO_DRIVER=file MARROWICK_AUDIO_FILE=$wav "$program" 2>/dev/null & pid=$!
  for _ in $(seq 600); do
    [ "$(stat -c %s "$wav" 2>/dev/null || echo 0)" -gt 100000 ] && break
    sleep 0.1
  done
  kill -"$signal" "$pid"; wait "$pid"; status=$?
  want=$((128 + $(kill -l "$signal")))
  frames=$(python3 -c 'import os, sys, wave
w = wave.open(sys.argv[1])
print(w.getnframes(), (os.path.getsize(sys.argv[1]) - 44) // (w.getnchannels() * w.getsampwidth()))' \
    "$wav" 2>&1)
  read -r header written <<<"$frames"
  if [ "$status" -ne "$want" ] || [ "${header:-0}" -lt 20000 ] || [ "$header" != "$written" ]; then
    echo "FAIL music_file_after_SIG$signal: status $status (want $want), frames: $frames"
    fails=$((fails + 1))
  else
    echo "ok   music_file_after_SIG$signal"
  fi
done
[ "$fails" -eq 0 ]
