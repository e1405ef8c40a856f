#!/usr/bin/env bash
# Runs a command under a real screen reader: a virtual X server, a private D-Bus session with
# the accessibility bus, speech-dispatcher whose only voice appends each utterance to a file,
# and Orca. The command runs with $SPOKEN naming that file, one utterance per line, and with
# $ORCA_DEBUG naming Orca's own log. Skips (77), saying why, where any part cannot start.
# Usage: orca_session.sh COMMAND [ARGS...]
set -euo pipefail
for tool in orca speech-dispatcher xdotool dbus-run-session xvfb-run; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool (scripts/deps --tests installs it)"; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: no AT-SPI bus (at-spi2-core)"; exit 77; }
# A second Orca of the same user does not start beside the first, and --replace would end it.
# One that has ended and not been reaped (a zombie) is no screen reader.
running=$(ps -o pid=,stat= -p "$(pgrep -d, -u "$(id -u)" -x orca || echo 0)" 2>/dev/null |
          awk '$2 !~ /^Z/ { print $1; exit }' || true)
if [ -n "$running" ]; then
  echo "SKIP: an Orca of this user is already running (pid $running)"
  exit 77
fi

work=$(mktemp -d)
# $ORCA_KEEP, when set, names a folder that keeps what Orca spoke and its log.
# Orca starts speech-dispatcher as a daemon of its own, outside the session: it goes too.
trap '[ -n "${ORCA_KEEP:-}" ] && cp "$SPOKEN" "$ORCA_DEBUG" "$ORCA_KEEP"/ 2>/dev/null
      pkill -f -- "$work/" 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/run XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export SPOKEN=$work/spoken.txt ORCA_DEBUG=$work/orca-debug.txt
: >"$SPOKEN"

# The logger voice: speech-dispatcher's generic module runs this for every utterance.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AddModule "logger" "sd_generic" "logger.conf"
DefaultModule logger
LanguageDefaultModule "ja" "logger"
LanguageDefaultModule "en" "logger"
DefaultLanguage "ja"
Timeout 0
# The voice writes to a file: the sound goes nowhere, through ALSA's null device.
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/logger.conf" <<CONF
GenericExecuteSynth "printf \\'%s\\\\n\\' \\'\\\$DATA\\' >> $SPOKEN"
GenericCmdDependency "printf"
AddVoice "ja" "MALE1" "logger"
AddVoice "en" "MALE1" "logger"
GenericLanguage "ja" "ja" "UTF-8"
GenericLanguage "en" "en" "UTF-8"
CONF

export -n SESSION_MANAGER
# From display 150 up: the odd-machines test counts on no server at :99.
xvfb-run -a -n 150 -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  bus() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1; }
  for _ in $(seq 100); do bus && break; sleep 0.1; done
  bus || { echo "SKIP: the accessibility bus does not start"; exit 77; }
  # Never --replace: it kills every Orca of the user, a blind user'"'"'s own among them.
  orca --debug-file="$ORCA_DEBUG" >/dev/null 2>&1 & orca=$!
  for _ in $(seq 300); do
    grep -q "ORCA: Initialized" "$ORCA_DEBUG" 2>/dev/null && break; sleep 0.2
  done
  kill -0 $orca 2>/dev/null || { echo "SKIP: Orca does not start"; exit 77; }
  "$@"; status=$?
  kill $orca 2>/dev/null; wait $orca 2>/dev/null
  exit $status' sh "$@"
