// Opening and closing the console, and putting its state back (ttyreset).
//
// Failures at open are fatal: one line on standard output and exit status
// 1, before anything is drawn.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "console/colours.h"
#include "console/dateprompt.h"
#include "console/frames.h"
#include "console/keys.h"
#include "console/labels.h"
#include "console/lineedit.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/screenimage.h"

namespace vx {

namespace {

[[noreturn]] void fatal(const std::string& line) {
  std::string text = line;
  if (text.empty() || text.back() != '\n') text.push_back('\n');
  platform().writeout(text);
  platform().exitprocess(1);
  std::abort();  // exitprocess does not return
}

}  // namespace

void ttyopen(int attr) {
  TtyScreen& s = ttyscreen;
  Platform& p = platform();
  s.isconsole = p.stdinisconsole();
  if (!s.isconsole) fatal("input not from console");
  const std::string why = p.consoleopen();
  if (!why.empty()) fatal(why);
  ttyvideo();
  if (s.image == nullptr) s.image = new (std::nothrow) TtyCell[kScreenCells];
  if (s.shadow == nullptr) s.shadow = new (std::nothrow) TtyCell[kScreenCells];
  if (s.image == nullptr || s.shadow == nullptr) {
    p.consoleclose();  // give the terminal back so the message can be read
    fatal("ttyopen: insufficient memory");
  }
  for (int i = 0; i < kScreenCells; ++i) s.image[i] = 0;
  s.row = s.col = 0;
  s.lastend = 0;
  s.hirow = s.hicol = s.hiwidth = 0;
  s.hilo = 0;
  s.biosmode = p.envvar("BIOS") != nullptr;
  p.setbreakcheck(false);
  ttyforget();
  ttyclear(attr);
  ttyclrmsg(attr);
  ttymove(24, 1);
  ttyclreol(attr);
}

void ttyclose() {
  platform().setbreakcheck(true);
  platform().consoleclose();
}

void ttyreset() {
  delete[] ttyscreen.image;
  delete[] ttyscreen.shadow;
  ttyscreen = TtyScreen();
  colourselect(false);
  for (int code = KEY_HELP; code >= KEY_SEARCH; --code) ttysethotkey(code, nullptr);
  ttyidlereset();
  dialok = 0;
  pageediting = 0;
  ttyabort = 0;
  helptopic = "";
  std::memset(inbuf, 0, sizeof inbuf);
  inentered = 0;
  incmd = 0;
  inchoice = 0;
  inyesno = -1;
  innumber = 0;
  indate = 0;
  std::memset(FieldPos, 0, sizeof FieldPos);
  producttitle = "VELDRIX";
}

}  // namespace vx
