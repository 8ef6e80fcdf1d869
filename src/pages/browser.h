// The record browser: the loop that walks through the records of a
// database one at a time, shows the current one on one of several pages,
// and runs the page's commands from a one-line prompt under the page.
//
// The browser knows a database only through its description (BrowseDesc):
// a record buffer, a handle, four optional operations (add, delete, index
// change, find) and a table of pages, each with a display routine, an
// optional edit routine and the help key of its prompt.  The system has one
// instance, the company pages (companypages, pages.h).
//
// At the prompt (rows 22 and 23, rows and columns 1-based):
//   a  add (header page only)        d  delete (header page only)
//   i  change the index              a page's first letter: that page
//   any other text: a key to find    Enter: edit the record on this page
//   Down/PgDn, Up/PgUp: next or previous record, wrapping at both ends
//   Right, Left: next or previous page, wrapping;  Home: the first page
//   ESC: leave (where it was is remembered for the next visit)
// Every syncfreq changes (a figure the description gives) the database is
// flushed, with "SYNC" on row 24.  A change not yet flushed is also flushed
// quietly once no key has come for 2 seconds, at any key wait while a
// browser runs, or after one was left with changes not flushed; the change
// count then starts again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/database.h"

namespace vx {

// One page of a browser: its display routine (draws the whole page from
// the record buffer), its edit routine (returns 1 when something was
// saved, 0 otherwise; nullptr when the page cannot be edited) and the help
// key of the command prompt under it.
struct BrowsePage {
  void (*show)();
  int (*edit)();
  const char* helpkey;
};

// The description of a browser.  Each operation may be nullptr; the
// browser then refuses it.
struct BrowseDesc {
  void* record;        // the current-record buffer
  size_t recsize;      // its size: the database's record length
  DbHandle db;
  int (*add)();                  // 1 when a record was added (and is current)
  int (*del)();                  // 1 when the current record was deleted
  int (*index)();                // the index now in force
  int (*find)(const char* key);  // 1 when a record was made current
  const char* pagenames;  // one blank-separated word per page, at most 32
  const BrowsePage* pages;  // one entry per page name
  // The number of changes between flushes of the database, asked each time
  // a change is counted (the operator may change it meanwhile); nullptr or
  // a figure below 1 flushes after every change.
  int (*syncfreq)();
};

// Where the browser was when it was last left, kept per database handle
// for the whole run.
struct BrowseMemory {
  int bpage;     // page shown last (0 = the first)
  int bindex;    // index last returned by the index operation
  RecNum bpos;   // record shown last; 0 = never visited, or none
  int bchanges;  // changes since the last flush
};
constexpr int kBrowseSlots = 20;
// Indexed by the database handle; all zero at start.
extern BrowseMemory browsememory[kBrowseSlots];

// Runs the browser until ESC at the start of the prompt, then stores where
// it was in browsememory[desc.db].  The first visit (or one while bpos is 0)
// starts at the first record of index bindex; later visits at record bpos,
// on page bpage.  Returns at once when the handle is outside 1..19, the
// page names hold no word, or the database's record length is not
// desc.recsize (the buffer could not hold its records).
// REQUIRES: desc.pages has one entry per word of desc.pagenames.
void browse(const BrowseDesc& desc);

// For the hot keys that act on the record shown (the search, the dialer),
// which run inside the browser's command prompt.
//
// The database handle of the innermost running browser while it waits at
// its command prompt; 0 when no browser runs or the one running is busy
// with a command (an edit, an add, a question of its own).
DbHandle browseatprompt();

// Takes the database's current record into the buffer of the innermost
// running browser and draws its page again, as a move to the record would;
// rows 22 and 23 (the prompt with what is typed in it), row 24 and the
// cursor stay as they are.  That record is where the browser goes on from,
// and where its next visit starts.  Done while the browser waits at its
// command prompt, or runs a page routine that holds no unsaved edits in
// the buffer (dialok set, as in a calendar's month choice).  Returns false,
// and draws nothing, when no browser runs or its page is being edited.
bool browseredraw();

}  // namespace vx
