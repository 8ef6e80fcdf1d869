#!/bin/sh
# Recovery after a real kill -9 of the program on a real terminal: seven
# companies are added through the keyboard on a new installation (the
# fifth change syncs the database, the seventh at least is only written),
# then the program is killed with SIGKILL.  The next start refuses the
# files and names the recover command; veldrix-admin recover rebuilds
# them; the program then starts with all seven companies, the synced ones
# and the two the screen had said ADDED, and the tool finds the files
# sound.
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

# Starts the program in a server of its own and goes past the intro.
start() {
  launch "$work/db"
  waitfor "Press any key to continue, F1 for a short tutorial -" 40
  key Space
  waitfor "MAIN MENU"
}

# Adds a company from the header page; the message row says ADDED, or SYNC
# when this change synced the database.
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
  waitrow 24 "$4"
}

"$admin" init "$work/db" >/dev/null || fail "veldrix-admin init"

start
answer 1
waitfor "Key (Add):"
addcompany "Acme Tools" 3545 Widgets ADDED
addcompany "Baker Supply" 5149 Flour ADDED
addcompany "Cobalt Labs" 8734 Assays ADDED
addcompany "Delta Freight" 4213 Haulage ADDED
addcompany "Ember Foods" 2051 Bread SYNC
addcompany "Falcon Print" 2752 Labels ADDED
addcompany "Garnet Mills" 2211 Cloth ADDED

# The program is killed where it stands.  It is stopped first, at once:
# 2 s without a key would flush the last adds quietly.
shell=$(tm display-message -p -t "$session" '#{pane_pid}')
pid=$(pgrep -P "$shell" -x veldrix)
[ -n "$pid" ] || fail "no program process under the pane's shell $shell"
kill -STOP "$pid"
flag=$(od -An -tu1 -j89 -N2 "$work/db/veldrix.dt" | tr -d ' \n')
[ "$flag" != "00" ] || fail "veldrix.dt already flushed before the kill (the machine was too slow)"
kill -9 "$pid"
waitfor "exit status 137" 10

# The next start refuses the files and names the way back.
launch "$work/db"
waitfor "can't open veldrix - file corrupted, use backup data" 20
# The line is longer than the terminal is wide: it wraps onto the next row.
joinedshows() { screen | tr -d '\n' | grep -F -q -- "$1"; }
poll 200 joinedshows 'run "veldrix-admin recover" in this folder to rebuild the files from the companies they hold' ||
  fail "the line naming the recover command"
waitfor "exit status 1"

"$admin" recover "$work/db" >"$work/recover.out" 2>&1 || { cat "$work/recover.out"; fail "veldrix-admin recover"; }
cat "$work/recover.out"
grep -q "7 companies kept, 0 set aside" "$work/recover.out" || fail "recover kept seven companies"
ls -d "$work"/db/backup-* >/dev/null 2>&1 || fail "a backup folder"

# Every company is back, in name order.
start
waitfor "7 records"
answer 1
waitrow 3 "INDEX: (name) - Acme Tools"
for name in "Baker Supply" "Cobalt Labs" "Delta Freight" "Ember Foods" "Falcon Print" "Garnet Mills"; do
  key Down
  waitrow 3 "INDEX: (name) - $name"
done
waitfor "PRODUCT: Cloth"
key Escape
waitfor "MAIN MENU"
key Escape
waitfor "Exit the Main Menu now?"
answer y
waitfor "exit status 0" 10

"$admin" check "$work/db" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "veldrix-admin check"; }
"$admin" recover "$work/db" | grep -q "nothing to recover" || fail "a second recover has nothing to do"
echo "ok"
