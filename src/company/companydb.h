// The open company database: its handle, the current index and the estimate
// of room left on the disk.  This module owns `dbhandle`, `curindex` and
// `roomleft`, which live from the start-up open to the exit; the current
// company buffer (`curcompany`) is in record.h.
//
// With the base name "veldrix" the database is veldrix.dt (the records) and
// veldrix.nx0 to veldrix.nx2 (the name, product and SIC code indexes).
#pragma once

#include <cstdint>

namespace vx {

// The company database's handle (1 to 10 while open, 0 before companyopen
// and after companyclose).
extern int dbhandle;
// The company database's current index: 0 company name, 1 product, 2 SIC
// code.  0 after companyopen; the index change of the header page sets it.
extern int curindex;

// Estimate of how many more companies fit on the disk: set at start-up from
// diskroom, renewed by the header page after every added company and raised
// by one after every deleted one.  The header page adds nothing while it is
// not above 0.
extern int32_t roomleft;

// Opens the company database of base (btOpen) and makes index 0 current.
// Returns 1 when it is open (dbhandle set).  Returns 0 when it could not be
// opened, or when its records are not company records (a record length
// other than sizeof(CompanyRecord): every page reads whole records into the
// one company buffer); dbhandle is then 0 and nothing is left open.
int companyopen(const char* base);

// Closes the company database (btClose, which writes out what the cache
// still holds); dbhandle becomes 0.  Safe to call when it is closed.
// Returns 1; 0 when what it held could not all be written (errnum says
// why; the database is closed all the same).
int companyclose();

// For each pause of the operator (an idle routine): makes the headers of a
// direct sync durable (btSettleHeaders) and, when the journal holds
// commits, installs the checkpoint (btSettle) as an idle routine due after
// kCheckpointIdleSeconds without a key; it removes itself once it has run.
// A sync is one journal flush: the files get it for good at that
// checkpoint, past the journal's size bound, or at the close.
void companysettle();
constexpr double kCheckpointIdleSeconds = 30;

// How many more companies fit on the disk that holds the data: the free
// bytes of its file system divided by 2000, the size one company is reckoned
// at.  Never negative; a figure too big for 32 bits gives INT32_MAX.
int32_t diskroom();

// Forgets the open database without closing it (the storage layer's
// btAbandonAll drops the files): dbhandle, curindex and roomleft 0 and
// curcompany cleared, as at program start.  For test fixtures.
void companyreset();

}  // namespace vx
