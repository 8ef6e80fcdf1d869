// veldrix-admin reindex [DIR]: rebuilds the company database's indexes
// with the definitions new databases get (companyindex), from the records
// alone.
//
// It is the way from the older name index (20 bytes, no duplicates) to the
// current one, and a way out of damaged index files: only veldrix.dt is
// read, block by block, and the free chain tells records from free blocks.
// Every company is added to a new database made in the working folder
// veldrix.reindex/, which must then pass the integrity check.  Only then
// are the new files put in place by swapin (adminswap.h): synced, the old
// ones kept in a backup folder veldrix.old<N>/ (the first N not in use),
// the new ones renamed over them one by one, the record file last, so no
// name ever stands empty.  A run that stops before the moves leaves the
// old files where they were, and the next run clears what it left in
// veldrix.reindex/; one cut off during the moves leaves a whole record
// file in place, which the open will not pair with the other indexes and
// veldrix-admin recover rebuilds from.  A journal left by a run of the
// program that did not end holds changes the record file lacks: reindex
// refuses such a folder (recover or the next start takes them in).
//
// The record file is compacted on the way (records are numbered from 2
// again, free blocks dropped); nothing outside the database files holds a
// record number.  The settings file is not touched.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "admin.h"
#include "adminprogress.h"
#include "adminswap.h"
#include "adminplatform.h"
#include "company/nameindex.h"
#include "company/record.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/blockfile.h"
#include "storage/errtext.h"
#include "storage/format.h"

namespace vx::admin {

namespace {

constexpr const char* kFiles[] = {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"};
constexpr const char* kWork = "veldrix.reindex";
constexpr const char* kWorkBase = "veldrix.reindex/veldrix";

int fail(const std::string& why) {
  std::fprintf(stderr, "veldrix-admin reindex: %s\n", why.c_str());
  return kFailed;
}

// The new files, the record file first.
const std::vector<std::string>& freshfiles() {
  static const std::vector<std::string> names(std::begin(kFiles), std::end(kFiles));
  return names;
}

// What the working folder may hold: the new files and their journal (left
// by a run cut off while it wrote them).
std::vector<std::string> workfiles() {
  std::vector<std::string> v = freshfiles();
  v.push_back("veldrix.jn");
  return v;
}

// The free blocks of the open record file rf (blocks 2..blocks).  "" or
// what is wrong with the chain.
std::string freeblocks(int rf, uint32_t blocks, std::set<uint32_t>* free) {
  BlockFile* f = bfEntry(rf);
  std::string buf(static_cast<size_t>(f->blocksize), '\0');
  for (uint32_t b = f->freehead; b != 0;) {
    if (b < 2 || b > blocks) return "its free chain names block " + std::to_string(b) + " outside the file";
    if (!free->insert(b).second) return "its free chain loops at block " + std::to_string(b);
    if (bfRead(rf, b, buf.data()) == 0) return "free block " + std::to_string(b) + " cannot be read";
    b = get32le(reinterpret_cast<const uint8_t*>(buf.data()));
  }
  return "";
}

// Adds every record of veldrix.dt to the open database nh.  Returns the
// number added, or -1 with *why set.
long copyrecords(DbHandle nh, std::string* why) {
  errnum = 0;
  const int rf = bfOpen("veldrix.dt");
  if (rf < 0) {
    *why = std::string("veldrix.dt cannot be opened") + (errnum ? ": " : "") +
           (errnum ? std::strerror(errnum) : "") +
           " (it may be damaged or left unsynced by a run that did not end)";
    return -1;
  }
  long added = -1;
  BlockFile* f = bfEntry(rf);
  const int64_t size = filesys().size(f->fd);
  std::set<uint32_t> free;
  if (f->kind != kKindRecord || f->keylen != static_cast<int>(sizeof(CompanyRecord))) {
    *why = "veldrix.dt does not hold company records";
  } else if (size < kHeaderSize) {
    *why = "veldrix.dt cannot be read";
  } else {
    const uint32_t blocks = static_cast<uint32_t>((size - kHeaderSize) / f->blocksize);
    *why = freeblocks(rf, blocks, &free);
    if (why->empty()) {
      added = 0;
      CompanyRecord rec;
      Progress progress("reindex", "records", blocks);
      for (uint32_t r = 2; r <= blocks && added >= 0; ++r) {
        progress.update(r);
        if (free.count(r)) continue;
        if (bfRead(rf, r, &rec) == 0) {
          *why = "record " + std::to_string(r) + " of veldrix.dt cannot be read: " + errtext();
          added = -1;
        } else if (btAdd(nh, &rec) != 1) {
          *why = "record " + std::to_string(r) + " could not be added: " + errtext();
          added = -1;
        } else {
          ++added;
        }
      }
    }
  }
  // Only read: dropped without a sync, so not a byte of it changes.
  bfDrop(rf);
  return added;
}

// The first veldrix.old<N> not in use.
std::string backupname() {
  for (int n = 1;; ++n) {
    const std::string name = "veldrix.old" + std::to_string(n);
    if (!present(name)) return name;
  }
}

}  // namespace

int runreindex(const Args& args) {
  const std::string dir = args.word(0, ".");
  const std::string busy = enterinstallation(dir, true);
  if (!busy.empty()) return fail(busy);
  if (filesys().kind("veldrix.dt") != FileKind::Regular) return fail("veldrix.dt: missing in " + dir);
  if (present("veldrix.jn"))
    return fail("veldrix.jn: a run of the program that did not end left changes in its journal; "
                "veldrix-admin recover takes them in first");

  std::string why = clearfolder(kWork, workfiles());
  if (!why.empty()) return fail(why);
  if (filesys().makedir(kWork) != 0)
    return fail(std::string("cannot make ") + kWork + ": " + std::strerror(errnum));

  adminplatform().setexitnote("veldrix-admin reindex: could not create the new indexes in " + dir);
  const int made = companycreate(kWorkBase);
  adminplatform().setexitnote("");
  DbHandle nh = made == 1 ? btOpen(kWorkBase) : 0;
  if (nh <= 0) {
    clearfolder(kWork, workfiles());
    return fail("could not create the new indexes in " + dir);
  }
  const long companies = copyrecords(nh, &why);
  if (companies >= 0) {
    const std::string found = btCheck(nh);
    if (!found.empty()) why = "the rebuilt database is not sound: " + found;
  }
  const bool closed = btClose(nh) == 1;
  if (why.empty() && !closed) why = std::string("the new files could not be written: ") + errtext();
  if (!why.empty()) {
    clearfolder(kWork, workfiles());
    return fail(why + "; nothing changed");
  }

  const std::string backup = backupname();
  bool intact = true;
  why = swapin(kWork, freshfiles(), backup, &intact);
  if (!why.empty()) {
    if (!intact)
      return fail(why + "; the old files are in " + backup + " (veldrix-admin recover rebuilds the folder)");
    // The old files stand as they were: the new ones and the backup's
    // second names of the old ones are not needed.
    clearfolder(kWork, workfiles());
    clearfolder(backup, databasefiles());
    return fail(why + "; nothing changed");
  }
  clearfolder(kWork, workfiles());

  std::printf("rebuilt the name, product and SIC code indexes of %ld companies in %s\n", companies,
              dir.c_str());
  std::printf("the old files are in %s/%s\n", dir.c_str(), backup.c_str());
  return kDone;
}

}  // namespace vx::admin
