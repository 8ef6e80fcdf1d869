// Fuzz target: the CSV import's reading.  The input is a CSV file; it is
// split into records (csvparse), the first one is taken as the header row
// and matched to the company columns by name, and every value of the other
// rows is stored into a company record (columnset) as the import does.
// Every value must be refused or stored inside its column.
#include <strings.h>

#include <cstdint>
#include <string>
#include <vector>

#include "columns.h"
#include "csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<vx::admin::CsvRow> rows;
  std::string why;
  if (!vx::admin::csvparse(text, &rows, &why) || rows.empty()) return 0;
  const std::vector<vx::admin::Column>& cols = vx::admin::columns();
  std::vector<const vx::admin::Column*> map;
  for (const std::string& name : rows[0].fields) {
    const vx::admin::Column* c = nullptr;
    for (const auto& col : cols)
      if (strcasecmp(col.name.c_str(), name.c_str()) == 0) c = &col;
    map.push_back(c);
  }
  for (size_t r = 1; r < rows.size() && r < 200; r++) {
    vx::CompanyRecord rec{};
    for (size_t i = 0; i < rows[r].fields.size() && i < map.size(); i++) {
      if (map[i] == nullptr) continue;
      std::string err;
      if (vx::admin::columnset(*map[i], rec, rows[r].fields[i], &err)) {
        // What was stored reads back inside its slot.
        (void)vx::admin::columnget(*map[i], rec);
      }
    }
  }
  // The same text written back field by field.
  for (const auto& row : rows)
    for (const std::string& f : row.fields) (void)vx::admin::csvfield(f);
  return 0;
}
