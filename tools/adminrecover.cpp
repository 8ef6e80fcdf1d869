// veldrix-admin recover [DIR]: rebuilds the company database of DIR from
// its record file when the files were left in update by a run that did not
// end (a crash, a kill, a power cut) or the integrity check finds them
// inconsistent.
//
// Records are written to the record file in place the moment they change,
// so after a crash it holds every company as of the last change; only the
// headers, the free chain and the indexes may be stale.  The rebuild:
//   1. reads the record file block by block (storage/recordscan.h), never
//      trusting its header's counts;
//   2. keeps every block that holds a sound company record; sets aside,
//      in DIR/recovered-rejects.csv, each block that is neither free nor a
//      sound record (torn by the crash, cut short, a text without its
//      terminating zero) and each record whose name another kept record
//      already holds (the whole name, letter case ignored, or its key under
//      a unique name index);
//   3. writes fresh files with the same record length and key definitions
//      as the old ones (from the old description record and index headers
//      when they can be read, else the company record's) into
//      DIR/recover-work/, syncs them and checks them;
//   4. keeps the old files in a dated backup folder DIR/backup-<stamp>/
//      and puts the new ones in their place (swapin, adminswap.h).
// Step 4 is written down first (recover-work/ready names the backup folder
// and the new files), so a recover cut off in the middle of its moves is
// finished by the next one.  Then a settings file the program cannot read
// is made anew (adminsettingsmend.h), the old one kept in the backup
// folder.  Files that are sound are not touched: a second run finds them
// so and says so.  Nothing is written outside DIR, but for a veldrix.hdr
// that is a symbolic link: the file it leads to is the settings file.
//
// Exit status 0 when the database in DIR is sound at the end, 1 when it
// could not be rebuilt (the reason is printed, the old files as they were).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "admin.h"
#include "adminprogress.h"
#include "adminsettingsmend.h"
#include "adminswap.h"
#include "columns.h"
#include "company/nameindex.h"
#include "company/record.h"
#include "console/slots.h"
#include "console/strutil.h"
#include "console/utf8.h"
#include "csv.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "platform/platform.h"
#include "storage/recordscan.h"
#include "storage/rebuild.h"

namespace vx::admin {

namespace {

constexpr const char* kBase = "veldrix";
constexpr const char* kWork = "recover-work";
constexpr const char* kReady = "recover-work/ready";
constexpr const char* kRejects = "recovered-rejects.csv";
constexpr const char* kWorkRejects = "recover-work/rejects.csv";

// The files a company database may have: the record file and up to five
// index files.
std::vector<std::string> dbnames() {
  std::vector<std::string> v{std::string(kBase) + ".dt"};
  for (int i = 0; i < kMaxIndexes; ++i) v.push_back(std::string(kBase) + ".nx" + std::to_string(i));
  return v;
}

// What recover-work may hold: the new files, their journal, the list of
// moves and the rejects.
std::vector<std::string> worknames() {
  std::vector<std::string> v = databasefiles();
  v.push_back("ready");
  v.push_back("rejects.csv");
  return v;
}

// A directory of our own in DIR: absent, or a real directory (never a
// link that could lead out of DIR).
bool ownfolder(const std::string& p) {
  const FileKind k = filesys().kind(p.c_str());
  return k == FileKind::Missing || k == FileKind::Directory;
}

bool islink(const std::string& p) { return filesys().kind(p.c_str()) == FileKind::Link; }

std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errnum); }

// "" when rec is a sound company record, else what is wrong with it.
std::string recordfault(const CompanyRecord& rec) {
  if (rec.name[0] == '\0') return "no company name (a block that is neither free nor a record)";
  for (const Column& c : columns()) {
    if (c.kind != ColumnKind::Text) continue;
    const char* slot = reinterpret_cast<const char*>(&rec) + c.offset;
    if (std::memchr(slot, 0, c.size) == nullptr) return "the " + c.name + " text has no terminating zero";
  }
  if (rec.product[0] == '\0') return "no product (every stored company has one)";
  if (rec.codes & 0xF000) return "the codes hold bits beyond L";
  return "";
}

// The rejects file: a header row, then one row per record set aside.
std::string csvline(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + csvfield(fields[i]);
  return line + "\r\n";
}

std::string rejectsheader() {
  std::vector<std::string> f{"backup", "record", "reason"};
  for (const Column& c : columns())
    if (c.kind != ColumnKind::CodeNames) f.push_back(c.name);
  return csvline(f);
}

std::string rejectrow(const std::string& backup, uint32_t n, const std::string& why,
                      const CompanyRecord* rec) {
  std::vector<std::string> f{backup, std::to_string(n), why};
  if (rec != nullptr)
    for (const Column& c : columns())
      if (c.kind != ColumnKind::CodeNames) f.push_back(cp437toutf8(columnget(c, *rec)));
  return csvline(f);
}

std::string stampname() {
  LocalTime t = hasplatform() ? platform().now() : LocalTime{};
  char buf[48];
  std::snprintf(buf, sizeof buf, "backup-%04d-%02d-%02dT%02ld%02ld%02ld", t.year, t.month, t.day,
                t.seconds / 3600, t.seconds / 60 % 60, t.seconds % 60);
  std::string name = buf;
  for (int k = 2; present(name); ++k) name = std::string(buf) + "-" + std::to_string(k);
  return name;
}

// Why the database does not open or check, in one line; "" when it is sound.
// *count gets the number of companies of a sound one.
std::string assess(int32_t* count) {
  for (const char* ext : {".dt", ".nx0"})
    if (!present(std::string(kBase) + ext)) return std::string(kBase) + ext + " is missing";
  errnum = 0;
  DbHandle h = btOpen(kBase);
  if (h <= 0) {
    std::string why;
    for (const std::string& f : dbnames()) {
      RecordScan s;
      if (!present(f)) continue;
      if (rsOpen(f.c_str(), &s) && s.headerread && s.header.updating != 0)
        why += (why.empty() ? "" : ", ") + f;
      rsClose(&s);
    }
    if (!why.empty()) return "left in update by a run that did not end: " + why;
    const std::string opened = btOpenError();
    return "the database does not open" + (opened.empty() ? std::string(" (a file is missing or damaged)") : ": " + opened);
  }
  Progress progress("recover", "steps", 0);
  // Definitions that are not the company record's are damage the storage
  // check cannot see (the indexes agree with them): check reports them.
  KeyDef defs[kMaxIndexes];
  const std::vector<std::string> wrongkeys = keydefproblems(btKeyDefs(h, defs), defs);
  std::string found = !wrongkeys.empty() ? wrongkeys.front() : btCheck(h, [&](uint64_t done, uint64_t total) {
    progress.settotal(total);
    progress.update(done);
  });
  progress.finish();
  *count = btCount(h);
  btClose(h);
  // A piece of a block at a file's end is what check reports too: rebuild.
  for (const std::string& f : dbnames())
    if (found.empty()) found = tailproblem(f);
  return found;
}

// The key definitions and duplicate flags of the old files, falling back
// on the company record's.  Notes what it had to assume in *notes.
void olddefinitions(RecordScan* s, int* n, KeyDef* defs, bool* dups, std::vector<std::string>* notes) {
  std::vector<uint8_t> b;
  bool fromfile = rsBlock(s, 1, &b) == RsBlock::Whole && rsDescription(b.data(), s->reclen, n, defs);
  // A description that reads but names other keys than the company
  // record's is damaged too: rebuilt with it, the files would agree with
  // themselves and still not be a company database.
  const std::vector<std::string> wrong = fromfile ? keydefproblems(*n, defs) : std::vector<std::string>{};
  if (!fromfile || !wrong.empty()) {
    const bool older = fromfile && *n >= 1 && defs[0].offset == companyindexold[0].offset &&
                       defs[0].length == companyindexold[0].length;
    *n = kCompanyIndexes;
    for (int i = 0; i < kCompanyIndexes; ++i) {
      const CompanyIndex& c = older && i == 0 ? companyindexold[0] : companyindex[i];
      defs[i] = KeyDef{c.offset, c.length};
    }
    for (const std::string& w : wrong) notes->push_back("the description record is damaged: " + w);
    notes->push_back("the description record is damaged: the company record's three indexes are used");
  }
  for (int i = 0; i < *n; ++i) {
    const std::string name = std::string(kBase) + ".nx" + std::to_string(i);
    FileHeader h;
    if (rsIndexHeader(name.c_str(), &h) && h.keylen - (h.dupflag ? 3 : 0) == defs[i].length) {
      dups[i] = h.dupflag != 0;
      continue;
    }
    bool company = i < kCompanyIndexes && defs[i].offset == companyindex[i].offset &&
                   defs[i].length == companyindex[i].length;
    dups[i] = company ? companyindex[i].duplicates : i > 0;
    notes->push_back(name + " has no sound header: duplicates " + (dups[i] ? "allowed" : "refused") +
                     " as in the company database");
  }
}

// Removes what a recover cut off before its files were complete left in
// recover-work.  Returns "" or why it could not.
std::string clearwork() { return clearfolder(kWork, worknames()); }

// Step 4: keeps the old files in the backup folder and puts the new ones
// in place, as recover-work/ready lists them; then adds the rejects to
// recovered-rejects.csv.  Safe to run again after it was cut off at any
// point.  Returns "" or why it stopped; *intact is then true when the
// files of DIR are as they were before this call.
std::string finishmoves(std::string* backup, bool* intact) {
  *intact = true;
  std::string text;
  if (!filereadall(kReady, &text, 4096)) return reason(kReady);
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  if (lines.empty() || lines[0].rfind("backup-", 0) != 0 || lines[0].find('/') != std::string::npos)
    return std::string(kReady) + " is not one this tool wrote";
  *backup = lines[0];
  const std::vector<std::string> fresh(lines.begin() + 1, lines.end());
  // Only the database's own file names are moved, the record file first:
  // a list that names any other path is not one this tool wrote.
  for (const std::string& f : fresh) {
    bool known = false;
    for (const std::string& g : dbnames()) known = known || g == f;
    if (!known) return std::string(kReady) + " is not one this tool wrote";
  }
  if (fresh.empty() || fresh.front() != std::string(kBase) + ".dt")
    return std::string(kReady) + " is not one this tool wrote";
  if (!ownfolder(*backup)) return *backup + " is not a folder";
  std::string why = swapin(kWork, fresh, *backup, intact);
  if (!why.empty()) return why;
  if (present(kWorkRejects)) {
    std::string rows;
    if (!present(kRejects)) {
      if (filesys().rename(kWorkRejects, kRejects) != 0) return reason(kRejects);
    } else {
      if (islink(kRejects)) return std::string(kRejects) + " is a link: not writing through it";
      if (!filereadall(kWorkRejects, &rows, size_t(1) << 30)) return reason(kWorkRejects);
      // The header row is there already.
      size_t first = rows.find("\r\n");
      rows = first == std::string::npos ? "" : rows.substr(first + 2);
      if (!fileappend(kRejects, rows.data(), rows.size())) return reason(kRejects);
      if (filesys().remove(kWorkRejects) != 0) return reason(kWorkRejects);
    }
  }
  if (filesys().remove(kReady) != 0) return reason(kReady);
  why = clearwork();
  if (!why.empty()) return why;
  filesys().syncdir(kBase);
  return "";
}

struct Rebuilt {
  uint32_t kept = 0, setaside = 0, free = 0;
  std::vector<std::string> notes;
};

// Steps 1-3 into recover-work; then writes recover-work/ready.  Returns ""
// or why it could not (recover-work is then removed again).
std::string rebuild(Rebuilt* out) {
  const std::string dt = std::string(kBase) + ".dt";
  RecordScan s;
  if (!rsOpen(dt.c_str(), &s)) return reason(("cannot read " + dt + ": there is nothing to rebuild from").c_str());
  if (s.reclen == 0) {
    rsSetLength(&s, int(sizeof(CompanyRecord)));
    out->notes.push_back(dt + " has no sound header: read as company records of " +
                         std::to_string(sizeof(CompanyRecord)) + " bytes");
  }
  if (s.reclen != int(sizeof(CompanyRecord))) {
    // The program opens nothing else; a header naming another length is
    // damaged (the old file stays in the backup as it was).
    out->notes.push_back(dt + "'s header names records of " + std::to_string(s.reclen) +
                         " bytes: read as company records of " + std::to_string(sizeof(CompanyRecord)));
    rsSetLength(&s, int(sizeof(CompanyRecord)));
  }
  int n = 0;
  KeyDef defs[kMaxIndexes];
  bool dups[kMaxIndexes] = {};
  olddefinitions(&s, &n, defs, dups, &out->notes);

  std::string why = clearwork();
  if (why.empty() && filesys().makedir(kWork) != 0) why = reason((std::string("cannot make ") + kWork).c_str());
  const std::string newbase = std::string(kWork) + "/" + kBase;
  if (why.empty() && !rbCreate(newbase.c_str(), s.reclen, n, defs, dups))
    why = reason("cannot create the new files in recover-work");
  DbHandle h = why.empty() ? btOpen(newbase.c_str()) : 0;
  if (why.empty() && h <= 0) why = reason("cannot open the new files in recover-work");
  if (!why.empty()) {
    rsClose(&s);
    clearwork();
    return why;
  }

  const std::string backup = stampname();
  std::string rejects;
  std::vector<uint8_t> b;
  CompanyRecord rec;
  static_assert(sizeof rec == sizeof(CompanyRecord));
  std::set<std::string> names;  // the whole names kept so far, folded
  Progress progress("recover", "blocks", s.blocks + (s.tail ? 1 : 0));
  for (uint32_t r = 2; why.empty(); ++r) {
    progress.update(r);
    RsBlock got = rsBlock(&s, r, &b);
    if (got == RsBlock::Missing) break;
    if (got == RsBlock::Unreadable) {
      // A failed read is no damage to set aside: the company may be whole
      // on the disk, and a rebuild without it would drop it.
      why = reason(("block " + std::to_string(r) + " of " + dt + " cannot be read").c_str());
      break;
    }
    if (rsFreeShaped(b.data(), s.reclen)) {
      if (got == RsBlock::Whole) ++out->free;
      continue;
    }
    std::memcpy(&rec, b.data(), sizeof rec);
    std::string fault = got == RsBlock::Cut ? "cut short by the end of the file" : recordfault(rec);
    if (fault.empty() && s.reclen == static_cast<int>(sizeof(CompanyRecord))) {
      // The program keeps no two companies of one whole name (letter case
      // ignored), whatever the name index accepts.
      if (!names.insert(strlowered(slottext(rec.name))).second) fault = "the name is taken by another record";
    }
    if (fault.empty()) {
      for (int i = 0; i < n && fault.empty(); ++i) {
        if (dups[i]) continue;
        char key[kMaxKeyLen + 1] = {};
        std::memcpy(key, b.data() + defs[i].offset, size_t(defs[i].length));
        if (btLocate(h, i, key, 0) > 0)
          fault = i == IX_NAME ? "the name is taken by another record" : "its key is taken in unique index " + std::to_string(i);
      }
    }
    if (!fault.empty()) {
      rejects += rejectrow(backup, r, fault, &rec);
      ++out->setaside;
      continue;
    }
    if (btAdd(h, b.data()) != 1) why = reason(("cannot add record " + std::to_string(r) + " to the new files").c_str());
    else ++out->kept;
  }
  progress.finish();
  rsClose(&s);
  if (why.empty() && btClose(h) != 1) why = reason("cannot write the new files");
  else if (!why.empty()) btClose(h);
  if (why.empty()) {
    DbHandle c = btOpen(newbase.c_str());
    std::string found = c > 0 ? btCheck(c) : "they do not open";
    if (c > 0) btClose(c);
    if (!found.empty()) why = "the new files fail the check: " + found;
  }
  if (why.empty() && !rejects.empty()) {
    rejects = rejectsheader() + rejects;
    if (!filecreate(kWorkRejects, rejects.data(), rejects.size())) why = reason(kWorkRejects);
  }
  if (why.empty()) {
    std::string ready = backup + "\n" + std::string(kBase) + ".dt";
    for (int i = 0; i < n; ++i) ready += "\n" + std::string(kBase) + ".nx" + std::to_string(i);
    if (!filecreate(kReady, ready.data(), ready.size())) why = reason(kReady);
  }
  if (!why.empty()) clearwork();
  return why;
}

// The settings file, after the database: rebuilt when the program cannot
// read it, the old one kept in backup (a new folder when "").  Returns
// false when it needed mending and could not be (said on standard output).
bool settingshere(const std::string& dir, std::string backup) {
  const std::string fault = settingsfault();
  if (fault.empty()) return true;
  if (backup.empty()) backup = stampname();
  int kept = 0;
  const std::string why = mendsettings(backup, &kept);
  if (!why.empty()) {
    std::printf("veldrix.hdr: %s; it could not be rebuilt: %s\n", fault.c_str(), why.c_str());
    return false;
  }
  std::printf("veldrix.hdr: %s: rebuilt with the settings of a new installation, keeping %d code and "
              "form name%s it still held\n",
              fault.c_str(), kept, kept == 1 ? "" : "s");
  if (present(backup + "/veldrix.hdr"))
    std::printf("the old veldrix.hdr is in %s/%s\n", dir.c_str(), backup.c_str());
  return true;
}

int recoverhere(const std::string& dir) {
  if (!ownfolder(kWork)) {
    std::printf("%s: %s is not a folder; move it away and run recover again\n", dir.c_str(), kWork);
    return kFailed;
  }
  std::string backup;
  bool resumed = false;
  if (present(kReady)) {
    bool intact = true;
    std::string why = finishmoves(&backup, &intact);
    if (!why.empty()) {
      std::printf("%s: could not finish the recover that was cut off: %s\n", dir.c_str(), why.c_str());
      return kFailed;
    }
    resumed = true;
    std::printf("finished the recover that was cut off; the old files are in %s/%s\n", dir.c_str(),
                backup.c_str());
  }
  // A damaged journal: the files take every transaction of it that checks
  // (the damaged one is lost); the open still refuses the journal, so the
  // rebuild below runs and the swap keeps it in the backup folder.
  std::string damage = btJournalDamage(kBase);
  if (!damage.empty()) {
    std::printf("%s: %s\n", dir.c_str(), damage.c_str());
    std::string why;
    const int written = btSalvage(kBase, &why);
    if (written < 0) {
      std::printf("could not write the journal's transactions into the files: %s\n", why.c_str());
      return kFailed;
    }
    std::printf("wrote the %d transaction%s that check into the files\n", written, written == 1 ? "" : "s");
  }
  int32_t count = 0;
  std::string state = assess(&count);
  if (state.empty() && !damage.empty()) state = "rebuilding after the damaged journal";
  if (state.empty()) {
    if (!resumed) clearwork();
    const bool settingssound = settingsfault().empty();
    std::printf("%s: the company database is sound (%d companies)%s\n", dir.c_str(), count,
                settingssound ? "; nothing to recover" : "");
    return settingshere(dir, resumed ? backup : "") ? kDone : kFailed;
  }
  std::printf("%s: %s\n", dir.c_str(), state.c_str());
  if (islink(kRejects)) {
    std::printf("%s: %s is a link: not writing through it; move it away and run recover again\n",
                dir.c_str(), kRejects);
    return kFailed;
  }
  Rebuilt r;
  std::string why = rebuild(&r);
  for (const std::string& note : r.notes) std::printf("note: %s\n", note.c_str());
  if (!why.empty()) {
    std::printf("could not rebuild the database: %s\nthe files in %s are as they were\n", why.c_str(),
                dir.c_str());
    return kFailed;
  }
  bool intact = true;
  why = finishmoves(&backup, &intact);
  if (!why.empty() && intact) {
    // Nothing was moved for good: the rebuild is not kept, and the next
    // recover starts again from the record file.
    clearwork();
    clearfolder(backup, databasefiles());
    std::printf("could not move the rebuilt files into place: %s\nthe files in %s are as they were\n",
                why.c_str(), dir.c_str());
    return kFailed;
  }
  if (!why.empty()) {
    std::printf("could not move the rebuilt files into place: %s\n"
                "run \"veldrix-admin recover\" again to finish\n",
                why.c_str());
    return kFailed;
  }
  state = assess(&count);
  std::printf("rebuilt from the record file: %u companies kept, %u set aside%s\n", r.kept, r.setaside,
              r.setaside ? " in recovered-rejects.csv" : "");
  std::printf("the old files are in %s/%s\n", dir.c_str(), backup.c_str());
  if (!state.empty()) {
    std::printf("the rebuilt database still fails the check: %s\n", state.c_str());
    return kFailed;
  }
  std::printf("%s: the company database is sound (%d companies)\n", dir.c_str(), count);
  return settingshere(dir, backup) ? kDone : kFailed;
}

}  // namespace

int runrecover(const Args& args) {
  const std::string dir = args.word(0, ".");
  const std::string busy = enterinstallation(dir, true);
  if (!busy.empty()) return failure(args, busy);
  int status = recoverhere(dir);
  std::fflush(stdout);
  return status;
}

}  // namespace vx::admin
