// The rows of a CSV file with a header row, for the import: the file is
// read as CsvReader reads it and the header row is recognised as one of
// the header sets (headersets.h).
#pragma once

#include <string>
#include <vector>

#include "csv.h"
#include "headersets.h"
#include "rowsource.h"

namespace vx::admin {

class CsvSource : public RowSource {
 public:
  explicit CsvSource(std::string path) : path_(std::move(path)) {}

  const std::string& name() const override { return path_; }
  // The notes: "FILE: the header row is that of <kind>", then the columns
  // left out.  Fails for a file that cannot be read, is empty or whose
  // header row fits no set.  The file is opened by the first start and
  // read again from its beginning by the next ones.
  std::string start(std::vector<std::string>* notes) override;
  Result next(ImportRow* row, std::string* why) override;
  uint64_t consumed() const override { return reader_.consumed(); }
  uint64_t size() const override { return reader_.size(); }

  // The header set found by the last start.
  const HeaderSet& header() const { return header_; }

 private:
  std::string path_;
  CsvReader reader_;
  HeaderSet header_;
  CsvRow record_;
  bool opened_ = false;
};

}  // namespace vx::admin
