// CSV as RFC 4180 describes it: fields separated by commas, records ended
// by CR LF, a field quoted with '"' when it holds a comma, a quote, a line
// end or a blank at either end, and a quote inside doubled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::admin {

// The field as it goes into a record: quoted only where needed.
std::string csvfield(std::string_view text);

// One record: the fields as csvfield gives them, separated by commas and
// ended by CR LF.
std::string csvrecord(const std::vector<std::string>& fields);

// A cell a spreadsheet would take for a formula: one that begins with
// '=', '+', '-', '@', a tab or a CR, after any apostrophes.  Export puts
// one apostrophe before such a cell (csvguard) and import takes exactly
// that one away again (csvunguard), so that every text survives the round
// trip: "=1+2" goes out as "'=1+2", "'=1+2" as "''=1+2", "'plain" as it is.
bool csvformulalike(std::string_view text);
std::string csvguard(std::string_view text);
std::string csvunguard(std::string_view text);

// One record of a CSV file and the line it starts on (1-based).
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

// Reads CSV records one at a time, from a text in memory or from a file
// through the file interface, holding one chunk of the file and the
// record being read, never the whole file.  Accepts CR LF and LF alike as
// record ends, and a last record without one; a blank line is skipped; a
// byte-order mark at the start is skipped.  Every field must be UTF-8.
class CsvReader {
 public:
  enum Result { kRow, kEnd, kBroken };

  // A record longer than this (in bytes of the file) is refused: no file
  // this system reads holds one, and memory stays bounded.
  static constexpr size_t kRecordMax = size_t(1) << 20;

  // Reads text, which must outlive the reader.
  explicit CsvReader(std::string_view text);
  // Reads nothing until open.
  CsvReader() = default;
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Opens the file at path (read-only) and starts at its beginning.
  // Returns "", or the system's reason it cannot be opened.
  std::string open(const std::string& path);

  // Starts over at the beginning of the text or the open file.
  void rewind();

  // The next record into *row.  kRow; kEnd after the last one; kBroken
  // with *why saying where ("line 7: a quoted field is not closed", "line
  // 3 is not UTF-8 text", "line 9: a record longer than 1048576 bytes",
  // "cannot be read: <reason>"), after which the reader stays broken.
  Result next(CsvRow* row, std::string* why);

  // Bytes of the input read so far, and its whole size.
  uint64_t consumed() const { return base_ + at_; }
  uint64_t size() const { return size_; }

 private:
  // -1 at the end of the input.
  int peek(size_t k = 0) {
    while (at_ + k >= view_.size())
      if (!more()) return -1;
    return static_cast<unsigned char>(view_[at_ + k]);
  }
  bool more();
  Result fail(std::string* why, std::string what);

  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t fileat_ = 0;  // offset of the next chunk to read
  uint64_t base_ = 0;    // offset of view_[0] in the input
  std::string buf_;
  std::string_view view_;
  size_t at_ = 0;
  int line_ = 1;
  bool started_ = false;
  std::string broken_;
};

// Splits text into records, as CsvReader reads them.  Returns true with
// every record in *rows; false when a quoted field is not closed before the
// end of the text, or a quote stands in the middle of an unquoted field,
// with *why saying where ("line 7: a quoted field is not closed"), *rows
// then unchanged.
bool csvparse(std::string_view text, std::vector<CsvRow>* rows, std::string* why);

}  // namespace vx::admin
