// Letter case of code page 437 text (see casefold.h): one table of 256
// bytes, built once from the list of capital/small pairs below.
#include "console/casefold.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace vx {

namespace {

// The capital and small form of each pair of letters the code page holds
// both of, besides A-Z.
struct CasePair {
  uint8_t capital, small;
};
constexpr CasePair kPairs[] = {
    {0x80, 0x87},  // Ç ç
    {0x8E, 0x84},  // Ä ä
    {0x8F, 0x86},  // Å å
    {0x90, 0x82},  // É é
    {0x92, 0x91},  // Æ æ
    {0x99, 0x94},  // Ö ö
    {0x9A, 0x81},  // Ü ü
    {0xA5, 0xA4},  // Ñ ñ
    {0xE4, 0xE5},  // Σ σ
    {0xE8, 0xED},  // Φ φ
};

constexpr std::array<uint8_t, 256> buildtable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[size_t(c)] = uint8_t(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[size_t(c)] = uint8_t(c + ('a' - 'A'));
  for (const CasePair& p : kPairs) t[p.capital] = p.small;
  return t;
}

constexpr std::array<uint8_t, 256> kFold = buildtable();

}  // namespace

int foldcase(int c) { return c >= 0 && c <= 255 ? kFold[size_t(c)] : c; }

std::string strfolded(std::string text) {
  for (char& c : text) c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
  return text;
}

bool foldedcontains(const char* text, size_t n, std::string_view needle) {
  const size_t len = strnlen(text, n);
  const size_t m = needle.size();
  if (m == 0) return true;
  if (m > len) return false;
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  const auto* k = reinterpret_cast<const unsigned char*>(needle.data());
  const unsigned char first = k[0];
  for (size_t i = 0; i + m <= len; ++i) {
    if (kFold[t[i]] != first) continue;
    size_t j = 1;
    while (j < m && kFold[t[i + j]] == k[j]) ++j;
    if (j == m) return true;
  }
  return false;
}

}  // namespace vx
