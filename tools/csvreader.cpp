// The CSV reader: one record at a time from a text or a file.  The file is
// read in chunks; what the records before have used is dropped at each
// refill, so the buffer holds about a chunk and the record being read.
#include <cstring>

#include "console/utf8.h"
#include "csv.h"
#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx::admin {

namespace {

constexpr size_t kChunk = size_t(256) << 10;

// The line (counted from first) of the first byte of field that is not
// valid UTF-8, or 0 when it is all valid.  A line end never sits inside a
// character, so each line is checked on its own.
int badline(std::string_view field, int first) {
  if (utf8valid(field)) return 0;
  int line = first;
  size_t start = 0;
  for (size_t i = 0; i <= field.size(); ++i) {
    if (i == field.size() || field[i] == '\n') {
      if (!utf8valid(field.substr(start, i - start))) return line;
      ++line;
      start = i + 1;
    }
  }
  return first;
}

}  // namespace

CsvReader::CsvReader(std::string_view text) : size_(text.size()), view_(text) {}

CsvReader::~CsvReader() {
  if (fd_ >= 0) filesys().close(fd_);
}

void CsvReader::rewind() {
  if (fd_ >= 0) {
    fileat_ = base_ = 0;
    buf_.clear();
    view_ = {};
  }
  at_ = 0;
  line_ = 1;
  started_ = false;
  broken_.clear();
}

std::string CsvReader::open(const std::string& path) {
  if (fd_ >= 0) filesys().close(fd_);
  fd_ = -1;
  size_ = fileat_ = base_ = 0;
  buf_.clear();
  view_ = {};
  rewind();
  fd_ = filesys().openread(path.c_str());
  if (fd_ < 0) return std::strerror(errnum);
  const int64_t size = filesys().size(fd_);
  if (size < 0) return std::strerror(errnum);
  size_ = uint64_t(size);
  return {};
}

bool CsvReader::more() {
  if (fd_ < 0 || !broken_.empty()) return false;
  // What is before at_ has been used.
  buf_.erase(0, at_);
  base_ += at_;
  at_ = 0;
  const size_t have = buf_.size();
  buf_.resize(have + kChunk);
  const long got = filesys().readat(fd_, fileat_, buf_.data() + have, kChunk);
  buf_.resize(have + (got > 0 ? size_t(got) : 0));
  view_ = buf_;
  if (got < 0) {
    broken_ = std::string("cannot be read: ") + std::strerror(errnum);
    return false;
  }
  fileat_ += uint64_t(got);
  return got > 0;
}

CsvReader::Result CsvReader::fail(std::string* why, std::string what) {
  if (broken_.empty()) broken_ = std::move(what);
  *why = broken_;
  return kBroken;
}

CsvReader::Result CsvReader::next(CsvRow* row, std::string* why) {
  if (!broken_.empty()) return fail(why, broken_);
  if (!started_) {
    started_ = true;
    if (peek(0) == 0xEF && peek(1) == 0xBB && peek(2) == 0xBF) at_ += 3;  // a byte-order mark
  }
  // A blank line between records carries nothing.
  for (;;) {
    const int c = peek();
    if (c == '\n') {
      ++at_;
    } else if (c == '\r' && peek(1) == '\n') {
      at_ += 2;
    } else {
      break;
    }
    ++line_;
  }
  if (peek() < 0) return broken_.empty() ? kEnd : fail(why, broken_);

  row->line = line_;
  row->fields.clear();
  const uint64_t start = consumed();
  for (;;) {
    std::string field;
    const int fieldline = line_;
    if (peek() == '"') {
      const int opened = line_;
      ++at_;
      for (;;) {
        const int c = peek();
        if (c < 0) {
          if (!broken_.empty()) return fail(why, broken_);
          return fail(why, "line " + std::to_string(opened) + ": a quoted field is not closed");
        }
        ++at_;
        if (c == '"') {
          if (peek() == '"') {
            field += '"';
            ++at_;
            continue;
          }
          break;
        }
        if (c == '\n') ++line_;
        field += static_cast<char>(c);
        if (consumed() - start > kRecordMax)
          return fail(why, "line " + std::to_string(row->line) + ": a record longer than " +
                               std::to_string(kRecordMax) + " bytes");
      }
      const int c = peek();
      if (c >= 0 && c != ',' && c != '\r' && c != '\n')
        return fail(why, "line " + std::to_string(line_) + ": text after a closing quote");
    } else {
      for (;;) {
        const int c = peek();
        if (c < 0 || c == ',' || c == '\n' || (c == '\r' && peek(1) == '\n')) break;
        if (c == '"') return fail(why, "line " + std::to_string(line_) + ": a quote inside an unquoted field");
        field += static_cast<char>(c);
        ++at_;
        if (consumed() - start > kRecordMax)
          return fail(why, "line " + std::to_string(row->line) + ": a record longer than " +
                               std::to_string(kRecordMax) + " bytes");
      }
    }
    if (const int bad = badline(field, fieldline); bad != 0)
      return fail(why, "line " + std::to_string(bad) + " is not UTF-8 text");
    row->fields.push_back(std::move(field));
    const int c = peek();
    if (c == ',') {
      ++at_;
      continue;
    }
    if (c >= 0) {
      at_ += c == '\r' ? 2 : 1;
      ++line_;
    } else if (!broken_.empty()) {
      return fail(why, broken_);
    }
    return kRow;
  }
}

}  // namespace vx::admin
