// Helpers of the recover, crash and power-cut tests: company records made
// from a few words, the whole contents of a database as a sorted list of
// records, running veldrix-admin recover and check in-process, and an
// installation made in a temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "admin.h"
#include "common/filetext.h"
#include "company/record.h"
#include "settings/settingsheader.h"
#include "storage/database.h"

namespace vxtest {

using Rec = std::vector<uint8_t>;  // one company record, 2103 bytes

inline Rec company(const std::string& name, const std::string& product, const std::string& sic,
                   uint32_t stamp = 0) {
  vx::CompanyRecord r{};
  std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
  std::strncpy(r.product, product.c_str(), sizeof r.product - 1);
  std::strncpy(r.siccode, sic.c_str(), sizeof r.siccode - 1);
  std::snprintf(r.memo, sizeof r.memo, "memo %u", stamp);
  r.changed = stamp;
  r.codes = uint16_t(stamp & 0x0FFF);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
  return Rec(p, p + sizeof r);
}

inline std::string nameof(const Rec& r) {
  return std::string(reinterpret_cast<const char*>(r.data()), strnlen(reinterpret_cast<const char*>(r.data()), 30));
}

// Every record of the open database h, sorted by their bytes.  Fails the
// test when the walk does not reach the end.
inline std::vector<Rec> contents(vx::DbHandle h) {
  std::vector<Rec> all;
  Rec b(sizeof(vx::CompanyRecord));
  vx::btSetIndex(h, 0);
  if (vx::btFirst(h, b.data()) == 1) {
    for (int guard = 0; guard < 1000000; guard++) {
      all.push_back(b);
      if (vx::btNext(h, b.data()) != 1) {
        ADD_FAILURE() << "walk failed";
        break;
      }
      if (vx::btStatus() == vx::BT_AT_LAST) break;
    }
  }
  std::sort(all.begin(), all.end());
  return all;
}

// Runs a command of the tool in-process on dir and gives back its status
// and standard output; the working directory is restored after it.
struct ToolResult {
  int status = -1;
  std::string out;
};
inline ToolResult intool(const char* command, const std::string& dir) {
  const std::filesystem::path here = std::filesystem::current_path();
  ::testing::internal::CaptureStdout();
  ToolResult r;
  r.status = vx::admin::runadmin({command, dir});
  std::fflush(stdout);
  r.out = ::testing::internal::GetCapturedStdout();
  std::filesystem::current_path(here);
  return r;
}
inline ToolResult recover(const std::string& dir) { return intool("recover", dir); }
inline ToolResult check(const std::string& dir) { return intool("check", dir); }

// Makes an installation (settings and an empty company database) in the
// current directory.
inline void installhere() {
  vx::SettingsHeader s;
  vx::settingsdefaults(s);
  ASSERT_EQ(vx::settingscreate("veldrix.hdr", s), 1);
  ASSERT_EQ(vx::companycreate("veldrix"), 1);
}

}  // namespace vxtest
