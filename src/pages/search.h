// The hot keys that act on the company shown on the company pages: F7,
// which searches every company for a text, and the dial keys, after which
// the page shows the call just logged.
//
// F7 at the command prompt of a company page asks on row 24 "search for: "
// (30 characters, help key "c_search").  Enter searches the company
// database (companysearch, company/companysearch.h) in the order of the
// current index from the company after the one shown, round to it.  The
// company found is shown on the page that was shown, with "FOUND IN
// <field>" on row 24; when none holds the text, the bell and "NOT FOUND",
// and the company stays.  Enter on an empty line searches again for the
// last text, from the company shown now.  ESC leaves the question.  Either
// way the command prompt goes on with what was typed into it.  While the
// question is asked the dial keys only ring the bell.
//
// While a company page is being edited (pageediting, console/keys.h), F7
// only says "finish or leave the edit first"; anywhere else it does
// nothing.  Rows and columns are 1-based.
#pragma once

namespace vx {

// The F7 handler (its argument is not used).
void searchkey(int unused);

// The F3, F4 and F9 handler: dial (phone/phone.h), then the page drawn
// again from the database (browseredraw) when the company pages wait at
// their prompt or in a calendar's month choice, so that the phone log and
// the calendars show the call logged.
void pagedial(int which);

// Forgets the last text searched for.  For test fixtures.
void searchreset();

}  // namespace vx
