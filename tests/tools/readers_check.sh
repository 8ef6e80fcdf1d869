#!/bin/sh
# Reads a demo installation's exports with independent parsers: Python's
# csv module for the CSV, the vobject library for the vCards (4.0 and 3.0),
# and checks each card's fields against the CSV.
# Usage: readers_check.sh VELDRIX-ADMIN
set -eu
admin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$admin" init --demo "$dir/demo" >/dev/null
"$admin" export --csv "$dir/demo" >"$dir/out.csv"
"$admin" export --vcard "$dir/demo" >"$dir/out4.vcf"
"$admin" export --vcard3 "$dir/demo" >"$dir/out3.vcf"
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3   # the system one has the Debian packages
"$py" - "$dir" <<'PY'
import csv, sys, vobject
d = sys.argv[1]
with open(d + "/out.csv", newline="", encoding="utf-8") as f:
    rows = list(csv.DictReader(f))
assert len(rows) == 30, len(rows)
byname = {r["name"]: r for r in rows}
for version in ("4", "3"):
    with open(d + "/out%s.vcf" % version, encoding="utf-8") as f:
        cards = list(vobject.readComponents(f.read()))
    orgs = [c for c in cards if c.org.value[0] == c.fn.value]
    assert len(orgs) == 30, (version, len(orgs))
    for c in orgs:
        r = byname[c.fn.value]
        tels = [t.value for t in c.contents.get("tel", [])]
        assert tels == [p for p in (r["phone1"], r["phone2"]) if p], (c.fn.value, tels)
        adr = c.adr.value
        assert adr.city == r["city"] and adr.region == r["state"] and adr.code == r["zip"], c.fn.value
        if r["memo"]:
            assert c.note.value == r["memo"], c.fn.value
        if r["codenames"]:
            assert c.categories.value == r["codenames"].split(";"), (c.fn.value, c.categories.value)
        if version == "4":
            assert c.kind.value == "org"
    people = [c for c in cards if c.org.value[0] != c.fn.value]
    assert len(people) == sum(1 for r in rows if r["contact"]), len(people)
    for p in people:
        r = byname[p.org.value[0]]
        assert p.fn.value == r["contact"], p.fn.value
        n = p.n.value
        if "," in r["contact"]:
            family, given = (part.strip() for part in r["contact"].split(",", 1))
        else:
            family, given = r["contact"].split()[-1], " ".join(r["contact"].split()[:-1])
        assert (n.family, n.given) == (family, given), (p.fn.value, n.family, n.given)
    if version == "3":
        # 3.0 requires N on every card, the companies' included.
        assert all("n" in c.contents for c in cards), "a 3.0 card without N"
print("readers: 30 companies read back by csv and vobject")
PY
