#!/bin/sh
# Mailing labels from the real program on a real terminal (tmux, 80x25, a
# server of this test's own), on a demonstration installation: the labels of
# the companies with code A to a capture file through the reports menu and
# the selection page; the file's text is checked against the database's own
# export, and the letter each label logged is seen on the letters page.
#
# Usage: forms_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxform$$"
session=vx
trap cleanup EXIT INT TERM

"$admin" init --demo "$work/demo" >/dev/null || fail "veldrix-admin init --demo"

# The companies with code A, in name order, from the tool's CSV export.
"$admin" export --csv "$work/demo" >"$work/all.csv" || fail "veldrix-admin export"
python3 - "$work/all.csv" >"$work/want.txt" <<'PY' || fail "reading the export"
import csv, sys
rows = [r for r in csv.DictReader(open(sys.argv[1], newline="")) if "A" in r["codes"]]
for r in sorted(rows, key=lambda r: r["name"].upper()):
    print(r["name"])
PY
count=$(wc -l <"$work/want.txt")
[ "$count" -ge 2 ] || fail "the demo has $count companies with code A"
today=$(date +"%d %b %y")

start "$work/demo"

# Main menu 2: a capture file, then item 7.
answer 2
waitfor "Output destination (Screen Printer Capturefile):"
answer c
waitfor "capture file name:"
answer labels.txt
waitfor "7.  Mailing Labels"
answer 7
waitfor "SELECTION MENU"
waitrow 2 "MAILING LABELS"
waitfor "Sort by (Name Product Sic):"
# Down to the codes: only A.
key Down
waitfor "codes to select (.=all) :"
answer A
waitfor "Select by (Name Zip Product Sic nOne):"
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
waitfor "7.  Mailing Labels"
key Escape
waitfor "MAIN MENU"

# The file: one label of 6 lines (the sample template) per company with
# code A, in name order, CR LF line ends, no blank lines between labels.
f="$work/demo/labels.txt"
[ -f "$f" ] || fail "no capture file"
tr -d '\r' <"$f" >"$work/labels.lf"
[ "$(tr -cd '\r' <"$f" | wc -c)" -eq "$(wc -l <"$work/labels.lf")" ] || fail "capture file: not CR LF"
lines=$(wc -l <"$work/labels.lf")
[ "$lines" -eq $((count * 6)) ] || fail "capture file: $lines lines for $count labels of 6"
sed -n '1~6p' "$work/labels.lf" >"$work/got.txt"
cmp -s "$work/got.txt" "$work/want.txt" || fail "capture file: label names $(cat "$work/got.txt")"
printf 'Alder Creek Tool Co\nMarion Teller\n1200 Mill Race Road\n\nDayton, OH 45402\n\n' >"$work/first.txt"
head -n 6 "$work/labels.lf" | cmp -s - "$work/first.txt" || fail "capture file: the first label"
grep -q "Copper Kettle Foods" "$work/labels.lf" && fail "capture file: a company without code A"
[ "$(tr -d '\r\n -~' <"$f" | wc -c)" -eq 0 ] || fail "capture file: bytes outside printable text"

# The letter logged for the first company, on its letters page.
answer 1
waitrow 3 "INDEX: (name) - Alder Creek Tool Co"
answer l
waitfor "LETTERS PAGE"
screen | sed -n 6p | grep -q "$today .*SENT  *Mailing Labels" || fail "the logged letter heads the letters"
key Escape
waitfor "MAIN MENU"

# Exit.
key Escape
waitfor "Exit the Main Menu now?"
answer y
waitfor "exit status" 10
shows "exit status 0" || fail "exit status 0"
echo "ok"
