// A file layer held entirely in memory, for the fuzz targets: files are
// byte strings by path, handles index a table.  Nothing reaches the disk.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vxfuzz {

// Implements the file layer over a map from path to bytes, so a test can plant a file in the
// public map and read it back afterwards. A handle is an index into a table of paths, and file()
// looks the path up again on each use, so handles keep no position and no pointer to contents.
// Failures go through fail(), which sets vx::errnum and returns -1.
class MemFs : public vx::FileSys {
 public:
  std::map<std::string, std::string> files;

  int open(const char* path, bool create) override {
    // Fails when both sides agree: creating a path that exists gives 17, opening one that is
    // absent gives 2.
    if (create == (files.count(path) > 0)) return fail(create ? 17 : 2);
    if (create) files[path];
    return handle(path);
  }
  int openread(const char* path) override { return files.count(path) ? handle(path) : fail(2); }
  long readat(int fd, uint64_t off, void* buf, size_t n) override {
    std::string* f = file(fd);
    if (f == nullptr) return fail(9);
    if (off >= f->size()) return 0;
    // Reads are cut at the end of the file: 4 bytes asked at offset 8 of a 10-byte file return 2.
    size_t got = std::min(n, size_t(f->size() - off));
    std::memcpy(buf, f->data() + off, got);
    return long(got);
  }
  long writeat(int fd, uint64_t off, const void* buf, size_t n) override {
    std::string* f = file(fd);
    if (f == nullptr) return fail(9);
    if (off + n > (uint64_t(1) << 26)) return fail(27);  // a size no test needs
    // A write past the end fills the gap with zeros: 2 bytes at offset 5 of a 3-byte file make it
    // 7 long, with bytes 3 and 4 zero. Existing bytes beyond the write stay.
    if (f->size() < off + n) f->resize(off + n, '\0');
    std::memcpy(f->data() + off, buf, n);
    return long(n);
  }
  int sync(int fd) override { return file(fd) ? 0 : fail(9); }
  // One process works on the image: every lock is granted.
  int lock(int fd, bool) override { return file(fd) ? 0 : fail(9); }
  int close(int fd) override {
    if (file(fd) == nullptr) return fail(9);
    open_[size_t(fd)].clear();
    return 0;
  }
  int64_t size(int fd) override {
    std::string* f = file(fd);
    return f ? int64_t(f->size()) : fail(9);
  }
  int truncate(int fd, uint64_t len) override {
    std::string* f = file(fd);
    if (f == nullptr || len > (uint64_t(1) << 26)) return fail(9);
    f->resize(len, '\0');
    return 0;
  }
  bool isregular(const char* path) override { return files.count(path) > 0; }
  int remove(const char* path) override { return files.erase(path) ? 0 : fail(2); }
  int rename(const char* from, const char* to) override {
    auto it = files.find(from);
    if (it == files.end()) return fail(2);
    std::string b = std::move(it->second);
    // The contents are moved out before the erase, which would invalidate the iterator, and then
    // replace any file at the new path. Handles follow paths: one open on the old name now fails
    // with 9.
    files.erase(it);
    files[to] = std::move(b);
    return 0;
  }
  bool exists(const char* path) override { return files.count(path) > 0; }
  int syncdir(const char*) override { return 0; }

 private:
  std::vector<std::string> open_;  // path of each handle, "" when closed

  int fail(int e) {
    vx::errnum = e;
    return -1;
  }
  int handle(const char* path) {
    // The lowest closed slot is reused before the table grows, so after handle 0 is closed the
    // next open returns 0 again.
    for (size_t i = 0; i < open_.size(); i++)
      if (open_[i].empty()) {
        open_[i] = path;
        return int(i);
      }
    open_.push_back(path);
    return int(open_.size() - 1);
  }
  std::string* file(int fd) {
    if (fd < 0 || size_t(fd) >= open_.size() || open_[size_t(fd)].empty()) return nullptr;
    auto it = files.find(open_[size_t(fd)]);
    return it == files.end() ? nullptr : &it->second;
  }
};

}  // namespace vxfuzz
