// veldrix-admin agenda: the dated contacts due from today (or --from) for
// the next days (--days, 7 by default), by date and company.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calendars.h"
#include "columns.h"
#include "console/casefold.h"
#include "console/slots.h"
#include "console/utf8.h"
#include "csv.h"
#include "interchange.h"

namespace vx::admin {

namespace {

constexpr int kDefaultDays = 7;
constexpr int kMostDays = 3660;  // ten years

// The width of text on a terminal: its characters, not its bytes.
size_t shownwidth(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

bool agendaof(DbHandle h, DayNumber from, int days, std::vector<AgendaEntry>* out) {
  const long last = std::min<long>(long(from) + days - 1, kLastDay);
  struct Keyed {
    std::string folded;
    int order;
    AgendaEntry e;
  };
  std::vector<Keyed> found;
  const bool walked = eachcompany(h, [&](const CompanyRecord& rec) {
    for (int k = 0; k < kContactCount; ++k) {
      const ContactEntry& c = rec.contacts[k];
      if (c.date == 0 || c.date < from || c.date > last) continue;
      AgendaEntry e{c.date,
                    slottext(rec.name, sizeof rec.name),
                    slottext(rec.phone1, sizeof rec.phone1),
                    slottext(rec.contact, sizeof rec.contact),
                    slottext(c.memo, sizeof c.memo),
                    slottext(c.comment, sizeof c.comment)};
      found.push_back(Keyed{strfolded(e.company), int(found.size()), e});
    }
  });
  std::stable_sort(found.begin(), found.end(), [](const Keyed& a, const Keyed& b) {
    if (a.e.date != b.e.date) return a.e.date < b.e.date;
    if (a.folded != b.folded) return a.folded < b.folded;
    return a.order < b.order;
  });
  out->clear();
  for (const Keyed& k : found) out->push_back(k.e);
  return walked;
}

std::string agendatext(const std::vector<AgendaEntry>& entries, bool csv) {
  std::vector<std::vector<std::string>> rows;
  for (const AgendaEntry& e : entries)
    rows.push_back({isoday(e.date), cp437toutf8(e.company), cp437toutf8(e.phone1), cp437toutf8(e.contact),
                    cp437toutf8(e.memo), cp437toutf8(e.comment)});
  std::string text;
  if (csv) {
    text = csvrecord({"date", "company", "phone1", "contact", "memo", "comment"});
    // A cell a spreadsheet would run as a formula gets its apostrophe, as
    // in export --csv.
    for (auto r : rows) {
      for (std::string& cell : r) cell = csvguard(cell);
      text += csvrecord(r);
    }
    return text;
  }
  size_t width[6] = {};
  for (const auto& r : rows)
    for (size_t i = 0; i < 6; ++i) width[i] = std::max(width[i], shownwidth(r[i]));
  for (const auto& r : rows) {
    std::string line;
    for (size_t i = 0; i < 6; ++i) {
      if (i > 0) line += "  ";
      line += r[i];
      if (i < 5) line.append(width[i] - shownwidth(r[i]), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

DayNumber agendaday(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3)
    return y >= 1900 ? datemake(y - 1900, m, d) : 0;
  return dateparse(text.c_str());
}

int runagenda(const Args& args) {
  int days = kDefaultDays;
  if (args.has("--days")) {
    const std::string v = args.value("--days");
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < 1 || n > kMostDays)
      return usageerror(args, "--days takes a number of days from 1 to " + std::to_string(kMostDays));
    days = int(n);
  }
  // The day given is read before the folder is entered, against the
  // clock's today.
  settoday(".");
  DayNumber from = today();
  if (args.has("--from")) {
    from = agendaday(args.value("--from"));
    if (from == 0) return usageerror(args, "--from takes a date such as 2027-03-15: " + args.value("--from"));
  }
  if (from == 0) return failure(args, "the clock's date is outside 1900 to 2078");
  std::string why;
  DbHandle h = openinstallation(args.word(0, "."), &why, false);
  if (h == 0) return failure(args, why);
  std::vector<AgendaEntry> entries;
  const bool walked = agendaof(h, from, days, &entries);
  btClose(h);
  if (!walked) return failure(args, "the database could not be read to the end");
  const bool csv = args.has("--csv");
  std::string text = agendatext(entries, csv);
  // Nothing due prints nothing, so that a daily cron job mails only when
  // there is something; a person at a terminal is told.
  if (entries.empty() && !csv && isatty(STDOUT_FILENO)) {
    const DayNumber last = DayNumber(std::min<long>(long(from) + days - 1, kLastDay));
    text = "nothing due from " + isoday(from) + " to " + isoday(last) + "\n";
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return failure(args, std::string("standard output could not be written: ") + std::strerror(errno));
  return kDone;
}

}  // namespace vx::admin
