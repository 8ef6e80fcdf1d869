// The peer's side of the report lines: the company list produced from an
// SQLite table with the same columns, the same page headings and the same
// pages as the program's report to a new capture file (pages of 60 lines
// padded to 66, a company's first five lines kept on one page, CR LF line
// ends), so both sides do the same work and their files can be compared
// byte for byte.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "company/record.h"

namespace vxbench {

// One company as the list prints it.
struct ListRow {
  std::string name, sic, product, addr1, addr2, city, state, zip, memo;
};

// Fills r with a company of the report runs: the name, product and SIC code
// given, a street address made from i, a second address line on every
// fourth and a memo holding "%" on every third.  Returns the same company
// as a row for the peer.
ListRow fillcompany(vx::CompanyRecord& r, int i, const std::string& name,
                    const std::string& product, const std::string& sic);

// The bytes of the file at path; "" when it cannot be read.
std::string readfile(const std::string& path);

// Makes the table "c" in db (which must not have it) and fills it with
// rows, in one transaction, with a case-blind unique index on the name.
// Returns "" or SQLite's message.
std::string sqlitelistfill(sqlite3* db, const std::vector<ListRow>& rows);

// The page heading as the program printed it on the first page of its
// file: every line from the title down to the rule under the column
// headings, without line ends.  Line 2 holds the page number; the peer
// prints its own there.  Returns an empty vector when text has no such
// heading.
std::vector<std::string> listheading(const std::string& text);

// Writes the company list of table "c" in name order to path, with
// heading on every page and the trailer after the last company.  Returns
// "" or what failed.
std::string sqlitecompanylist(sqlite3* db, const std::vector<std::string>& heading,
                              const std::string& path);

}  // namespace vxbench
