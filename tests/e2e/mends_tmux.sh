#!/bin/sh
# The first minute of the real program on a real terminal (tmux servers of
# this test's own), over a new empty installation:
#   - a start in an 80x24 window runs with the status line left out and
#     says so on row 24; grown to 80x25 the key bar comes back;
#   - a start in an 80x23 window: the program asks the terminal to grow;
#     either it grew and the intro shows, or the start is refused with the
#     size in the message (tmux takes no such request from its panes);
#   - one key during the intro's typeout goes straight to the main menu;
#   - text written over the screen by another process goes at Ctrl-Z;
#   - shrinking the window shows a notice until it is big enough again,
#     the keys typed meanwhile are held and then acted on;
#   - "22 Dec 26" at the change of date is 22 December 2026, a Tuesday;
#   - Del typed in a field stores nothing;
#   - a second "University of California ..." goes in beside the first,
#     and a name already on file is refused with its reason, keeping the
#     fields typed.
# The database tool must then find the files sound.
#
# Usage: mends_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxmends$$"
session=vx
trap cleanup EXIT INT TERM

toosmall="screen must be at least 80 by 24 (it is 80 by 23): enlarge the window"
hidden="24 rows: the key bar is hidden - F1 lists the keys"

# The title's date at the end of row 1, e.g. "TUESDAY 22 DEC 26".
titledate() { row 1 | sed 's/.*  //'; }

# At the main menu: option 7, the change of today's date, answered $1.
changedate() {
  answer 7
  waitfor "CHANGE TODAY'S DATE"
  waitfor "new date (if different):"
  answer "$1"
  waitfor "MAIN MENU"
}

"$admin" init "$work/db" >/dev/null || fail "veldrix-admin init"

# --- an 80x24 window: everything but the key bar ---
launch "$work/db" 80 24
waitfor "VELDRIX Version 1.0 - 23 Jan 88" 40
waitrow 24 "$hidden"
showsnot "F2 - Save Scrn" || fail "no key bar on 24 rows"
# F1 at the intro lists the keys, on the third page of its help.
key F1
waitfor "A SHORT TUTORIAL"
key Space
waitfor "Typing: Backspace"
key Space
waitfor "F2  add a copy of the screen to screen.sav"
key Escape
waitgone "F2  add a copy of the screen to screen.sav"
tm resize-window -t "$session" -x 80 -y 25
waitfor "F2 - Save Scrn"
waitfor "$hidden"
key Escape
waitfor "exit status 0"

# --- an 80x23 window ---
launch "$work/db" 80 23
intro_or_refused() { shows "VELDRIX Version 1.0 - 23 Jan 88" || shows "exit status"; }
poll 200 intro_or_refused || fail "neither the intro nor a refusal"
if shows "exit status"; then
  rowreads 1 "$toosmall" || fail "refusal names the size: $toosmall"
  rowreads 2 "exit status 1" || fail "refused start ends with status 1"
else
  # The terminal took the request: the program runs at 80x25 or more.
  [ "$(tm display -p -t "$session" '#{window_height}')" -ge 25 ] || fail "intro shown below 25 rows"
  key Escape
  waitfor "exit status 0"
fi

# --- one key during the typeout ---
launch "$work/db" 80 25
waitfor "VELDRIX Version 1.0 - 23 Jan 88" 40
# The contact block takes under 5 seconds to type out; the key goes while
# its heading is still being typed, and the menu follows well before the
# block could have been finished.
showsnot "your dealer" || fail "the typeout was over before the key"
tm send-keys -t "$session" Space
waitfor "MAIN MENU" 3
waitfor "Disk has space for"

# --- Ctrl-Z after another process wrote over the screen ---
waitfor "option:"
before=$(screen | sed -n '1,24p')
cursor=$(tm display -p -t "$session" '#{cursor_x},#{cursor_y}')
tty=$(tm display -p -t "$session" '#{pane_tty}')
printf '\033[5;20H*** GARBAGE FROM ELSEWHERE ***\033[12;3H' >"$tty"
waitfor "GARBAGE FROM ELSEWHERE"
key C-z
waitgone "GARBAGE FROM ELSEWHERE"
[ "$(screen | sed -n '1,24p')" = "$before" ] || fail "screen whole again after Ctrl-Z"
[ "$(tm display -p -t "$session" '#{cursor_x},#{cursor_y}')" = "$cursor" ] || fail "cursor back at $cursor"

# --- shrink below 80x24 and grow again ---
tm resize-window -t "$session" -x 80 -y 23
waitrow 1 "$toosmall"
# Keys typed now are held: the notice stays, nothing else is drawn.
answer 7
rowreads 1 "$toosmall" || fail "notice replaced while too small"
[ "$(screen | sed -n '2,$p' | tr -d ' \n')" = "" ] || fail "only the notice while too small"
tm resize-window -t "$session" -x 80 -y 25
# The screen comes back, and the held "7" Enter opens the change of date.
waitfor "CHANGE TODAY'S DATE"
waitfor "new date (if different):"
answer 01012026
waitfor "MAIN MENU"
[ "$(titledate)" = "THURSDAY 01 JAN 26" ] || fail "title shows THURSDAY 01 JAN 26"

# --- a two-digit year near today's ---
changedate "22 Dec 26"
[ "$(titledate)" = "TUESDAY 22 DEC 26" ] || fail "22 Dec 26 is Tuesday 22 December 2026"

# --- Del in a field ---
answer 1
waitfor "COMPANY MENU"
waitfor "Key (Add):"
answer a
waitfor "company name :"
answer "Mends Ltd"
enter  # address 1
typetext Unit
key DC
typetext B
enter
for f in 4 5 6; do enter; done
answer 3545  # SIC code
answer Widgets
key Escape
waitfor "add this new company?"
answer y
waitrow 24 "ADDED"
waitfor "ADDRESS2: UnitB"

# --- two names alike in their first 20 characters ---
# At the header page's prompt: adds company $1 with SIC code 8221 and
# product $2, answering y.
addcompany() {
  answer a
  waitfor "company name :"
  answer "$1"
  for f in 2 3 4 5 6; do enter; done
  answer 8221
  answer "$2"
  key Escape
  waitfor "add this new company?"
  answer y
}
addcompany "University of California Berkeley" Teaching
waitrow 24 "ADDED"
waitfor "University of California Berke"
addcompany "University of California Davis" Research
waitrow 24 "ADDED"
waitfor "University of California Davis"
# The same name again, in other letters: refused, with the fields kept and
# the name asked again.
addcompany "UNIVERSITY of california davis" Farming
waitrow 24 "a company of that name is already on file"
waitfor "company name :"
shows "Farming" || fail "the product typed is kept"
key Escape
waitfor "add this new company?"
answer n
waitrow 24 "NOT ADDED"

key Escape
waitfor "MAIN MENU"
key Escape
waitfor "Exit the Main Menu now?"
answer y
waitfor "exit status 0" 10

# On disk: the address as typed, without the Del's code 0xB7.
grep -a -q "UnitB" "$work/db/veldrix.dt" || fail "UnitB stored"
if LC_ALL=C grep -a -q "$(printf 'Unit\267')" "$work/db/veldrix.dt"; then fail "Del stored as 0xB7"; fi

"$admin" check "$work/db" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "veldrix-admin check"; }
grep -q "3 companies" "$work/check.out" || { cat "$work/check.out"; fail "three companies on file"; }
echo "ok"
