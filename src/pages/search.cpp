// F7 on the company pages and the page drawn again after a call (see
// search.h).  Both run inside the browser's command prompt, as hot keys:
// the search's own question is a line-editor field of its own on row 24,
// so the prompt's typed text and the editor's results are kept aside
// meanwhile and put back afterwards.
#include "pages/search.h"

#include <cstring>
#include <string>

#include "company/companydb.h"
#include "company/companysearch.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/lineedit.h"
#include "console/screen.h"
#include "pages/browser.h"
#include "phone/phone.h"
#include "storage/errtext.h"

namespace vx {

namespace {

constexpr int kSearchWidth = 31;  // 30 characters and the end mark
constexpr int kSearchCol = 13;    // after "search for: "

std::string lasttext;  // code page 437, as typed
bool searching = false;

// What the line editor leaves to the interrupted prompt.
struct EditorState {
  char buf[kInbufSize];
  int entered;
  char cmd;
  int choice;
  const char* topic;
  uint8_t abort;
};

EditorState keepeditor() {
  EditorState s{};
  std::memcpy(s.buf, inbuf, sizeof inbuf);
  s.entered = inentered;
  s.cmd = incmd;
  s.choice = inchoice;
  s.topic = helptopic;
  s.abort = ttyabort;
  return s;
}

void restoreeditor(const EditorState& s) {
  std::memcpy(inbuf, s.buf, sizeof inbuf);
  inentered = s.entered;
  incmd = s.cmd;
  inchoice = s.choice;
  helptopic = s.topic;
  ttyabort = s.abort;
}

void say(const char* text) {
  ttyline(24);
  ttyclreol(colour(COL_LRED));
  ttyputs(colour(COL_LRED), text);
}

// Asks for the text and searches; the answer is on row 24 when it returns.
void asksearch() {
  ttymsg24(colour(COL_LCYAN), "search for: ");
  ttyedit(24, kSearchCol, kSearchWidth, "", nullptr, "c_search");
  if (ttyabort) return;
  if (inentered && inbuf[0] != '\0') lasttext = inbuf;
  if (lasttext.empty()) return;

  CompanyRecord found;
  int field = -1;
  const int r = companysearch(dbhandle, lasttext.c_str(), found, &field);
  if (r == 1) {
    browseredraw();
    say((std::string("FOUND IN ") + searchfieldname(field)).c_str());
  } else if (r == 0) {
    ttyerror();
    say("NOT FOUND");
  } else {
    ttyerror();
    say((std::string("the search could not read the database: ") + errtext()).c_str());
  }
}

}  // namespace

void searchkey(int) {
  if (searching) return;
  const int row = ttyrow(), col = ttycol();
  if (dbhandle == 0 || browseatprompt() != dbhandle) {
    if (pageediting) {
      ttyerror();
      say(kFinishEdit);
      ttymove(row, col);
      ttyrefresh();
    }
    return;
  }
  searching = true;
  const EditorState kept = keepeditor();
  // The dial keys would write over the question on row 24: they only ring
  // the bell while it is asked.
  const int dialing = dialok;
  dialok = 0;
  asksearch();
  dialok = dialing;
  restoreeditor(kept);
  searching = false;
  ttymove(row, col);
  ttyrefresh();
}

void pagedial(int which) {
  dial(which);
  browseredraw();
}

void searchreset() {
  lasttext.clear();
  searching = false;
}

}  // namespace vx
