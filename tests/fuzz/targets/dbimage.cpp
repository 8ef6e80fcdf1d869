// Fuzz target: database images.  The input is the record file and the
// three index files of a database, each as a 4-byte little-endian length
// and its bytes (a missing or short piece makes a short or empty file).
// They are put into an in-memory file layer, scanned as recover scans a
// record file, opened, walked in every index order with a step limit,
// searched, checked and closed.  Whatever the bytes, nothing may read or
// write out of bounds, hang or end the process.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/memfs.h"
#include "platform/scripted.h"
#include "storage/database.h"
#include "storage/dbtable.h"
#include "storage/recordscan.h"

namespace {

constexpr int kSteps = 3000;

void scan() {
  vx::RecordScan s;
  if (!vx::rsOpen("f.dt", &s)) return;
  if (s.reclen == 0) vx::rsSetLength(&s, 2103);
  std::vector<uint8_t> b;
  for (uint32_t n = 1; n <= 400; n++) {
    vx::RsBlock k = vx::rsBlock(&s, n, &b);
    if (k == vx::RsBlock::Missing) break;
    int count = 0;
    vx::KeyDef defs[vx::kMaxIndexes];
    if (n == 1) vx::rsDescription(b.data(), s.reclen, &count, defs);
    (void)vx::rsFreeShaped(b.data(), s.reclen);
  }
  vx::rsClose(&s);
  vx::FileHeader h;
  (void)vx::rsIndexHeader("f.nx0", &h);
}

void walk(vx::DbHandle h, int index, bool backwards) {
  int reclen = vx::btRecLen(h);
  if (reclen <= 0) return;
  std::vector<uint8_t> buf(static_cast<size_t>(reclen));
  if (vx::btSetIndex(h, index) < 0) return;
  int r = backwards ? vx::btLast(h, buf.data()) : vx::btFirst(h, buf.data());
  for (int steps = 0; r == 1 && steps < kSteps; steps++) {
    r = backwards ? vx::btPrev(h, buf.data()) : vx::btNext(h, buf.data());
    if (vx::btStatus() != vx::BT_MOVED) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vx::ScriptedPlatform plat;
  vx::setplatform(&plat);
  vxfuzz::MemFs fs;
  const char* names[4] = {"f.dt", "f.nx0", "f.nx1", "f.nx2"};
  size_t at = 0;
  for (const char* name : names) {
    uint32_t len = 0;
    if (at + 4 <= size) std::memcpy(&len, data + at, 4);
    at = std::min(size, at + 4);
    len = uint32_t(std::min<size_t>(len, size - at));
    fs.files[name] = std::string(reinterpret_cast<const char*>(data + at), len);
    at += len;
  }
  vx::setfilesys(&fs);
  scan();
  vx::DbHandle h = vx::btOpen("f");
  if (h > 0) {
    vx::KeyDef defs[vx::kMaxIndexes];
    const int n = vx::btKeyDefs(h, defs);
    (void)vx::btCount(h);
    for (int i = 0; i < n; i++) {
      walk(h, i, false);
      walk(h, i, true);
    }
    std::vector<uint8_t> rec(size_t(vx::btRecLen(h)), 0);
    const char* probes[] = {"", "M", "Zzzz", "a"};
    for (const char* p : probes) {
      std::memset(rec.data(), 0, rec.size());
      std::memcpy(rec.data(), p, std::min(rec.size(), std::strlen(p)));
      (void)vx::btFind(h, rec.data());
      (void)vx::btLocate(h, 0, p, 0);
    }
    (void)vx::btCheck(h);
    // One change of each kind on what the image holds.
    std::memset(rec.data(), 0, rec.size());
    std::memcpy(rec.data(), "Fuzz", std::min<size_t>(rec.size(), 4));
    if (vx::btAdd(h, rec.data()) == 1) (void)vx::btUpdate(h, rec.data());
    if (vx::btFirst(h, rec.data()) == 1) (void)vx::btDelete(h);
    vx::btClose(h);
  }
  vx::btAbandonAll();
  vx::setfilesys(nullptr);
  return 0;
}
