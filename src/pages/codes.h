// Codes: the twelve categories A to L that a company may carry.
//
// The names of the codes are settings (codenames of the settings header,
// 12 characters each); the codes screen names them, and the codes list shows
// the named codes in four columns with the marked ones starred.  A company
// refers to its codes by letter only (CompanyRecord::codes, bit 0 = A), so
// renaming a code renames it for every company.
//
// Rows and columns are 1-based.
#pragma once

#include <cstdint>

namespace vx {

// The letters the last drawn codes list marked, in A-L order, at most 12
// and zero-terminated.  The report selection and report headings read it.
extern char markedcodes[13];

// How codelist marks codes: 1 every named code, 0 the codes of the set it is
// given.  The company pages set it to 0 while they run and back to 1 when
// they end; it starts as 1.
extern int allcodes;

// The codes screen (main menu item 3): the names of codes A to L on rows 4
// to 15 from column 14, the settings' history note on row 2.  The block is
// read again from the settings file first (a failed read returns at once).
// Leaving without typing a name writes nothing.  After a change the operator
// is asked "save changes?  ": y keeps the new names, n puts the old ones
// back, ESC goes back to the names; both answers write the whole block with
// new stamps.  A write that fails is said on row 24 ("codes not saved - "
// and the reason); the names stay in force for the rest of the run.
void codesmenu();

// Draws the codes list from (row, 3): each named code, four to a row at
// columns 3, 22, 41 and 60, as "*A - name" in COL_YELLOW when marked or
// " A - name" in COL_CYAN when not.  Codes without a name are left out and
// take no place.  The marked letters are every letter with allcodes 1, else
// those set in codes; they are left in markedcodes.
void codelist(uint16_t codes, int row);

}  // namespace vx
