// Searching every field of the companies for a text, letter case ignored
// (the accented letters of code page 437 too, console/casefold.h).
//
// The fields, in the order they are looked at, with the names the company
// pages give them ("FOUND IN CONTACT MEMO"):
//
//   FIELD            NAME               FIELD            NAME
//   name             COMPANY            siccode          SIC
//   address1         ADDRESS1           memo             MEMO
//   address2         ADDRESS2           phone1           PHONE 1
//   city             CITY               phone2           PHONE 2
//   state            STATE              contacts memo    CONTACT MEMO
//   zip              ZIP                contacts comment CONTACT COMMENT
//   contact          CONTACT            calls message    CALL MESSAGE
//   dear             DEAR               letters memo     LETTER MEMO
//   title            TITLE
//   product          PRODUCT
//
// Every dated contact's memo and comment is looked at before the calls,
// every call's message before the letters.  Entries of the histories that
// are empty (no date, no stamp) are not looked at, though their slots may
// still hold old text, and neither is the reserved 16th letter slot.
#pragma once

#include <cstdint>
#include <string_view>

#include "company/record.h"
#include "storage/database.h"

namespace vx {

constexpr int kSearchFields = 18;

// The name of search field f (0 .. kSearchFields - 1), as in the table;
// "" for any other f.
const char* searchfieldname(int f);

// The first search field of the record (2103 bytes) that holds needle, or
// -1 when none does (and for a record without a name).
// REQUIRES: needle is folded (strfolded) and not empty.
int companymatch(const uint8_t* record, std::string_view needle);
int companymatch(const CompanyRecord& rec, std::string_view needle);

// Searches database h for the first company, in the order of its current
// index after the current record and round from the first company to it,
// that holds text (code page 437, case ignored) in a search field; the
// current record itself comes last.  The record file is read once in large
// reads; the index is walked only when some company holds the text.
// Returns 1 with that company current and read into rec and *field its
// first field holding the text; 0 when none holds it, or text is empty (the
// current record as before, rec untouched); -1 when the database could
// not be read (errnum set where the file layer failed).
int companysearch(DbHandle h, const char* text, CompanyRecord& rec, int* field);

}  // namespace vx
