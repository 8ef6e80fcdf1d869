// The company record: everything the system knows about one company, in one
// fixed block of 2103 bytes, plus the one current-company buffer that every
// company page, the dialer, the call timer and the reports fill from the
// database and write back whole.
//
// Byte order: every integer in the record is little-endian; the structs below
// are read and written straight from and to the record file, so they are
// packed and only built for little-endian machines.  Text fields are
// zero-terminated strings in slots one byte longer than their longest text;
// bytes after the terminating zero carry no meaning.
//
// Layout of CompanyRecord (2103 bytes):
//
//   OFFSET SIZE FIELD     CONTENTS
//        0   31 name      company name (30); key of index 0; "" = no company
//       31   31 address1  address line 1 (30)
//       62   31 address2  address line 2 (30)
//       93   21 city      city (20)
//      114    3 state     two-letter state code, upper case (2)
//      117   11 zip       zip code (10)
//      128   31 contact   contact person (30)
//      159   21 dear      salutation for letters (20)
//      180   29 title     the contact's title (28)
//      209   31 product   product (30); key of index 1; never empty when stored
//      240   16 siccode   SIC code (15); key of index 2
//      256   31 memo      memo (30)
//      287   21 phone1    first phone number (20), dialed with F3
//      308   21 phone2    second phone number (20), dialed with F4
//      329    2 codes     set of codes: bit 0 = A ... bit 11 = L; bits 12-15 zero
//      331  570 calls     phone log: 15 CallEntry, entry 0 the newest
//      901  384 letters   letters log: 16 LetterEntry; 0-14 used, 0 the newest,
//                         slot 15 reserved (never read or written)
//     1285  810 contacts  15 ContactEntry, ascending date, empty ones last
//     2095    4 added     stamp of the first save; 0 while being added
//     2099    4 changed   stamp of the last save from the header page
//
//   CallEntry (38 bytes)             LetterEntry (24 bytes)
//     0  4 when     stamp, 0 = empty   0  2 date    day number, 0 = empty
//     4  2 elapsed  seconds (signed)   2  1 status  'R' received, 'S' sent
//     6  1 status   'b' 'n' 'i' 'o'    3 21 memo    (20)
//     7 31 message  (30)
//
//   ContactEntry (54 bytes)
//     0  2 date     day number, 0 = empty
//     2 11 memo     (10); an entry without memo is dropped on save
//    13 41 comment  (40)
//
// Stamps are the 32-bit date-times of the date library: day number in the
// high half, seconds since midnight / 2 in the low half.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vx {

static_assert(std::endian::native == std::endian::little,
              "company records are read straight from disk as little-endian");

constexpr int kCallDepth = 15;     // entries in the phone log
constexpr int kLetterDepth = 15;   // used slots of the letters log
constexpr int kLetterSlots = 16;   // slots on disk (the last one reserved)
constexpr int kContactCount = 15;  // dated contacts

#pragma pack(push, 1)

struct CallEntry {
  uint32_t when;      // stamp of the call; 0 = empty entry
  int16_t elapsed;    // duration in seconds from the call timer; 0 = none
  char status;        // 'b' busy, 'n' no answer, 'i' incoming, 'o' answered
  char message[31];
};

struct LetterEntry {
  uint16_t date;      // day number; 0 = empty slot
  char status;        // 'R' received, 'S' sent
  char memo[21];
};

struct ContactEntry {
  uint16_t date;      // day number; 0 = empty entry
  char memo[11];
  char comment[41];
};

struct CompanyRecord {
  char name[31];
  char address1[31];
  char address2[31];
  char city[21];
  char state[3];
  char zip[11];
  char contact[31];
  char dear[21];
  char title[29];
  char product[31];
  char siccode[16];
  char memo[31];
  char phone1[21];
  char phone2[21];
  uint16_t codes;
  CallEntry calls[kCallDepth];
  LetterEntry letters[kLetterSlots];
  ContactEntry contacts[kContactCount];
  uint32_t added;
  uint32_t changed;
};

#pragma pack(pop)

static_assert(sizeof(CallEntry) == 38);
static_assert(offsetof(CallEntry, when) == 0);
static_assert(offsetof(CallEntry, elapsed) == 4);
static_assert(offsetof(CallEntry, status) == 6);
static_assert(offsetof(CallEntry, message) == 7);

static_assert(sizeof(LetterEntry) == 24);
static_assert(offsetof(LetterEntry, date) == 0);
static_assert(offsetof(LetterEntry, status) == 2);
static_assert(offsetof(LetterEntry, memo) == 3);

static_assert(sizeof(ContactEntry) == 54);
static_assert(offsetof(ContactEntry, date) == 0);
static_assert(offsetof(ContactEntry, memo) == 2);
static_assert(offsetof(ContactEntry, comment) == 13);

static_assert(sizeof(CompanyRecord) == 2103);
static_assert(offsetof(CompanyRecord, name) == 0);
static_assert(offsetof(CompanyRecord, address1) == 31);
static_assert(offsetof(CompanyRecord, address2) == 62);
static_assert(offsetof(CompanyRecord, city) == 93);
static_assert(offsetof(CompanyRecord, state) == 114);
static_assert(offsetof(CompanyRecord, zip) == 117);
static_assert(offsetof(CompanyRecord, contact) == 128);
static_assert(offsetof(CompanyRecord, dear) == 159);
static_assert(offsetof(CompanyRecord, title) == 180);
static_assert(offsetof(CompanyRecord, product) == 209);
static_assert(offsetof(CompanyRecord, siccode) == 240);
static_assert(offsetof(CompanyRecord, memo) == 256);
static_assert(offsetof(CompanyRecord, phone1) == 287);
static_assert(offsetof(CompanyRecord, phone2) == 308);
static_assert(offsetof(CompanyRecord, codes) == 329);
static_assert(offsetof(CompanyRecord, calls) == 331);
static_assert(offsetof(CompanyRecord, letters) == 901);
static_assert(offsetof(CompanyRecord, contacts) == 1285);
static_assert(offsetof(CompanyRecord, added) == 2095);
static_assert(offsetof(CompanyRecord, changed) == 2099);

// The three indexes of the company database.  Their key definitions are
// written into the database files when the files are made (veldrix-admin
// init); the program finds them there when it opens the database.
//
//   INDEX  ORDER      FIELD     OFFSET LENGTH DUPLICATES
//       0  name       name           0     17 yes
//       1  product    product      209     17 yes
//       2  SIC code   siccode      240     15 yes
//
// An index that accepts duplicates holds at most 17 key bytes, which is why
// the name and product keys are 17 long.  The name index accepts duplicate
// keys so that two companies whose names agree in their first characters
// can both be kept; the header page refuses a second company of exactly the
// same name itself.  Databases made before have a name index of 20 bytes
// without duplicates (companyindexold, nameindex.h), which keeps working.
struct CompanyIndex {
  int16_t offset;
  int16_t length;
  bool duplicates;
};
constexpr int kCompanyIndexes = 3;
constexpr int IX_NAME = 0;
constexpr int IX_PRODUCT = 1;
constexpr int IX_SIC = 2;
constexpr CompanyIndex companyindex[kCompanyIndexes] = {
    {static_cast<int16_t>(offsetof(CompanyRecord, name)), 17, true},
    {static_cast<int16_t>(offsetof(CompanyRecord, product)), 17, true},
    {static_cast<int16_t>(offsetof(CompanyRecord, siccode)), 15, true},
};

// Creates the files of an empty company database: base + ".dt" and
// base + ".nx0" .. ".nx2" with the three indexes of defs (btCreate with the
// name index, then btAddInx for product and SIC code); defs is the table
// above unless a test or a tool asks for the older name index.  Returns 1 when all
// four files exist and the database closed cleanly; 0 when an index could
// not be added or the new files could not be opened (files already made
// are left behind).
// REQUIRES: none of the files exists: btCreate ends the program with status
// 1 when one does.
int companycreate(const char* base, const CompanyIndex* defs = companyindex);

// The current company: the one record buffer shared by every page, the
// dialer, the call timer and the reports.  It holds a copy of the database's
// current record, or no company at all (first byte of name 0).
extern CompanyRecord curcompany;

// Zero-fills all 2103 bytes of rec (no company, empty histories).
void companyclear(CompanyRecord& rec);

// True when rec holds a company (its name is not empty).
inline bool companyexists(const CompanyRecord& rec) { return rec.name[0] != 0; }

// The letters of the codes set in codes, from A (bit 0) upwards: codes A, D
// and L give "ADL", 0 gives "".  Bits 12-15 are ignored.  The result is at
// most 12 letters in one static buffer that the next call overwrites.
const char* codeletters(uint16_t codes);

// The set of codes named by a string of code letters, either case: bit
// (letter - 'A') for each letter A to L.  Letters may come in any order and
// repeat; anything that is not a letter A-L (blanks, M-Z, digits) is
// skipped.  "ADL" gives 0x0809.
uint16_t codesfromletters(const char* letters);

// Stack insertion into the phone log: entries 0-13 move down one place, the
// entry in position 14 falls off, and entry becomes position 0.
void callinsert(CompanyRecord& rec, const CallEntry& entry);

// Stack insertion into the letters log: slots 0-13 move down one place, the
// slot in position 14 falls off, and entry becomes slot 0.  Slot 15 is not
// touched.
void letterinsert(CompanyRecord& rec, const LetterEntry& entry);

}  // namespace vx
