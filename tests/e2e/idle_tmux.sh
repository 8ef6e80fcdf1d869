#!/bin/sh
# The quiet flush of the real program on a real terminal, with the redo
# journal.  One company is added through the keyboard on a new
# installation (sync frequency 5, so the add alone syncs nothing), and the
# operator then types nothing.  Within a few seconds the company is in the
# record file on disk and committed to the journal veldrix.jn (the quiet
# flush), while the files stay marked: the checkpoint waits for a long
# idle.  After 30 s without a key every file's update flag (bytes 89-90 of
# its header) is 0 and the journal holds nothing a start would replay (the
# checkpoint); no message has replaced ADDED; and a kill -9 after that
# leaves files the next start opens at once, with the company.  Then a second company is added and the program killed at once,
# before any flush: the next start opens all the same, with the first
# company only (the second never reached a file).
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

# Adds a company from the header page; row 24 then says ADDED.
addcompany() {
  answer a
  waitfor "company name :"
  answer "$1"
  for f in 2 3 4 5 6; do enter; done
  answer "$2"  # SIC code
  answer "$3"  # product
  key Escape
  waitfor "add this new company?"
  answer y
  waitrow 3 "INDEX: (name) - $1"
  waitrow 24 "ADDED"
}

# What the quiet flush leaves: the company in the record file, no file
# marked, and nothing in the journal to write again.
settled() {
  [ "$(records "$work/db/veldrix.dt")" = 1 ] && flagsclear "$work/db/veldrix" &&
    ! jnholds "$work/db/veldrix.jn"
}

"$admin" init "$work/db" >/dev/null || fail "veldrix-admin init"

start "$work/db"
answer 1
waitfor "Key (Add):"
addcompany "Idle Hours Ltd" 3545 Widgets

# What the quiet flush leaves: the company in the record file and in the
# journal.
flushed() {
  [ "$(records "$work/db/veldrix.dt")" = 1 ] && jnholds "$work/db/veldrix.jn"
}

# No key now.  The flush comes 2 s after the last one; give it 15.
poll 150 flushed ||
  fail "15 s after the last key: $(records "$work/db/veldrix.dt") records on disk, journal holds changes: $(jnholds "$work/db/veldrix.jn" && echo yes || echo no)"
# The checkpoint comes only after 30 s without a key.
! flagsclear "$work/db/veldrix" || fail "the files were checkpointed at the quiet flush"
poll 600 settled ||
  fail "60 s after the last key: $(records "$work/db/veldrix.dt") records on disk, flags clear: $(flagsclear "$work/db/veldrix" && echo yes || echo no), journal holds changes: $(jnholds "$work/db/veldrix.jn" && echo yes || echo no)"
rowreads 24 "ADDED" || fail "the quiet flush left row 24 as it was"
[ -f "$work/db/veldrix.jn" ] || fail "no journal while the program runs"

programpid
kill -9 "$pid"
waitfor "exit status 137" 10

# The next start is not refused and finds the company.
start "$work/db"
waitfor "1 records"
answer 1
waitrow 3 "INDEX: (name) - Idle Hours Ltd"

# A second company, and a kill before the quiet flush: the program is
# stopped as soon as the screen says ADDED, and the add must not be in the
# files yet (else the machine was too slow for this part).
addcompany "Quick Exit Co" 5149 Flour
programpid
kill -STOP "$pid"
[ "$(records "$work/db/veldrix.dt")" = 1 ] ||
  fail "the second company was flushed before the kill (the machine was too slow)"
kill -9 "$pid"
waitfor "exit status 137" 10

# The next start opens without a word about the files, as of the last
# flush: the first company only.
start "$work/db"
waitfor "1 records"
answer 1
waitrow 3 "INDEX: (name) - Idle Hours Ltd"
key Escape
waitfor "MAIN MENU"
key Escape
waitfor "Exit the Main Menu now?"
answer y
waitfor "exit status 0" 10
[ ! -e "$work/db/veldrix.jn" ] || fail "the journal left after a clean exit"

"$admin" check "$work/db" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "veldrix-admin check"; }
grep -q "1 companies" "$work/check.out" || { cat "$work/check.out"; fail "one company on file"; }
echo "ok"
