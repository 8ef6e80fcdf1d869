// The search of every field (see companysearch.h).  Fields are read from
// the record's bytes at their offsets, so the scan can look at the record
// file's blocks where they lie.
#include "company/companysearch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "console/casefold.h"
#include "storage/dbscan.h"

namespace vx {

namespace {

struct Slot {
  size_t offset, size;
  const char* name;
};

// The header fields, search fields 0 to 13.
#define VX_FIELD(f, n) {offsetof(CompanyRecord, f), sizeof(CompanyRecord::f), n}
constexpr Slot kHeaderFields[] = {
    VX_FIELD(name, "COMPANY"),   VX_FIELD(address1, "ADDRESS1"), VX_FIELD(address2, "ADDRESS2"),
    VX_FIELD(city, "CITY"),      VX_FIELD(state, "STATE"),       VX_FIELD(zip, "ZIP"),
    VX_FIELD(contact, "CONTACT"), VX_FIELD(dear, "DEAR"),        VX_FIELD(title, "TITLE"),
    VX_FIELD(product, "PRODUCT"), VX_FIELD(siccode, "SIC"),      VX_FIELD(memo, "MEMO"),
    VX_FIELD(phone1, "PHONE 1"), VX_FIELD(phone2, "PHONE 2"),
};
#undef VX_FIELD
constexpr int kHeaderCount = int(sizeof kHeaderFields / sizeof kHeaderFields[0]);
constexpr int kContactMemo = kHeaderCount, kContactComment = kHeaderCount + 1,
              kCallMessage = kHeaderCount + 2, kLetterMemo = kHeaderCount + 3;
static_assert(kLetterMemo + 1 == kSearchFields);

constexpr const char* kHistoryNames[] = {"CONTACT MEMO", "CONTACT COMMENT", "CALL MESSAGE", "LETTER MEMO"};

bool holds(const uint8_t* rec, size_t offset, size_t size, std::string_view needle) {
  return foldedcontains(reinterpret_cast<const char*>(rec) + offset, size, needle);
}

// The quick test before a record's fields are looked at one by one: the
// record must hold, somewhere, one of the byte values that fold to the
// needle's least common letter (by how often letters come in English
// text).  Most records of a search that finds little fail it, at the cost
// of a memchr or two over the record.
class Prefilter {
 public:
  explicit Prefilter(std::string_view needle) {
    static constexpr std::string_view kCommonFirst = " etaoinshrdlcumwfgypbvkjxqz";
    size_t best = 0;
    int rank = -1;
    for (size_t i = 0; i < needle.size(); ++i) {
      const size_t at = kCommonFirst.find(needle[i]);
      // Anything not in the list (digits, signs, accented letters) is rarer
      // than every letter of it.
      const int r = at == std::string_view::npos ? int(kCommonFirst.size()) : int(at);
      if (r > rank) {
        rank = r;
        best = i;
      }
    }
    const int folded = static_cast<unsigned char>(needle[best]);
    for (int b = 0; b < 256 && n_ < 2; ++b)
      if (foldcase(b) == folded) bytes_[n_++] = static_cast<unsigned char>(b);
  }
  bool maybe(const uint8_t* rec) const {
    for (int i = 0; i < n_; ++i)
      if (std::memchr(rec, bytes_[i], offsetof(CompanyRecord, added)) != nullptr) return true;
    return false;
  }

 private:
  unsigned char bytes_[2] = {};
  int n_ = 0;
};

uint32_t load16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t load32(const uint8_t* p) { return load16(p) | load16(p + 2) << 16; }

}  // namespace

const char* searchfieldname(int f) {
  if (f >= 0 && f < kHeaderCount) return kHeaderFields[f].name;
  if (f >= kHeaderCount && f < kSearchFields) return kHistoryNames[f - kHeaderCount];
  return "";
}

int companymatch(const uint8_t* rec, std::string_view needle) {
  if (rec[0] == 0) return -1;
  for (int f = 0; f < kHeaderCount; ++f)
    if (holds(rec, kHeaderFields[f].offset, kHeaderFields[f].size, needle)) return f;

  constexpr size_t contacts = offsetof(CompanyRecord, contacts);
  int comment = -1;
  for (int i = 0; i < kContactCount; ++i) {
    const size_t at = contacts + size_t(i) * sizeof(ContactEntry);
    if (load16(rec + at) == 0) continue;
    if (holds(rec, at + offsetof(ContactEntry, memo), sizeof(ContactEntry::memo), needle)) return kContactMemo;
    if (comment < 0 && holds(rec, at + offsetof(ContactEntry, comment), sizeof(ContactEntry::comment), needle))
      comment = kContactComment;
  }
  if (comment >= 0) return comment;

  constexpr size_t calls = offsetof(CompanyRecord, calls);
  for (int i = 0; i < kCallDepth; ++i) {
    const size_t at = calls + size_t(i) * sizeof(CallEntry);
    if (load32(rec + at) == 0) continue;
    if (holds(rec, at + offsetof(CallEntry, message), sizeof(CallEntry::message), needle)) return kCallMessage;
  }

  constexpr size_t letters = offsetof(CompanyRecord, letters);
  for (int i = 0; i < kLetterDepth; ++i) {
    const size_t at = letters + size_t(i) * sizeof(LetterEntry);
    if (load16(rec + at) == 0) continue;
    if (holds(rec, at + offsetof(LetterEntry, memo), sizeof(LetterEntry::memo), needle)) return kLetterMemo;
  }
  return -1;
}

int companymatch(const CompanyRecord& rec, std::string_view needle) {
  return companymatch(reinterpret_cast<const uint8_t*>(&rec), needle);
}

int companysearch(DbHandle h, const char* text, CompanyRecord& rec, int* field) {
  const std::string needle = strfolded(text != nullptr ? text : "");
  if (needle.empty()) return 0;
  if (btRecLen(h) != int(sizeof(CompanyRecord))) return -1;
  // The blocks holding the text, in ascending order.
  std::vector<RecNum> hits;
  const Prefilter quick(needle);
  if (btScan(h, [&](RecNum r, const uint8_t* bytes) {
        if (quick.maybe(bytes) && companymatch(bytes, needle) >= 0) hits.push_back(r);
        return true;
      }) != 1)
    return -1;
  if (hits.empty()) return 0;
  auto hit = [&](RecNum r) { return std::binary_search(hits.begin(), hits.end(), r); };
  RecNum r = btWalk(h, hit);
  if (r < 0) return -1;
  // Round the whole index: the company shown is the last to look at.
  if (r == 0 && !hit(btCurrent(h, nullptr))) return 0;
  btCurrent(h, &rec);
  *field = companymatch(rec, needle);
  return 1;
}

}  // namespace vx
