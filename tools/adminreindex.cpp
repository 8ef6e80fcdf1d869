// veldrix-admin reindex [DIR]: rebuilds the company database's indexes
// with the definitions new databases get (companyindex), from the records
// alone.
//
// It is the way from the older name index (20 bytes, no duplicates) to the
// current one, and a way out of damaged index files: only veldrix.dt is
// read, block by block, and the free chain tells records from free blocks.
// Every company is added to a new database made in the working folder
// veldrix.reindex/, which must then pass the integrity check.  Only then
// are the old files kept in a backup folder veldrix.old<N>/ (the first N
// not in use) and the new ones renamed over them one by one, the record
// file last: no name ever stands empty.  A run that stops before the
// moves leaves the old files where they were, and the next run clears what
// it left in veldrix.reindex/; one cut off during the moves leaves a whole
// record file in place, which the open will not pair with the other
// indexes and veldrix-admin recover rebuilds from.
//
// The record file is compacted on the way (records are numbered from 2
// again, free blocks dropped); nothing outside the database files holds a
// record number.  The settings file is not touched.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "admin.h"
#include "adminprogress.h"
#include "adminplatform.h"
#include "company/nameindex.h"
#include "company/record.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/blockfile.h"
#include "storage/format.h"

namespace fs = std::filesystem;

namespace vx::admin {

namespace {

constexpr const char* kFiles[] = {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"};
constexpr const char* kWork = "veldrix.reindex";
constexpr const char* kWorkBase = "veldrix.reindex/veldrix";

int fail(const std::string& why) {
  std::fprintf(stderr, "veldrix-admin reindex: %s\n", why.c_str());
  return kFailed;
}

// Removes the working folder and what an earlier run left in it.  Only
// the database files this command makes are removed; anything else in the
// folder keeps it (and the run) from going on.
bool clearwork(std::string* why) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(kWork, ec);
  if (!fs::exists(st)) return true;
  // A link (or a file) of that name is never followed: what it leads to is
  // not this folder's to remove.
  if (!fs::is_directory(st)) {
    *why = std::string(kWork) + " is not a folder this tool made; move it away first";
    return false;
  }
  for (const char* f : kFiles) fs::remove(fs::path(kWork) / f, ec);
  // The journal of a run cut off while it wrote the new files: they are
  // made again, so what it holds is not needed.
  fs::remove(fs::path(kWork) / "veldrix.jn", ec);
  if (!fs::remove(kWork, ec) || ec) {
    *why = std::string(kWork) + " holds files of another kind; move it away first";
    return false;
  }
  return true;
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
    std::error_code ec;
    const std::string name = "veldrix.old" + std::to_string(n);
    if (!fs::exists(fs::symlink_status(name, ec))) return name;
  }
}

}  // namespace

int runreindex(const Args& args) {
  const std::string dir = args.word(0, ".");
  const std::string busy = enterinstallation(dir, true);
  if (!busy.empty()) return fail(busy);
  std::error_code ec;
  if (!fs::is_regular_file("veldrix.dt", ec)) return fail("veldrix.dt: missing in " + dir);

  std::string why;
  if (!clearwork(&why)) return fail(why);
  if (!fs::create_directory(kWork, ec)) return fail(std::string("cannot make ") + kWork + ": " + ec.message());

  adminplatform().setexitnote("veldrix-admin reindex: could not create the new indexes in " + dir);
  const int made = companycreate(kWorkBase);
  adminplatform().setexitnote("");
  DbHandle nh = made == 1 ? btOpen(kWorkBase) : 0;
  if (nh <= 0) {
    clearwork(&why);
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
    std::string ignored;
    clearwork(&ignored);
    return fail(why + "; nothing changed");
  }

  // Each old file is linked into the backup folder and the new one renamed
  // over it, the record file last, so a name never stands empty: a run cut
  // off part way leaves a whole record file in place (old or new), which
  // the open refuses to pair with the other's indexes and recover rebuilds
  // from.  The new ones are locked first: the names are never free for a
  // program starting meanwhile.
  for (int i = 3; i >= 0; --i) {
    why = lockincoming((fs::path(kWork) / kFiles[i]).string());
    if (!why.empty()) {
      std::string ignored;
      clearwork(&ignored);
      return fail(why + "; nothing changed");
    }
  }
  const std::string backup = backupname();
  if (!fs::create_directory(backup, ec)) return fail("cannot make " + backup + ": " + ec.message());
  for (const char* f : kFiles) {
    if (!fs::exists(f, ec)) continue;
    fs::create_hard_link(f, fs::path(backup) / f, ec);
    if (ec) {
      ec.clear();  // a file system without hard links: a copy serves
      fs::copy_file(f, fs::path(backup) / f, ec);
    }
    if (ec) return fail(std::string("cannot keep ") + f + " in " + backup + ": " + ec.message() + "; nothing changed");
  }
  filesys().syncdir((fs::path(backup) / kFiles[0]).c_str());
  for (int i = 3; i >= 0; --i) {
    fs::rename(fs::path(kWork) / kFiles[i], kFiles[i], ec);
    if (ec)
      return fail(std::string("cannot move the new ") + kFiles[i] + " into place: " + ec.message() +
                  "; the old files are in " + backup + " (veldrix-admin recover rebuilds the folder)");
  }
  if (filesys().syncdir(kFiles[0]) != 0)
    return fail(std::string("the folder could not be synced: ") + std::strerror(errnum));
  fs::remove(kWork, ec);

  std::printf("rebuilt the name, product and SIC code indexes of %ld companies in %s\n", companies,
              dir.c_str());
  std::printf("the old files are in %s\n", (fs::path(dir) / backup).c_str());
  return kDone;
}

}  // namespace vx::admin
