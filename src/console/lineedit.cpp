// The line editor (ttyedit) and its shared results.
//
// Rows and columns are 1-based.  A field is room character columns followed
// by one column for the end mark "."; room is width - 1, cut so the field
// ends at column 80 (column 79 on row 24, whose last cell is left alone).
// Keys come through ttygetkey, so the hot keys run inside it and return here
// with the screen and the cursor as they were.
//
// What is typed is code page 437: an accented letter the code page holds
// arrives as its byte and is one character of the field; a character it
// lacks arrives as KEY_FOREIGN and is refused with a complaint naming it.
// The typed bytes 171-217 are the codes of the extended keys too; only a
// key that was read as extended (ttyrawext) moves or is ignored.
#include "console/lineedit.h"

#include <cstring>

#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/strutil.h"
#include "platform/platform.h"

namespace vx {

char inbuf[kInbufSize];
int inentered = 0;
char incmd = 0;
int inchoice = 0;

namespace {

// State of the field being edited.
struct Field {
  int row = 24;
  int col = 1;
  int room = 0;
  int n = 0;                 // characters typed so far
  bool complaint = false;    // one of our complaints is on row 24
  // "end of input line" was said, and the keys of the same burst (already
  // waiting when the next one is read) are still coming: their characters
  // are dropped without another word, so a long paste ends at once.
  bool overflow = false;
};

// Shows message on row 24 (after the character foreign, when not 0) and
// puts the cursor back where it was in the field.
void complain(Field& f, const char* message, char32_t foreign = 0) {
  int c = ttycol();
  if (foreign != 0) {
    ttymove(24, 1);
    ttyputforeign(colour(COL_LRED), foreign);
    ttyputs(colour(COL_LRED), message);
    ttyclreol(colour(COL_LRED));
  } else {
    ttymsg24(colour(COL_LRED), message);
  }
  ttybell();
  ttymove(f.row, c);
  f.complaint = true;
}

// Removes the last typed character, in inbuf and on screen.
void erase(Field& f) {
  --f.n;
  inbuf[f.n] = ' ';
  ttyputc(colour(COL_LCYAN), KEY_BS);
}

// The command letter a navigation key stands for, or 0 for other keys.
// Left counts only at the start of the field (see the caller).
char navletter(int key) {
  switch (key) {
    case KEY_HOME: return 'h';
    case KEY_UP:
    case KEY_PGUP: return 'u';
    case KEY_DOWN:
    case KEY_PGDN: return 'd';
    case KEY_RIGHT: return 'r';
    default: return 0;
  }
}

// True when key, just read, is a key of the keyboard's cursor block rather
// than a typed character of the same code (see the file comment).
bool extended(int key) { return key > 127 && ttyrawext(); }

// True for a key that types a character into the field (see ttyedit's
// loop), or would if code page 437 held it: not a control character, a
// navigation key or an ignored key.
bool typable(int key) { return (key >= 32 && !extended(key)) || key == KEY_FOREIGN; }

// Ends the input with command letter cmd and sets the shared results.
int finish(const Field& f, char cmd, const char* choices) {
  ttymove(f.row, f.col + f.room);
  ttyputc(colour(COL_LCYAN), ' ');
  ttymsg24(colour(COL_LCYAN), "");

  incmd = cmd;
  inchoice = 0;
  inentered = 0;
  ttyabort = 0;
  if (cmd == 's') {
    ttyabort = 1;
    inbuf[0] = '\0';
    return 0;
  }
  int n = f.n;
  if (n > 0) {
    inentered = 1;
    // Trailing blanks go (the no-break space 0xFF among them); the letters
    // from 128 up are text like any other.
    while (n > 0) {
      unsigned char last = static_cast<unsigned char>(inbuf[n - 1]);
      if (last > 32 && last != 0xFF) break;
      --n;
    }
    if (n == 1) inchoice = wordindex(static_cast<unsigned char>(inbuf[0]), choices);
  }
  inbuf[n] = '\0';
  return inentered;
}

}  // namespace

int ttyedit(int row, int col, int width, const char* cmds, const char* choices,
            const char* helpkey) {
  helptopic = helpkey != nullptr ? helpkey : "";

  Field f;
  f.row = (row < 1 || row > 24) ? 24 : row;
  int lastcol = f.row == 24 ? 79 : 80;
  f.col = (col < 1 || col > lastcol) ? lastcol : col;
  f.room = width - 1;
  if (f.room < 0) f.room = 0;
  if (f.col + f.room > lastcol) f.room = lastcol - f.col;

  ttymove(f.row, f.col);
  for (int i = 0; i < f.room; ++i) ttyputc(colour(COL_LCYAN), ' ');
  ttyputc(colour(COL_LCYAN), '.');
  ttymove(f.row, f.col);

  for (;;) {
    ttyrefresh();
    if (f.overflow && !platform().keywaiting()) f.overflow = false;
    int key = ttygetkey();
    if (f.overflow && typable(key)) continue;
    f.overflow = false;

    if (f.complaint) {
      int c = ttycol();
      ttyclrrow(colour(COL_LCYAN), 24, 1);
      ttymove(f.row, c);
      f.complaint = false;
    }

    char cmd = 0;
    const bool ext = extended(key);
    if (key == KEY_FOREIGN) {
      complain(f, " cannot be stored - only the letters of code page 437", ttyforeign());
      continue;
    } else if (key == KEY_ENTER) {
      if (f.n == 0 && cmds == nullptr) {
        complain(f, "input is required");
        continue;
      }
      return finish(f, 'e', choices);
    } else if (key == KEY_ESC) {
      if (f.n > 0) {
        complain(f, "press ESC only at start of input line");
        continue;
      }
      return finish(f, 's', choices);
    } else if (ext && key == KEY_LEFT) {
      if (f.n > 0) {
        erase(f);
        continue;
      }
      cmd = 'l';
    } else if (key == KEY_BS) {
      if (f.n > 0) erase(f);
      continue;
    } else if (ext && (cmd = navletter(key)) != 0) {
      // handled below with the other command letters
    } else if (key < 32 || ext) {
      // control characters; Del, Ctrl-Left, Ctrl-Right, Ctrl-End and any
      // other extended key
      continue;
    } else {
      if (f.n < f.room) {
        inbuf[f.n++] = static_cast<char>(key);
        ttyputc(colour(COL_LCYAN), key);
      } else {
        complain(f, "end of input line");
        f.overflow = true;
      }
      continue;
    }

    if (cmds != nullptr && std::strchr(cmds, cmd) != nullptr) return finish(f, cmd, choices);
    ttybell();
  }
}

}  // namespace vx
