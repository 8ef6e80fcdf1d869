// RFC 4180 fields, the formula guard of exported cells, and whole texts
// split into records.
#include "csv.h"

namespace vx::admin {

// Turns text into CSV fields and CSV text back into rows. csvfield quotes a single field where
// needed, leaving commas and record ends to its caller; csvparse walks the whole text once with
// one index, undoing that quoting and counting lines for its messages.
std::string csvfield(std::string_view text) {
  bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  for (char c : text)
    if (c == ',' || c == '"' || c == '\r' || c == '\n') quote = true;
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // Doubling marks the quote as data: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

bool csvformulalike(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == '\'') ++i;
  if (i == text.size()) return false;
  const char c = text[i];
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

std::string csvguard(std::string_view text) {
  return csvformulalike(text) ? "'" + std::string(text) : std::string(text);
}

std::string csvunguard(std::string_view text) {
  if (!text.empty() && text[0] == '\'' && csvformulalike(text)) return std::string(text.substr(1));
  return std::string(text);
}

bool csvparse(std::string_view text, std::vector<CsvRow>* rows, std::string* why) {
  CsvReader reader(text);
  std::vector<CsvRow> result;
  CsvRow row;
  for (;;) {
    switch (reader.next(&row, why)) {
      case CsvReader::kRow:
        result.push_back(std::move(row));
        continue;
      case CsvReader::kEnd:
        *rows = std::move(result);
        return true;
      case CsvReader::kBroken:
        return false;
    }
  }
}

std::string csvrecord(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += csvfield(fields[i]);
  }
  return line + "\r\n";
}

}  // namespace vx::admin
