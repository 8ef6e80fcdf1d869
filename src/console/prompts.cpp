// The typed prompts (ask*) and badinput and badenter, which refuse an answer.
//
// Each prompt remembers the cursor at the time of the call and puts its
// line-editor field there on every try, so a refused answer is asked again
// in the same place.  Refusals go to row 24 through badinput.
#include "console/prompts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/colours.h"
#include "console/lineedit.h"
#include "console/numbers.h"
#include "console/screen.h"
#include "console/strutil.h"
#include "platform/errnum.h"

namespace vx {

int inyesno = -1;
int32_t innumber = 0;

namespace {

// Where a prompt's field goes: the cursor at the time of the call.
struct Here {
  int row = ttyrow();
  int col = ttycol();
};

// "enter " and the letters of a letter list with commas ("enter m, c").
std::string lettercomplaint(const char* letters) {
  std::string out(std::strlen(letters) * 2 + 8, '\0');
  initials(letters, out.data(), out.size());
  out.resize(std::strlen(out.c_str()));
  return "enter " + out;
}

// Width of the plain rendering of v: its digits and a leading "-".
int plainwidth(int32_t v) {
  char buf[16];
  return std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(v));
}

}  // namespace

void badinput(int attr, const char* message) {
  ttyerror();
  ttyprintf(colourbright(COL_GREEN), "%s?", inbuf);
  ttyprintf(attr, " %s", message);
  ttyclreol(attr);
}

void badenter(int attr, const char* choices) {
  badinput(attr, "enter ");
  if (choices == nullptr) return;
  std::string list(std::strlen(choices) * 2 + 8, '\0');
  initials(choices, list.data(), list.size());
  ttyprintf(attr, "%s or ", list.c_str());
}

int askstr(int width, const char* cmds, const char* choices, const char* helpkey) {
  Here at;
  return ttyedit(at.row, at.col, width, cmds, choices, helpkey);
}

int askyn(const char* cmds, const char* helpkey) {
  Here at;
  for (;;) {
    if (ttyedit(at.row, at.col, 2, cmds, nullptr, helpkey) == 0) {
      inyesno = -1;
      break;
    }
    // Items 1 "1" and 2 "yes" mean yes, 3 "0" and 4 "no" mean no.
    int w = wordindex(static_cast<unsigned char>(inbuf[0]), "1 yes 0 no");
    if (w != 0) {
      inyesno = w <= 2 ? 1 : 0;
      break;
    }
    badinput(colour(COL_LRED), "enter y (1) or n (0)");
  }
  return inyesno;
}

int askletter(const char* cmds, const char* letters, const char* helpkey) {
  Here at;
  std::string complaint = lettercomplaint(letters);
  for (;;) {
    ttyedit(at.row, at.col, 2, cmds, letters, helpkey);
    if (inentered == 0 || inchoice != 0) break;
    badinput(colour(COL_LRED), complaint.c_str());
  }
  inbuf[0] = static_cast<char>(lower(static_cast<unsigned char>(inbuf[0])));
  return inchoice;
}

int askletters(const char* cmds, const char* letters, const char* helpkey) {
  Here at;
  std::string complaint = lettercomplaint(letters);
  for (;;) {
    if (ttyedit(at.row, at.col, 16, cmds, nullptr, helpkey) == 0) return 0;
    bool valid = true;
    for (int i = 0; valid && inbuf[i] != '\0'; ++i) {
      if (wordindex(static_cast<unsigned char>(inbuf[i]), letters) == 0) valid = false;
      for (int j = 0; valid && j < i; ++j)
        if (inbuf[j] == inbuf[i]) valid = false;
    }
    if (valid) {
      strlower(inbuf);
      return 1;
    }
    badinput(colour(COL_LRED), complaint.c_str());
  }
}

int asknum(const char* picture, int32_t lo, int32_t hi, const char* cmds,
           const char* choices, const char* helpkey) {
  Here at;
  NumPicture pic;
  numpicture(picture, pic);
  int width = plainwidth(lo) > plainwidth(hi) ? plainwidth(lo) : plainwidth(hi);
  if (pic.mark != 0) ++width;
  ++width;  // the end mark

  for (;;) {
    if (ttyedit(at.row, at.col, width, cmds, choices, helpkey) == 0) return 0;
    if (inchoice != 0) return 1;
    innumber = numparse(picture, inbuf);
    if (errnum == 0 && lo <= innumber && innumber <= hi) return 1;

    int red = colour(COL_LRED);
    badenter(red, choices);
    ttyputs(red, skipblanks(numfmt(picture, lo)));
    ttyputs(red, " to ");
    ttyputs(red, skipblanks(numfmt(picture, hi)));
    if (pic.mark == 'v') ttyputs(red, " (dot optional)");
  }
}

}  // namespace vx
