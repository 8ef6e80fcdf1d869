// The durable add lines: the program's pattern in a child process, SQLite
// and one sequential write per sync.
#include "durable.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "company/companydb.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "settings/settingsheader.h"
#include "shell/shell.h"
#include "storage/database.h"

namespace vxbench {

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "vxbench: %s\n", what.c_str());
  std::exit(1);
}

// Counts the flushes the engine asks of the device.
class FlushCounter : public vx::ForwardFileSys {
 public:
  using ForwardFileSys::ForwardFileSys;
  long flushes = 0;
  int sync(int fd) override {
    ++flushes;
    return base_.sync(fd);
  }
  int syncmany(const int* fds, int n) override {
    flushes += n;
    return base_.syncmany(fds, n);
  }
  int syncdir(const char* path) override {
    ++flushes;
    return base_.syncdir(path);
  }
};

// The child's run, driven from the scripted platform's empty-queue hook.
struct Drive {
  const std::vector<vx::CompanyRecord>* companies = nullptr;
  int syncfreq = 5;
  size_t next = 0;
  int changes = 0;
  FlushCounter* counter = nullptr;
  DurableRun run;
  double t0 = 0;
  long flushes0 = 0;
  int resultfd = -1;
} drive;

void step() {
  Drive& d = drive;
  if (d.next == d.companies->size()) {
    // The idle routines after the last sync have run.
    d.run.seconds = now() - d.t0;
    d.run.flushes = d.counter->flushes - d.flushes0;
    if (write(d.resultfd, &d.run, sizeof d.run) != static_cast<ssize_t>(sizeof d.run)) _exit(3);
    _exit(0);
  }
  if (d.next == 0) {
    d.t0 = now();
    d.flushes0 = d.counter->flushes;
  }
  vx::CompanyRecord r = (*d.companies)[d.next++];
  if (vx::btAdd(vx::dbhandle, &r) != 1) _exit(4);
  if (++d.changes >= d.syncfreq) {
    if (vx::btSync(vx::dbhandle) == 0) _exit(5);
    ++d.run.syncs;
    d.changes = 0;
  }
}

// The operator of the run: a key a fifth of a second (of fake time, waited
// in ticks) after the program began to wait for it, so the program's idle
// routines see a short pause before every key, never a long one.  Space
// takes the intro; every later key is Down at the main menu (it moves the
// highlight and waits again), and the change is made as it arrives.
class Operator : public vx::ScriptedPlatform {
 public:
  void waitticks(unsigned ticks) override {
    clock_ += ticks / 18.2;
    ScriptedPlatform::waitticks(ticks);
  }
  bool keywaiting() override { return clock_ >= keyat_; }
  vx::RawKey waitkey() override {
    if (clock_ < keyat_) clock_ = keyat_;
    vx::RawKey k;
    if (started_) {
      step();
      k.scan = 80;
    } else {
      k.ch = ' ';
      started_ = true;
    }
    clearputs();
    keyat_ = clock_ + 0.2;
    return k;
  }

 private:
  double clock_ = 0;  // seconds waited in ticks
  double keyat_ = 0;  // when the next key comes
  bool started_ = false;
};

}  // namespace

DurableRun programadds(const std::vector<vx::CompanyRecord>& companies, int syncfreq,
                       const std::string& dir) {
  int fds[2];
  if (pipe(fds) != 0) die("pipe");
  const pid_t pid = fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    close(fds[0]);
    if (chdir(dir.c_str()) != 0) _exit(2);
    Operator sp;
    vx::setplatform(&sp);
    vx::SettingsHeader s;
    vx::settingsdefaults(s);
    s.syncfreq = static_cast<int16_t>(syncfreq);
    if (vx::settingscreate("veldrix.hdr", s) != 1 || vx::companycreate("veldrix") != 1) _exit(2);
    vx::PosixFileSys posix(true);
    FlushCounter counter(posix);
    vx::setfilesys(&counter);
    drive.companies = &companies;
    drive.syncfreq = syncfreq;
    drive.counter = &counter;
    drive.resultfd = fds[1];
    try {
      vx::shellmain();
    } catch (const vx::ScriptEnd&) {
    }
    _exit(6);  // the program ended before the adds were done
  }
  close(fds[1]);
  DurableRun run;
  const ssize_t got = read(fds[0], &run, sizeof run);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != static_cast<ssize_t>(sizeof run) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    die("the program's durable run failed (status " + std::to_string(WEXITSTATUS(status)) + ")");
  return run;
}

double sqliteadds(const std::vector<vx::CompanyRecord>& companies, int syncfreq,
                  const std::string& dir) {
  sqlite3* db = nullptr;
  if (sqlite3_open((dir + "/co.sqlite").c_str(), &db) != SQLITE_OK) die("sqlite open");
  auto exec = [&](const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
  };
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=FULL");
  exec("CREATE TABLE company(id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE UNIQUE, "
       "product TEXT COLLATE NOCASE, sic TEXT COLLATE NOCASE, rec BLOB)");
  exec("CREATE INDEX byproduct ON company(product)");
  exec("CREATE INDEX bysic ON company(sic)");
  sqlite3_stmt* ins = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO company VALUES(?,?,?,?,?)", -1, &ins, nullptr) != SQLITE_OK)
    die(sqlite3_errmsg(db));
  const double t0 = now();
  exec("BEGIN");
  int id = 2;
  for (size_t i = 0; i < companies.size(); ++i) {
    const vx::CompanyRecord& c = companies[i];
    sqlite3_bind_int(ins, 1, id++);
    sqlite3_bind_text(ins, 2, c.name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 3, c.product, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 4, c.siccode, -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(ins, 5, &c, sizeof c, SQLITE_TRANSIENT);
    if (sqlite3_step(ins) != SQLITE_DONE) die("sqlite insert");
    sqlite3_reset(ins);
    if (i % static_cast<size_t>(syncfreq) == static_cast<size_t>(syncfreq) - 1) exec("COMMIT; BEGIN");
  }
  exec("COMMIT");
  const double t = now() - t0;
  sqlite3_finalize(ins);
  sqlite3_close(db);
  return t;
}

double disklimit(const std::vector<vx::CompanyRecord>& companies, int syncfreq,
                 const std::string& dir) {
  const std::string path = dir + "/limit.bin";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) die("open " + path);
  const size_t chunk = sizeof(vx::CompanyRecord) * static_cast<size_t>(syncfreq);
  std::string bytes(chunk, 'x');
  const double t0 = now();
  for (size_t done = 0; done < companies.size(); done += static_cast<size_t>(syncfreq)) {
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) die("write");
    if (::fdatasync(fd) != 0) die("fdatasync");
  }
  const double t = now() - t0;
  ::close(fd);
  return t;
}

}  // namespace vxbench
