// The dated contacts seen as a calendar: veldrix-admin agenda (what is due
// in the next days, for a terminal, a cron mail or a script) and
// veldrix-admin export --ics (an iCalendar file for calendar programs).
// Both read the installation under the shared lock, as find does, and
// change nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adminargs.h"
#include "company/record.h"
#include "dates/dates.h"
#include "storage/database.h"

namespace vx::admin {

int runagenda(const Args& args);
// export --ics [--all] [DIR]; export sends its arguments here when --ics
// is among them.
int runexportics(const Args& args);

// One dated contact of the agenda, its texts in code page 437.
struct AgendaEntry {
  DayNumber date;
  std::string company, phone1, contact, memo, comment;
};

// The dated contacts of every company in h from day `from` for `days`
// days (from .. from + days - 1, cut at the last day there is), sorted by
// date, then company name (case ignored), then their order in the record.
// Returns false when the database could not be read to the end.
bool agendaof(DbHandle h, DayNumber from, int days, std::vector<AgendaEntry>* out);

// The agenda as text: one line per entry, "date  company  phone 1  contact
// memo  comment", the columns as wide as their widest value, no blanks at
// the ends; with csv a header row "date,company,phone1,contact,memo,
// comment" and CSV rows (RFC 4180, CR LF; a cell a spreadsheet would run
// as a formula gets one apostrophe first, csvguard).  Dates ISO 8601,
// text UTF-8.
std::string agendatext(const std::vector<AgendaEntry>& entries, bool csv);

// The day a --from value names: ISO 8601 "2027-03-15", or any form the
// program's date prompt takes ("15mar27", "+3d", "." ...).  0 when none.
DayNumber agendaday(const std::string& text);

// The VEVENTs of one company (CR LF lines, folded, escaped, UTF-8): one
// all-day event per dated contact, and with all also one per call (its
// start and duration) and per letter (all-day).  dtstamp is the DTSTAMP
// value every event carries (UTC, "20270315T101500Z").
std::string icsevents(const CompanyRecord& rec, bool all, const std::string& dtstamp);

}  // namespace vx::admin
