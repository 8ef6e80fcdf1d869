// The program as a user meets it, through a pseudo-terminal: the real
// binary, started with TERM=xterm in an 80x25 window over an installation
// made for the run.
//
//   key to screen: companies are added on the company pages and the time
//   from writing each letter of a name to the master side until the
//   screen (bench/vtscreen.h) shows it in the field is taken, with the
//   bytes the program wrote per letter.  The first company is left out:
//   from the first change on, the pages keep their quiet flush pending.
//   Then PgDn pages through them, timed until the next company's page
//   shows.
//   report: the company list of `companies` companies to a new capture
//   file, from "print report now?" answered until "Press any key to
//   continue:" shows, against SQLite writing the same file (checked byte
//   for byte) from a table of the same companies; medians of three runs,
//   the two taking turns at going first.
//
//   vxbench-terminal [companies]   (100..1000000, 100000 by default)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "company/companydb.h"
#include "company/record.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "settings/settingsheader.h"
#include "sqlitereport.h"
#include "storage/database.h"
#include "vtscreen.h"

#ifndef VX_VELDRIX_PATH
#error "VX_VELDRIX_PATH names the program's binary"
#endif

namespace {

using vxbench::VtScreen;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "vxbench-terminal: %s\n", what.c_str());
  std::exit(1);
}

// One run of the program on a pseudo-terminal.
class Session {
 public:
  explicit Session(const std::string& dir) {
    struct winsize ws{};
    ws.ws_row = VtScreen::kRows;
    ws.ws_col = VtScreen::kCols;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) die("forkpty");
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl(VX_VELDRIX_PATH, "veldrix", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Session() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  const VtScreen& screen() const { return screen_; }
  long bytes() const { return bytes_; }

  void send(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) die("write to the terminal");
  }

  // Reads what the program wrote within ms milliseconds (at least one
  // read when something is there).  Returns false once the program is gone.
  bool pump(int ms) {
    struct pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buf[65536];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    bytes_ += n;
    screen_.feed(buf, static_cast<size_t>(n));
    return true;
  }

  // Reads until ready says yes; ends the bench after seconds.
  void waitfor(const std::function<bool(const VtScreen&)>& ready, const std::string& what,
               double seconds = 60) {
    const double until = now() + seconds;
    while (!ready(screen_)) {
      if (now() > until || !pump(50)) {
        std::string shown;
        for (int r = 0; r < VtScreen::kRows; ++r) shown += screen_.row(r) + "\n";
        die("waited for " + what + "; the screen shows:\n" + shown);
      }
    }
  }
  void waitfor(const std::string& text, double seconds = 60) {
    waitfor([&](const VtScreen& s) { return s.shows(text); }, "\"" + text + "\"", seconds);
  }

  // Reads for ms milliseconds.
  void drain(int ms) {
    const double until = now() + ms / 1000.0;
    for (double t = now(); t < until; t = now()) pump(static_cast<int>((until - t) * 1000) + 1);
  }

  // Answers the exit question and waits for the program to end.
  void leave() {
    waitfor("MAIN MENU");
    send("\x1b");
    waitfor("Exit the Main Menu now?");
    send("y\r");
    const double until = now() + 30;
    while (pump(50) && now() < until) {
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  VtScreen screen_;
  long bytes_ = 0;
};

// From the start to the main menu.
void pastintro(Session& s) {
  s.waitfor("Press any key to continue, F1 for a short tutorial -");
  s.send(" ");
  s.waitfor("MAIN MENU");
}

// A new installation in dir, left as the current directory (the storage
// engine takes short base names).
void newinstall(const std::string& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  if (chdir(dir.c_str()) != 0) die("chdir " + dir);
  vx::SettingsHeader s;
  vx::settingsdefaults(s);
  if (vx::settingscreate("veldrix.hdr", s) != 1) die("settings file");
  if (vx::companycreate("veldrix") != 1) die("company database");
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// --- key to screen ---------------------------------------------------------

constexpr int kTypedCompanies = 8;

void keytoscreen(const std::string& dir) {
  newinstall(dir);
  Session s(dir);
  pastintro(s);
  s.send("1\r");
  s.waitfor("Key (");
  const std::string label = "company name :  ";
  std::vector<double> ms;
  long bytes = 0;
  std::mt19937 rng(1987);
  for (int c = 0; c < kTypedCompanies; ++c) {
    s.send("a\r");
    s.waitfor(label);
    s.drain(20);
    char name[32];
    std::snprintf(name, sizeof name, "Benchco%02dxyzw", c);
    std::string typed;
    for (const char* p = name; *p != 0; ++p) {
      typed += *p;
      const std::string want = label + typed + " ";
      const long before = s.bytes();
      const double t0 = now();
      s.send(std::string(1, *p));
      s.waitfor([&](const VtScreen& v) { return v.row(21).compare(0, want.size(), want) == 0; },
                "the letter " + std::string(1, *p));
      const double t1 = now();
      // A typist's pause, which falls anywhere in the program's waits;
      // what the key still makes is counted with it.
      s.drain(20 + static_cast<int>(rng() % 100));
      if (c > 0) {
        ms.push_back((t1 - t0) * 1000);
        bytes += s.bytes() - before;
      }
    }
    // The name ends with Enter; the next five fields are left as they are,
    // the SIC code and the product (which a company must have) typed; ESC
    // is taken at the start of the field after them.
    for (const char* answer : {"", "", "", "", "", "", "3545", "Widgets"}) {
      const std::string was = s.screen().row(21);
      s.send(std::string(answer) + "\r");
      s.waitfor([&](const VtScreen& v) { return v.row(21) != was; }, "the next field");
    }
    s.send("\x1b");
    s.waitfor("add this new company?");
    s.send("y\r");
    s.waitfor([](const VtScreen& v) { return v.row(1).compare(0, 9, "ADDED ON ") == 0; }, "ADDED ON");
    s.waitfor("Key (");
  }
  // PgDn pages to the next company (after the last one, the first): the
  // page is on the screen once its company line shows the name.
  std::vector<double> pgdn;
  long pgdnbytes = 0;
  for (int k = 0; k < 3 * kTypedCompanies; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "Benchco%02dxyzw", k % kTypedCompanies);
    const std::string want = std::string("INDEX: (name) - ") + name;
    const std::string company = std::string("COMPANY:  ") + name;
    const long before = s.bytes();
    const double t0 = now();
    s.send("\x1b[6~");
    s.waitfor(
        [&](const VtScreen& v) {
          return v.row(2) == want && v.row(4).find(company) != std::string::npos &&
                 v.row(21).compare(0, 4, "Key ") == 0;
        },
        want);
    pgdn.push_back((now() - t0) * 1000);
    s.drain(20 + static_cast<int>(rng() % 100));
    pgdnbytes += s.bytes() - before;
  }
  s.send("\x1b");
  s.leave();
  std::printf("key to screen on the company pages, %zu letters: median %.2f ms, 90th percentile "
              "%.2f ms, %.1f bytes per typed character\n",
              ms.size(), percentile(ms, 0.5), percentile(ms, 0.9),
              ms.empty() ? 0.0 : static_cast<double>(bytes) / static_cast<double>(ms.size()));
  std::printf("PgDn to the next company, %zu keys: median %.2f ms, 90th percentile %.2f ms, "
              "%.1f bytes per key\n",
              pgdn.size(), percentile(pgdn, 0.5), percentile(pgdn, 0.9),
              static_cast<double>(pgdnbytes) / static_cast<double>(pgdn.size()));
  std::fflush(stdout);
}

// --- the report ------------------------------------------------------------

// Company i of the report run: names spread over the alphabet, unique in
// their first 20 characters.
vxbench::ListRow fill(int i, vx::CompanyRecord& r) {
  static const char* first[] = {"Acme", "Global", "United", "First", "Pacific", "Northern"};
  static const char* second[] = {"Tool", "Data", "Steel", "Paper", "Foods", "Motor"};
  const unsigned k = static_cast<unsigned>(i) * 2654435761u;
  char name[40], product[32], sic[8];
  std::snprintf(name, sizeof name, "%s %07d %s Inc", first[k % 6], i, second[(k >> 8) % 6]);
  std::snprintf(product, sizeof product, "%s product %d", second[i % 6], i % 150);
  std::snprintf(sic, sizeof sic, "%04d", 100 + i % 900);
  return vxbench::fillcompany(r, i, name, product, sic);
}

// One report of the real program to dir/file; the seconds from the answer
// to "print report now?" until the end-of-report pause shows.
double programreport(const std::string& dir, const std::string& file) {
  Session s(dir);
  pastintro(s);
  s.send("2\r");
  s.waitfor("Output destination (Screen Printer Capturefile):");
  s.send("c\r");
  s.waitfor("capture file name:");
  s.send(file + "\r");
  s.waitfor("3.  Company List");
  s.send("3\r");
  s.waitfor("SELECTION MENU");
  s.send("\x1b");
  s.waitfor("print report now?");
  const double t0 = now();
  s.send("y\r");
  // Row 23 comes before row 24 in the program's output: the end is when
  // both show.
  s.waitfor(
      [](const VtScreen& v) {
        const std::string end = v.row(23);
        return v.row(22).find("Press any key to continue:") != std::string::npos &&
               (end == "DONE" || end == "ESC pressed" || end.compare(0, 13, "printer error") == 0);
      },
      "the end of the report", 600);
  const double t = now() - t0;
  if (s.screen().row(23) != "DONE") {
    std::string shown;
    for (int r = 0; r < VtScreen::kRows; ++r) shown += s.screen().row(r) + "\n";
    die("the report did not end with DONE; the screen shows:\n" + shown);
  }
  s.send(" ");
  s.waitfor("SELECTION MENU");
  s.send("\x1b");
  s.waitfor("print report now?");
  s.send("\x1b");
  s.waitfor("3.  Company List");
  s.send("\x1b");
  s.leave();
  return t;
}

void reportline(const std::string& dir, int companies) {
  newinstall(dir);
  std::vector<vxbench::ListRow> rows;
  {
    vx::PosixFileSys fast(false);
    vx::setfilesys(&fast);
    const vx::DbHandle h = vx::btOpen("veldrix");
    if (h <= 0) die("open the company database");
    vx::CompanyRecord r;
    for (int i = 0; i < companies; ++i) {
      rows.push_back(fill(i, r));
      if (vx::btAdd(h, &r) != 1) die("add a company");
    }
    if (vx::btClose(h) != 1) die("close the company database");
    vx::setfilesys(nullptr);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open((dir + "/co.sqlite").c_str(), &db) != SQLITE_OK) die("sqlite open");
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  const std::string filled = vxbench::sqlitelistfill(db, rows);
  if (!filled.empty()) die(filled);
  rows.clear();
  rows.shrink_to_fit();

  std::vector<double> ours, lite;
  std::vector<std::string> heading;
  for (int run = 0; run < 3; ++run) {
    // Ours goes first in the first run, so the heading is known.
    for (int turn = 0; turn < 2; ++turn) {
      const bool isours = (turn == 0) == (run % 2 == 0);
      const std::string file = (isours ? "ours" : "sqlite") + std::to_string(run) + ".txt";
      if (isours) {
        ours.push_back(programreport(dir, file));
        if (heading.empty()) heading = vxbench::listheading(vxbench::readfile(dir + "/" + file));
        if (heading.empty()) die("no page heading in the program's capture file");
      } else {
        const double t0 = now();
        const std::string done = vxbench::sqlitecompanylist(db, heading, dir + "/" + file);
        lite.push_back(now() - t0);
        if (!done.empty()) die(done);
      }
    }
  }
  sqlite3_close(db);
  const std::string mine = vxbench::readfile(dir + "/ours0.txt");
  if (mine != vxbench::readfile(dir + "/sqlite0.txt")) die("the report files of the program and SQLite differ");
  const double o = percentile(ours, 0.5), l = percentile(lite, 0.5);
  std::printf("program's report %d companies to a capture file through a terminal: ours %.4f s, "
              "sqlite %.4f s, ratio %.2f\n",
              companies, o, l, l > 0 ? o / l : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int companies = 100000;
  if (argc > 2) die("usage: vxbench-terminal [companies]");
  if (argc == 2) {
    char* end = nullptr;
    const long n = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != 0 || n < 100 || n > 1000000) die("usage: vxbench-terminal [companies]");
    companies = static_cast<int>(n);
  }
  signal(SIGPIPE, SIG_IGN);
  // The library calls that make the installations ask a platform for the
  // clock and the like; the scripted one serves.
  vx::ScriptedPlatform host;
  vx::setplatform(&host);
  // Work beside the program (in the build tree).
  const std::filesystem::path self = std::filesystem::absolute(argv[0]).parent_path();
  const std::string root = (self / "vxbench-terminal.work").string();
  std::filesystem::remove_all(root);
  keytoscreen(root + "/keys");
  reportline(root + "/report", companies);
  std::filesystem::remove_all(root);
  return 0;
}
