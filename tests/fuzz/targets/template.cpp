// Fuzz target: the form-letter templates.  The first byte of the input says
// how many of the next bytes make up the company: they are laid over the
// record's text fields and the eight printer codes again and again, so the
// slots hold any bytes, often without a zero.  The rest of the input is the
// template: it is expanded (templateexpanded), put through the output
// engine twice as a template run would (expandtemplate), and served as the
// file veldrix.1 from memory to loadtemplate.  Properties: when neither the
// company nor the codes hold a line feed, the expansion holds exactly the
// template's line feeds; loadtemplate accepts exactly the texts of bytes 1
// to 127 no longer than the limit, and counts their line feeds.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "company/companydb.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "reports/output.h"
#include "reports/template.h"
#include "settings/settingsheader.h"

namespace {

// One file, veldrix.1, held in memory; every other call goes to the real
// files (none is made).
class OneFile : public vx::ForwardFileSys {
 public:
  using ForwardFileSys::ForwardFileSys;
  std::string bytes;
  bool isregular(const char* path) override { return std::strcmp(path, "veldrix.1") == 0; }
  int openread(const char* path) override { return isregular(path) ? 1000 : -1; }
  int64_t size(int fd) override { return fd == 1000 ? static_cast<int64_t>(bytes.size()) : -1; }
  long readat(int fd, uint64_t offset, void* buf, size_t n) override {
    if (fd != 1000) return -1;
    if (offset >= bytes.size()) return 0;
    const size_t k = std::min(n, bytes.size() - static_cast<size_t>(offset));
    std::memcpy(buf, bytes.data() + offset, k);
    return static_cast<long>(k);
  }
  int close(int fd) override { return fd == 1000 ? 0 : -1; }
};

// The scripted platform without its records of what was drawn and sounded,
// which would grow with every input (a refused template rings the bell).
class QuietPlatform : public vx::ScriptedPlatform {
 public:
  void putcell(int, int, uint16_t) override {}
  void tone(unsigned, unsigned) override {}
};

size_t linefeeds(const char* s, size_t n) { return static_cast<size_t>(std::count(s, s + n, '\n')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietPlatform plat;
  static vx::PosixFileSys posix;
  static OneFile file{posix};
  static bool started = false;
  if (!started) {
    vx::setplatform(&plat);
    plat.setclock(1987, 1, 5, 14 * 3600 + 5 * 60 + 8);
    vx::settoday(".");
    vx::settingsdefaults(vx::settings);
    vx::ttyopen(vx::colour(vx::COL_CYAN));
    started = true;
  }
  const size_t n = size > 0 ? std::min<size_t>(data[0], size - 1) : 0;
  const uint8_t* company = data + (size > 0);
  const char* text = reinterpret_cast<const char*>(company + n);
  const size_t length = size - (size > 0) - n;

  // The company's bytes over the text fields (name .. phone2) and the
  // printer codes.
  vx::CompanyRecord& rec = vx::curcompany;
  vx::companyclear(rec);
  auto* fields = reinterpret_cast<uint8_t*>(rec.name);
  const size_t span = static_cast<size_t>(reinterpret_cast<uint8_t*>(rec.phone2) + sizeof rec.phone2 - fields);
  bool lf = false;
  for (size_t k = 0; n > 0 && k < span; ++k) fields[k] = company[k % n];
  for (auto& pc : vx::settings.prcodes)
    for (size_t k = 0; k < sizeof pc.code; ++k) pc.code[k] = n > 0 ? company[(k * 7 + 3) % n] : 0;
  for (size_t k = 0; k < n; ++k) lf = lf || company[k] == '\n';

  const std::string out = vx::templateexpanded(text, length, rec);
  if (!lf && linefeeds(out.data(), out.size()) != linefeeds(text, length)) __builtin_trap();

  // Through the engine, nothing open: lines and pages are made and dropped.
  vx::formtemplate.text = const_cast<char*>(text);
  vx::formtemplate.length = length;
  const int lines = static_cast<int>(linefeeds(text, length));
  vx::emitopen(nullptr, 80, lines, lines);
  vx::expandtemplate();
  vx::expandtemplate();
  vx::emitend();
  vx::formtemplate = vx::TemplateText{};

  // The same bytes as a template file.
  file.bytes.assign(text, length);
  vx::setfilesys(&file);
  const int loaded = vx::loadtemplate("veldrix.1");
  vx::setfilesys(nullptr);
  bool ascii = length <= vx::kTemplateMax;
  for (size_t k = 0; ascii && k < length; ++k) ascii = text[k] != 0 && static_cast<uint8_t>(text[k]) < 128;
  if (loaded != (ascii ? 1 : 0)) __builtin_trap();
  if (loaded && (vx::formtemplate.length != length || vx::formtemplate.lines != lines ||
                 std::memcmp(vx::formtemplate.text, text, length) != 0 || vx::formtemplate.text[length] != 0))
    __builtin_trap();
  vx::releasetemplate();
  return 0;
}
