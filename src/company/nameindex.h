// The company name index of an open database: which of the two definitions
// its files were made with, and the whole-name lookup that the header page
// and the tools use to keep two companies from sharing a name.
//
// Databases made from now on have the current definition (companyindex[0]:
// 17 bytes, duplicates allowed), so two names that differ anywhere in their
// 30 characters can both be kept.  Databases made before have the older one
// (companyindexold: 20 bytes, no duplicates): they keep working, but the
// database itself refuses a second name that agrees in its first 20
// characters.  veldrix-admin reindex moves a database to the current one.
#pragma once

#include "company/record.h"
#include "storage/database.h"

namespace vx {

// The indexes of the databases made before the name index allowed
// duplicates: the same as companyindex but for the name, 20 bytes without
// duplicates.  companycreate(base, companyindexold) makes such a database.
constexpr CompanyIndex companyindexold[kCompanyIndexes] = {
    {static_cast<int16_t>(offsetof(CompanyRecord, name)), 20, false},
    companyindex[IX_PRODUCT],
    companyindex[IX_SIC],
};

enum NameIndexKind {
  NAMEIX_CURRENT = 0,  // companyindex[IX_NAME], the definition of new databases
  NAMEIX_OLDER = 1,    // companyindexold[IX_NAME]
  NAMEIX_OTHER = 2,    // neither (not made by this system's tools)
};

// Turns on, for databases opened from now on, the order of names that agree
// in their 17-character key: among them the walk follows the whole name
// (30 characters, case of a-z ignored, as the key), and a find by a longer
// text lands on the first company whose whole name is at or after it
// (btTieOrder).  Names added before keep their places until they change;
// veldrix-admin reindex puts them in order.  companyopen turns it on.
void nameorderon();

// Which definition index 0 of the open database h has: its key offset and
// length from the description record and its duplicates flag from the index
// file.  NAMEIX_OTHER also for a bad handle.
NameIndexKind nameindexkind(DbHandle h);

// 1 when index 0 of h accepts duplicate keys, 0 when it does not, -1 for a
// bad handle.
int nameindexdups(DbHandle h);

// Another company whose whole name (all 30 characters, letter case of a-z
// ignored) equals name: its record number, or 0 when there is none.  The
// record numbered self is not counted (0: count every record), so a change
// that keeps its own name finds nothing.  The database's current record and
// current index are as before when it returns (a current record that could
// not be found again is cleared, as btGoto does).
// REQUIRES: h is open with index 0 over the name field.
RecNum nametaken(DbHandle h, const char* name, RecNum self);

// Another company whose name key (the first key-length characters, case
// ignored) equals name's: its record number, or 0.  Only meaningful for an
// index without duplicates, where such a key makes btAdd and btUpdate
// refuse.  The record self is not counted.  Changes no current record (the
// cursor of index 0 may move; the current record is found again when index
// 0 is current).
RecNum namekeytaken(DbHandle h, const char* name, RecNum self);

// Finding by name in index 0 (the current index of h): btFind with rec's
// name, then, since several companies can share a key, the one among those
// with the same key whose whole name equals rec's (case ignored), else the
// first of them whose name begins with it; else the record btFind found.
// Returns 1 with that company current and read into rec; 0 as btFind (an
// empty database, a failure).
// REQUIRES: index 0 is the current index of h.
int namefind(DbHandle h, CompanyRecord& rec);

// True when the names a and b (text slots of up to 30 characters) are the
// same, letter case of a-z ignored.
bool samename(const char* a, const char* b);

}  // namespace vx
