// The company record's helpers: the current-company buffer, the code-letter
// conversions and the stack insertion of phone-log and letters-log entries.
#include "company/record.h"

#include <cstring>

#include "storage/database.h"

namespace vx {

// Holds the shared company buffer, converts code sets to letters and back, stacks log entries and
// creates the database files. The helpers work on the record passed to them, not on curcompany.
// Only companycreate touches the disk: it makes the files with the name index, then opens them to
// add the other two.
CompanyRecord curcompany{};

namespace {
constexpr char kCodeLetters[] = "ABCDEFGHIJKL";
constexpr int kCodeCount = 12;
char codebuf[kCodeCount + 1];
}  // namespace

void companyclear(CompanyRecord& rec) { std::memset(&rec, 0, sizeof rec); }

const char* codeletters(uint16_t codes) {
  int n = 0;
  for (int bit = 0; bit < kCodeCount; ++bit)
    if (codes & (1u << bit)) codebuf[n++] = kCodeLetters[bit];
  codebuf[n] = 0;
  return codebuf;
}

uint16_t codesfromletters(const char* letters) {
  uint16_t set = 0;
  for (const char* p = letters; *p; ++p) {
    char c = *p;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // A 'd' is raised to 'D' above and sets bit 3, 0x0008; a repeated letter sets the same bit
    // again.
    if (c >= 'A' && c < 'A' + kCodeCount) set |= static_cast<uint16_t>(1u << (c - 'A'));
  }
  return set;
}

void callinsert(CompanyRecord& rec, const CallEntry& entry) {
  // The ranges overlap, hence memmove. entry must lie outside rec.calls, or the move could change
  // it before it is copied.
  std::memmove(&rec.calls[1], &rec.calls[0], sizeof(CallEntry) * (kCallDepth - 1));
  rec.calls[0] = entry;
}

void letterinsert(CompanyRecord& rec, const LetterEntry& entry) {
  std::memmove(&rec.letters[1], &rec.letters[0], sizeof(LetterEntry) * (kLetterDepth - 1));
  rec.letters[0] = entry;
}

int companycreate(const char* base, const CompanyIndex* defs) {
  const KeyDef name[] = {{defs[IX_NAME].offset, defs[IX_NAME].length}, {-1, 0}};
  btCreate(base, sizeof(CompanyRecord), name, defs[IX_NAME].duplicates ? 1 : 0);
  DbHandle h = btOpen(base);
  if (h <= 0) return 0;
  int ok = 1;
  for (int i = IX_PRODUCT; i < kCompanyIndexes && ok; ++i)
    ok = btAddInx(h, defs[i].offset, defs[i].length, 0) == 1;
  // Closes even after an index failed, and a failed close also counts as failure.
  if (btClose(h) != 1) ok = 0;
  return ok;
}

}  // namespace vx
