#!/bin/sh
# The vCard exports read by real address-book programs:
#   - khard lists every company of an export --vdir folder;
#   - vdirsyncer syncs the folder to a Radicale CardDAV server started here
#     (loopback, a free port, storage in a temporary folder, no login), a
#     second export after one change uploads exactly that one card, a card
#     changed on the server syncs back down, and import --vdir brings the
#     change in as a change of its company;
#   - abook's vCard reader converts export --vcard and --vcard3, each
#     company's name, address, phone and memo intact.
# Usage: vcard_clients.sh VELDRIX-ADMIN
set -eu
admin=$1
for tool in khard vdirsyncer radicale abook; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (make test installs it)"
    exit 77
  fi
done
dir=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3   # the system one has the Debian packages
fail() { echo "FAIL: $*"; exit 1; }

# A demo installation with accented companies beside.
"$admin" init --demo "$dir/demo" >/dev/null
printf 'name,contact,title,address1,city,zip,phone1,memo,product\r\n%s\r\n%s\r\n' \
  'Müller Präzision GmbH,Jürgen Müller,Geschäftsführer,Königstraße 5,Stuttgart,70173,+49 711 555,Prefers calls; mornings,Tools' \
  '"Société Générale, Lyon",Élodie Martin,Directrice,8 rue de la République,Lyon,69002,+33 4 555,,Tiles' \
  >"$dir/accents.csv"
"$admin" import --csv "$dir/accents.csv" "$dir/demo" >/dev/null
companies=$("$admin" export --csv "$dir/demo" | "$py" -c 'import csv,sys; print(len(list(csv.DictReader(sys.stdin))))')

# --- khard -------------------------------------------------------------
mkdir "$dir/books"
"$admin" export --vdir "$dir/books/veldrix" "$dir/demo" >/dev/null
printf '[addressbooks]\n[[veldrix]]\npath = %s/books/veldrix\n[general]\ndefault_action = list\n' "$dir" \
  >"$dir/khard.conf"
khard -c "$dir/khard.conf" list --parsable >"$dir/khard.txt"
"$admin" export --csv --raw "$dir/demo" >"$dir/all.csv"
"$py" - "$dir" <<'PY'
import csv, sys
d = sys.argv[1]
with open(d + "/all.csv", newline="", encoding="utf-8") as f:
    want = sorted(r["name"] for r in csv.DictReader(f))
with open(d + "/khard.txt", encoding="utf-8") as f:
    got = sorted(line.split("\t")[1] for line in f if line.strip())
assert got == want, (got, want)
assert "Müller Präzision GmbH" in got and "Société Générale, Lyon" in got
PY
echo "khard lists the $companies companies"

# --- vdirsyncer and Radicale ---------------------------------------------
port=$("$py" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir "$dir/radicale" "$dir/status"
cat >"$dir/radicale/config" <<EOF
[server]
hosts = 127.0.0.1:$port
[auth]
type = none
[storage]
filesystem_folder = $dir/radicale/collections
[rights]
type = owner_only
EOF
radicale --config "$dir/radicale/config" >"$dir/radicale/log" 2>&1 &
server=$!
"$py" - "$port" <<'PY'
import socket, sys, time
for _ in range(300):
    try:
        socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1).close()
        break
    except OSError:
        time.sleep(0.1)
else:
    sys.exit("the server did not answer")
PY
cat >"$dir/vdirsyncer.conf" <<EOF
[general]
status_path = "$dir/status/"

[pair veldrix]
a = "veldrix_local"
b = "veldrix_remote"
collections = ["from a"]

[storage veldrix_local]
type = "filesystem"
path = "$dir/books/"
fileext = ".vcf"

[storage veldrix_remote]
type = "carddav"
url = "http://127.0.0.1:$port/"
username = "test"
password = "test"
EOF
vs() { vdirsyncer -c "$dir/vdirsyncer.conf" "$@"; }
yes | vs discover >"$dir/discover.txt" 2>&1 || { cat "$dir/discover.txt"; fail "vdirsyncer discover"; }
vs sync >"$dir/sync1.txt" 2>&1 || { cat "$dir/sync1.txt"; fail "first sync"; }
up=$(grep -c 'Copying (uploading)' "$dir/sync1.txt" || true)
[ "$up" = "$companies" ] || { cat "$dir/sync1.txt"; fail "uploaded $up cards, not $companies"; }
onserver=$(ls "$dir"/radicale/collections/collection-root/*/*/*.vcf | wc -l)
[ "$onserver" = "$companies" ] || fail "$onserver cards on the server, not $companies"

# One company changed here: the next export and sync send that card only.
printf 'name,memo\r\nMüller Präzision GmbH,Call after ten\r\n' >"$dir/change.csv"
"$admin" import --csv "$dir/change.csv" "$dir/demo" >/dev/null
"$admin" export --vdir "$dir/books/veldrix" "$dir/demo" >"$dir/export2.txt"
grep -q ': 1 written, ' "$dir/export2.txt" || { cat "$dir/export2.txt"; fail "second export"; }
vs sync >"$dir/sync2.txt" 2>&1 || { cat "$dir/sync2.txt"; fail "second sync"; }
[ "$(grep -c 'Copying' "$dir/sync2.txt" || true)" = 1 ] || { cat "$dir/sync2.txt"; fail "second sync sent more than one card"; }
grep -q 'Copying (updating)' "$dir/sync2.txt" || { cat "$dir/sync2.txt"; fail "second sync did not update"; }

# A card changed on the server, as a phone would through CardDAV.
"$py" - "$dir" "$port" <<'PY'
import glob, os, re, sys, urllib.request
d, port = sys.argv[1], sys.argv[2]
root = d + "/radicale/collections/collection-root"
for path in glob.glob(root + "/*/*/*.vcf"):
    href = "/" + os.path.relpath(path, root)
    url = "http://127.0.0.1:%s%s" % (port, href)
    text = urllib.request.urlopen(url).read().decode("utf-8")
    if "FN:Société Générale\\, Lyon" not in text:
        continue
    # The server may have written the lines in its own order and case.
    text, n = re.subn(r"(?mi)^TEL[;:][^\r\n]*", "TEL;TYPE=work:+33 4 72 00 00 00", text)
    assert n == 1, text
    text = text.replace("TITLE:Directrice", "TITLE:Présidente")
    req = urllib.request.Request(url, data=text.encode("utf-8"), method="PUT",
                                 headers={"Content-Type": "text/vcard; charset=utf-8"})
    urllib.request.urlopen(req).read()
    break
else:
    sys.exit("the card is not on the server")
PY
vs sync >"$dir/sync3.txt" 2>&1 || { cat "$dir/sync3.txt"; fail "third sync"; }
grep -q 'Copying (updating)' "$dir/sync3.txt" || { cat "$dir/sync3.txt"; fail "the change did not come down"; }
"$admin" import --vdir "$dir/books/veldrix" "$dir/demo" >"$dir/import.txt" 2>&1 || { cat "$dir/import.txt"; fail "import --vdir"; }
grep -q "0 added, $companies changed, 0 skipped" "$dir/import.txt" || { cat "$dir/import.txt"; fail "import summary"; }
"$admin" export --csv --raw "$dir/demo" >"$dir/after.csv"
"$py" - "$dir" <<'PY'
import csv, sys
d = sys.argv[1]
with open(d + "/all.csv", newline="", encoding="utf-8") as f:
    before = {r["name"]: r for r in csv.DictReader(f)}
with open(d + "/after.csv", newline="", encoding="utf-8") as f:
    after = {r["name"]: r for r in csv.DictReader(f)}
assert set(after) == set(before)
s = after["Société Générale, Lyon"]
assert s["phone1"] == "+33 4 72 00 00 00" and s["title"] == "Présidente" and s["contact"] == "Élodie Martin", s
assert after["Müller Präzision GmbH"]["memo"] == "Call after ten"
for name, b in before.items():
    if name in ("Société Générale, Lyon", "Müller Präzision GmbH"):
        continue
    for k in ("contact", "title", "address1", "address2", "city", "state", "zip", "phone1", "phone2", "memo",
              "codes", "product"):
        assert after[name][k] == b[k], (name, k, after[name][k], b[k])
PY
echo "vdirsyncer and Radicale: $companies cards up, one change up, one change down and imported"

# --- abook -----------------------------------------------------------------
for format in --vcard --vcard3; do
  "$admin" export $format "$dir/demo" >"$dir/cards.vcf"
  rm -f "$dir/abook.txt"   # abook does not write over a file
  abook --convert --informat vcard --infile "$dir/cards.vcf" --outformat abook --outfile "$dir/abook.txt"
  "$py" - "$dir" <<'PY'
import configparser, csv, sys
d = sys.argv[1]
book = configparser.ConfigParser(interpolation=None)
book.optionxform = str
book.read(d + "/abook.txt", encoding="utf-8")
# abook keeps the backslash of an escaped comma (its reader does not undo
# that escape), in names and streets alike.
entries = {book[s]["name"].replace("\\,", ","): book[s] for s in book.sections() if s != "format"}
with open(d + "/after.csv", newline="", encoding="utf-8") as f:
    companies = list(csv.DictReader(f))
for c in companies:
    e = entries.get(c["name"])
    assert e is not None, c["name"]
    for field, key in (("city", "city"), ("zip", "zip"), ("memo", "notes")):
        assert e.get(key, "") == c[field], (c["name"], key, e.get(key), c[field])
    # abook keeps one work number: the last of the card's.
    assert e.get("workphone", "") == (c["phone2"] or c["phone1"]), (c["name"], e.get("workphone"))
    street = e.get("address", "").replace("\\,", ",")
    assert street == c["address1"] or street.startswith(c["address1"]), (c["name"], street)
    if c["contact"]:
        assert c["contact"] in entries, c["contact"]
PY
  echo "abook reads export $format"
done
