// The header page: the first company page, with the address block,
// contact, product, SIC code, memo, phone numbers and codes of the current
// company in a double frame.  It is the only page that adds, changes and
// deletes companies, and it supplies the record browser's index change and
// find.  Its page header (rows 2 and 3) is shared by every company page.
//
// Everything it shows is drawn from the current company buffer (curcompany,
// record.h); it writes through the company database (dbhandle) in the
// current index (curindex).  Rows and columns are 1-based.  Fields are
// numbered 1 to 15 in the order of the label table:
//
//    1 name      2 address1   3 address2   4 city      5 state (by name)
//    6 zip       7 siccode    8 product    9 contact  10 title
//   11 dear     12 memo      13 phone1    14 phone2   15 codes (as letters)
//
// The values of fields 1-4, 7, 9, 11, 13 and 15 start in column 13, those of
// 8, 12 and 14 in column 44 (5 in 42, 6 in 69, 10 in 51); Up and Down move
// along these columns, Left and Right along the rows.
#pragma once

#include <cstdint>

namespace vx {

constexpr int kHeaderFields = 15;

// The header page's label table (15 positioned strings, then nullptr).
extern const char* const kHeaderLabels[];

// fieldlen[i], i = 1..15: the length of field i's value as last drawn by
// hdrfield, the width of its highlight while it is edited.  Slot 0 is not
// used.  The company pages zero it when they start (fieldlenreset).
extern int16_t fieldlen[kHeaderFields + 1];
void fieldlenreset();

// --- the browser's operations -------------------------------------------

// Display routine: the title "COMPANY MENU", the 15 labels and the frame;
// when the buffer holds a company, also the page header, the 15 values and
// the codes list from row 18.
void hdrshow();

// Edit routine: row 2 says "CHANGING COMPANY" while the fields are edited
// (from field 1), then "save changes?  " is asked.  Returns 1 when the
// company was saved with new stamps (btUpdate), 0 when nothing was typed
// or the answer was n; then the buffer holds again what it held before.
// A change that cannot be stored (a name on file, as for hdradd, or the
// database refusing the update) gives the reason on row 24 and editing
// resumes with everything typed kept.  The page header is drawn again
// before it returns.
// REQUIRES: the buffer holds the database's current record.
int hdrchange();

// Adds a company: nothing at all when roomleft is 0 or below (returns 0 at
// once).  Otherwise a new record (zero-filled, with the default city, state
// and zip of the settings) is edited from field 1 and "add this new
// company?  " is asked.  Returns 1 when btAdd stored it (the buffer and the
// database's current record are the new company, roomleft is renewed from
// diskroom); 0 when nothing was typed or the answer was n: the buffer then
// holds the blank new record, and the caller reloads the record it was on.
// A record that cannot be stored is not lost: when another company has the
// same whole name (case ignored; row 24 "a company of that name is already
// on file"), when an older name index without duplicates holds its key, or
// when the database refuses the add, row 24 says why and editing resumes
// (at the name, or where the operator left) with every field as typed.
int hdradd();

// Asks "delete this company?  ".  Returns 1 when the answer was yes and
// btDelete removed the current record (roomleft + 1, the buffer zero-filled;
// the database's current record is the one that followed it); 0 for any
// other answer or when the database refused it (nothing changed).
int hdrdelete();

// Asks which index to use (n, p or s; Enter or ESC keep the current one),
// says "Index changed to <name>" on row 24, makes it the database's current
// index (btSetIndex, keeping the current record) and returns curindex.
int hdrindex();

// Copies key (cut to the field's slot) into the key field of the current
// index of the buffer and finds the first company whose key is not less
// than it, case ignored, or the last company when every key is less.
// In the name index, where several companies can share a key, a company
// whose whole name is the key, or else begins with it, is taken before the
// others with that key (namefind).
// Returns 1 when a company was made current (and read into the buffer), 0
// when the database is empty (no current record then).
int hdrfind(const char* key);

// --- shared with the other company pages --------------------------------

// Rows 2 and 3 of a company page: the buffer's history stamp at the left of
// row 2 and "<pagename> PAGE" ending in column 80; row 3 the current index
// and the buffer's key, e.g. "INDEX: (product) - Widgets (Acme Tools)".
// REQUIRES: pagename != nullptr, at most 70 characters.
void pageheader(const char* pagename);

// Row 2 blanked in COL_GREEN and text written from column 1.
// REQUIRES: text != nullptr.
void modeline(const char* text);

// --- the page's own parts, used by its editing ---------------------------

// The double frame over rows 4 to 21, with separators on rows 9, 11, 14
// and 16.
void hdrframe();

// Draws field i (1..15) from the buffer at its label in COL_WHITE over its
// whole shown width and sets fieldlen[i].  Text slots are read only up to
// their end, so a record without terminators shows its slot and no more.
// Other values of i do nothing.
void hdrfield(int i);

// Edits the fields from field `first` until ESC at the start of a field;
// an entered field is stored in the buffer, drawn again and sets changed
// to 1.  Returns the field at which the operator pressed ESC.
// REQUIRES: 1 <= first <= 15; setfields(kHeaderLabels) has run.
int hdredit(int first, int& changed);

// Checks the required fields.  Returns 0 when name and product are both
// set; 1 (name empty) or 8 (product empty) after the bell and the message
// on row 24: the field at which editing goes on.
int hdrcheck();

}  // namespace vx
