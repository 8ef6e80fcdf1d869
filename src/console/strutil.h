// Small string utilities: case conversion, letter lists, repeated
// characters, centred headings, string copies and the environment.
//
// Case conversion changes only 'A'..'Z' and 'a'..'z'; every other byte,
// including those from 128 up, is left as it is.  A list is a text of items
// separated by blanks; an item is a run of non-blank characters.
//
// repchar returns a 133-byte static buffer valid until the next repchar (or
// dashes) call.  strsave and envget return heap copies
// (malloc); release them with strfree.
#pragma once

#include <cstddef>
#include <string>

namespace vx {

// c in lower / upper case when it is a letter 'A'..'Z' / 'a'..'z', else c.
int lower(int c);
int upper(int c);

// Convert s in place and return s.  A null s is returned as is.
char* strlower(char* s);
char* strupper(char* s);
// A copy of text with 'A'..'Z' in lower case: the key of a comparison that
// ignores letter case.
std::string strlowered(std::string text);

// The 1-based number of the first item of list whose first character equals
// ch, case ignored; 0 when none matches or list is null.
// Example: wordindex('o', "Busy Noans Incoming Ok") is 4.
int wordindex(int ch, const char* list);

// Writes into out the first character of each item of list, each followed
// by ", " unless it is the very last character of the list, then a zero:
// "b n i o" gives "b, n, i, o".  A null list gives "".  At most outsize - 1
// characters are written; the result is always terminated.
// REQUIRES: outsize >= 1.
void initials(const char* list, char* out, size_t outsize);

// n copies of ch (n below 0 counts 0, above 132 counts 132) in the static
// buffer.
const char* repchar(int n, int ch);

// A heap copy of s.  "" gives one shared empty string (never written to,
// safe to pass to strfree); null gives null; short of memory gives null.
char* strsave(const char* s);

// Releases a copy from strsave or envget; null and the shared empty string
// are ignored.
void strfree(char* s);

// Turns name to upper case in place, then returns a heap copy of the value
// of that environment variable, or null when it is not set.  When memory is
// short, sets errnum to ERR_NOMEM (8) and returns null.
// REQUIRES: name is a writable, zero-terminated text.
char* envget(char* name);

// The number of decimal digits at the start of s (0 for null).
int leaddigits(const char* s);

// s past its leading blanks (null stays null).
const char* skipblanks(const char* s);
char* skipblanks(char* s);

// --- headings and menus ---

// The text preceded by p blanks, p = (min(width, 132) + 1 - length) / 2, in
// a 134-byte static buffer valid until the next call; the text itself (not
// copied) when p <= 0.  A null text counts as "".
const char* center(int width, const char* text);

// a - b after folding 'A'..'Z' of each to lower case; 0 when they match
// without regard to case.
int chcmpi(int a, int b);

// n dashes, n limited to 0..132 (repchar's buffer, valid until the next
// repchar or dashes call).
const char* dashes(int n);

}  // namespace vx
