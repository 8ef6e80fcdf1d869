// Fuzz target: the help file reader.  The input is a help file; it is
// opened as the program opens it, read from its start and from offsets
// taken from the input, line by line, and the topic table is looked up.
// Every piece read must fit the reader's buffer, terminated after it.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "help/help.h"
#include "help/helpfile.h"

namespace {

// The help reader opens files by name, so the input goes into a file of
// this process's own.
const std::string& scratch() {
  static std::string path;
  if (path.empty()) {
    char tmpl[] = "/tmp/vxfuzzhelpXXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0) ::close(fd);
    path = tmpl;
  }
  return path;
}

void readfrom(uint32_t offset) {
  if (!vx::helpseek(offset)) return;
  char line[vx::kHelpReadMax + 1];
  for (int i = 0; i < 5000; i++) {
    std::memset(line, 0x55, sizeof line);
    int n = vx::helpreadline(line);
    if (n < 0) break;
    // A zero byte in the file is a character like any other here; the
    // piece is terminated right after what was read.
    if (n > vx::kHelpReadMax || line[n] != '\0') __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(scratch().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  vx::helpinit();
  if (vx::helpopen(scratch().c_str()) != 1) return 0;
  readfrom(0);
  for (size_t at = 0; at + 4 <= size && at < 32; at += 4) {
    uint32_t off;
    std::memcpy(&off, data + at, 4);
    readfrom(off % uint32_t(size + 16));
  }
  for (const char* key : {"c_name", "sys_save", "emit_pause", "", "NOSUCHKEY"}) (void)vx::helpfind(key);
  vx::helpclose();
  return 0;
}
