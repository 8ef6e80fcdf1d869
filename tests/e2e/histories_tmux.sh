#!/bin/sh
# The company histories of the real program on a real terminal: a tmux
# window of 80x25 on a server of this test's own, over a demonstration
# installation made by the database tool in a temporary directory.  On the
# first company a contact and a letter are added, the three calendars are
# looked at (a day with a contact blinks on the terminal), the month is
# moved on the one-month page, and the program is left.  A second run shows
# the new entries as saved, the record file holds them, and the database
# tool must find the files sound.
#
# Usage: histories_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxhist$$"
session=vx
trap cleanup EXIT INT TERM

# Starts the program on the demonstration installation (a server of its
# own each time, see launch) and opens the first company.
browse() {
  start "$work/demo"
  answer 1
  waitrow 3 "INDEX: (name) - Alder Creek Tool Co"
}

leave() {
  key Escape
  waitfor "MAIN MENU"
  key Escape
  waitfor "Exit the Main Menu now?"
  answer y
  waitfor "exit status" 10
  screen | grep -q "^exit status 0$" || fail "exit status 0"
}

# The screen with its attributes as escape sequences.
attrscreen() { tm capture-pane -e -p -t "$session"; }

"$admin" init --demo "$work/demo" >/dev/null || fail "veldrix-admin init --demo"

# Today's date as the program writes it, and the month after this one.
today=$(date +"%d %b %y")
nextmonth=$(date -d "$(date +%Y-%m-15) +1 month" +%B | tr '[:lower:]' '[:upper:]')

browse

# Contacts: the demo's first company has three; entry 3 is empty.  Its
# memo and comment are closed until a date is typed.
answer c
waitfor "CONTACTS PAGE"
waitfor "DATE                MEMO        COMMENT"
enter
waitfor "date :"
key Down
key Down
key Down
answer .
waitfor "memo:"
answer "tmux visit"
waitfor "comment:"
answer "seen on a terminal"
key Escape
waitfor "save changes?"
answer y
waitrow 24 "CHANGED"
waitfor "tmux visit  seen on a terminal"

# Letters: add one on top of the log, today, SENT.
answer l
waitfor "LETTERS PAGE"
enter
waitfor "Choices: ENTER=update Add"
answer a
waitfor "letter date :"
screen | sed -n 6p | grep -q "$today .*SENT" || fail "the new letter heads the list"
enter
waitfor "letter status (Received Sent) :"
enter
waitfor "letter memo:"
answer "tmux letter"
key Escape
waitfor "save changes?"
answer y
waitrow 24 "CHANGED"
screen | sed -n 6p | grep -q "$today .*SENT  *tmux letter" || fail "the letter as saved"

# The three calendars.  A day with a contact (today, at least) blinks.
# (Today's first contact is the demo's, so the one-month page shows its memo.)
answer 6
waitfor "6-MONTH CALENDAR PAGE"
waitfor "Su Mo Tu We Th Fr Sa"
attrscreen | grep -q "$(printf '\033')\[\([0-9]*;\)*5[;m]" || fail "no blinking day on the six-month page"
answer 3
waitfor "3-MONTH CALENDAR PAGE"
answer 1
waitfor "1-MONTH CALENDAR PAGE"
waitfor "SUNDAY     MONDAY     TUESDAY   WEDNESDAY  THURSDAY    FRIDAY    SATURDAY"
# Today holds the new letter: "Snt" in today's cell.
screen | grep -q "$(printf 'Snt     %2d' "$(date +%-d)")" || fail "today's letter on the one-month page"

# Move a month on: the one-month page shows next month; Enter keeps it.
enter
waitfor "month to display (use arrow keys) :"
key Right
nextshown() { row 4 | grep -q "$nextmonth"; }
poll 200 nextshown || fail "next month on the one-month page"
enter
waitrow 24 "CHANGED"
answer 6
waitfor "6-MONTH CALENDAR PAGE"
row 13 | grep -q "$nextmonth" || fail "the six-month page centres on next month too"

leave

# The record file holds the new entries.
grep -q "tmux visit" "$work/demo/veldrix.dt" || fail "contact not in the record file"
grep -q "tmux letter" "$work/demo/veldrix.dt" || fail "letter not in the record file"

# A new run shows them as saved.
browse
answer c
waitfor "tmux visit  seen on a terminal"
answer l
waitfor "LETTERS PAGE"
screen | sed -n 6p | grep -q "tmux letter" || fail "the letter after a new start"
leave

"$admin" check "$work/demo" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "veldrix-admin check"; }
echo "ok"
