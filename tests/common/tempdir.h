// Fresh temporary directories for fixtures.  TempDir makes one and removes
// it with everything in it at the end; TempWorkDir also makes it the
// working directory while the test runs and goes back before removing it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vxtest {

class TempDir {
 public:
  TempDir() = default;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() { remove(); }

  // Makes a new directory <prefix>XXXXXX in the system's temporary
  // directory (TMPDIR, else /tmp).  A failure to make it is a fatal test
  // failure; call it as ASSERT_NO_FATAL_FAILURE(tmp.make("vxname")) so that
  // SetUp stops there.  A directory made before is removed first.
  void make(const char* prefix) {
    remove();
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << tmpl;
    dir_ = tmpl;
  }

  // Removes the directory with everything in it (a failure to remove is
  // ignored).  Does nothing when make made none.
  void remove() {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }

  // The directory; empty before make and after remove.
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

class TempWorkDir {
 public:
  // Makes a new directory as TempDir::make does and changes into it.
  // Call it as ASSERT_NO_FATAL_FAILURE(tmp.enter("vxname")).
  void enter(const char* prefix) {
    ASSERT_NO_FATAL_FAILURE(dir_.make(prefix));
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }

  // Changes back to the working directory of before enter and removes the
  // directory with everything in it (a failure to remove is ignored).  Does
  // nothing when enter made no directory.
  void leave() {
    if (dir_.path().empty()) return;
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    dir_.remove();
  }

  // The directory; empty before enter and after leave.
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::filesystem::path old_;
};

}  // namespace vxtest
