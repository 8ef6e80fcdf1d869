#!/bin/sh
# Printing through a spooler from the real program on a real terminal (tmux,
# 80x25, a server of this test's own), on a demonstration installation:
#   - VELDRIX_LPT1 unset and no lp on the PATH: choosing Printer says the
#     spooler is missing, before any output;
#   - VELDRIX_LPT1='|false': a labels run says the failure before the menu
#     is left, and no company has a new letter (read back by the tool);
#   - VELDRIX_LPT1='|cat > FILE': FILE holds the company list when "DONE"
#     is shown, one form feed ending every page, no trailing blanks, no
#     line longer than 80 columns and the margin; then a labels run logs
#     a letter in every company it printed.
#
# Usage: printing_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxprint$$"
session=vx
trap cleanup EXIT INT TERM

"$admin" init --demo "$work/demo" >/dev/null || fail "veldrix-admin init --demo"
# A margin of 5 (the settings' bytes 16-17, little-endian).
printf '\005\000' | dd of="$work/demo/veldrix.hdr" bs=1 seek=16 conv=notrunc 2>/dev/null ||
  fail "setting the margin"

# The letters on file, all companies together, from the tool's export.
letters() {
  "$admin" export --csv "$work/demo" >"$work/all.csv" || fail "veldrix-admin export"
  python3 - "$work/all.csv" <<'PY' || fail "reading the export"
import csv, sys
print(sum(1 for r in csv.DictReader(open(sys.argv[1], newline=""))
          for k, v in r.items() if k.startswith("letter") and k.endswith("_status") and v))
PY
}
before=$(letters)
[ "$before" -gt 0 ] || fail "the demo holds no letters"

# From the main menu to the reports menu on the printer.
toprinter() {
  answer 2
  waitfor "Output destination (Screen Printer Capturefile):"
  answer p
}
# From the reports menu: a labels run of every company.
labels() {
  waitfor "7.  Mailing Labels"
  answer 7
  waitfor "SELECTION MENU"
  waitfor "Sort by (Name Product Sic):"
  key Escape
  waitfor "print report now?"
  answer y
}
leavemenu() {
  key Escape
  waitfor "MAIN MENU"
}

# No spooler at all: said when Printer is chosen.
mkdir "$work/bin"
start "$work/demo" 80 25 "env -u VELDRIX_LPT1 PATH='$work/bin'"
toprinter
waitfor "printer I/O error. press any key to retry, ESC to stop report  - "
waitrow 24 "printer I/O error - lp: not found: install a print spooler or set VELDRIX_LPT1"
key Escape
waitfor "Output destination (Screen Printer Capturefile):"
key Escape
waitfor "MAIN MENU"
quitprogram
[ "$(letters)" = "$before" ] || fail "letters logged without a spooler"

# A spooler that fails: said at the end of the run, nothing logged.
start "$work/demo" 80 25 "env VELDRIX_LPT1='|false'"
toprinter
labels
waitfor "Press any key to continue:"
waitrow 24 "not printed, no letters logged - false ended with status 1"
key Space
waitfor "SELECTION MENU"
key Escape
waitfor "print report now?"
key Escape
leavemenu
quitprogram
[ "$(letters)" = "$before" ] || fail "letters logged for a failed job: $(letters) after $before"

# A spooler that works: the job is there when DONE is said.
out="$work/out.txt"
start "$work/demo" 80 25 "env VELDRIX_LPT1='|cat > $out'"
toprinter
waitfor "3.  Company List"
answer 3
waitfor "SELECTION MENU"
key Escape
waitfor "print report now?"
answer y
waitfor "Press any key to continue:"
waitrow 24 "DONE"
[ -s "$out" ] || fail "no job when DONE was shown"
pages=$(tr -d '\r' <"$out" | grep -c "PAGE *[0-9][0-9]*$")
feeds=$(tr -cd '\f' <"$out" | wc -c)
[ "$pages" -ge 2 ] || fail "the company list has $pages pages"
[ "$feeds" -eq "$pages" ] || fail "$feeds form feeds for $pages pages"
[ "$(tail -c 3 "$out" | od -An -c | tr -d ' ')" = '\r\n\f' ] || fail "the job does not end with a page end"
tr -d '\f' <"$out" | tr -d '\r' | grep -q ' $' && fail "a line with trailing blanks"
longest=$(tr -d '\f\r' <"$out" | awk '{ if (length($0) > n) n = length($0) } END { print n }')
[ "$longest" -le 85 ] || fail "a line of $longest characters"
grep -q "^     COMPANY LIST" "$out" || fail "the margin is missing"
# Labels: one letter more per company printed.
key Space
waitfor "SELECTION MENU"
key Escape
waitfor "print report now?"
key Escape
labels
waitfor "Press any key to continue:"
waitrow 24 "DONE"
key Space
waitfor "SELECTION MENU"
key Escape
waitfor "print report now?"
key Escape
leavemenu
quitprogram
# Every company printed heads its letters with today's "Mailing Labels".
"$admin" export --csv "$work/demo" >"$work/all.csv" || fail "veldrix-admin export"
python3 - "$work/all.csv" <<'PY' || fail "a company without its label's letter"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
sys.exit(0 if rows and all(r["letter1_memo"] == "Mailing Labels" and r["letter1_status"] for r in rows) else 1)
PY
echo "ok"
