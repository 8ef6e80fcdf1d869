// The company database as the store of an import.
#include "importstore.h"

#include "company/nameindex.h"
#include "interchange.h"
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

int64_t DbStore::find(const std::string& name) { return nametaken(h_, name.c_str(), 0); }

bool DbStore::read(int64_t id, CompanyRecord* rec) {
  return btGoto(h_, static_cast<RecNum>(id)) == 1 && btCurrent(h_, rec) != 0;
}

bool DbStore::add(const CompanyRecord& rec) { return btAdd(h_, &rec) == 1; }

bool DbStore::update(int64_t id, const CompanyRecord& rec) {
  return btGoto(h_, static_cast<RecNum>(id)) == 1 && btUpdate(h_, &rec) == 1;
}

bool DbStore::sync() { return btSync(h_) == 1; }

bool DbStore::close() {
  const DbHandle h = h_;
  h_ = 0;
  return h == 0 || btClose(h) == 1;
}

std::string DbStore::why() { return errtext(); }

}  // namespace vx::admin
