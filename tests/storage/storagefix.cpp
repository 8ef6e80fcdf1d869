/*
 * Gives each storage test a scratch directory as its working directory, so that relative database
 * names such as "co" land there, and builds the company records and database the tests share.
 * makecompanydb puts its indexes at the offsets where company() writes the fields, and field()
 * reads them back. The other helpers read, patch and copy files directly, without going through
 * the database calls.
 */
#include "storagefix.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "storage/dbtable.h"
#include "platform/fileio.h"

namespace vxtest {

void StorageTest::SetUp() {
  char tmpl[] = "/tmp/vxstorXXXXXX";
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/vxstorXXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  // mkdtemp writes the final name over the X's, so it needs a writable buffer with a closing zero.
  buf.push_back(0);
  char* d = mkdtemp(buf.data());
  if (d == nullptr) d = mkdtemp(tmpl);
  ASSERT_NE(d, nullptr);
  dir_ = d;
  olddir_ = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir_.c_str()), 0);
}

void StorageTest::TearDown() {
  vx::setfilesys(nullptr);
  vx::btAbandonAll();
  // The directory must be left before it is removed; if that fails, it stays on disk.
  if (chdir(olddir_.c_str()) != 0) return;
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::vector<uint8_t> filebytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

}  // namespace vxtest
