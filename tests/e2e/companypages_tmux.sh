#!/bin/sh
# The company pages of the real program on a real terminal: a tmux window of
# 80x25 on a server of this test's own, over a new empty installation made
# by the database tool in a temporary directory.  Three companies are added
# through the keyboard, browsed in name and in product order, one is found,
# one changed and one deleted; the program is left and started again, and
# the two that remain are there as saved.  The database tool must then find
# the files sound.
#
# Usage: companypages_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxpages$$"
session=vx
trap cleanup EXIT INT TERM

# Leaves the company pages and the program; the exit must be orderly.
leave() {
  key Escape
  waitfor "MAIN MENU"
  key Escape
  waitfor "Exit the Main Menu now?"
  answer y
  waitfor "exit status" 10
  screen | grep -q "^Thanks for using VELDRIX$" || fail "closing line"
  screen | grep -q "^exit status 0$" || fail "exit status 0"
}

# Adds a company from the header page: name, SIC code and product typed,
# every other field left as it is.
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
  waitrow 24 "ADDED"
  waitrow 3 "INDEX: (name) - $1"
}

"$admin" init "$work/db" >/dev/null || fail "veldrix-admin init"

start "$work/db"
answer 1
waitfor "COMPANY MENU"
waitfor "Key (Add):"
screen | tail -n 1 | grep -q "^  ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info" ||
  fail "long key bar while the pages run"

addcompany "Acme Tools" 3545 Widgets
addcompany "Baker Supply" 5149 Flour
addcompany "Cobalt Labs" 8734 Assays
waitfor "Key (Add Del Index ENTER=change):"

# Name order, wrapping from the last to the first.
key Down
waitrow 3 "INDEX: (name) - Acme Tools"
key Down
waitrow 3 "INDEX: (name) - Baker Supply"
key Up
key Up
waitrow 3 "INDEX: (name) - Cobalt Labs"

# Product order.
answer i
waitfor "Index to change: (Name Product Sic)"
answer p
waitrow 24 "Index changed to product"
waitrow 3 "INDEX: (product) - Assays (Cobalt Labs)"
key Down
waitrow 3 "INDEX: (product) - Flour (Baker Supply)"
key Down
waitrow 3 "INDEX: (product) - Widgets (Acme Tools)"

# Back to name order, and find a company by the start of its name.
answer i
answer n
waitrow 24 "Index changed to name"
answer cob
waitrow 24 "FOUND"
waitrow 3 "INDEX: (name) - Cobalt Labs"

# Change its contact person (field 9).
enter
waitfor "CHANGING COMPANY"
for f in 1 2 3 4 5 6 7 8; do enter; done
waitfor "contact:"
answer "Jo Smith"
key Escape
waitfor "save changes?"
answer y
waitrow 24 "CHANGED"
waitfor "LAST CHANGED ON"
waitfor "CONTACT:  Jo Smith"

# Find Baker and delete it: the company after it is shown.
answer baker
waitrow 3 "INDEX: (name) - Baker Supply"
answer d
waitfor "delete this company?"
answer y
waitrow 3 "INDEX: (name) - Cobalt Labs"
# Three adds, a change and a delete: the fifth change flushes the database
# (a new installation syncs every 5 changes), and "SYNC" replaces "DELETED".
waitrow 24 "SYNC"

leave

# A new run: the two companies that remain, as saved.
start "$work/db"
waitfor "2 records"
answer 1
waitrow 3 "INDEX: (name) - Acme Tools"
waitfor "PRODUCT: Widgets"
key Down
waitrow 3 "INDEX: (name) - Cobalt Labs"
waitfor "CONTACT:  Jo Smith"
key Down
waitrow 3 "INDEX: (name) - Acme Tools"
leave

"$admin" check "$work/db" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "veldrix-admin check"; }
echo "ok"
