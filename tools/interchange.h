// veldrix-admin's interchange commands: export (CSV, vCard), import (CSV)
// and find.  They work on the installation in a directory, as check does.
#pragma once

#include <string>
#include <vector>

#include "adminargs.h"
#include "company/record.h"
#include "storage/database.h"

namespace vx::admin {

int runexport(const Args& args);
int runimport(const Args& args);
int runfind(const Args& args);

// Enters dir, locks the installation there (lockinstallation: exclusive
// when the command writes, else shared), reads its settings (for the code
// names) into `settings` and opens its company database, for reading only
// unless writes is set.  Returns the handle; 0 with *why set when the
// directory, the settings or the database cannot be used, or another
// process holds the installation (*why is then the lock's line).
DbHandle openinstallation(const std::string& dir, std::string* why, bool writes);

// Calls each(rec) for every company in name order.  Returns false when the
// database could not be read to the end.
template <typename F>
bool eachcompany(DbHandle h, F each) {
  CompanyRecord rec;
  btSetIndex(h, 0);
  if (!btFirst(h, &rec)) return btCount(h) == 0;
  for (;;) {
    each(rec);
    if (!btNext(h, &rec)) return false;
    if (btStatus() == BT_AT_LAST) return true;
  }
}

// A person's name as people write it, split for a vCard's N: "Doe, John"
// (family first, then a comma) and "John Doe" (the last word the family
// name) both give family "Doe", given "John".  One word is a family name;
// blanks around the parts are dropped.
struct PersonName {
  std::string family;
  std::string given;
};
PersonName personname(const std::string& contact);

// The card of a company in vCard 4.0 (version 4) or 3.0 (version 3), with
// CR LF line ends and lines folded at 75 bytes; the contact person, when
// the company names one, follows in a card of its own.
std::string vcardof(const CompanyRecord& rec, int version);

// The company as one vCard 4.0 card standing alone, for a folder of cards
// (one a file, as CardDAV keeps them): the card of vcardof with the
// contact person in it as RELATED text and their TITLE.
std::string vcardalone(const CompanyRecord& rec);

// The name of the company's file in such a folder: its UID's UUID + ".vcf".
std::string vcardfilename(const CompanyRecord& rec);

// export --vdir FOLDER (adminvdir.cpp).
int runexportvdir(const Args& args);

}  // namespace vx::admin
