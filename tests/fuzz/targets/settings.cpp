// Fuzz target: the settings block.  The input is the settings file; it is
// read as the tool reads it (settingsload) and every field is then taken
// through the readers the program uses, which must stay inside their slots
// whatever the bytes.
#include <cstdint>
#include <string>

#include "fuzz/memfs.h"
#include "settings/settingsheader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::MemFs fs;
  fs.files["veldrix.hdr"] = std::string(reinterpret_cast<const char*>(data), size);
  vx::setfilesys(&fs);
  vx::SettingsHeader s;
  if (vx::settingsload("veldrix.hdr", &s)) {
    vx::settings = s;
    size_t total = 0;
    for (int i = -1; i <= 15; i++) total += vx::codename(i).size();
    for (int i = 0; i <= 6; i++) total += vx::formname(i).size();
    for (int i = -1; i <= 8; i++) total += vx::printercodedesc(i).size() + vx::printercodebytes(i).size();
    total += vx::settingssetup().size() + vx::defaultcity().size() + vx::defaultstate().size() +
             vx::defaultzip().size();
    std::string eol;
    if (vx::settingseol(&eol)) total += eol.size();
    (void)total;
  }
  // The program's own open and read of the same file.
  if (vx::settingsopen("veldrix.hdr")) {
    (void)vx::settingsread();
    vx::settingsclose();
  }
  vx::setfilesys(nullptr);
  return 0;
}
