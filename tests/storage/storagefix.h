// Shared helpers of the storage tests: a fresh temporary directory per
// test (the test runs inside it), file bytes, and small databases.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/tempdir.h"
#include "storage/database.h"

namespace vxtest {

// The test build checks every index node the engine writes (storage/node.h);
// TearDown fails the test when one broke the node rules, unless the test
// damages its files on purpose (damagedfiles_).
class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  bool damagedfiles_ = false;
  TempWorkDir tmp_;
  std::string dir_;  // the directory the test runs in
};

// All bytes of a file (empty when it cannot be read).
std::vector<uint8_t> filebytes(const std::string& path);
// Makes (or replaces) a file with exactly these bytes.
void writefile(const std::string& path, const std::vector<uint8_t>& bytes);
// Overwrites bytes of a file at offset.
void patchfile(const std::string& path, long offset, const std::vector<uint8_t>& bytes);
// Copies the files base.dt, base.nx0 .. base.nx<n-1> to base + suffix.
void copydb(const std::string& from, const std::string& to, int indexes);

// Little-endian field of a byte vector.
uint32_t le(const std::vector<uint8_t>& b, size_t off, int width);

// The company-like test record: name at 0 (20 bytes, unique), product at
// 209 (17, duplicates), SIC code at 240 (15, duplicates), in a 2103-byte
// record, created as the company database is: the name index by btCreate,
// the two others by btAddInx.
constexpr int kRecLen = 2103;
constexpr int kNameOff = 0, kNameLen = 20;
constexpr int kProdOff = 209, kProdLen = 17;
constexpr int kSicOff = 240, kSicLen = 15;
void makecompanydb(const char* base);
std::vector<uint8_t> company(const std::string& name, const std::string& product,
                             const std::string& sic, uint32_t tag = 0);
std::string field(const std::vector<uint8_t>& rec, int off, int len);

// What a database holds: one line per record in name order, with the
// fields the tests change (name|product|sic|tag), and the record bytes
// themselves, which alone decide equality.
struct State {
  std::vector<std::string> lines;
  std::vector<std::vector<uint8_t>> records;
  bool operator==(const State& o) const { return records == o.records; }
};
std::ostream& operator<<(std::ostream& os, const State& s);
// The records of open database h, walked in name order.
State stateof(int h);

// Firms of the company-like database, named "Firm 0000" on by number.
std::string firmname(int i);
// Adds firms from .. from+count-1 with this product; 1, or 0 at the first
// add that fails.
int addfirms(int h, int from, int count, const char* product);
// Finds firm i by name and makes it current; 1, or 0 when it is not there.
int gotofirm(int h, int i);
// Gives firm i a new product, SIC code and tag; btUpdate's result.
int updatefirm(int h, int i, const char* product, uint32_t tag);
// Deletes firm i; btDelete's result, 0 when it is not there.
int deletefirm(int h, int i);

}  // namespace vxtest
