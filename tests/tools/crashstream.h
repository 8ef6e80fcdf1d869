// The seeded stream of changes that the crash and power-cut tests run
// through the database layer, with its model: the companies the database
// must hold after each change.
//
// Every change is one whole company write: an add of a new name, an update
// of an existing company (its memo and stamp, often its product or SIC
// code, now and then its name), or a delete.  Names are never used twice,
// so no add or rename is refused and every change is exactly one record
// write in the record file.  The database size hovers around 100.
#pragma once

#include <map>
#include <random>
#include <string>
#include <vector>

#include "storage/database.h"
#include "tools/recoverfix.h"

namespace vxtest {

struct Change {
  enum Kind { Add, Update, Delete } kind;
  std::string target;  // the company changed (update, delete)
  Rec rec;             // the new record (add, update)
};

class Stream {
 public:
  explicit Stream(uint32_t seed) : rng_(seed) {}

  // The next change; apply must follow before next is called again.
  Change next() {
    const size_t n = model_.size();
    const unsigned addodds = n < 60 ? 60 : n > 140 ? 15 : 35;
    unsigned roll = unsigned(rng_() % 100);
    Change c{Change::Add, "", {}};
    if (n == 0 || roll < addodds) {
      c.rec = fresh(newname());
      return c;
    }
    auto it = model_.begin();
    std::advance(it, long(rng_() % n));
    c.target = it->first;
    if (roll < addodds + (100 - addodds) / 3) {
      c.kind = Change::Delete;
      return c;
    }
    c.kind = Change::Update;
    vx::CompanyRecord r;
    std::memcpy(&r, it->second.data(), sizeof r);
    ++stamp_;
    r.changed = stamp_;
    std::snprintf(r.memo, sizeof r.memo, "changed %u", stamp_);
    if (rng_() % 3 == 0) std::snprintf(r.product, sizeof r.product, "%s", product());
    if (rng_() % 3 == 0) std::snprintf(r.siccode, sizeof r.siccode, "%u", 3000 + unsigned(rng_() % 40));
    if (rng_() % 5 == 0) std::snprintf(r.name, sizeof r.name, "%s", newname().c_str());
    r.calls[0].when = stamp_;
    std::snprintf(r.calls[0].message, sizeof r.calls[0].message, "call %u", stamp_);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
    c.rec.assign(p, p + sizeof r);
    return c;
  }

  void apply(const Change& c) {
    if (c.kind != Change::Add) model_.erase(c.target);
    if (c.kind != Change::Delete) model_[nameof(c.rec)] = c.rec;
    ++done_;
  }

  // Runs c on the open database h.  Returns true when the layer did it.
  static bool run(vx::DbHandle h, const Change& c) {
    if (c.kind == Change::Add) return vx::btAdd(h, c.rec.data()) == 1;
    Rec key = company(c.target, "", "");
    if (vx::btSetIndex(h, 0) < 0 || vx::btFind(h, key.data()) != 1) return false;
    Rec cur(sizeof(vx::CompanyRecord));
    vx::btCurrent(h, cur.data());
    if (nameof(cur) != c.target) return false;
    return c.kind == Change::Delete ? vx::btDelete(h) == 1 : vx::btUpdate(h, c.rec.data()) == 1;
  }

  // The companies after the changes so far, sorted as contents() sorts.
  std::vector<Rec> state() const {
    std::vector<Rec> v;
    for (const auto& [name, rec] : model_) v.push_back(rec);
    std::sort(v.begin(), v.end());
    return v;
  }
  const std::map<std::string, Rec>& model() const { return model_; }
  long done() const { return done_; }

 private:
  std::string newname() { return "Company " + std::to_string(++names_); }
  const char* product() {
    static const char* const p[] = {"Widgets", "Steel", "Paper", "Software", "Food", "Chemicals"};
    return p[rng_() % 6];
  }
  Rec fresh(const std::string& name) {
    ++stamp_;
    return company(name, product(), std::to_string(3000 + rng_() % 40), stamp_);
  }

  std::mt19937 rng_;
  std::map<std::string, Rec> model_;
  uint32_t names_ = 0, stamp_ = 0;
  long done_ = 0;
};

}  // namespace vxtest
