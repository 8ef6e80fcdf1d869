#!/bin/sh
# The reports of the real program on a real terminal (tmux, 80x25, a server
# of this test's own), on a demonstration installation: the phone list to
# the screen with its pause between pages, stopped with ESC at the second
# page; then the same list to a capture file, whose text is checked.
#
# Usage: reports_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxrep$$"
session=vx
trap cleanup EXIT INT TERM

"$admin" init --demo "$work/demo" >/dev/null || fail "veldrix-admin init --demo"
companies=$("$admin" check "$work/demo" 2>&1 | sed -n 's/^veldrix: \([0-9]*\) companies.*/\1/p')
[ -n "$companies" ] || companies=30

start "$work/demo"

# Main menu 2: the destination, then the reports menu.
answer 2
waitfor "Output destination (Screen Printer Capturefile):"
answer s
waitfor "4.  Telephone List"
waitfor "12. Form 5"
answer 4
waitfor "SELECTION MENU"
waitfor "Sort by (Name Product Sic):"
key Escape
waitfor "print report now?"
answer y

# The first page, then the pause under it.
waitfor "Press any key for the next page or ESC to stop -"
row 1 | grep -q "^PHONE LIST  *VELDRIX  *[A-Z]*DAY [0-9][0-9] [A-Z][A-Z][A-Z] [0-9][0-9]$" ||
  fail "page header title line"
row 2 | grep -q "^ *PAGE  1$" || fail "page 1"
shows "COMPANY                                         PHONE 1                  PHONE 2" ||
  fail "column headings"
shows "Alder Creek Tool Co" || fail "first company"
key Space
waitfor "PAGE  2"
waitfor "Press any key for the next page or ESC to stop -"
key Escape
waitfor "Press any key to continue:"
waitrow 24 "ESC pressed"
key Space
waitfor "SELECTION MENU"
key Escape
waitfor "print report now?"
key Escape
waitfor "4.  Telephone List"
key Escape
waitfor "MAIN MENU"

# The same list to a capture file.
answer 2
waitfor "Output destination (Screen Printer Capturefile):"
answer c
waitfor "capture file name:"
answer phones.txt
waitfor "4.  Telephone List"
answer 4
waitfor "SELECTION MENU"
key Escape
waitfor "print report now?"
answer y
waitfor "Press any key to continue:"
waitrow 24 "DONE"
key Space
waitfor "SELECTION MENU"
key Escape
waitfor "print report now?"
key Escape
waitfor "4.  Telephone List"
key Escape
waitfor "MAIN MENU"

f="$work/demo/phones.txt"
[ -f "$f" ] || fail "no capture file"
head -n 1 "$f" | grep -q "^PHONE LIST  *VELDRIX  *[A-Z]*DAY [0-9][0-9] [A-Z][A-Z][A-Z] [0-9][0-9]"$(printf '\r')"\$" ||
  fail "capture file: header line with CR LF"
lines=$(wc -l <"$f")
[ $((lines % 66)) -eq 0 ] || fail "capture file: $lines lines, not whole pages of 66"
grep -q "^Alder Creek Tool Co  *(937) 555-0112  *-"$(printf '\r')"\$" "$f" || fail "capture file: first company"
grep -q "^COMPANIES PRINTED:  $companies"$(printf '\r')"\$" "$f" || fail "capture file: trailer of $companies"
[ "$(tr -d '\r\n -~' <"$f" | wc -c)" -eq 0 ] || fail "capture file: bytes outside printable text"

# Exit.
key Escape
waitfor "Exit the Main Menu now?"
answer y
waitfor "exit status" 10
shows "exit status 0" || fail "exit status 0"
echo "ok"
