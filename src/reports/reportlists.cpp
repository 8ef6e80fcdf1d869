// The six built-in lists: their headings, the lines printed for one
// company and the trailer, and the handlers of the reports menu that set
// them up and run them.
//
// Every text of the record goes in as a printf argument, never as the
// format, so a memo holding "%" prints unchanged.  Text slots come from the
// database file and are not trusted to end in a zero: the line operations
// work on a copy whose slots are all terminated (safecopy).
#include <cstdio>
#include <cstring>

#include "company/record.h"
#include "console/colours.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "reports/output.h"
#include "reports/reports.h"
#include "reports/selection.h"

namespace vx {

namespace {

// The array reference lets the compiler deduce N from the field itself, so the zero lands on the
// slot's real last byte. A slot filled to the brim loses its last character.
template <size_t N>
void term(char (&slot)[N]) {
  slot[N - 1] = 0;
}

// curcompany with every text slot ended within its slot.
CompanyRecord safecopy() {
  // The slots are ended in the copy, so curcompany keeps the bytes that were read. A text slot
  // added to CompanyRecord and printed by a list needs its own term call below.
  CompanyRecord r = curcompany;
  term(r.name), term(r.address1), term(r.address2), term(r.city), term(r.state), term(r.zip);
  term(r.contact), term(r.dear), term(r.title), term(r.product), term(r.siccode), term(r.memo);
  term(r.phone1), term(r.phone2);
  for (CallEntry& c : r.calls) term(c.message);
  for (LetterEntry& l : r.letters) term(l.memo);
  for (ContactEntry& c : r.contacts) {
    term(c.memo);
    term(c.comment);
  }
  return r;
}

// The heads must agree with the widths in the line operations. linetoday pads the name to 30
// columns and the comment to 40, so COMMENT stands 30 columns in and MEMO 70.
constexpr const char* kTodayHeads =
    "COMPANY                       COMMENT                                 MEMO\n";
constexpr const char* kWeekHeads =
    "CONTACT                                          DATE                 MEMO\n";
constexpr const char* kCompanyHeads =
    "COMPANY                          SIC CODE         PRODUCT\n";
constexpr const char* kPhoneHeads =
    "COMPANY                                         PHONE 1                  PHONE 2\n";
constexpr const char* kLogHeads = "COMPANY        DATE      TIME    ELAPSE    STATUS MESSAGE\n";
constexpr const char* kLetterHeads =
    "CONTACT                                DATE       STATUS    MESSAGE\n";

void listheading(const char* colheads, bool refresh) {
  // When emitheading returns false, the summary, the column heads and the rule are left out
  // together.
  if (!emitheading(colour(COL_CYAN), colheads, "")) return;
  selectionsummary();
  emitputs(colheads);
  emitrule();
  if (refresh) ttyrefresh();
}

void headtoday() { listheading(kTodayHeads, true); }
void headweek() { listheading(kWeekHeads, true); }
void headcompany() { listheading(kCompanyHeads, false); }
void headphone() { listheading(kPhoneHeads, false); }
void headlog() { listheading(kLogHeads, true); }
void headletter() { listheading(kLetterHeads, true); }

void trailer() {
  // The count is already net: linelog and lineletter have taken back the companies for which they
  // printed nothing.
  emittrailer("COMPANIES", printedcount);
  emitline();
}

void linecompany() {
  const CompanyRecord r = safecopy();
  // Five covers the fullest company: name, two addresses, place and memo. The closing empty line
  // is not counted.
  emitneed(5);
  emitprintf("%-30s   %-15s  %-30s\n", r.name, r.siccode, r.product);
  if (r.address1[0] != 0) emitprintf("%-80s\n", r.address1);
  if (r.address2[0] != 0) emitprintf("%-80s\n", r.address2);
  char place[80];
  std::snprintf(place, sizeof place, "%s, %s %s", r.city, r.state, r.zip);
  // With an empty city the text starts with the comma of the format, as in ", OH", and the whole
  // line is left out, state and zip code included.
  if (place[0] != ',') emitprintf("%-80s\n", place);
  if (r.memo[0] != 0) emitprintf("%-80s\n", r.memo);
  emitline();
}

void linephone() {
  const CompanyRecord r = safecopy();
  emitneed(2);
  // The widths add up to 80 columns: 30 for the name, 20 for each phone and 5 blanks before each
  // of them.
  emitprintf("%-30s     ", r.name);
  emitprintf("%20s", r.phone1[0] != 0 ? r.phone1 : "-");
  emitputs("     ");
  emitprintf("%20s", r.phone2[0] != 0 ? r.phone2 : "-");
  emitline();
  if (r.contact[0] != 0) emitprintf("   %s", r.contact);
  if (r.title[0] != 0) emitprintf(" (%s)", r.title);
  emitline();
}

// Each word is six characters wide, so the message after it starts in the same column.
const char* statusword(char s) {
  switch (s) {
    case 'b': return "BUSY  ";
    case 'n': return "NOANS ";
    case 'i': return "INCALL";
    default: return "OK    ";
  }
}

void linelog() {
  const CompanyRecord r = safecopy();
  int n = 0;
  while (n < kCallDepth && r.calls[n].when != 0) ++n;
  // Entries count up to the first one whose time is 0. With none, the count is lowered because
  // reportdriver adds one after the line operation whatever it printed: 7 becomes 6 and then 7
  // again.
  if (n == 0) {
    --printedcount;
    return;
  }
  emitneed(n + 1);
  emitputs(r.name);
  emitprintf(" - %s", r.contact);
  emitline();
  for (int i = 0; i < n; ++i) {
    const CallEntry& c = r.calls[i];
    // The high 16 bits of when are the day number; the padded empty string makes the indent.
    emitprintf("%15s%s", "", datefmt("%dd %n3 %yy", static_cast<DayNumber>(c.when >> 16)));
    emitprintf(" %s", datetimefmt("%hh:%MM", c.when));
    emitputs(pmflag ? "pm " : "am ");
    emitputs(c.elapsed != 0 ? elapsedtext(c.elapsed) : "        ");
    emitputs("  ");
    emitputs(statusword(c.status));
    emitputs(" ");
    emitputs(c.message);
    emitline();
  }
}

void lineletter() {
  const CompanyRecord r = safecopy();
  int n = 0;
  while (n < kLetterDepth && r.letters[n].date != 0) ++n;
  // No dated letter in entry 0 means nothing is printed, and the driver's coming increment is
  // cancelled as in linelog.
  if (n == 0) {
    --printedcount;
    return;
  }
  emitneed(n + 1);
  emitputs(r.contact);
  emitprintf(" - %s", r.name);
  emitline();
  for (int i = 0; i < n; ++i) {
    const LetterEntry& l = r.letters[i];
    emitprintf("%39s", "");
    emitputs(datefmt("%dd %n3 %yy", l.date));
    // Any status but 'R' prints as sent, including the 'S' that logletter stores. Both texts are
    // ten characters wide, which keeps the memos aligned.
    emitputs(l.status == 'R' ? "  RECEIVED" : "  SENT    ");
    emitputs("  ");
    emitputs(l.memo);
    emitline();
  }
}

// The dated contacts before the first empty one.
int contactcount(const CompanyRecord& r) {
  int n = 0;
  while (n < kContactCount && r.contacts[n].date != 0) ++n;
  return n;
}

void linetoday() {
  const CompanyRecord r = safecopy();
  const DayNumber day = today();
  const int used = contactcount(r);
  int n = 1;
  for (int i = 0; i < used; ++i)
    if (r.contacts[i].date == day) ++n;
  emitneed(n);
  emitprintf("%-30s", r.name);
  emitprintf("%-40s", r.contacts[0].comment);
  emitputs(r.contacts[0].memo);
  emitline();
  emitprintf("%-30s", r.contact);
  int shown = 0;
  for (int i = 1; i < used; ++i) {
    const ContactEntry& c = r.contacts[i];
    if (c.date != day) continue;
    // The first contact shown here continues the line that holds the contact person; later ones
    // are indented by the same 30 columns.
    if (shown++ > 0) emitprintf("%30s", "");
    if (c.comment[0] != 0) emitprintf("%-40s", c.comment);
    emitputs(c.memo);
    emitline();
  }
  // This ends the contact person's line when the loop showed nothing, and otherwise leaves an
  // empty line after the company.
  emitline();
}

void lineweek() {
  const CompanyRecord r = safecopy();
  const DayNumber from = today();
  // Both ends count, so with today as day 100 the span is 100 to 107, eight days. datedrun gives
  // selected() the same span.
  const DayNumber to = static_cast<DayNumber>(from + 7);
  const int used = contactcount(r);
  int n = 1;
  for (int i = 0; i < used; ++i)
    if (from <= r.contacts[i].date && r.contacts[i].date <= to) ++n;
  emitneed(n);
  emitprintf("%-49s", r.name);
  int shown = 0;
  for (int i = 0; i < used; ++i) {
    const ContactEntry& c = r.contacts[i];
    if (c.date < from || c.date > to) continue;
    if (shown++ > 0) emitprintf("%49s", "");
    char when[48];
    // The weekday is copied out before datefmt is called again for the date, so the two results
    // need not exist at once. The joined text is then padded as one piece.
    std::snprintf(when, sizeof when, "%s, ", datefmt("%w", c.date));
    const size_t len = std::strlen(when);
    std::snprintf(when + len, sizeof when - len, "%s", datefmt("%dd %n3 %yy", c.date));
    emitprintf("%-21s", when);
    emitputs(c.memo);
    emitline();
  }
}

// Sets up a built-in list.
void setup(const char* title, EmitHeading heading, void (*line)()) {
  reporttitle = title;
  // A fresh ReportOps also drops any letterlog and formlines left by an earlier run, so a built-in
  // list logs no letters.
  report = ReportOps{};
  report.heading = heading;
  report.line = line;
  report.trailer = trailer;
  selection.pause = -1;
}

// The two dated lists walk the whole database by name, without the page.
void datedrun(bool week) {
  selection.sort = 0;
  selection.selectby = SEL_NONE;
  selection.contactdate = 1;
  selection.fromdate = today();
  selection.todate = week ? static_cast<DayNumber>(today() + 7) : today();
  selection.pause = -1;
  (week ? selection.weekflag : selection.todayflag) = 1;
  // The flag just set makes runselection skip the selection page and stop after one run.
  runselection(0);
  // The selection outlives the run. A flag left at 1 would make the next list skip its page and
  // print the dated summary.
  selection.fromdate = selection.todate = 0;
  selection.contactdate = 0;
  selection.todayflag = selection.weekflag = 0;
}

}  // namespace

void runtodays() {
  setup("TODAY'S CONTACT", headtoday, linetoday);
  datedrun(false);
}

void runweeks() {
  setup("WEEK'S CONTACT", headweek, lineweek);
  datedrun(true);
}

void runcompanylist() {
  setup("COMPANY LIST", headcompany, linecompany);
  runselection(0);
}

void runphonelist() {
  setup("PHONE LIST", headphone, linephone);
  runselection(0);
}

void runphonelog() {
  setup("PHONE LOG", headlog, linelog);
  runselection(0);
}

void runletterlog() {
  setup("LETTER LOG", headletter, lineletter);
  runselection(0);
}

}  // namespace vx
