// The company database as the store of an import.
#include "importstore.h"

#include "company/nameindex.h"
#include "interchange.h"
#include "platform/errnum.h"
#include "storage/errtext.h"

namespace vx::admin {

DbStore::~DbStore() {
  if (h_ != 0) btClose(h_);
}

std::string DbStore::open(bool writes) {
  std::string why;
  h_ = openinstallation(dir_, &why, writes);
  if (h_ != 0) btSetIndex(h_, 0);
  return why;
}

namespace {

// Whether the last operation failed in the files (a read or write error,
// a full disk) rather than finding nothing or refusing a key.
bool filefailed() { return errnum > 0 || errnum == ERR_IO || errnum == ERR_DISKFULL; }

CompanyStore::Stored stored(int r) {
  if (r == 1) return CompanyStore::kStored;
  return filefailed() || errnum != ERR_DUPKEY ? CompanyStore::kFailed : CompanyStore::kRefused;
}

}  // namespace

int64_t DbStore::find(const std::string& name) {
  // A lookup that cannot read the index says "none" like one that found
  // none: only the error number tells them apart.
  errnum = 0;
  const RecNum r = nametaken(h_, name.c_str(), 0);
  return r == 0 && filefailed() ? -1 : r;
}

bool DbStore::read(int64_t id, CompanyRecord* rec) {
  return btGoto(h_, static_cast<RecNum>(id)) == 1 && btCurrent(h_, rec) != 0;
}

CompanyStore::Stored DbStore::add(const CompanyRecord& rec) {
  errnum = 0;
  return stored(btAdd(h_, &rec));
}

CompanyStore::Stored DbStore::update(int64_t id, const CompanyRecord& rec) {
  errnum = 0;
  if (btGoto(h_, static_cast<RecNum>(id)) != 1) return kFailed;
  return stored(btUpdate(h_, &rec));
}

bool DbStore::sync() { return btSync(h_) == 1; }

bool DbStore::close() {
  const DbHandle h = h_;
  h_ = 0;
  return h == 0 || btClose(h) == 1;
}

std::string DbStore::why() { return errtext(); }

}  // namespace vx::admin
