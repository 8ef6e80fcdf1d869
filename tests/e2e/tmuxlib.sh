# Helpers shared by the tmux scripts, which source this file.  The script
# sets, before calling them:
#   sock     the name of its tmux server (tmux -L); read at each call, so a
#            script may move to a new server between starts
#   session  the name of the session the program runs in
#   work     its temporary directory, removed by cleanup
# Rows are 1-based, as on the console.

# $1 as an absolute path (its directory must exist).
abspath() { (cd "$(dirname "$1")" && echo "$(pwd)/$(basename "$1")"); }

tm() { tmux -L "$sock" -f /dev/null "$@"; }

# Stops the current server and removes the work directory; scripts run it
# on exit (trap cleanup EXIT INT TERM).
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$work"
}

# The screen as the terminal shows it, one line per row.
screen() { tm capture-pane -p -t "$session"; }

# Reports $* with the screen and ends the script with status 1.
fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  screen 2>/dev/null
  echo "--------------"
  exit 1
}

# Row $1 of the screen, trailing blanks removed.
row() { screen | sed -n "${1}p" | sed 's/ *$//'; }

# Runs "$2" "$3"... every tenth of a second until it succeeds, $1 times at
# the most.  Returns 0 when it succeeded, 1 when it never did.
poll() {
  tries=$1
  shift
  while [ "$tries" -gt 0 ]; do
    if "$@"; then return 0; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}
shows() { screen | grep -F -q -- "$1"; }
showsnot() { ! shows "$1"; }
rowreads() { [ "$(row "$1")" = "$2" ]; }

# Waits up to $2 seconds (default 20) until the screen holds the text $1.
waitfor() { poll $(( ${2:-20} * 10 )) shows "$1" || fail "waited for: $1"; }

# Waits up to 20 seconds until the screen no longer holds the text $1.
waitgone() { poll 200 showsnot "$1" || fail "still shown: $1"; }

# Waits up to 20 seconds until row $1 reads exactly $2 (trailing blanks
# aside).
waitrow() { poll 200 rowreads "$1" "$2" || fail "row $1 should read: $2"; }

# Keys one at a time with a pause, so an Escape is never read together with
# the key after it.  key takes tmux key names, typetext literal text.
key() {
  tm send-keys -t "$session" "$@"
  sleep 0.3
}
typetext() {
  tm send-keys -t "$session" -l "$1"
  sleep 0.3
}
enter() { key Enter; }
# Types $1 (when not empty) and Enter: one field or one command.
answer() {
  [ -n "$1" ] && typetext "$1"
  enter
}

# Starts the program in directory $1 on a tmux server of its own, in a
# window of $2 x $3 (default 80 x 25), with $4 (e.g. "env TERM=vt100") before
# the program's path; the program's exit status is shown when it ends.
# Each start takes a fresh socket name made from the first one: a new
# session on a server that is still shutting down after kill-server fails
# with "server exited unexpectedly".
launches=0
launch() {
  tm kill-server >/dev/null 2>&1
  : "${sockbase:=$sock}"
  launches=$((launches + 1))
  sock="$sockbase-$launches"
  tm new-session -d -s "$session" -x "${2:-80}" -y "${3:-25}" \
    "cd '$1' && ${4:-} '$veldrix'; echo \"exit status \$?\"; sleep 60" || fail "tmux new-session"
}
