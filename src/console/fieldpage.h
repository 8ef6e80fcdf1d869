// Field pages: the data-entry pages of the system described as tables.
//
// A page is a record buffer (a company, the settings block, a working copy)
// and a table of fields.  Each field says where its value lives in the
// buffer (offset and size), how it is asked (its kind, prompt, help key and
// the kind's details), and how wide its highlight is.  Field i (numbered
// from 1, as nextfield numbers them) sits at entry i of the page's label
// table: the label's row, and its field column (labelfieldcol: the column
// just after the label text, so an entry "0603" with no text puts the field
// at row 6, column 3).  Rows and columns are 1-based.
//
// fpedit runs the one edit loop every entry page shares:
//
//   1. the page's before hook, if any;
//   2. the field is highlighted (the COL_GREY attribute with its nibbles
//      swapped) and the field highlighted before gets plaincol back;
//   3. when the page's editable hook says the field is open: the prompt on
//      the page's prompt row, the field's input at the cursor after it, and,
//      when something was typed, the answer stored into the buffer by the
//      field's kind, then the page's stored hook;
//   4. ESC (or Tab) at the start of the input ends the loop;
//   5. when something was typed: changed = 1 and the page's draw hook;
//   6. the next field is nextfield (labels.h) with the ending of the last
//      input: Enter the next field, Home the first, the arrows up, down,
//      left and right, wrapping at both ends.
//
// A field that is not open asks nothing, so the ending of the last input
// moves on again: closed fields are passed over in the direction of the last
// move (Up passes a closed field upwards, Enter and Down downwards).
//
// On the way out the highlight is given back (ttyunhilite) and the cursor
// goes to (24,1).  The module keeps no state between calls; FieldPos
// (labels.h) holds the positions of the page last edited.
//
// A page with a special rule keeps it in a hook and leaves the common part
// to the table: the header's city shortcut and codes list (stored), the
// contacts' memo-after-date rule (editable), the printer codes that end at a
// zero byte (editable and stored), prompts built from parts (prompt).
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/colours.h"

namespace vx {

// How a field is asked and how its answer is stored.  "The slot" is the
// size bytes at offset in the page's record buffer.  Integers are stored
// little-endian in the slot's size bytes (1, 2 or 4), the value cut to fit.
enum FieldKind : uint8_t {
  // askstr, width inwidth (0: the slot size, so at most size - 1 characters
  // can be typed).  The typed text (inbuf) is copied into the slot (slotput:
  // cut to size - 1 characters, the rest of the slot zeroed).
  FK_TEXT,
  // As FK_TEXT; the text is stored in upper case.
  FK_UPPER,
  // askstate: a two-letter state code, stored in the slot in upper case.
  FK_STATE,
  // asknum with picture between lo and hi: the number is stored as an
  // integer.  A byte field (a printer code, a setup byte) is an FK_NUMBER
  // of size 1.
  FK_NUMBER,
  // askdate between lo and hi (day numbers; 0 means no bound on that side):
  // the day number is stored as an integer (normally size 2).
  FK_DATE,
  // askletter over letters (e.g. "r s"): the letter's 1-based number n
  // chooses the value stored as an integer: map[n - 1] (as an unsigned
  // byte) when map is given, else lo + n - 1.
  FK_CHOICE,
  // askyn: 1 for yes, 0 for no, stored as an integer; nothing answered
  // stores nothing.
  FK_YESNO,
  // askletters over letters (a set of distinct letters, e.g. codes): the
  // module stores nothing; the page's stored hook reads the set in inbuf.
  FK_LETTERS,
};

// One field of a page.  Tables are best written with designated
// initialisers, naming only what the kind uses.
struct FieldDef {
  uint16_t offset = 0;  // where the slot starts in the record buffer
  uint16_t size = 0;    // its size in bytes (0 for a field stored by hooks only)
  FieldKind kind = FK_TEXT;
  // The question, written with ttymsg22 or ttymsg23 (the page's prompt
  // row) in COL_LCYAN.  nullptr: the page's prompt hook writes it.
  const char* prompt = nullptr;
  // When given, the word list shown after the prompt (showchoices, no word
  // marked), then tail in COL_LCYAN and the rest of the row blanked:
  // "letter status (" "Received Sent" ") :  ".
  const char* words = nullptr;
  const char* tail = nullptr;
  const char* helpkey = nullptr;  // the help topic F1 shows while it is asked
  const char* letters = nullptr;  // FK_CHOICE, FK_LETTERS: the letter list
  const char* picture = nullptr;  // FK_NUMBER: the number picture (numbers.h)
  const char* map = nullptr;      // FK_CHOICE: the value stored per letter
  int32_t lo = 0, hi = 0;         // FK_NUMBER, FK_DATE range; FK_CHOICE base
  int16_t inwidth = 0;  // FK_TEXT, FK_UPPER: the line editor's width; 0: size
  // The highlight's width; 0: the page's lens[field] (the length of the
  // value as last drawn, kept up to date by the page's drawing).
  int16_t hiwidth = 0;
};

// A page: its table, its buffer and its hooks.  Every hook may be nullptr.
struct FieldPage {
  const char* const* labels;  // label table; entry i - 1 places field i
  const FieldDef* fields;     // fields[i - 1] is field i
  int count;                  // the number of fields, 1..kMaxFields (labels.h)
  void* record;               // the buffer the offsets point into
  int16_t* lens = nullptr;    // lens[i]: highlight width of field i (hiwidth 0)
  int promptrow = 22;         // 22 or 23: where prompts are written
  int plaincol = COL_WHITE;   // COL_* index given back to a field left
  const char* cmds = "hudlr";  // the command letters every input allows
  // Called first on each turn of field i, before its highlight.
  void (*before)(int field) = nullptr;
  // 1 when field i is open for input, 0 to pass it over.  It may change
  // the buffer (a field that asks nothing may clear what depends on it).
  // nullptr: every field is open.
  int (*editable)(int field) = nullptr;
  // Writes the question of a field whose prompt is nullptr, leaving the
  // cursor where the input goes.
  void (*prompt)(int field) = nullptr;
  // Called after the kind stored an answer to field i (inbuf, innumber,
  // indate and the slot all hold it): special rules, dependent fields.
  void (*stored)(int field) = nullptr;
  // Draws field i again after something was typed into it (and should set
  // lens[i] when the page uses lens).
  void (*draw)(int field) = nullptr;
};

// Runs the edit loop over page from field first until ESC or Tab at the
// start of an input.  changed is set to 1 when anything was typed (it is
// never cleared here, so a page can call fpedit again and keep its flag).
// Returns the field at which the operator left, to resume there.
// When no field of the page is open the loop cannot ask anything: after
// passing over every field once in the direction of the last move and once
// more forwards, it stops and returns first.
// The positions of the page's labels are put into FieldPos first.
// REQUIRES: 1 <= first <= page.count <= kMaxFields; the label table holds
// page.count entries; every slot lies inside the record buffer; lens, when
// a field's hiwidth is 0, has page.count + 1 entries.
int fpedit(const FieldPage& page, int first, int& changed);

// The input and store of one field, as step 3 of the loop does them
// without the highlight or the editable test: the prompt, the input, and,
// when something was typed, the store and the stored hook.  Returns
// inentered.  For pages whose loop is not the common one.
// REQUIRES: 1 <= field <= page.count.
int fpask(const FieldPage& page, int field);

// The slot of field i in the page's buffer.  REQUIRES: 1 <= i <= count.
char* fpslot(const FieldPage& page, int field);

// The integer stored in field i's slot (1, 2 or 4 bytes, little-endian;
// sign-extended only for 4 bytes, so 1- and 2-byte slots read unsigned);
// 0 for any other size.  REQUIRES: 1 <= i <= count.
int32_t fpgetint(const FieldPage& page, int field);

// Stores value in field i's slot as fpedit stores integers (the low
// size bytes, little-endian).  Other sizes than 1, 2 and 4 store nothing.
// REQUIRES: 1 <= i <= count.
void fpsetint(const FieldPage& page, int field, int32_t value);

}  // namespace vx
