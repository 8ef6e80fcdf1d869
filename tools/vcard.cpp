// vCard 4.0 and 3.0 cards of a company.
//
// The company is a card of its own (KIND:org in 4.0).  The contact person,
// when there is one, is a second card (KIND:individual in 4.0) with the
// company as ORG; in 4.0 the two name each other through RELATED.  A UID is
// derived from the company name (letter case ignored), so it stays the same
// across exports and across an export, import and export again.
#include <cstdint>
#include <cstdio>
#include <string>

#include "columns.h"
#include "contentline.h"
#include "console/slots.h"
#include "console/strutil.h"
#include "console/utf8.h"
#include "interchange.h"
#include "settings/settingsheader.h"

namespace vx::admin {

namespace {

std::string slot(const char* s, size_t size) { return cp437toutf8(slottext(s, size)); }

std::string esc(const std::string& text) { return contentescape(text); }
std::string line(const std::string& text) { return contentline(text); }

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

PersonName personname(const std::string& contact) {
  PersonName who;
  const size_t comma = contact.find(',');
  if (comma != std::string::npos) {
    who.family = trimmed(contact.substr(0, comma));
    who.given = trimmed(contact.substr(comma + 1));
    return who;
  }
  const std::string whole = trimmed(contact);
  const size_t sp = whole.find_last_of(' ');
  if (sp == std::string::npos) {
    who.family = whole;
  } else {
    who.given = trimmed(whole.substr(0, sp));
    who.family = whole.substr(sp + 1);
  }
  return who;
}

namespace {

// The company's own card.  With whole (4.0 only), the card stands alone:
// the contact person goes into it as RELATED text and TITLE instead of a
// card of their own.
std::string companycard(const CompanyRecord& rec, int version, bool whole) {
  const bool v4 = version == 4;
  const std::string name = slot(rec.name, sizeof rec.name);
  const std::string contact = slot(rec.contact, sizeof rec.contact);
  std::string card;
  card += line("BEGIN:VCARD");
  card += line(v4 ? "VERSION:4.0" : "VERSION:3.0");
  if (v4) card += line("KIND:org");
  card += line("UID:" + uuidof(name));
  card += line("FN:" + esc(name));
  // 3.0 requires N on every card; a company has no person's name.
  if (!v4) card += line("N:;;;;");
  card += line("ORG:" + esc(name));
  std::string street = slot(rec.address1, sizeof rec.address1);
  const std::string street2 = slot(rec.address2, sizeof rec.address2);
  if (!street2.empty()) {
    if (!street.empty()) street += '\n';
    street += street2;
  }
  card += line("ADR;TYPE=work:;;" + esc(street) + ";" + esc(slot(rec.city, sizeof rec.city)) + ";" +
               esc(slot(rec.state, sizeof rec.state)) + ";" + esc(slot(rec.zip, sizeof rec.zip)) + ";");
  for (const std::string& tel : {slot(rec.phone1, sizeof rec.phone1), slot(rec.phone2, sizeof rec.phone2)}) {
    if (tel.empty()) continue;
    card += line(v4 ? "TEL;VALUE=text;TYPE=work,voice:" + esc(tel) : "TEL;TYPE=WORK,VOICE:" + esc(tel));
  }
  const std::string memo = slot(rec.memo, sizeof rec.memo);
  if (!memo.empty()) card += line("NOTE:" + esc(memo));
  std::string cats;
  for (int i = 0; i < 12; ++i) {
    if (!(rec.codes & (1u << i))) continue;
    std::string n = cp437toutf8(codename(i));
    if (n.empty()) n = std::string(1, static_cast<char>('A' + i));
    cats += cats.empty() ? "" : ",";
    cats += esc(n);
  }
  if (!cats.empty()) card += line("CATEGORIES:" + cats);
  const std::string product = slot(rec.product, sizeof rec.product);
  if (!product.empty()) card += line("X-VELDRIX-PRODUCT:" + esc(product));
  const std::string sic = slot(rec.siccode, sizeof rec.siccode);
  if (!sic.empty()) card += line("X-VELDRIX-SIC:" + esc(sic));
  if (whole) {
    const std::string title = slot(rec.title, sizeof rec.title);
    if (!title.empty()) card += line("TITLE:" + esc(title));
    if (!contact.empty()) card += line("RELATED;TYPE=contact;VALUE=text:" + esc(contact));
  } else if (v4 && !contact.empty()) {
    card += line("RELATED;TYPE=contact:" + uuidof(name + "\n" + contact));
  }
  card += line("END:VCARD");
  return card;
}

}  // namespace

std::string vcardof(const CompanyRecord& rec, int version) {
  const bool v4 = version == 4;
  const std::string name = slot(rec.name, sizeof rec.name);
  const std::string contact = slot(rec.contact, sizeof rec.contact);
  const std::string orguid = uuidof(name);
  const std::string personuid = uuidof(name + "\n" + contact);
  std::string card = companycard(rec, version, false);
  if (contact.empty()) return card;

  const PersonName who = personname(contact);
  const std::string& family = who.family;
  const std::string& given = who.given;
  card += line("BEGIN:VCARD");
  card += line(v4 ? "VERSION:4.0" : "VERSION:3.0");
  if (v4) card += line("KIND:individual");
  card += line("UID:" + personuid);
  card += line("FN:" + esc(contact));
  card += line("N:" + esc(family) + ";" + esc(given) + ";;;");
  card += line("ORG:" + esc(name));
  const std::string title = slot(rec.title, sizeof rec.title);
  if (!title.empty()) card += line("TITLE:" + esc(title));
  const std::string tel = slot(rec.phone1, sizeof rec.phone1);
  if (!tel.empty())
    card += line(v4 ? "TEL;VALUE=text;TYPE=work,voice:" + esc(tel) : "TEL;TYPE=WORK,VOICE:" + esc(tel));
  if (v4) card += line("RELATED;TYPE=co-worker:" + orguid);
  card += line("END:VCARD");
  return card;
}

std::string vcardalone(const CompanyRecord& rec) { return companycard(rec, 4, true); }

std::string vcardfilename(const CompanyRecord& rec) {
  return uuidof(slot(rec.name, sizeof rec.name)).substr(9) + ".vcf";
}

}  // namespace vx::admin
