#!/bin/sh
# The quiet flush of the real program on a real terminal: one company is
# added through the keyboard on a new installation (sync frequency 5, so
# the add alone syncs nothing), and the operator then types nothing.
# Within a few seconds every database file's update flag (bytes 89-90 of
# its header) is 0 on disk, no message has replaced ADDED, and a kill -9
# after that leaves files the next start opens at once, with the company.
#
# Usage: idle_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxidle$$"
session=vx
trap cleanup EXIT INT TERM

# Starts the program in a server of its own (launch, in tmuxlib.sh).
start() {
  launch "$work/db"
  waitfor "Press any key to continue, F1 for a short tutorial -" 40
  key Space
  waitfor "MAIN MENU"
}

# True when no database file is marked as in update on disk.
allclean() {
  for f in veldrix.dt veldrix.nx0 veldrix.nx1 veldrix.nx2; do
    [ "$(od -An -tu1 -j89 -N2 "$work/db/$f" | tr -d ' \n')" = "00" ] || return 1
  done
  return 0
}

"$admin" init "$work/db" >/dev/null || fail "veldrix-admin init"

start
answer 1
waitfor "Key (Add):"
answer a
waitfor "company name :"
answer "Idle Hours Ltd"
for f in 2 3 4 5 6; do enter; done
answer 3545
answer Widgets
key Escape
waitfor "add this new company?"
answer y
waitrow 3 "INDEX: (name) - Idle Hours Ltd"
waitrow 24 "ADDED"

# No key now.  The flush comes 2 s after the last one; give it 15.
poll 150 allclean || fail "files still marked as in update 15 s after the last key"
rowreads 24 "ADDED" || fail "the quiet flush left row 24 as it was"

shell=$(tm display-message -p -t "$session" '#{pane_pid}')
pid=$(pgrep -P "$shell" -x veldrix)
[ -n "$pid" ] || fail "no program process under the pane's shell $shell"
kill -9 "$pid"
waitfor "exit status 137" 10

# The next start is not refused and finds the company.
start
waitfor "1 records"
answer 1
waitrow 3 "INDEX: (name) - Idle Hours Ltd"
key Escape
waitfor "MAIN MENU"
key Escape
waitfor "Exit the Main Menu now?"
answer y
waitfor "exit status 0" 10

"$admin" check "$work/db" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "veldrix-admin check"; }
grep -q "1 companies" "$work/check.out" || { cat "$work/check.out"; fail "one company on file"; }
echo "ok"
