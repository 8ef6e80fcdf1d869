// The header rows that import --csv recognises, and where each field of a
// row under them goes in the company record:
//   - this system's own columns (columns.h), matched by name, letter case
//     and blanks around them ignored; a cell starts with the one apostrophe
//     the export's formula guard put there taken away (csv.h);
//   - a Google Contacts export, in either of its layouts ("First Name",
//     "Organization Name", "Phone 1 - Value", "Address 1 - Street" ... or
//     "Name", "Given Name", "Organization 1 - Name", "Organization 1 -
//     Title" ...);
//   - an Outlook export ("First Name", "Last Name", "Company", "Job Title",
//     "Business Street", "Business Phone" ...).
// An address book's row becomes a company: the organisation is the name
// (a row without one takes the person's name), the person is the contact
// and, by the first name, "dear"; the title, the notes as the memo, the
// first two phones (those marked as work first, fax numbers last) and one
// address (the work or business one, else the first that is filled in).
#pragma once

#include <string>
#include <vector>

#include "columns.h"
#include "rowsource.h"

namespace vx::admin {

enum class HeaderKind { Own, Google, Outlook };

struct HeaderSet {
  HeaderKind kind = HeaderKind::Own;
  // Own: the column of every field, nullptr where it is left out.
  std::vector<const Column*> columns;
  // An address book: the field of each part, -1 where the header has none.
  struct Address {
    int street = -1, street2 = -1, street3 = -1, city = -1, region = -1, postal = -1;
    int label = -1;     // a field naming the kind ("Work", "Home"), or -1
    bool work = false;  // a business address by its header
  };
  struct Phone {
    int value = -1, label = -1;
    bool work = false;
  };
  int org = -1, title = -1, notes = -1;
  int given = -1, middle = -1, family = -1, prefix = -1, suffix = -1, full = -1;
  std::vector<Address> addresses;  // in the order they are tried
  std::vector<Phone> phones;       // in the order they are taken
  // The header texts of the fields that go nowhere, each once.
  std::vector<std::string> leftout;
};

// Which set the header row is and where its fields go, into *out.  Returns
// "", or why it cannot be imported ("the header row has no name column,
// nor is it that of a Google Contacts or Outlook export").
std::string headerrecognise(const std::vector<std::string>& header, HeaderSet* out);

// "this system's own columns", "a Google Contacts export", "an Outlook
// export".
const char* headerkindname(HeaderKind kind);

// The values the row's fields give under h, into *out (replacing what it
// held).  Fields beyond the header are ignored; missing ones are empty.
void headervalues(const HeaderSet& h, const std::vector<std::string>& fields, std::vector<ImportValue>* out);

}  // namespace vx::admin
