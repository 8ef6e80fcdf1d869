// Shared helpers of the storage tests: a fresh temporary directory per
// test (the test runs inside it), file bytes, and small databases.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "storage/database.h"

namespace vxtest {

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string dir_;
  std::string olddir_;
};

// All bytes of a file (empty when it cannot be read).
std::vector<uint8_t> filebytes(const std::string& path);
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

}  // namespace vxtest
