// The record browser.
//
// browse runs a loop with three entry points: Reload (take the database's
// current record into the buffer), Show (draw the current page) and Prompt
// (ask for a command on rows 22-23 and dispatch it).  Messages after a
// command go to row 24 in COL_LRED and stay there while the page is drawn
// again below them.
//
// The prompt's choice list is "a d i" (each only when its operation exists)
// followed by the page names, so a single typed letter selects by the line
// editor's inchoice; anything else typed is a key to find.
//
// Besides the flush every syncfreq changes, a change not yet flushed is
// flushed quietly once no key has come for kIdleFlushSeconds (an idle
// routine of the console, installed while a browser runs and afterwards for
// as long as a browser was left with changes not flushed): a session
// killed while the operator sits at the screen then leaves its files clean.
#include "pages/browser.h"

#include <cstring>
#include <string>

#include "company/companydb.h"
#include "console/choices.h"
#include "console/colours.h"
#include "console/lineedit.h"
#include "console/keys.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "storage/errtext.h"

namespace vx {

BrowseMemory browsememory[kBrowseSlots];

namespace {

constexpr int kMaxPages = 32;
constexpr double kIdleFlushSeconds = 2;

enum class Command { Add, Delete, Index };

class Browser {
 public:
  explicit Browser(const BrowseDesc& d) : d_(d) {}
  void run();
  // The idle flush of this browser's database: true when changes are left
  // that could not be flushed.
  bool flushquiet();
  Browser* outer() const { return outer_; }
  DbHandle db() const { return d_.db; }
  bool atprompt() const { return atprompt_; }
  void redraw();

 private:
  enum class Step { Reload, Show, Prompt, Leave };

  const BrowseDesc& d_;
  BrowseMemory m_{};
  Browser* outer_ = nullptr;  // the browser running when this one began
  bool atprompt_ = false;     // waiting in the command prompt's field
  int npages_ = 0;
  int start_[kMaxPages] = {};
  int len_[kMaxPages] = {};
  const char* cmds_ = "hud";
  std::string choices_;
  Command ops_[3] = {};
  int nops_ = 0;

  bool splitnames();
  void buildchoices();
  bool empty() const { return static_cast<const char*>(d_.record)[0] == '\0'; }
  void clear() { std::memset(d_.record, 0, d_.recsize); }
  Step reload();
  void prompt();
  Step dispatch();
  Step command(Command c);
  Step nothingtyped();
  Step refuse(const char* message);
  friend class Running;
};

// The innermost browser running now; the others are reached by outer().
Browser* active = nullptr;

// Flushes database h when bchanges counts changes since its last flush,
// and starts the count again.  A closed handle has nothing left to flush
// (its close synced it).  Returns true when changes are left (the sync
// failed: the next idle spell tries again).
bool flushcount(DbHandle h, int& bchanges) {
  if (bchanges <= 0) return false;
  if (btSync(h) != 0) bchanges = 0;
  return bchanges > 0;
}

// The idle routine: every running browser's changes and those left in
// browsememory by browsers that have ended.  No message: the operator did
// nothing.  It removes itself once no browser runs and nothing is left.
void idleflush() {
  bool left = false;
  for (Browser* b = active; b != nullptr; b = b->outer()) left |= b->flushquiet();
  for (DbHandle h = 1; h < kBrowseSlots; ++h) {
    bool running = false;
    for (Browser* b = active; b != nullptr; b = b->outer()) running |= b->db() == h;
    if (!running) left |= flushcount(h, browsememory[h].bchanges);
  }
  // The headers a direct flush wrote are made durable; a journal's commit
  // is durable already, and its checkpoint comes after a long idle.
  companysettle();
  if (active == nullptr && !left) ttydropidle(idleflush);
}

// Marks a browser as running for the life of its loop (also when the run
// ends inside it).
class Running {
 public:
  explicit Running(Browser& b) : b_(b) {
    b_.outer_ = active;
    active = &b_;
    ttysetidle(idleflush, kIdleFlushSeconds);
  }
  ~Running() {
    active = b_.outer_;
    if (active != nullptr) return;
    for (const BrowseMemory& m : browsememory)
      if (m.bchanges > 0) return;  // the idle flush stays for them
    ttydropidle(idleflush);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  Browser& b_;
};

bool Browser::flushquiet() { return flushcount(d_.db, m_.bchanges); }

// Marks a page's edit or the add as running (pageediting), for the hot
// keys that must not write the buffer meanwhile.
class Editing {
 public:
  Editing() : was_(pageediting) { pageediting = 1; }
  ~Editing() { pageediting = was_; }
  Editing(const Editing&) = delete;
  Editing& operator=(const Editing&) = delete;

 private:
  int was_;
};

void Browser::redraw() {
  constexpr int kPromptRows = 2;
  TtyCell promptrows[kPromptRows * 80];
  const int row = ttyrow(), col = ttycol();
  ttysave(promptrows, 22, 1, kPromptRows, 80);
  reload();
  d_.pages[m_.bpage].show();
  ttyrestore(promptrows, 22, 1, kPromptRows, 80);
  ttymove(row, col);
  ttyrefresh();
}

void message(const char* text) { ttymsg24(colour(COL_LRED), text); }

// One word of the command summary: its capital letters (or "ENTER") bright
// green, the rest plain.
void summary(const char* caps, const char* rest) {
  ttyputs(colourbright(COL_GREEN), caps);
  ttyputs(colour(COL_CYAN), rest);
}

bool Browser::splitnames() {
  const char* names = d_.pagenames != nullptr ? d_.pagenames : "";
  const int n = static_cast<int>(std::strlen(names));
  for (int i = 0; i < n && npages_ < kMaxPages;) {
    if (static_cast<unsigned char>(names[i]) <= ' ') {
      ++i;
      continue;
    }
    const int begin = i;
    while (i < n && static_cast<unsigned char>(names[i]) > ' ') ++i;
    start_[npages_] = begin;
    len_[npages_] = i - begin;
    ++npages_;
  }
  return npages_ > 0;
}

void Browser::buildchoices() {
  if (d_.add != nullptr) ops_[nops_++] = Command::Add;
  if (d_.del != nullptr) ops_[nops_++] = Command::Delete;
  if (d_.index != nullptr) ops_[nops_++] = Command::Index;
  static const char* const kLetter[] = {"a", "d", "i"};
  for (int i = 0; i < nops_; ++i) {
    choices_ += kLetter[static_cast<int>(ops_[i])];
    choices_ += ' ';
  }
  for (int p = 0; p < npages_; ++p) {
    if (p > 0) choices_ += ' ';
    choices_.append(d_.pagenames + start_[p], static_cast<size_t>(len_[p]));
  }
}

Browser::Step Browser::reload() {
  m_.bpos = btCurrent(d_.db, d_.record);
  if (m_.bpos <= 0) {
    m_.bpos = 0;
    clear();
  }
  return Step::Show;
}

void Browser::prompt() {
  if (m_.bchanges >= (d_.syncfreq != nullptr ? d_.syncfreq() : 1)) {
    message("SYNC");
    if (btSync(d_.db) != 0) {
      m_.bchanges = 0;
    } else {
      // The files stay flagged; the count is kept, so the next change, or
      // the idle flush, tries again.
      const std::string why = std::string("SYNC FAILED - ") + errtext();
      ttyerror();
      message(why.c_str());
    }
  }
  if (npages_ > 2) {
    ttymsg23(colour(COL_LCYAN), "PAGE: ");
    ttyhilite(colourreverse(), colour(COL_CYAN), 23, 7 + start_[m_.bpage], len_[m_.bpage]);
    showchoices(d_.pagenames, m_.bpage);
  }
  ttymsg22(colour(COL_LCYAN), "Key ");
  const BrowsePage& page = d_.pages[m_.bpage];
  const int cyan = colour(COL_CYAN);
  if (m_.bpage == 0) {
    if (btCount(d_.db) > 0) {
      ttyputs(cyan, "(");
      if (d_.add != nullptr) summary("A", "dd ");
      if (d_.del != nullptr) summary("D", "el ");
      if (d_.index != nullptr) summary("I", "ndex ");
      summary("ENTER", "=change)");
    } else if (d_.add != nullptr) {
      ttyputs(cyan, "(");
      summary("A", "dd)");
    }
  } else if (m_.bpos != 0 && page.edit != nullptr) {
    ttyputs(cyan, "(");
    if (d_.index != nullptr) summary("I", "ndex ");
    summary("ENTER", "=change)");
  }
  ttyputs(cyan, ":  ");
  atprompt_ = true;
  askstr(20, cmds_, choices_.c_str(), page.helpkey);
  atprompt_ = false;
}

Browser::Step Browser::refuse(const char* text) {
  ttyerror();
  ttyputs(colour(COL_LRED), text);
  return Step::Prompt;
}

Browser::Step Browser::nothingtyped() {
  const BrowsePage& page = d_.pages[m_.bpage];
  switch (incmd) {
    case 'e': {
      if (empty() || page.edit == nullptr) return refuse("there is nothing to change");
      ttyclrmsg(colour(COL_LCYAN));
      int edited;
      {
        Editing editing;
        edited = page.edit();
      }
      if (edited == 1) {
        message("CHANGED");
        ++m_.bchanges;
        return Step::Prompt;
      }
      message("NOT CHANGED");
      return Step::Reload;
    }
    case 'd':
      btNext(d_.db, d_.record);
      if (btStatus() == BT_AT_LAST) btFirst(d_.db, d_.record);
      m_.bpos = btCurrent(d_.db, d_.record);
      if (m_.bpos < 0) m_.bpos = 0;
      return Step::Show;
    case 'u':
      btPrev(d_.db, d_.record);
      if (btStatus() == BT_AT_FIRST) btLast(d_.db, d_.record);
      m_.bpos = btCurrent(d_.db, d_.record);
      if (m_.bpos < 0) m_.bpos = 0;
      return Step::Show;
    case 'h':
      m_.bpage = 0;
      return Step::Reload;
    case 'r':
      m_.bpage = m_.bpage + 1 < npages_ ? m_.bpage + 1 : 0;
      return Step::Reload;
    case 'l':
      m_.bpage = m_.bpage > 0 ? m_.bpage - 1 : npages_ - 1;
      return Step::Reload;
  }
  return Step::Prompt;
}

Browser::Step Browser::command(Command c) {
  switch (c) {
    case Command::Add: {
      if (d_.add == nullptr) return refuse("You can't add a record from here");
      if (m_.bpage != 0) return refuse("You can only add from the header page");
      ttyclrmsg(colour(COL_LCYAN));
      int added;
      {
        Editing editing;
        added = d_.add();
      }
      if (added == 1) {
        message("ADDED");
        ++m_.bchanges;
        return Step::Show;
      }
      btGoto(d_.db, m_.bpos);
      message("NOT ADDED");
      return Step::Reload;
    }
    case Command::Delete: {
      if (d_.del == nullptr) return refuse("You can't delete a record from here");
      if (btCount(d_.db) <= 0) return refuse("There is nothing to delete");
      if (m_.bpage != 0) return refuse("You can only delete from the header page");
      ttyclrmsg(colour(COL_LCYAN));
      if (d_.del() == 1) {
        message("DELETED");
        ++m_.bchanges;
      } else {
        message("NOT DELETED");
      }
      return Step::Reload;
    }
    case Command::Index:
      if (d_.index == nullptr) return refuse("You can't change the index from here");
      ttyclrmsg(colour(COL_LCYAN));
      m_.bindex = d_.index();
      return Step::Reload;
  }
  return Step::Prompt;
}

Browser::Step Browser::dispatch() {
  if (ttyabort) {
    ttyclrmsg(colour(COL_LCYAN));
    return Step::Leave;
  }
  if (!inentered) return nothingtyped();
  if (inchoice >= 1 && inchoice <= nops_) return command(ops_[inchoice - 1]);
  if (inchoice > nops_ && inchoice - nops_ - 1 < npages_) {
    m_.bpage = inchoice - nops_ - 1;
    return Step::Reload;
  }
  if (d_.find == nullptr) return refuse("You can't find a record from here");
  ttyclrmsg(colour(COL_LCYAN));
  const int found = d_.find(inbuf);
  ttymove(24, 1);
  ttyputs(colour(COL_LRED), found == 1 ? "FOUND" : "NOT FOUND");
  return Step::Reload;
}

void Browser::run() {
  if (d_.db < 1 || d_.db >= kBrowseSlots) return;
  if (btRecLen(d_.db) != static_cast<int>(d_.recsize)) return;
  m_ = browsememory[d_.db];
  if (m_.bpos == 0) {
    btSetIndex(d_.db, m_.bindex);
    btFirst(d_.db, d_.record);
    m_.bpos = btCurrent(d_.db, nullptr);
  } else {
    btGoto(d_.db, m_.bpos);
  }
  if (!splitnames()) return;
  cmds_ = npages_ > 1 ? "hudlr" : "hud";
  if (m_.bpage < 0 || m_.bpage >= npages_) m_.bpage = 0;
  buildchoices();

  Running running(*this);
  Step step = Step::Reload;
  while (step != Step::Leave) {
    switch (step) {
      case Step::Reload:
        step = reload();
        break;
      case Step::Show:
        d_.pages[m_.bpage].show();
        step = Step::Prompt;
        break;
      case Step::Prompt:
        prompt();
        step = dispatch();
        break;
      case Step::Leave:
        break;
    }
  }
  // Kept before the Running guard ends, which looks at what is pending.
  browsememory[d_.db] = m_;
}

}  // namespace

void browse(const BrowseDesc& desc) { Browser(desc).run(); }

DbHandle browseatprompt() { return active != nullptr && active->atprompt() ? active->db() : 0; }

bool browseredraw() {
  if (active == nullptr || (!active->atprompt() && !dialok)) return false;
  active->redraw();
  return true;
}

}  // namespace vx
