// CSV as RFC 4180 describes it: fields separated by commas, records ended
// by CR LF, a field quoted with '"' when it holds a comma, a quote, a line
// end or a blank at either end, and a quote inside doubled.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::admin {

// The field as it goes into a record: quoted only where needed.
std::string csvfield(std::string_view text);

// One record: the fields as csvfield gives them, separated by commas and
// ended by CR LF.
std::string csvrecord(const std::vector<std::string>& fields);

// One record of a CSV file and the line it starts on (1-based).
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

// Splits text into records.  Accepts CR LF and LF alike as record ends, and
// a last record without one; a blank line is skipped.  Returns true with
// every record in *rows; false when a quoted field is not closed before the
// end of the text, or a quote stands in the middle of an unquoted field,
// with *why saying where ("line 7: a quoted field is not closed").
bool csvparse(std::string_view text, std::vector<CsvRow>* rows, std::string* why);

}  // namespace vx::admin
