#!/bin/sh
# The parameter pages and the saved screens of the real program on a real
# terminal (tmux, 80x25, servers of this test's own), on a new installation:
#   - the system page: sync frequency 1 and a monochrome screen saved; the
#     key bar is drawn again at once in the monochrome attributes (seen in
#     the terminal's own escape codes); a second copy started meanwhile is
#     refused; after a restart the page shows both values again;
#   - a screen saved with F2, printed to a capture file (whose text is the
#     file's), then discarded.
#
# Usage: params_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxpar$$"
session=vx
trap cleanup EXIT INT TERM

# Row $1 as the terminal shows it, with its escape codes.
rawrow() { tm capture-pane -e -p -t "$session" | sed -n "${1}p"; }
# An escape code that sets a colour other than black, grey or white, as
# the colour scheme's cells have (cyan text, a cyan key bar, ...).
colourcode="$(printf '\033')\\[([0-9]*;)*(3[1-6]|4[1-6]|9[1-6]|10[1-6])(;[0-9]*)*m"
# The key bar in the colour scheme: black on cyan (0x30).
colourbar() { rawrow 25 | grep -q "46m"; }
# Every cell of the screen in a monochrome attribute: no colour code at
# all, and the key bar black on grey (0x70).
monoscreen() {
  ! tm capture-pane -e -p -t "$session" | grep -E -q "$colourcode" && rawrow 25 | grep -q "47m"
}

"$admin" init "$work/db" >/dev/null || fail "veldrix-admin init"

# --- the system page ---
start "$work/db"
waitfor "option:"
poll 50 colourbar || fail "the key bar starts in colour: $(rawrow 25 | od -c | head -5)"
tm capture-pane -e -p -t "$session" | grep -E -q "$colourcode" || fail "the menu starts in colour"
answer 6
waitfor "MISCELLANEOUS MENU"
answer 2
waitfor "SYSTEM PARAMETER MENU"
waitfor "ring bell on error?"
enter
waitfor "file system sync frequency:"
answer 1
waitfor "Mono or Color screen"
answer m
waitfor "does the screen suffer from snow?"
row 4 | grep -q "sync frequency: 1$" || fail "sync frequency shown as 1"
row 6 | grep -q "^screen type:       mono" || fail "screen type shown as mono"
key Escape
waitfor "save changes?"
answer y
waitfor "MISCELLANEOUS MENU"
poll 50 monoscreen || fail "the key bar in monochrome at once: $(rawrow 25 | od -c | head -5)"
shows "ESC - Exit   F1 - Help    F2 - Save Scrn    F10 - Info" || fail "key bar text"

# A second copy in the same folder is refused, the save notwithstanding.
second=$(cd "$work/db" && "$veldrix" </dev/null 2>&1)
status=$?
[ $status -eq 1 ] || fail "second copy exit status $status"
echo "$second" | grep -q "veldrix is already running in this folder" || fail "second copy: $second"

key Escape
waitfor "MAIN MENU"
key Escape
waitfor "Exit the Main Menu now?"
answer y
waitfor "exit status 0"

# --- after a restart ---
start "$work/db"
waitfor "option:"
poll 50 monoscreen || fail "monochrome from the start"
answer 6
waitfor "MISCELLANEOUS MENU"
answer 2
waitfor "ring bell on error?"
row 4 | grep -q "sync frequency: 1$" || fail "sync frequency 1 kept after the restart"
row 6 | grep -q "^screen type:       mono" || fail "mono kept after the restart"
key Escape
waitfor "MISCELLANEOUS MENU"
key Escape
waitfor "MAIN MENU"
waitfor "option:"

# --- a saved screen printed to a capture file and discarded ---
key F2
waitfor "screen placed in screen.sav"
[ -s "$work/db/screen.sav" ] || fail "screen.sav written"
grep -q "MAIN MENU" "$work/db/screen.sav" || fail "screen.sav holds the menu"
size=$(wc -c <"$work/db/screen.sav" | tr -d ' ')
answer 4
waitfor "PRINT SAVED SCREENS"
waitfor "Output destination (Screen Printer Capturefile):"
answer c
waitfor "capture file name:"
answer cap.txt
waitfor "Finished.  Press any key -"
shows "Printing screen.sav now -" || fail "the printing line"
key Space
waitfor "MAIN MENU"
# One block of 33 lines: the capture holds them (CR LF line ends), then
# only the empty lines that fill the form.
lines=$(wc -l <"$work/db/screen.sav" | tr -d ' ')
tr -d '\r' <"$work/db/cap.txt" | head -n "$lines" | cmp -s - "$work/db/screen.sav" ||
  fail "the capture file holds the saved text"
[ -z "$(tr -d '\r' <"$work/db/cap.txt" | tail -n +"$((lines + 1))" | tr -d '\n')" ] ||
  fail "nothing but empty lines after the text"
[ "$(wc -c <"$work/db/screen.sav" | tr -d ' ')" = "$size" ] || fail "printing changed screen.sav"

answer 5
waitfor "DISCARD SAVED SCREENS"
waitfor "screen.sav has $size characters"
waitfor "discard the saved screens in screen.sav?"
answer y
waitfor "screen.sav cleared"
waitfor "Press any key -"
[ ! -e "$work/db/screen.sav" ] || fail "screen.sav deleted"
key Space
waitfor "MAIN MENU"
key Escape
waitfor "Exit the Main Menu now?"
answer y
waitfor "exit status 0"
echo "params_tmux: ok"
