#!/bin/sh
# The real program on a real terminal: a tmux window of 80x25 on a server of
# this test's own.  A demonstration installation is made in a temporary
# directory; the run goes through the intro, F1 and F10 at the main menu,
# the codes screen (a name is saved), the change of today's date and the
# exit, and checks the closing lines and the exit status.  Afterwards the
# database tool must find the files sound and the new code name saved.
#
# Usage: program_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

# The program runs in the installation's directory: make both paths absolute.
veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxprog$$"
session=vx
trap cleanup EXIT INT TERM

"$admin" init --demo "$work/demo" >/dev/null || fail "veldrix-admin init --demo"

launch "$work/demo"

# The intro types its contact block out, which takes several seconds.
waitfor "VELDRIX Version 1.0 - 23 Jan 88"
waitfor "Press any key to continue, F1 for a short tutorial -" 40
key Space

waitfor "MAIN MENU"
waitfor "Disk has space for"
screen | grep -q "^[0-9,]* records  *VERSION 1.0 - 23 Jan 88$" || fail "record count and version on row 2"
screen | tail -n 1 | grep -q "ESC - Exit   F1 - Help    F2 - Save Scrn    F10 - Info  *[01][0-9]:[0-5][0-9][ap]m$" ||
  fail "key bar and clock on row 25"

# F1: the help of the highlighted item, then the menu as it was.
key F1
waitfor "COMPANY MENU"
key Escape
waitgone "COMPANY MENU"
waitfor "1.  Company Menu"

# F10: the information window; its key is not typed into the option field.
key F10
waitfor "Press any key to continue - "
key x
waitgone "Press any key to continue - "
screen | grep -q "^option:  *\.$" || fail "option field empty after F10"

# The codes screen: name code A and save.
typetext 3
key Enter
waitfor "CODES MENU"
waitfor "code A:"
typetext Tmuxers
key Enter
key Escape
waitfor "save changes?"
typetext y
key Enter
waitfor "MAIN MENU"

# Change today's date to tomorrow: every title shows it from then on.
tomorrow=$(LC_ALL=C date -d tomorrow '+%A %d %b %y' | tr '[:lower:]' '[:upper:]')
typetext 7
key Enter
waitfor "CHANGE TODAY'S DATE"
waitfor "new date (if different):"
typetext "+1d"
key Enter
waitfor "MAIN MENU"
screen | head -n 1 | grep -q -- "$tomorrow\$" || fail "title line shows $tomorrow"

# Exit.
key Escape
waitfor "Exit the Main Menu now?"
typetext y
key Enter
waitfor "exit status" 10
screen | grep -q "^Thanks for using VELDRIX$" || fail "closing line"
screen | grep -q "^You were logged on: 0 hours [0-9]* minutes [0-9]* seconds$" || fail "logged-on line"
screen | grep -q "^exit status 0$" || fail "exit status 0"

# The files are sound, and the new code name is in the settings file.
"$admin" check "$work/demo" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "veldrix-admin check"; }
grep -a -q "Tmuxers" "$work/demo/veldrix.hdr" || fail "code name saved in veldrix.hdr"

echo "ok"
