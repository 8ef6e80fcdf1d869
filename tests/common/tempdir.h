// A fresh temporary directory that a fixture works in: enter makes it and
// makes it the working directory, leave goes back and removes it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vxtest {

class TempWorkDir {
 public:
  // Makes a new directory <prefix>XXXXXX in the system's temporary
  // directory and changes into it.  A failure to make it is a fatal test
  // failure; call it as ASSERT_NO_FATAL_FAILURE(tmp.enter("vxname")) so
  // that SetUp stops there.
  void enter(const char* prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }

  // Changes back to the working directory of before enter and removes the
  // directory with everything in it (a failure to remove is ignored).  Does
  // nothing when enter made no directory.
  void leave() {
    if (dir_.empty()) return;
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }

  // The directory; empty before enter and after leave.
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_, old_;
};

}  // namespace vxtest
