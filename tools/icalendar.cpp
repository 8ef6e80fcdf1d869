// veldrix-admin export --ics: the history of every company as iCalendar
// (RFC 5545) events on standard output, for calendar programs.
//
// Every dated contact is an all-day event on its day; with --all every
// call is an event at its start with its duration, and every letter an
// all-day event.  Times are the stamps' local times, written as floating
// times (no time zone), as the program shows them.  Each event's UID is
// the company's UID (the one its vCard carries) and the entry: the kind,
// its date or start, and its place among the company's entries of the
// same kind on that day, so it stays the same from one export to the next
// while the entry stays.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "calendars.h"
#include "columns.h"
#include "console/slots.h"
#include "console/utf8.h"
#include "contentline.h"
#include "interchange.h"

namespace vx::admin {

namespace {

std::string utf8slot(const char* s, size_t size) { return cp437toutf8(slottext(s, size)); }

// iCalendar's dates and times are the ISO 8601 ones without their '-'
// and ':' ("20270315", "20270315T140508").
std::string basicform(std::string iso) {
  std::erase(iso, '-');
  std::erase(iso, ':');
  return iso;
}
std::string icsday(DayNumber day) { return basicform(isoday(day)); }
std::string icstime(Stamp s) { return basicform(isostamp(s)); }

const char* callkind(char status) {
  switch (status) {
    case 'b': return "busy";
    case 'n': return "no answer";
    case 'i': return "incoming";
    case 'o': return "answered";
  }
  return "made";
}

// The events of one company, each begun with the lines every event has.
class Events {
 public:
  Events(const CompanyRecord& rec, const std::string& dtstamp)
      : name_(utf8slot(rec.name, sizeof rec.name)), dtstamp_(dtstamp) {
    std::string uid = uuidof(name_);
    const std::string prefix = "urn:uuid:";
    if (uid.compare(0, prefix.size(), prefix) == 0) uid.erase(0, prefix.size());
    uid_ = uid;
    const std::string contact = utf8slot(rec.contact, sizeof rec.contact);
    const std::string phone = utf8slot(rec.phone1, sizeof rec.phone1);
    if (!contact.empty()) about_ += "\nContact: " + contact;
    if (!phone.empty()) about_ += "\nPhone: " + phone;
  }

  // One event: kind and key make its UID; start is its DTSTART line.
  void add(const std::string& kind, const std::string& key, const std::string& start, const std::string& more,
           const std::string& summary, const std::string& description) {
    const int n = ++seen_[kind + key];
    text_ += contentline("BEGIN:VEVENT");
    text_ += contentline("UID:" + uid_ + "-" + kind + "-" + key + "-" + std::to_string(n));
    text_ += contentline("DTSTAMP:" + dtstamp_);
    text_ += contentline(start);
    if (!more.empty()) text_ += contentline(more);
    text_ += contentline("SUMMARY:" + contentescape(name_ + ": " + summary));
    const std::string d = description + about_;
    const size_t skip = d.compare(0, 1, "\n") == 0 ? 1 : 0;
    if (d.size() > skip) text_ += contentline("DESCRIPTION:" + contentescape(d.substr(skip)));
    text_ += contentline("END:VEVENT");
  }
  const std::string& text() const { return text_; }

 private:
  std::string name_, dtstamp_, uid_, about_, text_;
  std::map<std::string, int> seen_;
};

// Now in UTC as an iCalendar date-time.
std::string utcnow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[20];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

bool writeall(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

}  // namespace

std::string icsevents(const CompanyRecord& rec, bool all, const std::string& dtstamp) {
  Events ev(rec, dtstamp);
  for (const ContactEntry& c : rec.contacts) {
    if (c.date == 0) continue;
    const std::string day = icsday(c.date);
    ev.add("contact", day, "DTSTART;VALUE=DATE:" + day, "", utf8slot(c.memo, sizeof c.memo),
           utf8slot(c.comment, sizeof c.comment));
  }
  if (!all) return ev.text();
  for (int k = 0; k < kCallDepth; ++k) {
    const CallEntry& c = rec.calls[k];
    // A stamp past the end of its day (a damaged record) has no time to give.
    if (c.when == 0 || stampday(c.when) == 0 || stampseconds(c.when) >= 86400) continue;
    const std::string start = icstime(c.when);
    // A call of no length ends where it starts, which is what an event
    // without a duration does (some calendars refuse "PT0S").
    const std::string duration = c.elapsed > 0 ? "DURATION:PT" + std::to_string(c.elapsed) + "S" : "";
    ev.add("call", start, "DTSTART:" + start, duration,
           std::string("call ") + callkind(c.status), utf8slot(c.message, sizeof c.message));
  }
  for (int k = 0; k < kLetterDepth; ++k) {
    const LetterEntry& l = rec.letters[k];
    if (l.date == 0) continue;
    const std::string day = icsday(l.date);
    const std::string memo = utf8slot(l.memo, sizeof l.memo);
    const char* kind = l.status == 'S' ? "letter sent" : l.status == 'R' ? "letter received" : "letter";
    ev.add("letter", day, "DTSTART;VALUE=DATE:" + day, "", memo.empty() ? kind : std::string(kind) + " - " + memo,
           "");
  }
  return ev.text();
}

int runexportics(const Args& args) {
  for (const char* other : {"--csv", "--bom", "--raw", "--vcard", "--vcard3"})
    if (args.has(other)) return usageerror(args, "one format only");
  const bool all = args.has("--all");
  std::string why;
  DbHandle h = openinstallation(args.word(0, "."), &why, false);
  if (h == 0) return failure(args, why);
  const std::string dtstamp = utcnow();
  bool ok = writeall(contentline("BEGIN:VCALENDAR") + contentline("VERSION:2.0") +
                     contentline("PRODID:-//VELDRIX//veldrix-admin export//EN") +
                     contentline("CALSCALE:GREGORIAN"));
  const bool walked = eachcompany(h, [&](const CompanyRecord& rec) {
    if (ok) ok = writeall(icsevents(rec, all, dtstamp));
  });
  btClose(h);
  if (ok) ok = writeall(contentline("END:VCALENDAR"));
  if (std::fflush(stdout) != 0) ok = false;
  if (!walked) return failure(args, "the database could not be read to the end");
  if (!ok) return failure(args, std::string("standard output could not be written: ") + std::strerror(errno));
  return kDone;
}

}  // namespace vx::admin
