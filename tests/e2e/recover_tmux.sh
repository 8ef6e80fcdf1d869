#!/bin/sh
# A kill -9 of the real program on a real terminal, with the redo journal,
# and the way back for files left marked without one.
#
# Five companies are added through the keyboard on a new installation (the
# fifth change syncs the database).  The fifth is confirmed together with
# F9, typed ahead while the program is stopped: the program goes straight
# from the sync into the call timer, which waits for keys without settling
# the files, so the sync is committed to the journal veldrix.jn and written
# into the files, which stay marked as in update.  That state is checked on
# disk, copied to a second folder, and the program is killed there.
#
# (a) The next start is not refused: it writes the journal into the files
#     and shows the five companies.  Two more are added and the program is
#     killed before any flush: the start after that shows the five again.
# (b) In the copy the journal is deleted, as if it had been lost: the start
#     refuses the marked files and names the recover command; veldrix-admin
#     recover rebuilds them with the five companies they hold, and the
#     program then starts with them, in name order.
#
# Usage: recover_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxrecover$$"
session=vx
trap cleanup EXIT INT TERM

# Types a company on the header page up to the question whether to add it.
typecompany() {
  answer a
  waitfor "company name :"
  answer "$1"
  for f in 2 3 4 5 6; do enter; done
  answer "$2"  # SIC code
  answer "$3"  # product
  key Escape
  waitfor "add this new company?"
}

# Adds a company from the header page; the message row says ADDED, or SYNC
# when this change synced the database.
addcompany() {
  typecompany "$1" "$2" "$3"
  answer y
  waitrow 3 "INDEX: (name) - $1"
  waitrow 24 "$4"
}

# Leaves the company pages and the program in order.
leave() {
  key Escape
  waitfor "MAIN MENU"
  key Escape
  waitfor "Exit the Main Menu now?"
  answer y
  waitfor "exit status 0" 10
}

db="$work/db"
"$admin" init "$db" >/dev/null || fail "veldrix-admin init"

start "$db"
answer 1
waitfor "Key (Add):"
addcompany "Acme Tools" 3545 Widgets ADDED
addcompany "Baker Supply" 5149 Flour ADDED
addcompany "Cobalt Labs" 8734 Assays ADDED
addcompany "Delta Freight" 4213 Haulage ADDED

# The fifth: y, Enter and F9 reach the terminal while the program is
# stopped, so no key wait between the sync and the call timer finds the
# keyboard empty.
typecompany "Ember Foods" 2051 Bread
programpid
kill -STOP "$pid"
tm send-keys -t "$session" y Enter F9
kill -CONT "$pid"
waitrow 24 "Incoming call from Ember Foods logged."
waitfor "Elapsed Time :"
[ "$(records "$db/veldrix.dt")" = 5 ] || fail "$(records "$db/veldrix.dt") companies in the record file, not 5"
flagsclear "$db/veldrix" && fail "the files are not marked while the sync is only in the journal"
jnholds "$db/veldrix.jn" || fail "the journal does not hold the sync"

kill -STOP "$pid"
cp -p -R "$db" "$work/lost" || fail "copying the folder"
kill -9 "$pid"
waitfor "exit status 137" 10

# (a) The journal is written into the files at the next start.
start "$db"
waitfor "5 records"
flagsclear "$db/veldrix" || fail "files still marked after the start wrote the journal into them"
answer 1
waitrow 3 "INDEX: (name) - Acme Tools"
addcompany "Falcon Print" 2752 Labels ADDED
addcompany "Garnet Mills" 2211 Cloth ADDED
# Killed at once: 2 s without a key would flush the two quietly.
programpid
kill -STOP "$pid"
[ "$(records "$db/veldrix.dt")" = 5 ] ||
  fail "the last adds were flushed before the kill (the machine was too slow)"
kill -9 "$pid"
waitfor "exit status 137" 10

start "$db"
waitfor "5 records"
answer 1
waitrow 3 "INDEX: (name) - Acme Tools"
leave
"$admin" check "$db" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "veldrix-admin check"; }
grep -q "5 companies" "$work/check.out" || { cat "$work/check.out"; fail "five companies on file"; }

# (b) The copy without its journal: marked files, nothing to write again.
rm "$work/lost/veldrix.jn" || fail "no journal in the copy"
launch "$work/lost"
waitfor "can't open veldrix - file corrupted, use backup data" 20
# The line is longer than the terminal is wide: it wraps onto the next row.
joinedshows() { screen | tr -d '\n' | grep -F -q -- "$1"; }
poll 200 joinedshows 'run "veldrix-admin recover" in this folder to rebuild the files from the companies they hold' ||
  fail "the line naming the recover command"
waitfor "exit status 1"

"$admin" recover "$work/lost" >"$work/recover.out" 2>&1 || { cat "$work/recover.out"; fail "veldrix-admin recover"; }
cat "$work/recover.out"
grep -q "5 companies kept, 0 set aside" "$work/recover.out" || fail "recover kept five companies"
ls -d "$work"/lost/backup-* >/dev/null 2>&1 || fail "a backup folder"

# Every company is back, in name order.
start "$work/lost"
waitfor "5 records"
answer 1
waitrow 3 "INDEX: (name) - Acme Tools"
for name in "Baker Supply" "Cobalt Labs" "Delta Freight" "Ember Foods"; do
  key Down
  waitrow 3 "INDEX: (name) - $name"
done
waitfor "PRODUCT: Bread"
leave

"$admin" check "$work/lost" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "veldrix-admin check"; }
"$admin" recover "$work/lost" | grep -q "nothing to recover" || fail "a second recover has nothing to do"
echo "ok"
