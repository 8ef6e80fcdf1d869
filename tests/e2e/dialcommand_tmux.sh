#!/bin/sh
# The dial command (VELDRIX_DIAL) of the real program on a real terminal:
# a stand-in softphone notes its arguments and sleeps.  One that hangs is
# stopped after its 10 seconds and said on row 24, with nothing logged; one
# that takes two seconds gets the answer typed while it runs, and the call
# is logged.  The number's leading "+" reaches the command.
#
# Usage: dialcommand_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxdialcmd$$"
session=vx
trap cleanup EXIT INT TERM

"$admin" init "$work/db" >/dev/null || fail "veldrix-admin init"
cat >"$work/softphone" <<'SH'
#!/bin/sh
printf '%s|%s\n' "$#" "$1" >> "$(dirname "$0")/dialed"
sleep "$(cat "$(dirname "$0")/delay")"
SH
chmod 755 "$work/softphone"
echo 30 >"$work/delay"

start "$work/db" 80 25 "env VELDRIX_DIAL='$work/softphone'"
answer 1
waitfor "Key (Add):"
answer a
waitfor "company name :"
answer "Acme Tools"
for f in 2 3 4 5 6; do enter; done
answer 3545     # SIC code
answer Widgets  # product
for f in 1 2 3 4; do enter; done  # contact, title, dear, memo
answer "+49 30 1234567"
key Escape
waitfor "add this new company?"
answer y
waitrow 24 "ADDED"

# A softphone that hangs: stopped at its limit, said, nothing logged.
key F3
waitfor "Dialing - pick up phone then press (Busy Noanswer Ok) :"
start=$(date +%s)
waitfor "did not finish in 10 s" 30
took=$(( $(date +%s) - start ))
[ "$took" -ge 9 ] && [ "$took" -le 20 ] || fail "stopped after $took s"
rowreads 24 "The dial command $(printf '%.40s' "$work/softphone") did not finish in 10 s" ||
  fail "row 24: $(row 24)"
[ "$(cat "$work/dialed")" = "1|+49301234567" ] || fail "dialed: $(cat "$work/dialed")"

# The program is alive: the page answers keys at once.
answer p
waitfor "PHONE LOG PAGE"
showsnot "BUSY" || fail "a call was logged"

# A softphone that takes two seconds: the answer typed meanwhile counts.
echo 2 >"$work/delay"
key F3
waitfor "Dialing - pick up phone then press (Busy Noanswer Ok) :"
typetext b
waitrow 24 "Done."
key Escape
waitfor "MAIN MENU"
quitprogram
[ "$(sed -n 2p "$work/dialed")" = "1|+49301234567" ] || fail "second dial: $(cat "$work/dialed")"
"$admin" check "$work/db" >/dev/null || fail "veldrix-admin check after the run"
# The one call on disk: busy, the second dial's.
"$admin" export --csv "$work/db" > "$work/export.csv" || fail "veldrix-admin export"
[ "$(csvcolumn "$work/export.csv" call1_status)" = b ] || fail "exported status"
[ -z "$(csvcolumn "$work/export.csv" call2_status)" ] || fail "a second call on disk"
echo "PASS"
