# What the Orca tests share, sourced by each (run by orca_session.sh, which names the file of
# what Orca spoke in $SPOKEN): $me names the test in its messages, $per_key its deadline for
# each wait, in seconds.

# Fails, saying what, with what was heard from line FROM on.
fail() {
  echo "$me: $1" >&2
  echo "--- heard instead:" >&2; tail -n +"$2" "$SPOKEN" >&2
  exit 1
}

# Whether the lines of $SPOKEN from line FROM on hold each of the other arguments, in order
# (two may share a line). The first not heard is left in $unheard.
heard_in_order() {
  local from=$1; shift
  local lines i=0 piece
  mapfile -t lines < <(tail -n +"$from" "$SPOKEN")
  for piece in "$@"; do
    while [ $i -lt ${#lines[@]} ] && [[ ${lines[$i]} != *"$piece"* ]]; do i=$((i + 1)); done
    [ $i -lt ${#lines[@]} ] || { unheard=$piece; return 1; }
  done
}

# Waits until the lines of $SPOKEN from line FROM on hold each of the other arguments, in
# order; fails at the deadline, saying WHAT was never heard.
hear_by_deadline() {
  local from=$1 what=$2 deadline=$((SECONDS + per_key))
  shift 2
  until heard_in_order "$from" "$@"; do
    [ $SECONDS -lt $deadline ] || fail "never heard $what (\"$unheard\")" "$from"
    sleep 0.1
  done
}

# Prints the id of the first shown window named by the pattern NAME once there is one; fails
# at the deadline, saying WHAT never opened. Called as `id=$(window_named ...) || exit 1`.
window_named() {
  local name=$1 what=$2 id= deadline=$((SECONDS + per_key))
  until id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1) && [ -n "$id" ]; do
    [ $SECONDS -lt $deadline ] || { echo "$me: $what never opened" >&2; exit 1; }
    sleep 0.1
  done
  echo "$id"
}
