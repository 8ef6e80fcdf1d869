#!/bin/sh
# Reads a demo installation's iCalendar export with two calendar programs:
# the Python icalendar library parses every event, each with its date, and
# the events agree with the agenda's CSV; calcurse imports the file into a
# calendar of its own and lists every dated contact on its day, and with
# --all it takes every call and letter too.
# Usage: calendar_readers.sh VELDRIX-ADMIN
set -eu
admin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$admin" init --demo "$dir/demo" >/dev/null
"$admin" export --ics "$dir/demo" >"$dir/contacts.ics"
"$admin" export --ics --all "$dir/demo" >"$dir/all.ics"
"$admin" export --csv "$dir/demo" >"$dir/all.csv"
# The demo's contacts lie within a few months of today.
"$admin" agenda --csv --from=-400 --days 800 "$dir/demo" >"$dir/agenda.csv"

# calcurse keeps its calendar and settings in folders given to it, so the
# user's own are never touched.
mkdir "$dir/cal" "$dir/conf" "$dir/calall" "$dir/confall"
calcurse -D "$dir/cal" -C "$dir/conf" -i "$dir/contacts.ics" >"$dir/import.txt" 2>&1
calcurse -D "$dir/calall" -C "$dir/confall" -i "$dir/all.ics" >"$dir/importall.txt" 2>&1
first=$(sed -n 2p "$dir/agenda.csv" | cut -c1-10)
calcurse -D "$dir/cal" -C "$dir/conf" --input-datefmt 4 --output-datefmt '%Y-%m-%d' \
  -Q --from "$first" --days 800 --format-event 'EVENT %m\n' >"$dir/listed.txt"

py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3   # the system one has the Debian packages
"$py" - "$dir" <<'PY'
import collections, csv, datetime, re, sys
import icalendar
d = sys.argv[1]
with open(d + "/agenda.csv", newline="", encoding="utf-8") as f:
    agenda = list(csv.DictReader(f))
assert len(agenda) > 50, len(agenda)
want = collections.Counter((r["date"], r["company"] + ": " + r["memo"]) for r in agenda)

# icalendar: every event parses, has a date, and the contacts are the agenda's.
with open(d + "/contacts.ics", "rb") as f:
    cal = icalendar.Calendar.from_ical(f.read())
events = cal.walk("VEVENT")
got = collections.Counter()
for e in events:
    start = e.decoded("DTSTART")
    assert type(start) is datetime.date, (e["SUMMARY"], start)
    got[(start.isoformat(), str(e["SUMMARY"]))] += 1
    assert str(e["UID"]).endswith(tuple("-%d" % n for n in range(1, 16))), e["UID"]
assert got == want, (got - want, want - got)
assert len({str(e["UID"]) for e in events}) == len(events), "UIDs repeat"

with open(d + "/all.csv", newline="", encoding="utf-8") as f:
    rows = list(csv.DictReader(f))
calls = [(r["name"], r["call%d_when" % k], r["call%d_elapsed" % k], r["call%d_message" % k])
         for r in rows for k in range(1, 16) if r["call%d_when" % k]]
letters = [(r["name"], r["letter%d_date" % k]) for r in rows for k in range(1, 16) if r["letter%d_date" % k]]
with open(d + "/all.ics", "rb") as f:
    full = icalendar.Calendar.from_ical(f.read()).walk("VEVENT")
timed = [e for e in full if type(e.decoded("DTSTART")) is datetime.datetime]
assert len(timed) == len(calls), (len(timed), len(calls))
assert len(full) == len(events) + len(calls) + len(letters), (len(full), len(events), len(calls), len(letters))
def message(e):
    # The message comes first; the contact person and phone 1 follow it.
    text = str(e.get("DESCRIPTION", ""))
    return "" if text.startswith(("Contact: ", "Phone: ")) else text.split("\n")[0]
def seconds(e):
    # A call of no length has no DURATION: it ends where it starts.
    return int(e.decoded("DURATION").total_seconds()) if "DURATION" in e else 0
seen = collections.Counter((str(e["SUMMARY"]).split(": call ")[0], e.decoded("DTSTART").isoformat(), seconds(e),
                            message(e)) for e in timed)
expect = collections.Counter((n, w, int(s or 0), m) for n, w, s, m in calls)
assert seen == expect, (seen - expect, expect - seen)

# calcurse: what it imported, and each day's list is the agenda's day.
imp = open(d + "/import.txt").read()
m = re.search(r"(\d+) apps / (\d+) events / (\d+) todos / (\d+) skipped", imp)
assert m and int(m.group(2)) == len(events) and int(m.group(4)) == 0, imp
impall = open(d + "/importall.txt").read()
m = re.search(r"(\d+) apps / (\d+) events / (\d+) todos / (\d+) skipped", impall)
assert m and int(m.group(1)) == len(calls) and int(m.group(2)) == len(events) + len(letters), impall
listed = collections.Counter()
day = None
for line in open(d + "/listed.txt", encoding="utf-8"):
    line = line.rstrip("\n")
    if re.fullmatch(r"\d{4}-\d\d-\d\d:", line):
        day = line[:-1]
    elif line.startswith("EVENT "):
        listed[(day, line[6:])] += 1
assert listed == want, (listed - want, want - listed)
print("calendars: %d contacts, %d calls, %d letters read back by icalendar and calcurse"
      % (len(events), len(calls), len(letters)))
PY
