// A CSV file as rows of an import.
#include "csvsource.h"

namespace vx::admin {

std::string CsvSource::start(std::vector<std::string>* notes) {
  notes->clear();
  if (opened_) {
    reader_.rewind();
  } else if (std::string why = reader_.open(path_); !why.empty()) {
    return "cannot be read: " + why;
  }
  opened_ = true;
  std::string why;
  switch (reader_.next(&record_, &why)) {
    case CsvReader::kRow:
      break;
    case CsvReader::kEnd:
      return "no header row";
    case CsvReader::kBroken:
      return why;
  }
  why = headerrecognise(record_.fields, &header_);
  if (!why.empty()) return why;
  notes->push_back(path_ + ": the header row is that of " + headerkindname(header_.kind));
  if (header_.kind == HeaderKind::Own) {
    for (const std::string& h : header_.leftout)
      notes->push_back(path_ + ": line " + std::to_string(record_.line) + ": column '" + h +
                       "' is not known; left out");
  } else if (!header_.leftout.empty()) {
    std::string line = path_ + ": left out, the company record has no place for them:";
    for (size_t i = 0; i < header_.leftout.size(); ++i) line += (i ? ", '" : " '") + header_.leftout[i] + "'";
    notes->push_back(line);
  }
  return {};
}

RowSource::Result CsvSource::next(ImportRow* row, std::string* why) {
  switch (reader_.next(&record_, why)) {
    case CsvReader::kRow:
      row->line = record_.line;
      headervalues(header_, record_.fields, &row->values);
      return kRow;
    case CsvReader::kEnd:
      return kEnd;
    case CsvReader::kBroken:
      break;
  }
  return kBroken;
}

}  // namespace vx::admin
