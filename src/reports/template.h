// Form letters and mailing labels: one copy of a text template printed for
// every selected company, with "*" field codes replaced by the company's
// data, today's date, the time or printer control codes.
//
// The template language (what templatewalk does with the bytes):
//   "**"        one "*".
//   "*xy"       field code xy (two bytes, case-sensitive: "st" and "ST"
//               differ), replaced by the code's text (templatefield); an
//               unknown pair by nothing.
//   "*xy%-20x"  with "%" right after the code: an optional "-" and decimal
//               digits give a width; the text is padded with blanks to it
//               (on the right with "-", on the left without), as printf's
//               "%-20s" / "%20s", never cut.  One more byte ends the width
//               and is dropped, unless it is a line feed, which is kept.
//   A line feed in place of either code byte is kept: a "*" at the end of a
//   line (or "*x" there) prints nothing and the line still ends, so every
//   copy has exactly as many lines as the template has line feeds.
//   A "*", a code or a width cut off by the end of the text ends the
//   expansion.  Every other byte is put through the output engine unchanged
//   (CR and LF end lines, a form feed ends the page).
// Any byte sequence expands without reading outside the text, and a
// company's fields are read only within their slots.
//
// Template files: "veldrix.lbl" (mailing labels) and "veldrix.1" to
// "veldrix.5" (forms 1 to 5), in the current directory, read through the
// file interface (platform/fileio.h).
#pragma once

#include <cstddef>
#include <string>

#include "company/record.h"

namespace vx {

constexpr size_t kTemplateMax = 32767;  // longest template file, in bytes

// The template in memory.  Only one is held at a time.
struct TemplateText {
  char* text = nullptr;  // length bytes and a zero; nullptr when none is held
  size_t length = 0;
  int lines = 0;         // line feeds in the text: the page and form length
};
extern TemplateText formtemplate;

// Reads the template file name into formtemplate (a template held before
// is released first).  Returns 1 when it is in memory (an empty file is an
// empty template of 0 lines).  Returns 0, with nothing held, after ttyerror
// and one of these on row 24 in COL_LRED:
//   "Can't open <name>"            missing, not a regular file, or not readable
//   "Not enough memory for <name>" longer than kTemplateMax, or no memory
//   "Can't read <name>"            its length unknown, or fewer bytes read
//   "<name> is not an ASCII file"  a byte 0
//   "<name> line N: U+XXXX is not a letter of code page 437"
//                                  a UTF-8 file holding a character that
//                                  code page 437 lacks, on line N (from 1)
// A file that is valid UTF-8 is converted to code page 437; any other is
// taken as code page 437 bytes as they are.
// REQUIRES: name != nullptr.
int loadtemplate(const char* name);

// Releases the template held, if any.
void releasetemplate();

// The text of field code c1 c2 for rec (the table of codes):
//   na a1 a2 ci st zi co de ti me pr si po pt  the record's fields
//   ST   the full name of the state code, "" for an unknown code
//   d1 d2 d3   today as "%dd %n3 %yy", "%n %dd, %cc%yy", "%mm/%dd/%yy"
//   t1 t2      the clock's time as "%HH:%MM:%SS", "%HH:%MM"
//   t3 t4      "%hh:%MM:%SS", "%hh:%MM", then " pm" or " am"
//   p0 .. p7   the bytes of printer code 0 to 7 of the settings
// Any other pair gives "".
std::string templatefield(int c1, int c2, const CompanyRecord& rec);

// Walks the n bytes at text by the template language for rec, giving every
// byte to be printed to put (with ctx), in order.  A field code's text
// (padded to its width) is cut to 255 bytes, as the output engine's
// formatting cuts it.  REQUIRES: text points at n bytes (any values).
void templatewalk(const char* text, size_t n, const CompanyRecord& rec, void (*put)(int ch, void* ctx),
                  void* ctx);

// What templatewalk puts, as one string (for tests and the fuzz target).
std::string templateexpanded(const char* text, size_t n, const CompanyRecord& rec);

// The line operation of a template run: formtemplate expanded once for
// curcompany through emitputc.  The last line is not ended when the
// template's text does not end with a line feed (the next copy continues
// it).  Nothing happens when no template is held.
void expandtemplate();

// Runs item 7 to 12 of the reports menu: mailing labels, forms 1 to 5.
// Loads the item's template (a complaint returns at once), sets
// reporttitle ("MAILING LABELS", "FORM 1" ...) and the report (no heading,
// no trailer, the template's line count as page and form length, the
// letter-log name "Mailing Labels", or the form's name from the settings
// cut to 20, or "Form n" when it has none), runs the selection loop of a
// form run and releases the template.  Other items do nothing.
void templaterun(int item);

// The module back to its state at start-up: no template held.
void templatereset();

}  // namespace vx
