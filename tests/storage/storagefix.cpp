#include "storagefix.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "storage/dbtable.h"
#include "storage/node.h"
#include "platform/fileio.h"

namespace vxtest {

void StorageTest::SetUp() {
  ASSERT_NO_FATAL_FAILURE(tmp_.enter("vxstor"));
  dir_ = tmp_.path().string();
  vx::nodBrokenReset();
}

void StorageTest::TearDown() {
  if (!damagedfiles_) {
    const char* broken = vx::nodBroken();
    EXPECT_EQ(broken, nullptr) << "the engine wrote a broken index node: " << (broken ? broken : "");
  }
  vx::setfilesys(nullptr);
  vx::btAbandonAll();
  tmp_.leave();
}

std::vector<uint8_t> filebytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writefile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

void patchfile(const std::string& path, long offset, const std::vector<uint8_t>& bytes) {
  // "r+b" keeps the other bytes and fails on a missing file instead of creating one.
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, offset, SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void copydb(const std::string& from, const std::string& to, int indexes) {
  namespace fs = std::filesystem;
  auto cp = [](const std::string& a, const std::string& b) {
    fs::copy_file(a, b, fs::copy_options::overwrite_existing);
  };
  cp(from + ".dt", to + ".dt");
  for (int i = 0; i < indexes; i++)
    cp(from + ".nx" + std::to_string(i), to + ".nx" + std::to_string(i));
}

uint32_t le(const std::vector<uint8_t>& b, size_t off, int width) {
  uint32_t v = 0;
  // Starts at the highest byte: 34 12 with width 2 gives 0x1234. at() throws past the end.
  for (int i = width - 1; i >= 0; i--) v = (v << 8) | b.at(off + size_t(i));
  return v;
}

void makecompanydb(const char* base) {
  vx::KeyDef defs[] = {{kNameOff, kNameLen}, {-1, 0}};
  ASSERT_EQ(vx::btCreate(base, kRecLen, defs, 0), 1);
  int h = vx::btOpen(base);
  ASSERT_GT(h, 0);
  ASSERT_EQ(vx::btAddInx(h, kProdOff, kProdLen, 0), 1);
  ASSERT_EQ(vx::btAddInx(h, kSicOff, kSicLen, 0), 1);
  ASSERT_EQ(vx::btClose(h), 1);
}

std::vector<uint8_t> company(const std::string& name, const std::string& product,
                             const std::string& sic, uint32_t tag) {
  std::vector<uint8_t> r(kRecLen, 0);
  // At most 30 characters, so a zero always follows the text in its 31-byte field.
  std::memcpy(&r[kNameOff], name.data(), std::min<size_t>(name.size(), 30));
  std::memcpy(&r[kProdOff], product.data(), std::min<size_t>(product.size(), 30));
  std::memcpy(&r[kSicOff], sic.data(), std::min<size_t>(sic.size(), 15));
  std::memcpy(&r[2095], &tag, 4);
  return r;
}

std::string field(const std::vector<uint8_t>& rec, int off, int len) {
  std::string s(reinterpret_cast<const char*>(&rec[size_t(off)]), size_t(len));
  return s.substr(0, s.find('\0'));
}

std::ostream& operator<<(std::ostream& os, const State& s) {
  os << s.lines.size() << " records:";
  for (const std::string& l : s.lines) os << " [" << l << "]";
  return os;
}

State stateof(int h) {
  State s;
  std::vector<uint8_t> rec(kRecLen);
  vx::btSetIndex(h, 0);
  for (int r = vx::btFirst(h, rec.data()); r == 1; r = vx::btNext(h, rec.data())) {
    if (!s.records.empty() && vx::btStatus() == vx::BT_AT_LAST) break;
    uint32_t tag = 0;
    std::memcpy(&tag, &rec[2095], 4);
    s.lines.push_back(field(rec, kNameOff, kNameLen) + "|" + field(rec, kProdOff, kProdLen) + "|" +
                      field(rec, kSicOff, kSicLen) + "|" + std::to_string(tag));
    s.records.push_back(rec);
  }
  return s;
}

std::string firmname(int i) {
  char name[24];
  std::snprintf(name, sizeof name, "Firm %04d", i);
  return name;
}

int addfirms(int h, int from, int count, const char* product) {
  for (int i = from; i < from + count; i++)
    if (vx::btAdd(h, company(firmname(i), product, std::to_string(3000 + i % 9)).data()) != 1) return 0;
  return 1;
}

int gotofirm(int h, int i) {
  vx::RecNum r = vx::btLocate(h, 0, firmname(i).c_str(), 0);
  return r > 0 ? vx::btGoto(h, r) : 0;
}

int updatefirm(int h, int i, const char* product, uint32_t tag) {
  if (gotofirm(h, i) != 1) return 0;
  return vx::btUpdate(h, company(firmname(i), product, std::to_string(7000 + i % 5), tag).data());
}

int deletefirm(int h, int i) { return gotofirm(h, i) == 1 ? vx::btDelete(h) : 0; }

}  // namespace vxtest
