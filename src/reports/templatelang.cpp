// The template language: the field codes and the walk over a template's
// bytes (the language itself is described in template.h).
//
// The walk looks at a byte only after checking that it lies inside the
// text, so a code or a width cut off by the end of the text simply ends it;
// widths are read with a ceiling, so a run of digits cannot overflow.
#include <cstring>

#include "company/companydb.h"
#include "console/slots.h"
#include "console/states.h"
#include "dates/dates.h"
#include "reports/output.h"
#include "reports/template.h"
#include "settings/settingsheader.h"

namespace vx {

namespace {

// A field's text with its padding is cut here, as emitprintf cuts what it
// formats (a 256-byte buffer).
constexpr size_t kFieldMax = kLineMax - 1;
// Widths above this all give the same output (the text is at most a few
// dozen bytes and the result is cut to kFieldMax), so larger ones count as
// this.
constexpr size_t kWidthCeiling = 999;

std::string timetext(const char* format, bool ampm) {
  std::string s = datetimefmt(format, datetimenow());
  if (ampm) s += pmflag ? " pm" : " am";
  return s;
}

}  // namespace

std::string templatefield(int c1, int c2, const CompanyRecord& rec) {
  switch (c1) {
    case 'n':
      if (c2 == 'a') return slottext(rec.name);
      break;
    case 'a':
      if (c2 == '1') return slottext(rec.address1);
      if (c2 == '2') return slottext(rec.address2);
      break;
    case 'c':
      if (c2 == 'i') return slottext(rec.city);
      if (c2 == 'o') return slottext(rec.contact);
      break;
    case 's':
      if (c2 == 't') return slottext(rec.state);
      if (c2 == 'i') return slottext(rec.siccode);
      break;
    case 'S':
      if (c2 == 'T') {
        const char* name = statename(statefind(slottext(rec.state).c_str()));
        return name != nullptr ? name : "";
      }
      break;
    case 'z':
      if (c2 == 'i') return slottext(rec.zip);
      break;
    case 'd':
      if (c2 == 'e') return slottext(rec.dear);
      if (c2 == '1') return datefmt("%dd %n3 %yy", today());
      if (c2 == '2') return datefmt("%n %dd, %cc%yy", today());
      if (c2 == '3') return datefmt("%mm/%dd/%yy", today());
      break;
    case 't':
      if (c2 == 'i') return slottext(rec.title);
      if (c2 == '1') return timetext("%HH:%MM:%SS", false);
      if (c2 == '2') return timetext("%HH:%MM", false);
      if (c2 == '3') return timetext("%hh:%MM:%SS", true);
      if (c2 == '4') return timetext("%hh:%MM", true);
      break;
    case 'm':
      if (c2 == 'e') return slottext(rec.memo);
      break;
    case 'p':
      if (c2 == 'r') return slottext(rec.product);
      if (c2 == 'o') return slottext(rec.phone1);
      if (c2 == 't') return slottext(rec.phone2);
      if (c2 >= '0' && c2 <= '7') return printercodebytes(c2 - '0');
      break;
    default:
      break;
  }
  return "";
}

void templatewalk(const char* text, size_t n, const CompanyRecord& rec, void (*put)(int ch, void* ctx),
                  void* ctx) {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < n) {
    const int ch = t[i++];
    if (ch != '*') {
      put(ch, ctx);
      continue;
    }
    if (i >= n) return;
    if (t[i] == '*') {
      put('*', ctx);
      ++i;
      continue;
    }
    // A line feed where a code byte should be is kept (the walk goes on
    // from it), so a copy never loses a line.
    if (t[i] == '\n') continue;
    const int c1 = t[i++];
    if (i >= n) return;
    if (t[i] == '\n') continue;
    const int c2 = t[i++];
    std::string field = templatefield(c1, c2, rec);
    if (i < n && t[i] == '%') {
      ++i;
      bool left = false;
      if (i < n && t[i] == '-') {
        left = true;
        ++i;
      }
      size_t width = 0;
      while (i < n && t[i] >= '0' && t[i] <= '9') {
        width = width * 10 + static_cast<size_t>(t[i] - '0');
        if (width > kWidthCeiling) width = kWidthCeiling;
        ++i;
      }
      if (i >= n) return;
      if (t[i] != '\n') ++i;  // the byte that ends the width is dropped
      if (field.size() < width) {
        if (left)
          field.append(width - field.size(), ' ');
        else
          field.insert(0, width - field.size(), ' ');
      }
    }
    if (field.size() > kFieldMax) field.resize(kFieldMax);
    for (const char c : field) put(static_cast<unsigned char>(c), ctx);
  }
}

std::string templateexpanded(const char* text, size_t n, const CompanyRecord& rec) {
  std::string out;
  templatewalk(
      text, n, rec, [](int ch, void* ctx) { static_cast<std::string*>(ctx)->push_back(static_cast<char>(ch)); },
      &out);
  return out;
}

void expandtemplate() {
  if (formtemplate.text == nullptr) return;
  templatewalk(formtemplate.text, formtemplate.length, curcompany, [](int ch, void*) { emitputc(ch); },
               nullptr);
}

}  // namespace vx
