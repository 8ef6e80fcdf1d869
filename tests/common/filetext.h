// The whole contents of a file as a string, for tests that compare what a
// run left on disk, and a file written whole from one.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vxtest {

// Every byte of file p; empty when it cannot be read.
inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes file p hold exactly bytes (made or cut as needed).
inline void writebytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace vxtest
