#!/bin/sh
# What the real program writes to the terminal (tmux, TERM=xterm-256color,
# a UTF-8 locale), counted byte by byte with pipe-pane over the demo
# installation:
#   - a character typed into a field costs at most 12 bytes (its own bytes
#     and at most an attribute or a move: nothing is reset after it);
#   - PgDn to the next company costs little more than one byte per cell
#     that changes on the screen.
# Prints the figures it measured.
#
# Usage: output_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxout$$"
session=vx
trap cleanup EXIT INT TERM
LC_ALL=C.UTF-8
export LC_ALL

"$admin" init --demo "$work/db" >/dev/null || fail "veldrix-admin init --demo"

# Bytes the pane has received since pipeon, in $work/pipe.
pipeon() {
  : >"$work/pipe"
  tm pipe-pane -O -t "$session" "cat >>'$work/pipe'"
}
pipeoff() { tm pipe-pane -t "$session"; }
# The offset (from 0) of the first byte $1 in the piped output, or nothing.
offsetof() { LC_ALL=C grep -a -b -o -F -- "$1" "$work/pipe" | head -n 1 | cut -d: -f1; }
piped() { [ -n "$(offsetof "$1")" ]; }
rowdiffers() { [ "$(row "$1")" != "$2" ]; }

start "$work/db" 80 25 "env TERM=xterm-256color"
answer 1
waitfor "Key (Add"
first=$(row 5)

# --- a typed character ---
answer a
waitfor "company name :"
pipeon
typed=""
for c in a b c d e f g h i j k; do
  typetext "$c"
  typed="$typed$c"
  waitfor "company name :  $typed "
done
poll 200 piped k || fail "the echo of k reached the pipe"
pipeoff
# Between the echo of the first and of the eleventh character: ten
# characters' worth of output, whatever each one's pattern.
percharx10=$(( $(offsetof k) - $(offsetof a) ))
echo "typed character: $((percharx10 / 10)).$((percharx10 % 10)) bytes"
[ "$percharx10" -le 120 ] || fail "a typed character costs at most 12 bytes ($percharx10 for ten)"
for c in a b c d e f g h i j k; do key BSpace; done
key Escape
waitfor "Key (Add"

# --- PgDn ---
waitrow 5 "$first"
screen >"$work/before"
pipeon
key NPage
poll 200 rowdiffers 5 "$first" || fail "PgDn shows the next company"
# A marker typed after it: once its echo is in the pipe, all that PgDn
# wrote is too.  (The count includes what the marker costs.)
typetext "~"
waitfor "Key (Add Del Index ENTER=change):  ~"
poll 200 piped "~" || fail "the marker reached the pipe"
pipeoff
screen >"$work/after"
key BSpace
pgdn=$(offsetof "~")
# The cells whose text changed, and the runs they make on their rows
# (changes up to four cells apart make one run).
set -- $(python3 - "$work/before" "$work/after" <<'EOF'
import sys
a = open(sys.argv[1], encoding="utf-8").read().split("\n")[:25]
b = open(sys.argv[2], encoding="utf-8").read().split("\n")[:25]
cells = runs = 0
for r in range(25):
    x = (a[r] if r < len(a) else "").ljust(80)
    y = (b[r] if r < len(b) else "").ljust(80)
    last = -100
    for c in range(80):
        if x[c] != y[c]:
            cells += 1
            runs += c - last > 5
            last = c
print(cells - 1, runs - 1)  # the marker typed after PgDn is not PgDn's
EOF
)
changed=$1
runs=$2
echo "PgDn: $pgdn bytes for $changed changed cells in $runs runs"
# A byte a cell, twelve a run for the move to it, the cells written over
# between its changes and its attributes, and the marker.
[ "$pgdn" -le $((changed + 12 * runs + 12)) ] ||
  fail "PgDn costs near the number of changed cells ($pgdn for $changed in $runs runs)"

key Escape
waitfor "MAIN MENU"
quitprogram
echo "ok"
