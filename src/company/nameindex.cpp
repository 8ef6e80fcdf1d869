// The company name index: its definition and the whole-name lookups.
#include "company/nameindex.h"

#include <cstring>

#include "storage/blockfile.h"
#include "storage/dbtable.h"

namespace vx {

namespace {

// Decides whether two companies share a name when the index key holds only the start of it. Each
// lookup checks that the handle has an index, lets the storage layer find a key, and the two
// whole-name searches then walk the neighbouring records with sameprefix and samename. nametaken
// puts the caller's index and record back, while namefind leaves its match current. Both walks
// rely on index 0 being in name order, so they stop at the first different key.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares at most n characters of a and b, case of a-z ignored, stopping
// after a zero.  True when they agree.
bool sameprefix(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
    if (a[i] == '\0') return true;
  }
  // All n characters agreed and neither name ended, so whatever follows is ignored: with n = 17,
  // names that first differ at the 18th character still match.
  return true;
}

constexpr int kNameChars = sizeof(CompanyRecord::name) - 1;

}  // namespace

bool samename(const char* a, const char* b) { return sameprefix(a, b, kNameChars); }

void nameorderon() { btTieOrder(companyindex[IX_NAME].offset, companyindex[IX_NAME].length, kNameChars); }

int nameindexdups(DbHandle h) {
  Database* db = btEntry(h);
  if (db == nullptr || db->n < 1) return -1;
  return bfDupFlag(db->ixfile[0]) != 0 ? 1 : 0;
}

NameIndexKind nameindexkind(DbHandle h) {
  Database* db = btEntry(h);
  if (db == nullptr || db->n < 1) return NAMEIX_OTHER;
  const KeyDef& d = db->defs[0];
  const bool dups = bfDupFlag(db->ixfile[0]) != 0;
  auto is = [&](const CompanyIndex& c) {
    return d.offset == c.offset && d.length == c.length && dups == c.duplicates;
  };
  if (is(companyindex[IX_NAME])) return NAMEIX_CURRENT;
  if (is(companyindexold[IX_NAME])) return NAMEIX_OLDER;
  return NAMEIX_OTHER;
}

RecNum nametaken(DbHandle h, const char* name, RecNum self) {
  Database* db = btEntry(h);
  if (db == nullptr || db->n < 1 || name[0] == '\0') return 0;
  const int keeping = db->curindex;
  const RecNum kept = db->currec;
  const int keylen = db->defs[0].length;

  // Every company whose key equals the name's is walked in index 0; only
  // those can have the same whole name.
  CompanyRecord probe;
  companyclear(probe);
  std::memcpy(probe.name, name, strnlen(name, kNameChars));
  RecNum found = 0;
  if (keeping != 0) btSetIndex(h, 0);
  if (btFind(h, &probe) == 1) {
    for (;;) {
      if (!sameprefix(probe.name, name, keylen)) break;
      // The record being changed can come before another of the same name, so meeting self must
      // not end the walk.
      const RecNum r = btCurrent(h, nullptr);
      if (r != self && samename(probe.name, name)) {
        found = r;
        break;
      }
      if (btNext(h, &probe) != 1 || btStatus() == BT_AT_LAST) break;
    }
  }
  // The index is switched back first, so btGoto runs with the caller's index current.
  if (keeping != 0) btSetIndex(h, keeping);
  btGoto(h, kept);
  return found;
}

int namefind(DbHandle h, CompanyRecord& rec) {
  Database* db = btEntry(h);
  if (db == nullptr || db->n < 1) return 0;
  // The wanted name is kept apart because btFind and btNext read records over rec.
  char want[sizeof rec.name] = {};
  std::memcpy(want, rec.name, strnlen(rec.name, kNameChars));
  if (btFind(h, &rec) != 1) return 0;
  const RecNum first = btCurrent(h, nullptr);
  const int keylen = db->defs[0].length;
  const size_t wantlen = std::strlen(want);
  if (wantlen <= static_cast<size_t>(keylen)) return 1;
  RecNum begins = 0;
  for (;;) {
    if (!sameprefix(rec.name, want, keylen)) break;
    if (samename(rec.name, want)) return 1;
    // Remembers only the first record that begins with the wanted name, and walks on for an exact
    // one. For a 20-character name under a 17-byte key, all 20 characters must agree here.
    if (begins == 0 && sameprefix(rec.name, want, static_cast<int>(wantlen)))
      begins = btCurrent(h, nullptr);
    if (btNext(h, &rec) != 1 || btStatus() == BT_AT_LAST) break;
  }
  // Back to the best one found; btGoto re-reads the record it names.
  if (btGoto(h, begins != 0 ? begins : first) != 1) return 0;
  btCurrent(h, &rec);
  return 1;
}

RecNum namekeytaken(DbHandle h, const char* name, RecNum self) {
  Database* db = btEntry(h);
  if (db == nullptr || db->n < 1 || name[0] == '\0') return 0;
  char key[kMaxKeyLen + 1] = {};
  std::memcpy(key, name, strnlen(name, static_cast<size_t>(db->defs[0].length)));
  const RecNum kept = db->currec;
  // One lookup is enough, since an index without duplicates holds a key at most once.
  const RecNum r = btLocate(h, 0, key, 0);
  if (db->curindex == 0 && kept != 0) btGoto(h, kept);
  return r != self ? r : 0;
}

}  // namespace vx
