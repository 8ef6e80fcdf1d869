#!/bin/sh
# The end of a run whose terminal goes away together with the reader of its
# output (as with "veldrix | tee veldrix.log" in a window that is closed),
# on the real program in tmux over a new empty installation: the program's
# standard output goes to the pane through a pipe whose reader is cat.  A
# company is added, then the reader and the terminal are killed at once.
# The run must still close the database: the company in the record file,
# no file marked as in update, no journal left, and the database tool
# finds the files sound.
#
# Usage: shutdown_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxshut$$"
session=vx
trap cleanup EXIT INT TERM

"$admin" init "$work/db" >/dev/null || fail "veldrix-admin init"

# Standard output is a pipe, so the terminal library takes the size from
# LINES and COLUMNS.
tm new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work/db' && env LINES=25 COLUMNS=80 '$veldrix' | cat; sleep 60" || fail "tmux new-session"
waitfor "Press any key to continue, F1 for a short tutorial -" 40
key Space
waitfor "MAIN MENU"
answer 1
waitfor "Key (Add):"
answer a
waitfor "company name :"
answer "Piped Output Inc"
for f in 2 3 4 5 6; do enter; done
answer 3545
answer Widgets
key Escape
waitfor "add this new company?"
answer y
waitrow 24 "ADDED"

shell=$(tm display-message -p -t "$session" '#{pane_pid}')
pid=$(pgrep -P "$shell" -x veldrix)
reader=$(pgrep -P "$shell" -x cat)
[ -n "$pid" ] && [ -n "$reader" ] || fail "no program or reader under the pane's shell $shell"
# The reader and the terminal go together.
kill -9 "$reader"
tm kill-server >/dev/null 2>&1

gone() { ! kill -0 "$pid" 2>/dev/null; }
poll 200 gone || { kill -9 "$pid"; echo "FAIL: the program did not end"; exit 1; }

[ "$(records "$work/db/veldrix.dt")" = 1 ] || fail "the company is not in the record file"
flagsclear "$work/db/veldrix" || fail "a file is left marked as in update"
[ ! -e "$work/db/veldrix.jn" ] || fail "the journal was left behind"
"$admin" check "$work/db" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "veldrix-admin check"; }
grep -q "1 companies" "$work/check.out" || { cat "$work/check.out"; fail "one company on file"; }
echo "ok"
