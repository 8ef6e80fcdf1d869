// Fixture for the output engine and the reports: a scripted platform with
// the console open on Monday 5 January 1987 at 09:00, default settings in
// memory (two named codes), the engine, selection and report state fresh,
// and a real company database in a temporary directory of its own, open as
// dbhandle.  Rows and columns are 1-based, as on the console.
//
// Keys are fed in steps (then): a step's keys are queued only when the
// program has used up the keys before and waits for one, so no key is
// waiting while output runs (ttystopcheck would take it).  A step may first
// run a check, which sees the screen as it was at that wait.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/keyscript.h"
#include "common/screenrows.h"
#include "common/tempdir.h"
#include "common/testclock.h"
#include "company/companydb.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "platform/printerport.h"
#include "platform/scripted.h"
#include "reports/output.h"
#include "reports/reports.h"
#include "reports/selection.h"
#include "reports/template.h"
#include "settings/settingsheader.h"
#include "storage/database.h"

namespace vxtest {

inline void setslot(char* slot, size_t size, const char* text) {
  std::memset(slot, 0, size);
  std::snprintf(slot, size, "%s", text);
}
#define VX_SET(rec, field, text) ::vxtest::setslot((rec).field, sizeof (rec).field, text)

constexpr const char* kEsc = "\x1b";

inline std::string readfile(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
inline void writefile(const std::string& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The scripted platform, whose printer calls go to real printer ports
// (a device path or a spooler command) once ports is set.
class PortsPlatform : public vx::ScriptedPlatform {
 public:
  vx::PrinterPorts* ports = nullptr;
  // Times the keyboard was asked whether a key is waiting.
  int polls = 0;
  bool keywaiting() override {
    ++polls;
    return ScriptedPlatform::keywaiting();
  }
  uint8_t printerinit(int port) override {
    return ports != nullptr ? ports->init(port) : ScriptedPlatform::printerinit(port);
  }
  uint8_t printersend(int port, uint8_t byte) override {
    return ports != nullptr ? ports->send(port, byte) : ScriptedPlatform::printersend(port, byte);
  }
  uint8_t printerstatus(int port) override {
    return ports != nullptr ? ports->status(port) : ScriptedPlatform::printerstatus(port);
  }
  std::function<void()> onpresent;  // runs at every display update, after it
  void present() override {
    ScriptedPlatform::present();
    if (onpresent) onpresent();
  }
  std::function<void()> onclose;  // runs as a job is ended, before anything else
  std::string printerclose(int port) override {
    if (onclose) onclose();
    const std::string why = ports != nullptr ? ports->close(port) : "";
    const std::string scripted = ScriptedPlatform::printerclose(port);
    return ports != nullptr ? why : scripted;
  }
  bool printerspools(int port) override {
    return ports != nullptr ? ports->spools(port) : ScriptedPlatform::printerspools(port);
  }
  std::string printerreason(int port) override {
    return ports != nullptr ? ports->reason(port) : ScriptedPlatform::printerreason(port);
  }
};

class ReportFixture : public ::testing::Test, public ImageReaders {
 protected:
  PortsPlatform p;
  TempWorkDir dir;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(dir.enter("vxreports"));
    startonmonday(p, 9);
    vx::settoday(".");
    vx::settingsdefaults(vx::settings);
    std::strcpy(vx::settings.codenames[0], "Buyers");
    std::strcpy(vx::settings.codenames[2], "Dealers");
    vx::emitreset();
    vx::selectionreset();
    vx::reportsreset();
    vx::emitsettings();
    vx::errnum = 0;
    vx::ttyabort = 0;
    ASSERT_EQ(vx::companycreate("veldrix"), 1);
    vx::dbhandle = vx::btOpen("veldrix");
    ASSERT_NE(vx::dbhandle, 0);
    vx::curindex = 0;
    vx::companyclear(vx::curcompany);
    vx::ttyopen(vx::colour(vx::COL_CYAN));
    current = this;
    p.setonempty(&ReportFixture::nextstep);
  }

  void TearDown() override {
    p.setonempty(nullptr);
    current = nullptr;
    vx::templatereset();
    vx::emitreset();
    vx::setfilesys(nullptr);
    if (vx::dbhandle != 0) vx::btClose(vx::dbhandle);
    vx::dbhandle = 0;
    dir.leave();
  }

  // --- keys in steps ---

  // Queues keys to be typed at the next wait for a key after the keys
  // before them are used up; check (if any) runs first, at that wait.
  void then(const std::string& keys, std::function<void()> check = nullptr) {
    steps.push_back(Step{keys, std::move(check)});
  }
  size_t stepsleft() const { return steps.size(); }

  // Runs fn; true when it returned, false when the keys ran out while it
  // waited for one.
  template <class Fn>
  static bool run(Fn fn) {
    return runscript(fn);
  }

  // --- destinations without the dialog's keys ---

  // The destination dialog answered with the keys given (they are typed at
  // once: no output runs in between).  Returns emitwhere's result.
  int where(const std::string& keys) {
    p.type(keys);
    int r = -2;
    EXPECT_TRUE(run([&] { r = vx::emitwhere(vx::colour(vx::COL_CYAN), "VELDRIX REPORTS"); }));
    return r;
  }
  int toscreen() { return where("s\n"); }
  int toprinter() { return where("p\n"); }
  int tocapture(const std::string& name) { return where("c\n" + name + "\n"); }

  // --- the database ---

  static vx::DayNumber day0() { return vx::datemake(87, 1, 5); }
  static vx::Stamp stamp(vx::DayNumber d, int hour, int minute) {
    return (static_cast<vx::Stamp>(d) << 16) | static_cast<vx::Stamp>((hour * 3600 + minute * 60) / 2);
  }
  static vx::CompanyRecord company(const char* name) {
    vx::CompanyRecord r;
    vx::companyclear(r);
    VX_SET(r, name, name);
    VX_SET(r, product, "Widgets");
    VX_SET(r, siccode, "3599");
    return r;
  }
  static void add(const vx::CompanyRecord& r) { ASSERT_EQ(vx::btAdd(vx::dbhandle, &r), 1) << r.name; }

  // The fixed database of the golden files: five companies built to show
  // each report's cases, and eighteen plain ones so the lists run over
  // several pages.
  static void addgoldencompanies();

  // --- golden files ---

  // Compares bytes with tests/reports/golden/<name>; with VX_UPDATE_GOLDEN
  // set in the environment the file is written instead.
  static void golden(const std::string& name, const std::string& bytes);

 private:
  struct Step {
    std::string keys;
    std::function<void()> check;
  };
  std::deque<Step> steps;
  static inline ReportFixture* current = nullptr;

  static void nextstep(vx::ScriptedPlatform& sp) {
    ReportFixture* t = current;
    if (t == nullptr || t->steps.empty()) return;
    Step step = std::move(t->steps.front());
    t->steps.pop_front();
    if (step.check) step.check();
    sp.type(step.keys);
  }
};

inline void ReportFixture::golden(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(VX_SOURCE_DIR) + "/tests/reports/golden/" + name;
  if (std::getenv("VX_UPDATE_GOLDEN") != nullptr) {
    writefile(path, bytes);
    return;
  }
  const std::string want = readfile(path);
  ASSERT_FALSE(want.empty()) << "no golden file " << path;
  if (want == bytes) return;
  size_t at = 0;
  while (at < want.size() && at < bytes.size() && want[at] == bytes[at]) ++at;
  const size_t from = at > 60 ? at - 60 : 0;
  ADD_FAILURE() << name << ": differs at byte " << at << " (want " << want.size() << " bytes, got "
                << bytes.size() << ")\nwant: " << want.substr(from, 120) << "\n got: "
                << bytes.substr(from, 120);
}

inline void ReportFixture::addgoldencompanies() {
  using namespace vx;
  const DayNumber d = day0();
  {
    CompanyRecord r = company("Alder Creek Tool Co");
    VX_SET(r, address1, "1200 Mill Race Road");
    VX_SET(r, city, "Dayton");
    VX_SET(r, state, "OH");
    VX_SET(r, zip, "45402");
    VX_SET(r, contact, "Marion Teller");
    VX_SET(r, title, "Purchasing Manager");
    VX_SET(r, product, "Machine tools");
    VX_SET(r, siccode, "3541");
    VX_SET(r, phone1, "(937) 555-0112");
    VX_SET(r, phone2, "(937) 555-0113");
    VX_SET(r, memo, "Up 15% on last year, 100%s");
    r.codes = 0x5;
    r.calls[0] = CallEntry{stamp(d, 14, 5), 187, 'o', {}};
    VX_SET(r.calls[0], message, "Quote for 3 lathes, 10% off");
    r.calls[1] = CallEntry{stamp(d - 2, 9, 30), 0, 'b', {}};
    r.calls[2] = CallEntry{stamp(d - 9, 11, 59), 0, 'n', {}};
    r.letters[0] = LetterEntry{static_cast<uint16_t>(d - 1), 'S', {}};
    VX_SET(r.letters[0], memo, "Price list %d");
    r.letters[1] = LetterEntry{static_cast<uint16_t>(d - 20), 'R', {}};
    VX_SET(r.letters[1], memo, "Enquiry");
    r.contacts[0] = ContactEntry{d, {}, {}};
    VX_SET(r.contacts[0], memo, "Call back");
    VX_SET(r.contacts[0], comment, "Wants a quote on lathes");
    r.contacts[1] = ContactEntry{d, {}, {}};
    VX_SET(r.contacts[1], memo, "Visit");
    VX_SET(r.contacts[1], comment, "Bring the 5% sample");
    r.contacts[2] = ContactEntry{d, {}, {}};
    VX_SET(r.contacts[2], memo, "Lunch");
    r.contacts[3] = ContactEntry{static_cast<uint16_t>(d + 3), {}, {}};
    VX_SET(r.contacts[3], memo, "Demo");
    add(r);
  }
  {
    CompanyRecord r = company("Bluestem Office Supply");
    VX_SET(r, address1, "48 Commerce Plaza");
    VX_SET(r, address2, "Suite 210");
    VX_SET(r, state, "KS");
    VX_SET(r, zip, "67202");
    VX_SET(r, contact, "Gus Abernathy");
    VX_SET(r, product, "Office supplies");
    VX_SET(r, siccode, "5112");
    VX_SET(r, phone1, "(316) 555-0131");
    r.codes = 0x2;
    r.calls[0] = CallEntry{stamp(d, 8, 15), 3723, 'i', {}};
    VX_SET(r.calls[0], message, "Wants %s and %n delivered");
    r.contacts[0] = ContactEntry{static_cast<uint16_t>(d - 3), {}, {}};
    VX_SET(r.contacts[0], memo, "Sent memo");
    VX_SET(r.contacts[0], comment, "Old news");
    r.contacts[1] = ContactEntry{d, {}, {}};
    VX_SET(r.contacts[1], memo, "Follow up");
    add(r);
  }
  {
    CompanyRecord r = company("Copper Kettle Foods");
    VX_SET(r, city, "Modesto");
    VX_SET(r, state, "CA");
    VX_SET(r, zip, "95354");
    VX_SET(r, product, "Canned foods");
    VX_SET(r, siccode, "2033");
    r.contacts[0] = ContactEntry{static_cast<uint16_t>(d + 7), {}, {}};
    VX_SET(r.contacts[0], memo, "Tasting");
    add(r);
  }
  {
    CompanyRecord r = company("Driftwood Marine Parts");
    VX_SET(r, contact, "Hollis Crane");
    VX_SET(r, title, "Service Manager");
    VX_SET(r, memo, "100% sure");
    r.letters[0] = LetterEntry{d, 'R', {}};
    VX_SET(r.letters[0], memo, "Order 50%");
    r.contacts[0] = ContactEntry{static_cast<uint16_t>(d + 8), {}, {}};
    VX_SET(r.contacts[0], memo, "Too late");
    add(r);
  }
  {
    CompanyRecord r = company("Elm Street Printing");
    VX_SET(r, address1, "77 Elm Street");
    VX_SET(r, city, "Burlington");
    VX_SET(r, state, "VT");
    VX_SET(r, zip, "05401");
    VX_SET(r, contact, "Vera Okafor");
    VX_SET(r, phone2, "(802) 555-0164");
    static const char kStatus[] = "bnio";
    for (int i = 0; i < kCallDepth; ++i) {
      r.calls[i] = CallEntry{stamp(static_cast<DayNumber>(d - i), 8 + i % 10, 7 * i % 60),
                             static_cast<int16_t>(i * 61), kStatus[i % 4], {}};
      std::snprintf(r.calls[i].message, sizeof r.calls[i].message, "Call %d", i + 1);
    }
    for (int i = 0; i < kLetterDepth; ++i) {
      r.letters[i] = LetterEntry{static_cast<uint16_t>(d - 3 * i), i % 3 == 0 ? 'R' : 'S', {}};
      std::snprintf(r.letters[i].memo, sizeof r.letters[i].memo, "Letter %d", i + 1);
    }
    for (int i = 0; i < kContactCount; ++i) {
      r.contacts[i] = ContactEntry{static_cast<uint16_t>(d + i - 7), {}, {}};
      std::snprintf(r.contacts[i].memo, sizeof r.contacts[i].memo, "Step %d", i + 1);
    }
    add(r);
  }
  for (int n = 1; n <= 18; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "Plain Company %02d", n);
    CompanyRecord r = company(name);
    std::snprintf(r.address1, sizeof r.address1, "%d Main Street", n * 10);
    VX_SET(r, city, "Springfield");
    VX_SET(r, state, "IL");
    std::snprintf(r.zip, sizeof r.zip, "627%02d", n);
    std::snprintf(r.phone1, sizeof r.phone1, "(217) 555-01%02d", n);
    if (n % 2 == 0) std::snprintf(r.contact, sizeof r.contact, "Person %d", n);
    if (n % 3 == 0) {
      r.calls[0] = CallEntry{stamp(static_cast<DayNumber>(d - n), 10, n), static_cast<int16_t>(n), 'o', {}};
      VX_SET(r.calls[0], message, "Routine");
    }
    if (n % 4 == 0) {
      r.letters[0] = LetterEntry{static_cast<uint16_t>(d - n), 'S', {}};
      VX_SET(r.letters[0], memo, "Catalog");
    }
    if (n % 5 == 0) {
      r.contacts[0] = ContactEntry{d, {}, {}};
      VX_SET(r.contacts[0], memo, "Check in");
    }
    add(r);
  }
}

}  // namespace vxtest
