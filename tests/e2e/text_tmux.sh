#!/bin/sh
# Accented letters in the real program on a real terminal (tmux servers of
# this test's own), over a new installation holding one imported company:
#   - under a UTF-8 locale, names typed with accents are shown as typed on
#     the header page and while paging, stored as their code page 437
#     bytes, and exported as UTF-8;
#   - a character code page 437 lacks is refused by name on row 24, and
#     only the letters it holds reach the field;
#   - the imported company's accents show as letters, never as lines;
#   - under the C locale and on a VT100 the same pages show readable
#     look-alikes, never lines in text.
#
# Usage: text_tmux.sh VELDRIX VELDRIX-ADMIN
set -u

. "$(dirname "$0")/tmuxlib.sh"

veldrix=$(abspath "$1")
admin=$(abspath "$2")
work=$(mktemp -d)
sock="vxtext$$"
session=vx
trap cleanup EXIT INT TERM
# tmux itself reads and writes UTF-8 (send-keys -l, capture-pane).
LC_ALL=C.UTF-8
export LC_ALL

"$admin" init "$work/db" >/dev/null || fail "veldrix-admin init"
printf 'name,product,city\r\nB\303\244ckerei M\303\274\303\237ig,Brot,K\303\266ln\r\n' >"$work/import.csv"
"$admin" import --csv "$work/import.csv" "$work/db" >"$work/import.out" 2>&1 ||
  { cat "$work/import.out"; fail "veldrix-admin import"; }

# Starts the program with the environment $1 (an env command) and goes to
# the company pages, which show the first company by name.
tocompanies() {
  start "$work/db" 80 25 "$1"
  answer 1
  waitfor "Key (Add"
}

# The text rows inside the header page's frame hold no line character
# between its two sides: text shows as text.
nolinesintext() {
  screen | sed -n '5,8p;10p;12,13p;15p;17,20p' | sed 's/^.//; s/.$//' |
    grep -q '[│─┌┐└┘├┤┬┴┼║═╔╗╚╝╠╣╦╩╬░▓]' && return 1
  return 0
}

# At the header page's prompt: adds company $1 with SIC code $2 and product
# $3, answering y.
addcompany() {
  answer a
  waitfor "company name :"
  answer "$1"
  for f in 2 3 4 5 6; do enter; done
  answer "$2"
  answer "$3"
  key Escape
  waitfor "add this new company?"
  answer y
  waitrow 24 "ADDED"
}

# --- UTF-8: typed, shown, stored ---
tocompanies "env TERM=tmux-256color"
waitfor "COMPANY:  Bäckerei Müßig"
shows "CITY:     Köln" || fail "imported city shown with its accent"
nolinesintext || fail "a line character in the imported company's text"

addcompany "Müller & Söhne GmbH" 3423 Werkzeug
waitfor "COMPANY:  Müller & Söhne GmbH"
addcompany "Café Crème" 5812 Kaffee
waitfor "COMPANY:  Café Crème"
addcompany "Ça Va Bistro" 5812 Cuisine
waitfor "COMPANY:  Ça Va Bistro"
nolinesintext || fail "a line character in typed text"

# A name with letters code page 437 lacks: each is refused by name, the
# others are typed.
answer a
waitfor "company name :"
typetext "Łódź"
waitrow 24 "ź cannot be stored - only the letters of code page 437"
shows "company name :  ód " || fail "only o acute and d reach the field"
# Erased again, and the add left: nothing of it is kept.
key BSpace
key BSpace
key Escape
waitfor "Key (Add"

# Paging through all four from the first one: each shown as typed.  (Where
# a C cedilla sorts among the letters is the index's business, not this
# test's.)
pagethrough() {
  for k in 1 2 3 4; do key PPage; done
  seen=$(row 5)
  for k in 1 2 3; do
    key NPage
    poll 200 rowdiffers 5 "$seen" || fail "PgDn shows the next company"
    seen="$seen
$(row 5)"
  done
  for name in "$@"; do
    echo "$seen" | grep -F -q "COMPANY:  $name " || fail "paging shows $name"
  done
}
rowdiffers() { [ "$(row "$1")" != "$(echo "$2" | tail -n 1)" ]; }
pagethrough "Bäckerei Müßig" "Café Crème" "Müller & Söhne GmbH" "Ça Va Bistro"
key Escape
waitfor "MAIN MENU"
quitprogram

# On disk: the code page 437 bytes of each name.
for bytes in 'M\201ller & S\224hne GmbH' 'Caf\202 Cr\212me' '\200a Va Bistro' 'B\204ckerei M\201\341ig'; do
  LC_ALL=C grep -a -q "$(printf "$bytes")" "$work/db/veldrix.dt" || fail "stored as code page 437: $bytes"
done
[ "$(records "$work/db/veldrix.dt")" = 4 ] || fail "four companies on file, none from the refused name"
LC_ALL=C grep -a -q "$(printf '\242d')" "$work/db/veldrix.dt" && fail "nothing of the abandoned name stored"
# Exported as UTF-8.
"$admin" export --csv "$work/db" >"$work/export.csv" || fail "veldrix-admin export"
for name in "Müller & Söhne GmbH" "Café Crème" "Ça Va Bistro" "Bäckerei Müßig"; do
  grep -F -q "$name" "$work/export.csv" || fail "exported as UTF-8: $name"
done

# --- no Unicode: readable look-alikes ---
for env in "env LC_ALL=C TERM=tmux-256color" "env TERM=vt100"; do
  tocompanies "$env"
  waitfor "COMPANY:  "
  nolinesintext || fail "$env: a line character in text"
  pagethrough "Backerei Musig" "Cafe Creme" "Muller & Sohne GmbH" "Ca Va Bistro"
  nolinesintext || fail "$env: a line character in text"
  key Escape
  waitfor "MAIN MENU"
  quitprogram
done
echo "ok"
