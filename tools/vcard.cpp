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
#include "console/slots.h"
#include "console/strutil.h"
#include "console/utf8.h"
#include "interchange.h"
#include "settings/settingsheader.h"

namespace vx::admin {

namespace {

std::string slot(const char* s, size_t size) { return cp437toutf8(slottext(s, size)); }

// Escapes a text value: backslash, comma, semicolon and line ends.
std::string esc(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ',' || c == ';') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

// A content line, folded at 75 bytes without splitting a UTF-8 character.
std::string line(const std::string& text) {
  std::string out;
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    size_t len = 1;
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0xF0) len = 4;
    else if (b >= 0xE0) len = 3;
    else if (b >= 0xC0) len = 2;
    if (width + len > 75) {
      out += "\r\n ";
      width = 1;
    }
    out.append(text, i, len);
    width += len;
    i += len;
  }
  return out + "\r\n";
}

// A name-based UUID (version 5 layout) from a 128-bit FNV-1a style hash of
// the text: stable, and different for different texts.
std::string uuidof(const std::string& text) {
  uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    a = (a ^ u) * 0x100000001b3ull;
    b = (b ^ u) * 0x100000001b3ull + (a >> 29);
  }
  unsigned char bytes[16];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(a >> (8 * i));
  for (int i = 0; i < 8; ++i) bytes[8 + i] = static_cast<unsigned char>(b >> (8 * i));
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x50);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  char buf[40];
  std::snprintf(buf, sizeof buf,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return std::string("urn:uuid:") + buf;
}

}  // namespace

std::string vcardof(const CompanyRecord& rec, int version) {
  const bool v4 = version == 4;
  const std::string name = slot(rec.name, sizeof rec.name);
  const std::string contact = slot(rec.contact, sizeof rec.contact);
  const std::string orguid = uuidof(name);
  const std::string personuid = uuidof(name + "\n" + contact);
  std::string card;
  card += line("BEGIN:VCARD");
  card += line(v4 ? "VERSION:4.0" : "VERSION:3.0");
  if (v4) card += line("KIND:org");
  card += line("UID:" + orguid);
  card += line("FN:" + esc(name));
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
  if (v4 && !contact.empty()) card += line("RELATED;TYPE=contact:" + personuid);
  card += line("END:VCARD");
  if (contact.empty()) return card;

  // The contact person: family name the last word, given names the rest.
  std::string given = contact, family;
  const size_t sp = contact.find_last_of(' ');
  if (sp != std::string::npos) {
    given = contact.substr(0, sp);
    family = contact.substr(sp + 1);
  } else {
    family = contact;
    given.clear();
  }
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

}  // namespace vx::admin
