// Recognising a CSV header row: this system's own columns or the export of
// an address book (see headersets.h).  Header texts are compared with
// letter case of a-z and blanks around them ignored.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "console/strutil.h"
#include "headersets.h"
#include "importtext.h"

namespace vx::admin {

namespace {


std::string key(const std::string& header) { return strlowered(trimmed(header)); }

bool has(const std::vector<std::string>& keys, const char* k) {
  for (const std::string& s : keys)
    if (s == k) return true;
  return false;
}

// "<group> <n> - <part>", Google's numbered fields: true with n and part.
bool numbered(const std::string& k, const std::string& group, int* n, std::string* part) {
  if (k.rfind(group + " ", 0) != 0) return false;
  size_t i = group.size() + 1, d = i;
  while (d < k.size() && std::isdigit(static_cast<unsigned char>(k[d]))) ++d;
  if (d == i || d - i > 3 || k.compare(d, 3, " - ") != 0) return false;
  *n = std::atoi(k.c_str() + i);
  *part = k.substr(d + 3);
  return true;
}

bool isgoogle(const std::vector<std::string>& keys) {
  if (has(keys, "organization name")) return true;
  for (const std::string& k : keys) {
    int n;
    std::string part;
    for (const char* g : {"phone", "address", "e-mail", "organization", "website"})
      if (numbered(k, g, &n, &part)) return true;
  }
  return false;
}

bool isoutlook(const std::vector<std::string>& keys) {
  return has(keys, "first name") && has(keys, "last name") &&
         (has(keys, "company") || has(keys, "business street") || has(keys, "business phone"));
}

// The person, organisation and notes fields both address books share.
bool commonfield(HeaderSet& h, const std::string& k, int i) {
  struct Named {
    const char* key;
    int HeaderSet::*field;
  };
  static const Named names[] = {
      {"first name", &HeaderSet::given},       {"given name", &HeaderSet::given},
      {"middle name", &HeaderSet::middle},     {"additional name", &HeaderSet::middle},
      {"last name", &HeaderSet::family},       {"family name", &HeaderSet::family},
      {"name prefix", &HeaderSet::prefix},     {"name suffix", &HeaderSet::suffix},
      {"notes", &HeaderSet::notes},            {"organization name", &HeaderSet::org},
      {"organization title", &HeaderSet::title},
  };
  for (const Named& n : names)
    if (k == n.key && h.*(n.field) < 0) {
      h.*(n.field) = i;
      return true;
    }
  return false;
}

void google(HeaderSet& h, const std::vector<std::string>& keys, const std::vector<std::string>& header) {
  h.kind = HeaderKind::Google;
  std::vector<std::pair<int, HeaderSet::Address>> addresses;
  std::vector<std::pair<int, HeaderSet::Phone>> phones;
  auto address = [&](int n) -> HeaderSet::Address& {
    for (auto& [m, a] : addresses)
      if (m == n) return a;
    addresses.push_back({n, {}});
    return addresses.back().second;
  };
  auto phone = [&](int n) -> HeaderSet::Phone& {
    for (auto& [m, p] : phones)
      if (m == n) return p;
    phones.push_back({n, {}});
    return phones.back().second;
  };
  for (size_t f = 0; f < keys.size(); ++f) {
    const std::string& k = keys[f];
    const int i = static_cast<int>(f);
    int n = 0;
    std::string part;
    bool used = commonfield(h, k, i);
    if (!used && k == "name" && h.full < 0) h.full = i, used = true;
    if (!used && numbered(k, "organization", &n, &part) && n == 1) {
      if (part == "name") h.org = i, used = true;
      if (part == "title") h.title = i, used = true;
    }
    if (!used && numbered(k, "phone", &n, &part)) {
      if (part == "value") phone(n).value = i, used = true;
      if (part == "label" || part == "type") phone(n).label = i, used = true;
    }
    if (!used && numbered(k, "address", &n, &part)) {
      HeaderSet::Address& a = address(n);
      used = true;
      if (part == "street") a.street = i;
      else if (part == "extended address") a.street2 = i;
      else if (part == "city") a.city = i;
      else if (part == "region") a.region = i;
      else if (part == "postal code") a.postal = i;
      else if (part == "label" || part == "type") a.label = i;
      else used = false;
    }
    if (!used && !k.empty()) h.leftout.push_back(trimmed(header[f]));
  }
  std::sort(addresses.begin(), addresses.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::sort(phones.begin(), phones.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [n, a] : addresses) h.addresses.push_back(a);
  for (auto& [n, p] : phones)
    if (p.value >= 0) h.phones.push_back(p);
    else h.leftout.push_back(trimmed(header[size_t(p.label)]));
}

void outlook(HeaderSet& h, const std::vector<std::string>& keys, const std::vector<std::string>& header) {
  h.kind = HeaderKind::Outlook;
  static const char* const kinds[] = {"business", "home", "other"};
  h.addresses.resize(3);
  h.addresses[0].work = true;
  // The phones in the order they are taken: the business ones first.
  static const char* const phonekeys[] = {"business phone", "business phone 2", "company main phone",
                                          "primary phone",  "mobile phone",     "home phone",
                                          "home phone 2",   "other phone",      "car phone"};
  constexpr size_t kPhones = sizeof phonekeys / sizeof phonekeys[0];
  int phoneat[kPhones];
  for (int& p : phoneat) p = -1;
  for (size_t f = 0; f < keys.size(); ++f) {
    const std::string& k = keys[f];
    const int i = static_cast<int>(f);
    bool used = commonfield(h, k, i);
    if (!used && k == "company" && h.org < 0) h.org = i, used = true;
    if (!used && k == "job title" && h.title < 0) h.title = i, used = true;
    if (!used && k == "title" && h.prefix < 0) h.prefix = i, used = true;
    if (!used && k == "suffix" && h.suffix < 0) h.suffix = i, used = true;
    for (size_t p = 0; !used && p < kPhones; ++p)
      if (k == phonekeys[p] && phoneat[p] < 0) phoneat[p] = i, used = true;
    for (int a = 0; !used && a < 3; ++a) {
      const std::string pre = std::string(kinds[a]) + " ";
      if (k.rfind(pre, 0) != 0) continue;
      const std::string part = k.substr(pre.size());
      HeaderSet::Address& ad = h.addresses[size_t(a)];
      used = true;
      if (part == "street") ad.street = i;
      else if (part == "street 2") ad.street2 = i;
      else if (part == "street 3") ad.street3 = i;
      else if (part == "city") ad.city = i;
      else if (part == "state") ad.region = i;
      else if (part == "postal code") ad.postal = i;
      else used = false;
    }
    if (!used && !k.empty()) h.leftout.push_back(trimmed(header[f]));
  }
  for (size_t p = 0; p < kPhones; ++p)
    if (phoneat[p] >= 0) h.phones.push_back({phoneat[p], -1, p < 3});
}

}  // namespace

const char* headerkindname(HeaderKind kind) {
  switch (kind) {
    case HeaderKind::Own: return "this system's own columns";
    case HeaderKind::Google: return "a Google Contacts export";
    case HeaderKind::Outlook: return "an Outlook export";
  }
  return "";
}

std::string headerrecognise(const std::vector<std::string>& header, HeaderSet* out) {
  HeaderSet h;
  std::vector<std::string> keys;
  for (const std::string& f : header) keys.push_back(key(f));
  if (isgoogle(keys)) {
    google(h, keys, header);
  } else if (isoutlook(keys)) {
    outlook(h, keys, header);
  } else {
    bool hasname = false;
    for (size_t f = 0; f < keys.size(); ++f) {
      const Column* c = columnnamed(keys[f]);
      if (c == nullptr && !keys[f].empty()) h.leftout.push_back(header[f]);
      if (c != nullptr && c->name == "name") hasname = true;
      h.columns.push_back(c);
    }
    if (!hasname) return "the header row has no name column, nor is it that of a Google Contacts or Outlook export";
  }
  *out = std::move(h);
  return {};
}

}  // namespace vx::admin
