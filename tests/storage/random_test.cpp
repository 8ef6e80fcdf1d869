// Randomized differential test: tens of thousands of adds, updates,
// deletes, finds and walks over a company-like database, checked against a
// simple in-memory model, with a close and reopen and the integrity check
// between phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "storage/database.h"
#include "platform/fileio.h"
#include "storage/node.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

const int kOff[3] = {kNameOff, kProdOff, kSicOff};
const int kLen[3] = {kNameLen, kProdLen, kSicLen};

struct Rec {
  std::string name, prod, sic;
  uint32_t tag = 0;
  uint64_t seq[3] = {};
  std::string field(int i) const { return i == 0 ? name : i == 1 ? prod : sic; }
};

std::string raw(const std::string& s, int len) { return s.substr(0, size_t(len)); }
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

using Pos = std::tuple<std::string, uint64_t, int32_t>;

// Each order[i] lists the records as a walk of index i must meet them: by folded key, then age,
// then record number.
struct Model {
  std::map<int32_t, Rec> recs;
  std::set<Pos> order[3];
  uint64_t seq = 0;

  // Names are unique, so their position carries 0 in place of a sequence number. To erase an
  // entry, pass the record as it was when inserted, or the position will not match.
  Pos pos(int i, int32_t r, const Rec& m) const {
    return Pos{upper(raw(m.field(i), kLen[i])), i == 0 ? 0 : m.seq[i], r};
  }
  // Names clash when their first 20 bytes agree without regard to case: "Acme 7 Industries Ltd 0"
  // clashes with "Acme 7 Industries Ltd 2". Record except is passed over, so an update may keep or
  // recase its own name.
  bool nameclash(const std::string& name, int32_t except) const {
    std::string k = upper(raw(name, kNameLen));
    auto it = order[0].lower_bound(Pos{k, 0, INT_MIN});
    return it != order[0].end() && std::get<0>(*it) == k && std::get<2>(*it) != except;
  }
  void insert(int32_t r, Rec m) {
    for (int i = 0; i < 3; i++) m.seq[i] = ++seq;
    recs[r] = m;
    for (int i = 0; i < 3; i++) order[i].insert(pos(i, r, m));
  }
  void update(int32_t r, const Rec& n) {
    Rec& m = recs[r];
    Rec old = m;
    m.name = n.name;
    m.prod = n.prod;
    m.sic = n.sic;
    m.tag = n.tag;
    for (int i = 0; i < 3; i++) {
      // This compare keeps case although the order ignores it: "Widgets" to "widgets" counts as a
      // new key and moves the record behind its duplicates, while an unchanged key keeps its
      // place.
      if (raw(old.field(i), kLen[i]) == raw(m.field(i), kLen[i])) continue;
      order[i].erase(pos(i, r, old));
      m.seq[i] = ++seq;
      order[i].insert(pos(i, r, m));
    }
  }
  void erase(int32_t r) {
    for (int i = 0; i < 3; i++) order[i].erase(pos(i, r, recs[r]));
    recs.erase(r);
  }
  // The record btFind lands on for key in index i (0 = none).
  int32_t find(int i, const std::string& key) const {
    if (order[i].empty()) return 0;
    // Sequence 0 and INT_MIN place the probe ahead of every duplicate, so the oldest one is found.
    // A key beyond them all gives the last record.
    auto it = order[i].lower_bound(Pos{upper(raw(key, kLen[i])), 0, INT_MIN});
    if (it == order[i].end()) return std::get<2>(*order[i].rbegin());
    return std::get<2>(*it);
  }
};

class Differential : public StorageTest {
 protected:
  std::mt19937 rng{20240611};
  int h = 0;
  Model model;

  int pick(int n) { return int(rng() % unsigned(n)); }

  // 10 stems with 400 numbers make 4000 short names, few enough that a database of 1500 records
  // meets clashes.
  std::string randname() {
    static const char* stems[] = {"Acme", "Globex", "Initech", "Umbrella", "Stark", "Wayne",
                                  "Tyrell", "Cyberdyne", "Soylent", "Hooli"};
    std::string s = std::string(stems[pick(10)]) + " " + std::to_string(pick(400));
    // Long names: the key covers only the first 20 bytes.
    if (pick(6) == 0) s += " Industries Ltd " + std::to_string(pick(3));
    if (pick(4) == 0) s = upper(s);
    return s.substr(0, 30);
  }
  std::string randprod() {
    static const char* p[] = {"Widgets", "widgets", "Gadgets", "Software", "Consulting services",
                              "Steel", "Paper", "Paper products", "Chemicals", "Food"};
    return p[pick(10)];
  }
  std::string randsic() { return std::to_string(3000 + pick(12) * 7); }

  Rec fromdb(const std::vector<uint8_t>& b) {
    Rec m;
    m.name = field(b, kNameOff, 31);
    m.prod = field(b, kProdOff, 31);
    m.sic = field(b, kSicOff, 16);
    std::memcpy(&m.tag, &b[2095], 4);
    return m;
  }

  void expectsame(int32_t r, const std::vector<uint8_t>& b) {
    // Checked first because operator[] below would add an empty record to the model.
    ASSERT_TRUE(model.recs.count(r)) << "record " << r << " not in the model";
    const Rec& m = model.recs[r];
    Rec d = fromdb(b);
    EXPECT_EQ(d.name, m.name);
    EXPECT_EQ(d.prod, m.prod);
    EXPECT_EQ(d.sic, m.sic);
    EXPECT_EQ(d.tag, m.tag);
  }

  void walk(int i, bool backwards) {
    ASSERT_EQ(btSetIndex(h, i), btCurrent(h, nullptr) != 0 ? 1 : 0);
    std::vector<uint8_t> b(kRecLen);
    std::vector<int32_t> got;
    int ok = backwards ? btLast(h, b.data()) : btFirst(h, b.data());
    if (model.recs.empty()) {
      EXPECT_EQ(ok, 0);
      return;
    }
    ASSERT_EQ(ok, 1);
    got.push_back(btCurrent(h, nullptr));
    for (;;) {
      ASSERT_EQ(backwards ? btPrev(h, b.data()) : btNext(h, b.data()), 1);
      // At the end the call still returns 1; the status ends the loop before the end record is
      // collected twice.
      if (btStatus() == (backwards ? BT_AT_FIRST : BT_AT_LAST)) break;
      ASSERT_EQ(btStatus(), BT_MOVED);
      got.push_back(btCurrent(h, nullptr));
      ASSERT_LE(got.size(), model.recs.size());
    }
    std::vector<int32_t> want;
    for (const Pos& p : model.order[i]) want.push_back(std::get<2>(p));
    if (backwards) std::reverse(want.begin(), want.end());
    ASSERT_EQ(got, want) << "walk of index " << i << (backwards ? " backwards" : "");
  }

  void step() {
    int op = pick(100);
    std::vector<uint8_t> b(kRecLen);
    // Adds outweigh deletes until the database holds about 1500 records.
    int addshare = model.recs.size() < 1500 ? 45 : 25;
    // Below 1500 records the 100 draws split into 45 adds, 27 updates, 14 deletes, 13 finds and 1
    // walk; from there on into 25 adds and 47 updates, the rest unchanged. Under 20 records it
    // only adds, so the picks below have a record to choose.
    if (op < addshare || model.recs.size() < 20) {  // add
      Rec m{randname(), randprod(), randsic(), uint32_t(rng())};
      bool clash = model.nameclash(m.name, 0);
      int32_t before = btCurrent(h, nullptr);
      int r = btAdd(h, company(m.name, m.prod, m.sic, m.tag).data());
      ASSERT_EQ(r, clash ? 0 : 1) << m.name;
      if (r == 1) {
        // The database picks the record number; the added record is current, which is how the
        // model learns it.
        model.insert(btCurrent(h, nullptr), m);
      } else {
        ASSERT_EQ(btCurrent(h, nullptr), before);
      }
      return;
    }
    auto it = model.recs.begin();
    std::advance(it, pick(int(model.recs.size())));
    int32_t r = it->first;
    if (op < 72) {  // update
      ASSERT_EQ(btGoto(h, r), 1);
      Rec n = it->second;
      switch (pick(6)) {
        case 0: n.name = randname(); break;
        // Mostly changes only the case, which must not count as a clash with the record itself. A
        // name already in capitals stays or gets an x: "ACME 12" can become "xACME 12".
        case 1: n.name = pick(2) ? upper(n.name) : n.name == upper(n.name) ? "x" + n.name : upper(n.name); break;
        case 2: n.prod = randprod(); break;
        case 3: n.sic = randsic(); break;
        case 4: n.name = randname(); n.prod = randprod(); n.sic = randsic(); break;
        default: break;
      }
      // The x can bring a 30-character name such as "CYBERDYNE 399 INDUSTRIES LTD 2" to 31, and
      // company() stores only 30.
      n.name = n.name.substr(0, 30);
      n.tag = uint32_t(rng());
      bool clash = model.nameclash(n.name, r);
      ASSERT_EQ(btUpdate(h, company(n.name, n.prod, n.sic, n.tag).data()), clash ? 0 : 1);
      ASSERT_EQ(btCurrent(h, b.data()), r);
      if (!clash) model.update(r, n);
      expectsame(r, b);
    } else if (op < 86) {  // delete
      int i = pick(3);
      ASSERT_EQ(btSetIndex(h, i), btCurrent(h, nullptr) != 0 ? 1 : 0);
      ASSERT_EQ(btGoto(h, r), 1);
      // Copied out because model.erase destroys the record that the iterator points to.
      std::string key = it->second.field(i);
      ASSERT_EQ(btDelete(h), 1);
      model.erase(r);
      // A delete leaves current the record that a find for the deleted key reaches in the chosen
      // index: the oldest remaining duplicate, else the next key, else the last record.
      ASSERT_EQ(btCurrent(h, b.data()), model.find(i, key));
      if (!model.recs.empty()) expectsame(btCurrent(h, nullptr), b);
    } else if (op < 99) {  // find by a prefix
      int i = pick(3);
      btSetIndex(h, i);
      std::string key = it->second.field(i).substr(0, size_t(1 + pick(6)));
      if (pick(3) == 0) key = upper(key);
      // Sorts after every generated key, so the find falls back to the last record.
      if (pick(10) == 0) key = "~~~";
      std::vector<uint8_t> q = company(i == 0 ? key : "", i == 1 ? key : "", i == 2 ? key : "");
      ASSERT_EQ(btFind(h, q.data()), 1);
      ASSERT_EQ(btCurrent(h, nullptr), model.find(i, key)) << "find '" << key << "' in " << i;
      expectsame(btCurrent(h, nullptr), q);
    } else {
      walk(pick(3), pick(2) == 1);
    }
  }
};

TEST_F(Differential, RandomOperationsAgainstModel) {
  // Durability is not under test here: syncs keep their order of writes
  // but skip the flush to the device.
  PosixFileSys nosync(false);
  setfilesys(&nosync);
  makecompanydb("co");
  h = btOpen("co");
  ASSERT_GT(h, 0);
  const int phases = 8, steps = 4000;
  for (int p = 0; p < phases; p++) {
    for (int s = 0; s < steps; s++) {
      ASSERT_NO_FATAL_FAILURE(step()) << "phase " << p << " step " << s;
      if (HasFailure()) return;
      // Every node the change wrote kept the node rules (test build).
      ASSERT_STREQ(nodBroken(), nullptr) << "phase " << p << " step " << s;
      if (s % 20 == 19) {
        ASSERT_EQ(btSync(h), 1);
      }
    }
    ASSERT_EQ(btCheck(h), "") << "phase " << p;
    ASSERT_EQ(btCount(h), int32_t(model.recs.size()));
    ASSERT_EQ(btClose(h), 1);
    h = btOpen("co");
    ASSERT_GT(h, 0) << "reopen after phase " << p;
    ASSERT_EQ(btCheck(h), "");
    for (int i = 0; i < 3; i++) {
      ASSERT_NO_FATAL_FAILURE(walk(i, false));
    }
  }
  // Empty it completely: every tree shrinks back to nothing.
  while (!model.recs.empty()) {
    int32_t r = model.recs.begin()->first;
    ASSERT_EQ(btGoto(h, r), 1);
    ASSERT_EQ(btDelete(h), 1);
    model.erase(r);
  }
  EXPECT_EQ(btCount(h), 0);
  EXPECT_EQ(btCurrent(h, nullptr), 0);
  EXPECT_EQ(btCheck(h), "");
}

}  // namespace
