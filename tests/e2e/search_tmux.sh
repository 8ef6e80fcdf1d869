#!/bin/sh
# F7, the search of every field, in the real program on a real terminal: a
# tmux window of 80x25 over an installation of 15 companies imported by the
# database tool.  The word "zebra" is in the third contact's comment of
# the company with Product 12 and in the memo of the one with Product 01,
# nowhere else.  From Product 02, ten companies before it in product
# order, F7 finds the comment; F7 and Enter on the empty question finds the
# next holder, round past the last company; a text found nowhere leaves
# the page as it was; F1 explains the question; capitals with accents find
# their small letters; and F7 during an edit says why it does nothing.
#
# Usage: search_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxsearch$$"
session=vx
trap cleanup EXIT INT TERM
# tmux itself reads and writes UTF-8 (send-keys -l, capture-pane).
LC_ALL=C.UTF-8
export LC_ALL

"$admin" init "$work/db" >/dev/null || fail "veldrix-admin init"
{
  printf 'name,product,memo,contact1_date,contact1_memo,contact1_comment,'
  printf 'contact2_date,contact2_memo,contact2_comment,contact3_date,contact3_memo,contact3_comment\r\n'
  for i in 01 02 03 04 05 06 07 08 09 10 11 12 13 14; do
    # Names in the reverse of the product order.
    name="Firm $((99 - ${i#0}))"
    memo="plain memo"
    comment3="third comment"
    [ "$i" = 01 ] && memo="ZEBRA crossing"
    [ "$i" = 12 ] && comment3="bring the Zebra catalogue"
    printf '%s,Product %s,%s,2027-02-01,visit,first comment,2027-02-02,call,second comment,' "$name" "$i" "$memo"
    printf '2027-02-03,lunch,%s\r\n' "$comment3"
  done
  # Accented letters, to be found in another case.
  printf 'B\303\244ckerei M\303\274ller,Product 15,plain memo,,,,,,,,,\r\n'
} >"$work/in.csv"
"$admin" import --csv "$work/in.csv" "$work/db" >/dev/null || fail "veldrix-admin import"

start "$work/db"
answer 1
waitfor "Key (Add Del Index ENTER=change):"
answer i
waitfor "Index to change: (Name Product Sic)"
answer p
waitrow 24 "Index changed to product"
answer "product 02"
waitrow 3 "INDEX: (product) - Product 02 (Firm 97)"

# The word is only in the third contact's comment of Product 12.
key F7
waitfor "search for: "
key F1
waitfor "SEARCH FOR A TEXT"
key Escape
waitgone "SEARCH FOR A TEXT"
answer zebra
waitrow 24 "FOUND IN CONTACT COMMENT"
waitrow 3 "INDEX: (product) - Product 12 (Firm 87)"
row 22 | grep -q "^Key (Add Del Index ENTER=change):" || fail "the prompt under the page"
answer c
waitfor "CONTACTS PAGE"
shows "bring the Zebra catalogue" || fail "the comment on the contacts page"

# Enter on the empty question: the next holder, round past the last one,
# on the same page.
key F7
waitfor "search for: "
enter
waitrow 24 "FOUND IN MEMO"
waitrow 3 "INDEX: (product) - Product 01 (Firm 98)"
shows "CONTACTS PAGE" || fail "the page that was shown"

# Found nowhere: the bell, NOT FOUND, the page as it was.
screen | sed -n '1,23p' >"$work/before"
key F7
waitfor "search for: "
answer "no such words"
waitrow 24 "NOT FOUND"
screen | sed -n '1,23p' >"$work/after"
cmp -s "$work/before" "$work/after" || fail "the page changed after NOT FOUND"

# Case is ignored for accented letters too: MÜLLER finds Müller.
key F7
waitfor "search for: "
answer "BÄCKEREI MÜLLER"
waitrow 24 "FOUND IN COMPANY"
waitrow 3 "INDEX: (product) - Product 15 (Bäckerei Müller)"

# During an edit F7 only says why.
answer h
waitfor "HEADER PAGE"
enter
waitfor "company name :"
key F7
waitrow 24 "finish or leave the edit first"
showsnot "search for:" || fail "the search asked during an edit"
key Escape
waitrow 24 "NOT CHANGED"

key Escape
waitfor "MAIN MENU"
quitprogram
"$admin" check "$work/db" >/dev/null || fail "veldrix-admin check after the run"
echo "search_tmux: ok"
