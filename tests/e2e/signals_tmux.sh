#!/bin/sh
# Signals, the terminal type and long pastes on the real program (tmux
# servers of this test's own), over a demonstration installation:
#   - SIGINT sent during the intro's typeout closes the run within half a
#     second with status 130 (128 + 2), the files closed and sound;
#   - SIGQUIT at the main menu the same with status 131;
#   - Ctrl-C typed at the keyboard is a key: the run goes on;
#   - a 10 KB paste into a 30-character field is over at once, with one
#     complaint, and the key after it is acted on;
#   - TERM=dumb is refused with the reason and status 1.
# The database tool must find the files sound after each run.
#
# Usage: signals_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxsig$$"
session=vx
trap cleanup EXIT INT TERM

now_ms() { date +%s%3N; }

# Sends signal $1 to the program and waits for "exit status $2"; fails when
# that took longer than $3 milliseconds.
signalled() {
  programpid
  t0=$(now_ms)
  kill "-$1" "$pid" || fail "kill -$1"
  poll 100 shows "exit status" || fail "no end after SIG$1"
  took=$(( $(now_ms) - t0 ))
  shows "exit status $2" || fail "SIG$1 should end with status $2"
  echo "SIG$1: ended in $took ms"
  [ "$took" -le "$3" ] || fail "SIG$1 took $took ms"
}

checked() {
  "$admin" check "$work/db" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "veldrix-admin check after $1"; }
}

"$admin" init --demo "$work/db" >/dev/null || fail "veldrix-admin init --demo"

# --- SIGINT during the intro's typeout ---
launch "$work/db"
waitfor "VELDRIX Version 1.0 - 23 Jan 88" 40
showsnot "Press any key" || fail "the typeout was over before the signal"
# Half a second, and a little for this script's own polling.
signalled INT 130 800
checked "SIGINT"

# --- SIGQUIT at the main menu; Ctrl-C typed is a key ---
launch "$work/db"
waitfor "VELDRIX Version 1.0 - 23 Jan 88" 40
tm send-keys -t "$session" Space
waitfor "MAIN MENU"
waitfor "option:"
key C-c
shows "MAIN MENU" || fail "Ctrl-C typed ended the menu"
showsnot "exit status" || fail "Ctrl-C typed ended the run"
signalled QUIT 131 800
checked "SIGQUIT"

# --- a 10 KB paste into a field ---
launch "$work/db"
waitfor "VELDRIX Version 1.0 - 23 Jan 88" 40
tm send-keys -t "$session" Space
waitfor "option:"
answer 1
waitfor "COMPANY MENU"
waitfor "Key ("
answer a
waitfor "company name :"
tm set-buffer -b paste "$(head -c 10240 /dev/zero | tr '\0' 'p')"
# What the program writes to the terminal from now on, to count its bells.
tm pipe-pane -t "$session" -o "cat >>'$work/out'"
t0=$(now_ms)
tm paste-buffer -b paste -t "$session"
waitfor "end of input line"
# The key after the paste: Enter moves on to the next field.
tm send-keys -t "$session" Enter
waitfor "address line 1:" 5
took=$(( $(now_ms) - t0 ))
echo "10 KB paste and the key after it: $took ms"
[ "$took" -le 1500 ] || fail "the paste took $took ms"
tm pipe-pane -t "$session"
bells=$(tr -cd '\007' <"$work/out" | wc -c)
[ "$bells" -eq 1 ] || fail "one bell for the whole paste, not $bells"
row 5 | grep -q "COMPANY:  p\{30\} " || fail "the name holds the first 30 characters"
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
checked "the paste"

# --- a terminal that cannot address the cursor ---
launch "$work/db" 80 25 "env TERM=dumb"
waitfor "exit status" 10
rowreads 1 "the terminal cannot address the cursor (TERM is dumb)" || fail "dumb terminal refused with the reason"
rowreads 2 "exit status 1" || fail "refused start ends with status 1"
checked "TERM=dumb"
echo "ok"
