#!/bin/sh
# The telephone keys of the real program on a real terminal: a tmux window
# of 80x25 on a server of this test's own, over a new installation made by
# the database tool.  A company is added, F9 logs an incoming call from it,
# the call timer runs until a message is typed and Enter stops it, and the
# phone log page then lists the call.  After an orderly exit the database
# tool must find the files sound and export the call as it was logged.
#
# Usage: phone_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxphone$$"
session=vx
trap cleanup EXIT INT TERM

"$admin" init "$work/db" >/dev/null || fail "veldrix-admin init"

start "$work/db"

# At the main menu the telephone keys only ring the bell.
key F9
sleep 0.5
showsnot "Incoming call" || fail "F9 at the main menu logged a call"

answer 1
waitfor "Key (Add):"
answer a
waitfor "company name :"
answer "Acme Tools"
for f in 2 3 4 5 6; do enter; done
answer 3545     # SIC code
answer Widgets  # product
key Escape
waitfor "add this new company?"
answer y
waitrow 24 "ADDED"

# The incoming call: the box with the running time, a message, Enter.
key F9
waitrow 24 "Incoming call from Acme Tools logged."
waitfor "Start Time :"
waitfor "Elapsed Time :  "
# The running time moves on second by second; wait until two seconds have
# passed (the exact seconds seen depend on how busy the machine is).
elapsed() { screen | sed -n 's/.*Elapsed Time :  \([0-9][0-9]:[0-9][0-9]:[0-9][0-9]\).*/\1/p'; }
first=$(elapsed)
[ -n "$first" ] || fail "no elapsed time shown"
twoseconds() { e=$(elapsed); [ -n "$e" ] && [ "$e" != 00:00:00 ] && [ "$e" != 00:00:01 ] && [ "$e" != "$first" ]; }
poll 200 twoseconds || fail "the elapsed time did not run past $first"
typetext "asked for prices"
waitfor "asked for prices"
enter
waitgone "Elapsed Time :"
waitfor "Key (Add Del Index ENTER=change):"

# The phone log page lists it.
answer p
waitfor "PHONE LOG PAGE"
waitfor "  DATE           TIME     STATUS  ELAPSED   MESSAGE"
line=$(row 6)
echo "$line" | grep -q "INCALL  [0-9][0-9]:[0-9][0-9]:[0-9][0-9]  asked for prices" ||
  fail "phone page row 6: $line"

key Escape
waitfor "MAIN MENU"
key Escape
waitfor "Exit the Main Menu now?"
answer y
waitfor "exit status" 10
screen | grep -q "^exit status 0$" || fail "exit status 0"

"$admin" check "$work/db" >/dev/null || fail "veldrix-admin check after the run"
"$admin" export --csv "$work/db" > "$work/export.csv" || fail "veldrix-admin export"
# The value of a column of the one company, by its name in the header row.
column() { csvcolumn "$work/export.csv" "$1"; }
[ "$(column name)" = "Acme Tools" ] || fail "exported name: $(column name)"
[ "$(column call1_message)" = "asked for prices" ] || fail "exported message: $(column call1_message)"
[ "$(column call1_status)" = i ] || fail "exported status: $(column call1_status)"
[ "$(column call1_elapsed)" -ge 2 ] 2>/dev/null || fail "exported duration: $(column call1_elapsed)"
[ -z "$(column call2_status)" ] || fail "a second call on disk: $(column call2_status)"
echo "PASS"
