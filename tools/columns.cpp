// The interchange columns of a company record.
#include "columns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dates/dates.h"
#include "settings/settingsheader.h"

namespace vx::admin {

namespace {

// Describes the fields of a company record as a table and converts each one to and from text.
// build() lists the columns with their kind and byte offset, and columns() keeps that one table.
// columnget and columnset switch on the kind and reach the slot through the offset, so a further
// field of an existing kind needs only an entry in build(). Dates and stamps go out through isoday
// and isostamp and come back through parseday.
#define VX_TEXT(f) Column{#f, ColumnKind::Text, offsetof(CompanyRecord, f), sizeof(CompanyRecord::f)}

std::vector<Column> build() {
  std::vector<Column> c = {
      VX_TEXT(name),    VX_TEXT(address1), VX_TEXT(address2), VX_TEXT(city),  VX_TEXT(state),
      VX_TEXT(zip),     VX_TEXT(contact),  VX_TEXT(dear),     VX_TEXT(title), VX_TEXT(product),
      VX_TEXT(siccode), VX_TEXT(memo),     VX_TEXT(phone1),   VX_TEXT(phone2),
  };
  c.push_back({"codes", ColumnKind::Codes, offsetof(CompanyRecord, codes), 2});
  // No slot lies behind this column, hence offset and size 0: columnget derives the names from
  // rec.codes.
  c.push_back({"codenames", ColumnKind::CodeNames, 0, 0});
  c.push_back({"added", ColumnKind::Stamp, offsetof(CompanyRecord, added), 4});
  c.push_back({"changed", ColumnKind::Stamp, offsetof(CompanyRecord, changed), 4});
  for (int i = 0; i < kCallDepth; ++i) {
    const std::string p = "call" + std::to_string(i + 1) + "_";
    // Entry i starts i whole entries into the array, and the field offset is added to that:
    // call2_when lies at calls + 1 * sizeof(CallEntry) + offsetof(CallEntry, when).
    const size_t at = offsetof(CompanyRecord, calls) + i * sizeof(CallEntry);
    c.push_back({p + "when", ColumnKind::Stamp, at + offsetof(CallEntry, when), 4});
    c.push_back({p + "elapsed", ColumnKind::Seconds, at + offsetof(CallEntry, elapsed), 2});
    c.push_back({p + "status", ColumnKind::Status, at + offsetof(CallEntry, status), 1});
    c.push_back({p + "message", ColumnKind::Text, at + offsetof(CallEntry, message),
                 sizeof(CallEntry::message)});
  }
  for (int i = 0; i < kLetterDepth; ++i) {
    const std::string p = "letter" + std::to_string(i + 1) + "_";
    const size_t at = offsetof(CompanyRecord, letters) + i * sizeof(LetterEntry);
    c.push_back({p + "date", ColumnKind::Day, at + offsetof(LetterEntry, date), 2});
    c.push_back({p + "status", ColumnKind::Status, at + offsetof(LetterEntry, status), 1});
    c.push_back({p + "memo", ColumnKind::Text, at + offsetof(LetterEntry, memo),
                 sizeof(LetterEntry::memo)});
  }
  for (int i = 0; i < kContactCount; ++i) {
    const std::string p = "contact" + std::to_string(i + 1) + "_";
    const size_t at = offsetof(CompanyRecord, contacts) + i * sizeof(ContactEntry);
    c.push_back({p + "date", ColumnKind::Day, at + offsetof(ContactEntry, date), 2});
    c.push_back({p + "memo", ColumnKind::Text, at + offsetof(ContactEntry, memo),
                 sizeof(ContactEntry::memo)});
    c.push_back({p + "comment", ColumnKind::Text, at + offsetof(ContactEntry, comment),
                 sizeof(ContactEntry::comment)});
  }
  return c;
}

#undef VX_TEXT

// memcpy reads the value whatever the alignment of the offset, which a pointer cast would not
// allow. T must be as wide as the slot; nothing here checks it against the column's size.
template <typename T>
T load(const CompanyRecord& rec, size_t offset) {
  T v;
  std::memcpy(&v, reinterpret_cast<const char*>(&rec) + offset, sizeof v);
  return v;
}

template <typename T>
void store(CompanyRecord& rec, size_t offset, T v) {
  std::memcpy(reinterpret_cast<char*>(&rec) + offset, &v, sizeof v);
}

// Reads exactly n digits at text[at]; -1 when they are not all digits.
int digits(const std::string& text, size_t at, size_t n) {
  if (at + n > text.size()) return -1;
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

// The day number of "YYYY-MM-DD" at the start of text; 0 when it is none.
uint16_t parseday(const std::string& text) {
  // Looks at the first ten characters only, so the callers check the length for themselves.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return 0;
  const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
  // digits gives -1 for a bad part; the year test catches that too, as -1 is below 1900. datemake
  // takes the year counted from 1900.
  if (y < 1900 || m < 0 || d < 0) return 0;
  return datemake(y - 1900, m, d);
}

}  // namespace

const std::vector<Column>& columns() {
  // Built on the first call and kept until the program ends, so references to the columns stay
  // valid.
  static const std::vector<Column> all = build();
  return all;
}

const Column* columnnamed(const std::string& name) {
  for (const Column& c : columns())
    if (c.name == name) return &c;
  return nullptr;
}

std::string isoday(uint16_t day) {
  if (day == 0 || day > kLastDay) return {};
  DateParts p;
  datesplit(day, p);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year + 1900, p.month, p.day);
  return buf;
}

std::string isostamp(uint32_t stamp) {
  const uint16_t day = static_cast<uint16_t>(stamp >> 16);
  // The high 16 bits hold the day, the low 16 the time in steps of two seconds, since a day's
  // 86400 seconds would not fit. 15:04:00 is 54240 seconds, held as 27120.
  const unsigned secs = (stamp & 0xFFFF) * 2u;
  if (stamp == 0 || day == 0 || day > kLastDay) return {};
  char buf[48];
  std::snprintf(buf, sizeof buf, "T%02u:%02u:%02u", secs / 3600 % 100, secs / 60 % 60, secs % 60);
  return isoday(day) + buf;
}

std::string columnget(const Column& c, const CompanyRecord& rec) {
  const char* base = reinterpret_cast<const char*>(&rec);
  switch (c.kind) {
    case ColumnKind::Text:
      // Stops at the first zero or at size - 1, so a slot without a terminator does not run on
      // into the next field.
      return std::string(base + c.offset, strnlen(base + c.offset, c.size - 1));
    case ColumnKind::Codes: {
      const uint16_t codes = load<uint16_t>(rec, c.offset);
      std::string out;
      // Bit 0 is A and bit 11 is L: codes 37 (1 + 4 + 32) gives "ACF". Higher bits are ignored.
      for (int i = 0; i < 12; ++i)
        if (codes & (1u << i)) out += static_cast<char>('A' + i);
      return out;
    }
    case ColumnKind::CodeNames: {
      const uint16_t codes = rec.codes;
      std::string out;
      for (int i = 0; i < 12; ++i) {
        if (!(codes & (1u << i))) continue;
        if (!out.empty()) out += ';';
        const std::string n = codename(i);
        // A code without a name shows its letter, so that it still appears in the list.
        out += n.empty() ? std::string(1, static_cast<char>('A' + i)) : n;
      }
      return out;
    }
    case ColumnKind::Stamp:
      return isostamp(load<uint32_t>(rec, c.offset));
    case ColumnKind::Day:
      return isoday(load<uint16_t>(rec, c.offset));
    case ColumnKind::Seconds: {
      const int16_t s = load<int16_t>(rec, c.offset);
      return s == 0 ? std::string() : std::to_string(s);
    }
    case ColumnKind::Status: {
      const char s = base[c.offset];
      return s == 0 ? std::string() : std::string(1, s);
    }
  }
  return {};
}

bool columnset(const Column& c, CompanyRecord& rec, const std::string& value, std::string* why) {
  char* base = reinterpret_cast<char*>(&rec);
  switch (c.kind) {
    case ColumnKind::Text:
      // The last byte of the slot is kept for the terminating zero.
      if (value.size() > c.size - 1) {
        *why = "too long for " + c.name + " (" + std::to_string(c.size - 1) + " characters at most)";
        return false;
      }
      // columnget stops at the first zero, so text after one would be lost on reading.
      if (value.find('\0') != std::string::npos) {
        *why = "a zero byte in " + c.name;
        return false;
      }
      // Clearing the whole slot first removes the tail of a longer old text and supplies the
      // terminator.
      std::memset(base + c.offset, 0, c.size);
      std::memcpy(base + c.offset, value.data(), value.size());
      return true;
    case ColumnKind::Codes: {
      // Gathered apart and stored only after the last letter passes, so a bad one leaves rec as it
      // was. Case, order, repeats and separators do not matter: "f;a c" gives 37, the same as
      // "ACF".
      uint16_t codes = 0;
      for (char ch : value) {
        const char up = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
        if (up == ' ' || up == ';' || up == ',') continue;
        if (up < 'A' || up > 'L') {
          *why = "not a code (A to L) in codes: " + value;
          return false;
        }
        codes |= static_cast<uint16_t>(1u << (up - 'A'));
      }
      store<uint16_t>(rec, c.offset, codes);
      return true;
    }
    case ColumnKind::CodeNames:
      // Accepting the value lets an exported file be read back with this column in it; the codes
      // column alone sets the bits.
      return true;
    case ColumnKind::Stamp: {
      if (value.empty()) {
        store<uint32_t>(rec, c.offset, 0);
        return true;
      }
      const uint16_t day = parseday(value);
      int h = 0, m = 0, s = 0;
      bool ok = day != 0;
      // A date alone is taken as midnight; anything else must have the full 19 characters.
      if (ok && value.size() != 10) {
        ok = value.size() == 19 && value[10] == 'T' && value[13] == ':' && value[16] == ':';
        if (ok) {
          h = digits(value, 11, 2), m = digits(value, 14, 2), s = digits(value, 17, 2);
          ok = h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59;
        }
      }
      if (!ok) {
        *why = "not a date and time in " + c.name + ": " + value;
        return false;
      }
      // Halving drops an odd second: 15:04:01 reads back as 15:04:00. The largest time, 86399 / 2
      // = 43199, stays clear of the day bits.
      store<uint32_t>(rec, c.offset,
                      (static_cast<uint32_t>(day) << 16) | static_cast<uint32_t>((h * 3600 + m * 60 + s) / 2));
      return true;
    }
    case ColumnKind::Day: {
      uint16_t day = 0;
      if (!value.empty()) {
        // The exact length rejects text after the date, which parseday would pass over.
        day = value.size() == 10 ? parseday(value) : 0;
        if (day == 0) {
          *why = "not a date in " + c.name + ": " + value;
          return false;
        }
      }
      store<uint16_t>(rec, c.offset, day);
      return true;
    }
    case ColumnKind::Seconds: {
      long v = 0;
      if (!value.empty()) {
        char* end = nullptr;
        v = std::strtol(value.c_str(), &end, 10);
        // The end test rejects trailing text such as "12s". A number too big for long comes back
        // from strtol as the limit of long, which the range test has to catch where long is wider
        // than 16 bits.
        if (*end != '\0' || v < -32768 || v > 32767) {
          *why = "not a number of seconds in " + c.name + ": " + value;
          return false;
        }
      }
      store<int16_t>(rec, c.offset, static_cast<int16_t>(v));
      return true;
    }
    case ColumnKind::Status:
      if (value.size() > 1) {
        *why = "one letter at most in " + c.name + ": " + value;
        return false;
      }
      // An empty value stores 0, which columnget turns back into an empty text.
      base[c.offset] = value.empty() ? 0 : value[0];
      return true;
  }
  return false;
}

}  // namespace vx::admin
