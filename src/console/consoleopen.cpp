// Opening and closing the console.
//
// Failures at open are fatal: one line on standard output and exit status
// 1, before anything is drawn.
#include <cstdlib>
#include <new>
#include <string>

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
  if (s.image == nullptr) s.image = new (std::nothrow) uint16_t[kScreenCells];
  if (s.shadow == nullptr) s.shadow = new (std::nothrow) uint16_t[kScreenCells];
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

}  // namespace vx
