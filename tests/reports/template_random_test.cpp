// Random input over the template language: texts of arbitrary bytes (with
// the language's own bytes made common), company records of arbitrary
// bytes with fields that fill their slots without a zero, and random
// printer codes.  Each text is expanded and compared with a model written
// straight from the language's rules (widths through printf, as the output
// engine formats them), checked to keep every line feed, and put through
// the output engine to the printer.  Every tenth text is also written to a
// file and loaded.  Fixed seed, bounded rounds; the sanitizers watch for a
// read past the text or a slot.
#include <algorithm>
#include <random>

#include "console/utf8.h"
#include "reports/reportfixture.h"
#include "console/states.h"
#include "reports/template.h"

namespace vxtest {
namespace {

constexpr unsigned kSeed = 20240611;
constexpr int kRounds = 4000;

// The text of a slot of n bytes: up to its first zero, at most n - 1.
std::string slot(const char* s, size_t n) { return std::string(s, strnlen(s, n - 1)); }

// The code's text as the rules give it, for the clock fixed at 14:05:08 on
// 5 January 1987.
std::string modelfield(const std::string& code, const vx::CompanyRecord& r) {
#define VX_F(c, f) \
  if (code == c) return slot(r.f, sizeof r.f)
  VX_F("na", name); VX_F("a1", address1); VX_F("a2", address2); VX_F("ci", city);
  VX_F("st", state); VX_F("zi", zip); VX_F("co", contact); VX_F("de", dear);
  VX_F("ti", title); VX_F("me", memo); VX_F("pr", product); VX_F("si", siccode);
  VX_F("po", phone1); VX_F("pt", phone2);
#undef VX_F
  if (code == "ST") {
    const char* n = vx::statename(vx::statefind(slot(r.state, sizeof r.state).c_str()));
    return n ? n : "";
  }
  if (code == "d1") return "05 Jan 87";
  if (code == "d2") return "January 05, 1987";
  if (code == "d3") return "01/05/87";
  if (code == "t1") return "14:05:08";
  if (code == "t2") return "14:05";
  if (code == "t3") return "02:05:08 pm";
  if (code == "t4") return "02:05 pm";
  if (code.size() == 2 && code[0] == 'p' && code[1] >= '0' && code[1] <= '7') {
    const uint8_t* b = vx::settings.prcodes[code[1] - '0'].code;
    size_t n = 0;
    while (n < 6 && b[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(b), n);
  }
  return "";
}

std::string model(const std::string& t, const vx::CompanyRecord& r) {
  std::string out;
  size_t i = 0;
  auto at = [&](size_t k) { return k < t.size() ? static_cast<int>(static_cast<unsigned char>(t[k])) : -1; };
  while (i < t.size()) {
    if (t[i] != '*') {
      out += t[i++];
      continue;
    }
    if (at(i + 1) < 0) break;
    if (at(i + 1) == '*') {
      out += '*';
      i += 2;
      continue;
    }
    if (at(i + 1) == '\n') {
      i += 1;
      continue;
    }
    if (at(i + 2) < 0) break;
    if (at(i + 2) == '\n') {
      i += 2;
      continue;
    }
    const std::string text = modelfield(t.substr(i + 1, 2), r);
    i += 3;
    if (at(i) != '%') {
      out += text.substr(0, 255);
      continue;
    }
    ++i;
    const bool left = at(i) == '-';
    if (left) ++i;
    long width = 0;
    while (at(i) >= '0' && at(i) <= '9') width = std::min(999L, width * 10 + (t[i++] - '0'));
    if (at(i) < 0) break;
    if (at(i) != '\n') ++i;
    char buf[256];
    std::snprintf(buf, sizeof buf, left ? "%-*s" : "%*s", static_cast<int>(width), text.c_str());
    out += buf;
  }
  return out;
}

// A text whose bytes are mostly those the language gives a meaning.
std::string randomtext(std::mt19937& rng) {
  static const std::string kCommon = "***%%%---0123456789\n\n\r\f naciSTstzidecotimeprsipoptd1d2d3t1t2t3t4p0p7";
  const size_t n = rng() % 160;
  std::string t;
  for (size_t k = 0; k < n; ++k) {
    if (rng() % 4 == 0)
      t += static_cast<char>(rng() % 256);
    else
      t += kCommon[rng() % kCommon.size()];
  }
  return t;
}

void randomrecord(std::mt19937& rng, vx::CompanyRecord& r, bool linefeeds) {
  auto* bytes = reinterpret_cast<unsigned char*>(&r);
  for (size_t k = 0; k < sizeof r; ++k) {
    unsigned char b = static_cast<unsigned char>(rng() % 256);
    if (rng() % 8 == 0) b = 0;  // fields of every length, some filling their slot
    if (!linefeeds && b == '\n') b = 'n';
    bytes[k] = b;
  }
  // A real state now and then, so "ST" finds a name.
  if (rng() % 3 == 0) std::memcpy(r.state, rng() % 2 ? "NM" : "vt", 3);
}

size_t linefeeds(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

class TemplateRandomTest : public ReportFixture {};

TEST_F(TemplateRandomTest, ArbitraryBytesExpandAsTheRulesSay) {
  p.setclock(1987, 1, 5, 14 * 3600 + 5 * 60 + 8);
  std::mt19937 rng(kSeed);
  ASSERT_EQ(toprinter(), 0);
  int loaded = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool lf = round % 2 == 0;
    randomrecord(rng, vx::curcompany, lf);
    for (auto& pc : vx::settings.prcodes)
      for (auto& b : pc.code) b = static_cast<uint8_t>(rng() % 3 == 0 ? 0 : (lf ? rng() % 256 : 'A' + rng() % 26));
    const std::string t = randomtext(rng);
    p.setclock(1987, 1, 5, 14 * 3600 + 5 * 60 + 8);  // the engine's waits move it on
    const std::string got = vx::templateexpanded(t.data(), t.size(), vx::curcompany);
    ASSERT_EQ(got, model(t, vx::curcompany)) << "template: " << ::testing::PrintToString(t);
    if (!lf) {
      ASSERT_EQ(linefeeds(got), linefeeds(t)) << "a line feed was lost";
    }

    // The same through the engine, in pages of the text's line count.
    vx::formtemplate.text = const_cast<char*>(t.data());
    vx::formtemplate.length = t.size();
    const int lines = static_cast<int>(linefeeds(t));
    vx::emitopen(nullptr, 80, lines, lines);
    vx::expandtemplate();
    vx::expandtemplate();
    vx::emitend();
    vx::formtemplate = vx::TemplateText{};

    if (round % 10 == 0) {
      writefile("veldrix.1", t);
      // The loader's rules: a zero byte refuses the file; valid UTF-8 is
      // converted to code page 437 (refused when a character has no code
      // there); anything else is taken as code page 437 bytes.
      const bool zero = t.find('\0') != std::string::npos;
      std::string want = t;
      int unmapped = 0;
      if (!zero && vx::utf8valid(t)) vx::utf8tocp437(t, &want, &unmapped);
      const bool ok = !zero && unmapped == 0;
      ASSERT_EQ(vx::loadtemplate("veldrix.1"), ok ? 1 : 0);
      if (ok) {
        ++loaded;
        ASSERT_EQ(std::string(vx::formtemplate.text, vx::formtemplate.length), want);
        ASSERT_EQ(vx::formtemplate.lines, static_cast<int>(linefeeds(want)));
      } else if (zero) {
        ASSERT_NE(trimmed(24).find("is not an ASCII file"), std::string::npos);
      } else {
        ASSERT_NE(trimmed(24).find("is not a letter of code page 437"), std::string::npos) << trimmed(24);
      }
      vx::releasetemplate();
    }
  }
  vx::emitclose();
  EXPECT_GT(loaded, 0);
  EXPECT_GT(p.printerbytes(0).size(), 0u);
}

}  // namespace
}  // namespace vxtest
