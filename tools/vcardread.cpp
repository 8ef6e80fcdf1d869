// vCards as rows of an import (see vcardread.h).
#include "vcardread.h"

#include <filesystem>
#include <set>

#include "columns.h"
#include "console/utf8.h"
#include "platform/fileio.h"
#include "settings/settingsheader.h"

namespace vx::admin {

namespace {

// The properties a card's row is made of; the others are named once as
// left out.
bool used(const std::string& name) {
  static const std::set<std::string> names = {
      "BEGIN", "END",  "VERSION",    "KIND",    "UID",  "FN",   "N",   "ORG",          "ADR",
      "TEL",   "TITLE", "NOTE",      "CATEGORIES", "RELATED", "PRODID", "REV", "X-VELDRIX-PRODUCT",
      "X-VELDRIX-SIC"};
  return names.count(name) != 0;
}

bool lowereq(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string trimmed(const std::string& t) {
  const size_t a = t.find_first_not_of(" \t\n");
  if (a == std::string::npos) return "";
  return t.substr(a, t.find_last_not_of(" \t\n") - a + 1);
}

bool hastype(const VcardProp& p, const char* type) {
  for (const std::string& t : p.types)
    if (t == type) return true;
  return false;
}

std::string orgname(const Vcard& c) {
  const VcardProp* org = c.find("ORG");
  return org ? trimmed(vcardparts(org->value, ';')[0]) : "";
}

// "Given Family" of N, "" when N has neither.
std::string nname(const Vcard& c) {
  const VcardProp* n = c.find("N");
  if (!n) return "";
  const std::vector<std::string> parts = vcardparts(n->value, ';');
  const std::string family = trimmed(parts[0]);
  const std::string given = parts.size() > 1 ? trimmed(parts[1]) : "";
  if (given.empty()) return family;
  if (family.empty()) return given;
  return given + " " + family;
}

std::string fnname(const Vcard& c) {
  const VcardProp* fn = c.find("FN");
  return fn ? trimmed(vcardtext(fn->value)) : "";
}

// A company's own card: KIND:org, or (3.0 has no KIND) a card whose FN is
// its ORG and whose N names nobody.
bool companycard(const Vcard& c) {
  if (const VcardProp* kind = c.find("KIND")) return lowereq(trimmed(kind->value), "org");
  const std::string org = orgname(c);
  return !org.empty() && nname(c).empty() && fnname(c) == org;
}

// The person card right after company card org that belongs to it: of the
// same organisation, or naming it through RELATED.
bool personof(const Vcard& person, const Vcard& org) {
  if (companycard(person)) return false;
  const VcardProp* uid = org.find("UID");
  for (const VcardProp& p : person.props)
    if (p.name == "RELATED" && uid && trimmed(p.value) == trimmed(uid->value)) return true;
  const std::string name = orgname(org);
  return !name.empty() && lowereq(orgname(person), name);
}

void put(ImportRow* row, const char* column, const std::string& text) {
  for (ImportValue& v : row->values)
    if (v.column->name == column) {
      v.text = text;
      return;
    }
  row->values.push_back({columnnamed(column), text});
}

// The code letters of a card's CATEGORIES: a code's name (as the settings
// call it) or its letter.  Categories that are neither are passed over.
std::string codesof(const Vcard& c) {
  std::string letters;
  for (const VcardProp& p : c.props) {
    if (p.name != "CATEGORIES") continue;
    for (const std::string& raw : vcardparts(p.value, ',')) {
      const std::string cat = trimmed(raw);
      for (int i = 0; i < 12; ++i) {
        const std::string letter(1, static_cast<char>('A' + i));
        const std::string named = cp437toutf8(codename(i));
        if ((!named.empty() && lowereq(cat, named)) || cat == letter) {
          if (letters.find(letter) == std::string::npos) letters += letter;
          break;
        }
      }
    }
  }
  return letters;
}

// A TEL's number: a 4.0 tel: URI without its scheme.
std::string telnumber(const VcardProp& p) {
  std::string v = trimmed(vcardtext(p.value));
  if (v.size() > 4 && lowereq(v.substr(0, 4), "tel:")) v = v.substr(4);
  return v;
}

// The values of the company card (or of a card that is the whole company).
void companyvalues(const Vcard& c, ImportRow* row) {
  std::string name = orgname(c);
  if (name.empty()) name = fnname(c);
  if (name.empty()) name = nname(c);
  put(row, "name", name);

  const VcardProp* adr = nullptr;
  for (const VcardProp& p : c.props)
    if (p.name == "ADR" && hastype(p, "work")) {
      adr = &p;
      break;
    }
  if (!adr) adr = c.find("ADR");
  if (adr) {
    std::vector<std::string> a = vcardparts(adr->value, ';');
    a.resize(7);
    // The street's first line to address1, the rest (or the extended
    // address, or the post office box) to address2.
    std::string street = a[2], rest;
    if (const size_t nl = street.find('\n'); nl != std::string::npos) {
      rest = street.substr(nl + 1);
      street = street.substr(0, nl);
      for (char& ch : rest)
        if (ch == '\n') ch = ' ';
    }
    if (rest.empty()) rest = trimmed(a[1]);
    if (rest.empty()) rest = trimmed(a[0]);
    if (trimmed(street).empty()) std::swap(street, rest);
    put(row, "address1", trimmed(street));
    put(row, "address2", trimmed(rest));
    put(row, "city", trimmed(a[3]));
    put(row, "state", trimmed(a[4]));
    put(row, "zip", trimmed(a[5]));
  }

  // Work numbers first, then the others; faxes (that nobody can call)
  // after every other, each kind in the card's order.
  std::vector<std::string> tels[3];
  for (const VcardProp& p : c.props)
    if (p.name == "TEL") tels[hastype(p, "fax") ? 2 : hastype(p, "work") ? 0 : 1].push_back(telnumber(p));
  std::vector<std::string> phones;
  for (const auto& kind : tels) phones.insert(phones.end(), kind.begin(), kind.end());
  if (!phones.empty()) put(row, "phone1", phones[0]);
  if (phones.size() > 1) put(row, "phone2", phones[1]);

  std::string memo;
  for (const VcardProp& p : c.props)
    if (p.name == "NOTE") memo += (memo.empty() ? "" : "\n") + vcardtext(p.value);
  if (!memo.empty()) put(row, "memo", memo);
  if (const VcardProp* t = c.find("TITLE")) put(row, "title", trimmed(vcardtext(t->value)));
  const std::string codes = codesof(c);
  if (!codes.empty()) put(row, "codes", codes);
  if (const VcardProp* p = c.find("X-VELDRIX-PRODUCT")) put(row, "product", trimmed(vcardtext(p->value)));
  if (const VcardProp* p = c.find("X-VELDRIX-SIC")) put(row, "siccode", trimmed(vcardtext(p->value)));
}

// The person of a card: FN, else N.
std::string cardperson(const Vcard& c) {
  const std::string fn = fnname(c);
  return fn.empty() ? nname(c) : fn;
}

}  // namespace

VcardSource::VcardSource(std::string path, bool folder)
    : path_(std::move(path)), folder_(folder), current_(path_) {
  std::error_code ec;
  abspath_ = path_.empty() ? path_ : std::filesystem::absolute(path_, ec).string();
  if (ec) abspath_ = path_;
}

bool VcardSource::openfile(size_t i, std::string* why) {
  current_ = shown_[i];
  if (std::string bad = reader_.open(files_[i]); !bad.empty()) {
    *why = "cannot be read: " + bad;
    return false;
  }
  return true;
}

std::string VcardSource::start(std::vector<std::string>* notes) {
  notes->clear();
  files_.clear();
  shown_.clear();
  file_ = 0;
  done_ = total_ = 0;
  havepending_ = false;
  broken_.clear();
  current_ = path_;
  if (folder_) {
    std::vector<std::string> names;
    if (filesys().kind(abspath_.c_str()) != FileKind::Directory ||
        filesys().listdir(abspath_.c_str(), &names) != 0)
      return "cannot be read: not a folder";
    for (const std::string& n : names)
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".vcf") == 0) {
        files_.push_back(abspath_ + "/" + n);
        shown_.push_back(path_ + "/" + n);
      }
  } else {
    files_.push_back(abspath_);
    shown_.push_back(path_);
  }
  // Read everything once for the notes: how many cards, and what they hold
  // that has no place in the record.
  long cards = 0;
  std::vector<std::string> leftout;
  std::set<std::string> seen;
  for (size_t i = 0; i < files_.size(); ++i) {
    std::string why;
    if (!openfile(i, &why)) return folder_ ? current_ + ": " + why : why;
    Vcard c;
    VcardReader::Result got;
    while ((got = reader_.next(&c, &why)) == VcardReader::kCard) {
      ++cards;
      for (const VcardProp& p : c.props)
        if (!used(p.name) && seen.insert(p.name).second) leftout.push_back(p.name);
    }
    total_ += reader_.size();
    // A broken file is said by next(), where it is met.
    if (got == VcardReader::kBroken) break;
  }
  if (cards == 0 && !folder_) return "holds no vCard";
  current_ = path_;
  notes->push_back(path_ + ": vCards (" + std::to_string(cards) + (cards == 1 ? " card)" : " cards)"));
  if (!leftout.empty()) {
    std::string line = path_ + ": left out, the company record has no place for them:";
    for (size_t i = 0; i < leftout.size(); ++i) line += (i ? ", " : " ") + leftout[i];
    notes->push_back(line);
  }
  reader_.close();
  file_ = 0;
  if (!files_.empty()) {
    std::string why;
    if (!openfile(0, &why)) return why;
  }
  return {};
}

VcardReader::Result VcardSource::card(Vcard* c, std::string* why, bool onward) {
  for (;;) {
    if (file_ >= files_.size()) return VcardReader::kEnd;
    const VcardReader::Result got = reader_.next(c, why);
    if (got != VcardReader::kEnd || !onward) return got;
    done_ += reader_.size();
    if (++file_ >= files_.size()) return VcardReader::kEnd;
    if (!openfile(file_, why)) return VcardReader::kBroken;
  }
}

RowSource::Result VcardSource::next(ImportRow* row, std::string* why) {
  Vcard c;
  if (!broken_.empty()) {
    *why = broken_;
    return kBroken;
  }
  if (havepending_) {
    c = std::move(pending_);
    havepending_ = false;
  } else {
    switch (card(&c, why, true)) {
      case VcardReader::kCard: break;
      case VcardReader::kEnd: return kEnd;
      case VcardReader::kBroken: return kBroken;
    }
  }
  row->line = c.line;
  row->values.clear();
  companyvalues(c, row);
  if (!companycard(c)) {
    // A person's card is a company of its own (its ORG, else the person).
    put(row, "contact", cardperson(c));
    return kRow;
  }
  for (const VcardProp& p : c.props)
    if (p.name == "RELATED" && p.valuetype == "text") {
      put(row, "contact", trimmed(vcardtext(p.value)));
      break;
    }
  // The person of the company may follow, in the same file.
  switch (card(&pending_, &broken_, false)) {
    case VcardReader::kCard:
      break;
    case VcardReader::kEnd:
      return kRow;
    case VcardReader::kBroken:
      return kRow;  // broken_ is said by the next call, after this row
  }
  if (!personof(pending_, c)) {
    havepending_ = true;
    return kRow;
  }
  put(row, "contact", cardperson(pending_));
  if (const VcardProp* t = pending_.find("TITLE")) put(row, "title", trimmed(vcardtext(t->value)));
  if (c.find("TEL") == nullptr) {
    ImportRow person;
    companyvalues(pending_, &person);
    for (const ImportValue& v : person.values)
      if (v.column->name == "phone1" || v.column->name == "phone2") put(row, v.column->name.c_str(), v.text);
  }
  return kRow;
}

}  // namespace vx::admin
