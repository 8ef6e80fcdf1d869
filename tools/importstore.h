// Where an import puts its companies: the company database of an
// installation (DbStore) for the tool; the benchmark gives the same rows to
// another engine through the same interface, so that both do the same work.
#pragma once

#include <cstdint>
#include <string>

#include "company/record.h"
#include "storage/database.h"

namespace vx::admin {

class CompanyStore {
 public:
  virtual ~CompanyStore() = default;
  // Opens the store, for reading only when writes is false.  Returns "" or
  // the line that says why it cannot be used.
  virtual std::string open(bool writes) = 0;
  // The company whose whole name equals name (code page 437, letter case of
  // a-z ignored): a number > 0 that read and update take, 0 when there is
  // none, -1 when the store could not be read (why() says why).
  virtual int64_t find(const std::string& name) = 0;
  // Reads company `id` into *rec.  False on failure.
  virtual bool read(int64_t id, CompanyRecord* rec) = 0;
  // Adds rec, or rewrites company `id` with rec.  kRefused when the store
  // will not hold it (a key taken that may not be twice), kFailed when it
  // could not be written; why() then says why, and the store is as before.
  enum Stored { kStored, kRefused, kFailed };
  virtual Stored add(const CompanyRecord& rec) = 0;
  virtual Stored update(int64_t id, const CompanyRecord& rec) = 0;
  // Makes what was added and changed since the last sync durable, at once.
  virtual bool sync() = 0;
  // Syncs and closes.  False when that failed (the store is closed all the
  // same).
  virtual bool close() = 0;
  // Why the last call failed.
  virtual std::string why() = 0;
};

// The company database of the installation in dir, entered and locked as
// openinstallation does (interchange.h), kept through its redo journal.
class DbStore : public CompanyStore {
 public:
  explicit DbStore(std::string dir) : dir_(std::move(dir)) {}
  ~DbStore() override;
  std::string open(bool writes) override;
  int64_t find(const std::string& name) override;
  bool read(int64_t id, CompanyRecord* rec) override;
  Stored add(const CompanyRecord& rec) override;
  Stored update(int64_t id, const CompanyRecord& rec) override;
  bool sync() override;
  bool close() override;
  std::string why() override;

 private:
  std::string dir_;
  DbHandle h_ = 0;
};

}  // namespace vx::admin
