// The columns of the company interchange files: every header field of the
// company record, its codes, its stamps and its three histories, each under
// a fixed name.  Export writes them in this order; import matches them by
// name, letter case ignored, and takes any subset.
//
//   name address1 address2 city state zip contact dear title product
//   siccode memo phone1 phone2     the header texts, as typed
//   codes                          the codes held, as letters ("ACF")
//   codenames                      their names, ";"-separated (export only)
//   added changed                  stamps as 2026-12-22T15:04:00, "" = none
//   callN_when callN_elapsed callN_status callN_message       N = 1..15
//   letterN_date letterN_status letterN_memo                   N = 1..15
//   contactN_date contactN_memo contactN_comment               N = 1..15
// Dates are ISO 8601 (2026-12-22), "" for an empty entry; elapsed is whole
// seconds; a call status is b, n, i or o, a letter status R or S.
#pragma once

#include <string>
#include <vector>

#include "company/record.h"

namespace vx::admin {

enum class ColumnKind { Text, Codes, CodeNames, Stamp, Day, Seconds, Status };

struct Column {
  std::string name;
  ColumnKind kind;
  size_t offset;  // in CompanyRecord
  size_t size;    // bytes of the slot (text: longest text + 1)
};

// Every column, in export order.
const std::vector<Column>& columns();

// The column called name (as in the list above, lower case), or nullptr.
const Column* columnnamed(const std::string& name);

// The value of column c in rec, as code page 437 text.
std::string columnget(const Column& c, const CompanyRecord& rec);

// Stores value (code page 437 text) in column c of rec.  Returns true; false
// with *why set ("too long for name (30 characters at most)", "not a date:
// 2026-13-01") when the value does not fit the column, rec then unchanged.
// CodeNames columns are derived and take any value without storing it.
bool columnset(const Column& c, CompanyRecord& rec, const std::string& value, std::string* why);

// "2026-12-22" / "2026-12-22T15:04:00" of a day number / stamp; "" for 0.
std::string isoday(uint16_t day);
std::string isostamp(uint32_t stamp);

}  // namespace vx::admin
