// The values of one CSV row under its header set (see headersets.h).
#include <algorithm>

#include "console/strutil.h"
#include "csv.h"
#include "headersets.h"

namespace vx::admin {

namespace {

// The text without blanks, tabs and line ends at either end.
std::string clipped(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t' || text[a] == '\r' || text[a] == '\n')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r' || text[b - 1] == '\n')) --b;
  return text.substr(a, b - a);
}

class Row {
 public:
  Row(const std::vector<std::string>& fields, std::vector<ImportValue>* out) : fields_(fields), out_(out) {}
  // The field at i, trimmed; "" for -1 or a field the row lacks.
  std::string at(int i) const {
    return i >= 0 && size_t(i) < fields_.size() ? clipped(fields_[size_t(i)]) : std::string();
  }
  void give(const char* column, std::string text) { out_->push_back({columnnamed(column), std::move(text)}); }

 private:
  const std::vector<std::string>& fields_;
  std::vector<ImportValue>* out_;
};

bool marksWork(const std::string& label) { return strlowered(label).find("work") != std::string::npos; }

std::string joined(std::initializer_list<std::string> parts, const char* between) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

// Google writes several values of one field joined by " ::: ".
std::vector<std::string> split(const std::string& value) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = value.find(" ::: ", from);
    std::string one = clipped(value.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (!one.empty()) out.push_back(one);
    if (at == std::string::npos) return out;
    from = at + 5;
  }
}

void person(const HeaderSet& h, const Row& row, std::string* whole, std::string* dear) {
  const std::string given = row.at(h.given), family = row.at(h.family);
  *whole = row.at(h.full);
  if (whole->empty()) *whole = joined({given, row.at(h.middle), family, row.at(h.suffix)}, " ");
  if (!given.empty()) *dear = given;
  else if (!family.empty()) *dear = joined({row.at(h.prefix), family}, " ");
  else *dear = whole->substr(0, whole->find(' '));
}

void address(const HeaderSet& h, Row& row) {
  if (h.addresses.empty()) return;
  auto filled = [&](const HeaderSet::Address& a) {
    return !(row.at(a.street) + row.at(a.street2) + row.at(a.street3) + row.at(a.city) + row.at(a.region) +
             row.at(a.postal))
                .empty();
  };
  const HeaderSet::Address* take = nullptr;
  for (const HeaderSet::Address& a : h.addresses)
    if (filled(a) && (a.work || marksWork(row.at(a.label)))) {
      take = &a;
      break;
    }
  for (const HeaderSet::Address& a : h.addresses)
    if (take == nullptr && filled(a)) take = &a;
  HeaderSet::Address none;
  if (take == nullptr) take = &none;
  // A street of several lines: the first is line 1, the rest line 2.
  std::string street = row.at(take->street), more;
  if (const size_t nl = street.find_first_of("\r\n"); nl != std::string::npos) {
    more = street.substr(nl);
    street = clipped(street.substr(0, nl));
    for (char& c : more)
      if (c == '\r' || c == '\n') c = ' ';
    more = clipped(more);
  }
  row.give("address1", street);
  row.give("address2", joined({row.at(take->street2), more, row.at(take->street3)}, ", "));
  row.give("city", row.at(take->city));
  row.give("state", row.at(take->region));
  row.give("zip", row.at(take->postal));
}

void phones(const HeaderSet& h, Row& row) {
  if (h.phones.empty()) return;
  // Work numbers first, then the others; a fax number only after them.
  std::vector<std::string> work, other, fax;
  for (const HeaderSet::Phone& p : h.phones) {
    const std::string label = strlowered(row.at(p.label));
    std::vector<std::string>& to = label.find("fax") != std::string::npos ? fax
                                   : p.work || label.find("work") != std::string::npos ? work
                                                                                        : other;
    for (const std::string& v : split(row.at(p.value))) to.push_back(v);
  }
  work.insert(work.end(), other.begin(), other.end());
  work.insert(work.end(), fax.begin(), fax.end());
  row.give("phone1", work.size() > 0 ? work[0] : "");
  row.give("phone2", work.size() > 1 ? work[1] : "");
}

}  // namespace

void headervalues(const HeaderSet& h, const std::vector<std::string>& fields, std::vector<ImportValue>* out) {
  out->clear();
  if (h.kind == HeaderKind::Own) {
    for (size_t i = 0; i < h.columns.size() && i < fields.size(); ++i)
      if (h.columns[i] != nullptr) out->push_back({h.columns[i], csvunguard(fields[i])});
    return;
  }
  Row row(fields, out);
  std::string whole, dear;
  person(h, row, &whole, &dear);
  const std::string org = row.at(h.org);
  row.give("name", org.empty() ? whole : org);
  row.give("contact", whole);
  row.give("dear", dear);
  if (h.title >= 0) row.give("title", row.at(h.title));
  if (h.notes >= 0) row.give("memo", row.at(h.notes));
  address(h, row);
  phones(h, row);
}

}  // namespace vx::admin
