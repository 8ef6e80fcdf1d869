#!/bin/sh
# architecture_map.sh [ROOT] - the map of docs/ARCHITECTURE.md against the
# rules: its table of what each module may include must be the direction
# table of checkincludes.sh, row for row, and every module folder of src/
# must be in it.  Prints each difference; exit status 1 when there is any.

root=${1:-.}
here=$(cd "$(dirname "$0")" && pwd)
doc="$root/docs/ARCHITECTURE.md"
[ -f "$doc" ] || { echo "architecture_map: $doc: no such file"; exit 2; }
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT INT TERM

sh "$here/checkincludes.sh" "$root" --table >"$tmp/rules" || exit 2

# The rows "| `module` | `a` `b` ... |" (or "nothing") of the map's table
# under "may include (besides itself)", in the same form: "module: a b"
# with the names sorted.
awk -F'|' '
/may include \(besides itself\)/ { intable = 1; next }
intable && !/^ *\|/ { intable = 0 }
intable && /^ *\| *`[^`]+` *\|/ && NF >= 4 {
  m = $2
  gsub(/[` ]/, "", m)
  sub(/\.cpp$/, "", m)
  sub(/\/$/, "", m)
  n = split($3, w, " ")
  line = ""
  for (i = 1; i <= n; i++) {
    x = w[i]
    gsub(/`/, "", x)
    if (x != "nothing" && x != "") line = line " " x
  }
  print m ":" line
}' "$doc" >"$tmp/raw"
while IFS=: read -r m list; do
  # shellcheck disable=SC2086
  printf '%s: %s\n' "$m" "$(printf '%s\n' $list | sort | tr '\n' ' ' | sed 's/ $//')"
done <"$tmp/raw" | sed 's/: $/: /' | sort >"$tmp/map"

status=0
if ! diff "$tmp/rules" "$tmp/map" >"$tmp/diff"; then
  echo "the map's include table and checkincludes.sh differ (< rules, > map):"
  sed 's/^/  /' "$tmp/diff"
  status=1
fi
for d in "$root"/src/*/; do
  m=$(basename "$d")
  grep -q "^$m:" "$tmp/map" || { echo "module $m is not in the map"; status=1; }
done
[ $status -eq 0 ] && echo "architecture map: $(wc -l <"$tmp/map" | tr -d ' ') modules, agrees with the rules"
exit $status
