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

# Starts the program in directory $1 as launch does (the other arguments
# are launch's) and takes it past the intro to the main menu.
start() {
  launch "$@"
  waitfor "Press any key to continue, F1 for a short tutorial -" 40
  key Space
  waitfor "MAIN MENU"
}

# From the main menu: ends the program with the exit question and fails the
# script unless it ended with status 0.
quitprogram() {
  key Escape
  waitfor "Exit the Main Menu now?"
  answer y
  waitfor "exit status" 10
  screen | grep -q "^exit status 0$" || fail "exit status 0"
}

# The value in column $2 (named in the header row) of the first company of
# the CSV export $1.
csvcolumn() {
  awk -F, -v name="$2" 'NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/[\r"]/, "", h); if (h == name) c = i } }
                        NR == 2 { v = $c; gsub(/[\r"]/, "", v); print v }' "$1"
}

# Sets pid to the program's process, the child of the pane's shell; fails
# the script when there is none.
programpid() {
  shell=$(tm display-message -p -t "$session" '#{pane_pid}')
  pid=$(pgrep -P "$shell" -x veldrix)
  [ -n "$pid" ] || fail "no program process under the pane's shell $shell"
}

# The database files as they stand on disk, read from outside the program.
#
# The unsigned little-endian number of $3 bytes at offset $2 of file $1
# (with no file, of standard input).
lenum() {
  od -An -tu1 -j"$2" -N"$3" ${1:+"$1"} | awk '{ for (i = 1; i <= NF; i++) b[n++] = $i }
    END { v = 0; for (i = n - 1; i >= 0; i--) v = v * 256 + b[i]; printf "%d", v }'
}
# The companies record file $1 holds on disk: its blocks after the 157-byte
# header, less the description record (the block length is at offset 75).
records() {
  reclen=$(lenum "$1" 75 2)
  echo $(( ($(wc -c <"$1") - 157) / reclen - 1 ))
}
# True when no file of database base $1 (the record file and its three
# indexes) is marked as in update (bytes 89-90 of its header).
flagsclear() {
  for f in "$1.dt" "$1.nx0" "$1.nx1" "$1.nx2"; do
    [ "$(lenum "$f" 89 2)" = 0 ] || return 1
  done
}
# True when the journal $1 holds changes a start would write into the
# files: its first record checks (CRC-32 of the journal's generation, the
# record's head and its data) in the generation the header names.  A
# checkpoint starts a new generation, after which the records left in the
# file no longer check.  A missing or short journal holds nothing.
jnholds() {
  [ -f "$1" ] || return 1
  jsize=$(wc -c <"$1")
  [ "$jsize" -ge 56 ] && [ "$(tail -c +33 "$1" | head -c 4)" = VXJR ] || return 1
  jlen=$(lenum "$1" 40 4)
  [ "$jsize" -ge $((56 + jlen)) ] || return 1
  jcrc=$({ tail -c +9 "$1" | head -c 8; tail -c +33 "$1" | head -c 20
           tail -c +57 "$1" | head -c "$jlen"; } | gzip -c | tail -c 8 | lenum "" 0 4)
  [ "$jcrc" = "$(lenum "$1" 52 4)" ]
}
