// Template runs from start to end on a real database: labels to a capture
// file and form 2 to a printer device file, compared byte for byte with
// golden files; the letters each run logs; the pause between forms; the
// four refusals of a template file; an empty template; the menu's items.
#include <stdlib.h>

#include <filesystem>

#include "common/faultfs.h"
#include "reports/reportfixture.h"
#include "reports/template.h"

namespace vxtest {
namespace {

// Six lines: no blank line between labels, each one on its own "page".
constexpr const char* kLabel = "*na\n*co\n*a1\n*a2\n*ci, *st *zi\n*ST\n";
// Eight lines with a form feed-free layout, a width, a date and printer
// codes (code 1 is ESC E in the fixture's settings, code 0 empty).
constexpr const char* kInvoice =
    "INVOICE%-10 *d3\n"
    "\n"
    "*p1*na*p0\n"
    "*a1\n"
    "*ci, *st *zi\n"
    "\n"
    "Account *si%-6x, phone *po%16|\n"
    "** Terms: 30 days **\n";

class TemplateRunTest : public ReportFixture {
 protected:
  vx::PrinterPorts ports{2000, 20000};

  void SetUp() override {
    ReportFixture::SetUp();
    std::memset(vx::settings.prcodes, 0, sizeof vx::settings.prcodes);
    vx::settings.prcodes[1].code[0] = 27;
    vx::settings.prcodes[1].code[1] = 69;
  }
  void TearDown() override {
    ports.closeall();
    p.ports = nullptr;
    unsetenv("VELDRIX_LPT1");
    ReportFixture::TearDown();
  }

  // The five named companies of the golden set: Alder .. Elm.
  static void firstfive() {
    vx::selection.selectby = vx::SEL_NAME;
    std::strcpy(vx::selection.start, "A");
    std::strcpy(vx::selection.end, "E");
  }

  // One round of the item: the selection page left with ESC and printed,
  // the end pause answered, the page left without printing.
  void runitem(int item) {
    then(std::string(kEsc) + "y\n");
    then(" ", [] { EXPECT_EQ(trimmed(24), "DONE"); });
    then(std::string(kEsc) + kEsc);
    EXPECT_TRUE(run([&] { vx::templaterun(item); }));
    EXPECT_EQ(stepsleft(), 0u);
  }

  // Every company of the database, in name order, as stored now.
  static std::vector<vx::CompanyRecord> stored() {
    std::vector<vx::CompanyRecord> all;
    vx::btSetIndex(vx::dbhandle, 0);
    vx::CompanyRecord r;
    if (vx::btFirst(vx::dbhandle, &r) != 1) return all;
    do all.push_back(r);
    while (vx::btNext(vx::dbhandle, &r) == 1 && vx::btStatus() != vx::BT_AT_LAST);
    return all;
  }
  static bool starts(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }
  static bool infive(const vx::CompanyRecord& r) {
    const std::string n = r.name;
    return n < "F";
  }

  // The lines of a capture file, CR LF each.
  static std::vector<std::string> caplines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
      const size_t e = text.find("\r\n", at);
      if (e == std::string::npos) {
        ADD_FAILURE() << "a line without CR LF at byte " << at;
        break;
      }
      lines.push_back(text.substr(at, e - at));
      at = e + 2;
    }
    return lines;
  }
};

TEST_F(TemplateRunTest, LabelsOfSixLinesToACaptureFile) {
  addgoldencompanies();
  firstfive();
  writefile("veldrix.lbl", kLabel);
  ASSERT_EQ(tocapture("labels.txt"), 0);
  runitem(7);
  vx::emitclose();
  const std::string text = readfile("labels.txt");
  golden("labels.cap", text);
  // Five labels of exactly six lines, one after the other.
  const std::vector<std::string> lines = caplines(text);
  ASSERT_EQ(lines.size(), 30u);
  const char* names[] = {"Alder Creek Tool Co", "Bluestem Office Supply", "Copper Kettle Foods",
                         "Driftwood Marine Parts", "Elm Street Printing"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[6 * i], names[i]);
  EXPECT_EQ(lines[4], "Dayton, OH 45402");
  EXPECT_EQ(lines[5], "Ohio");
  EXPECT_EQ(vx::printedcount, 5);
  EXPECT_STREQ(vx::reporttitle, "MAILING LABELS");
  EXPECT_EQ(vx::formtemplate.text, nullptr) << "the template is released after the run";
  // Each label logged, under the labels' own name.
  for (const vx::CompanyRecord& r : stored()) {
    SCOPED_TRACE(r.name);
    if (!infive(r)) continue;
    EXPECT_EQ(static_cast<int>(r.letters[0].date), day0());
    EXPECT_EQ(r.letters[0].status, 'S');
    EXPECT_STREQ(r.letters[0].memo, "Mailing Labels");
  }
}

TEST_F(TemplateRunTest, LabelsOnTheScreenRunOnInPagesOfTwenty) {
  addgoldencompanies();
  firstfive();
  writefile("veldrix.lbl", kLabel);
  ASSERT_EQ(toscreen(), 0);
  then(std::string(kEsc) + "y\n");
  // 5 labels, 27 lines that are not empty (three companies lack address2,
  // one a contact...): the screen shows 20 of them, then pauses.
  then(" ", [] {
    EXPECT_EQ(trimmed(1), "Alder Creek Tool Co");
    EXPECT_EQ(trimmed(23), "Press any key for the next page or ESC to stop - .");
  });
  then(" ");
  then(std::string(kEsc) + kEsc);
  EXPECT_TRUE(run([] { vx::templaterun(7); }));
  EXPECT_EQ(stepsleft(), 0u);
  // Nothing is logged for the screen.
  for (const vx::CompanyRecord& r : stored()) EXPECT_STRNE(r.letters[0].memo, "Mailing Labels") << r.name;
}

TEST_F(TemplateRunTest, InvoiceToAPrinterDeviceLogsEveryCompany) {
  addgoldencompanies();
  firstfive();
  std::strcpy(vx::settings.formnames[1], "Invoice");
  writefile("veldrix.2", kInvoice);
  const std::string dev = (std::filesystem::current_path() / "lpt1").string();
  writefile(dev, "");
  setenv("VELDRIX_LPT1", dev.c_str(), 1);
  p.ports = &ports;
  ports.init(0);
  vx::emitsetmargin(2);
  vx::emitseteol("\r\n");
  const std::vector<vx::CompanyRecord> before = stored();
  ASSERT_EQ(toprinter(), 0);
  runitem(9);
  vx::emitclose();
  const std::string paper = readfile(dev);
  golden("invoice.prn", paper);
  // Eight lines a copy, no padding: five sheets of exactly eight lines.
  size_t crlf = 0;
  for (size_t at = paper.find("\r\n"); at != std::string::npos; at = paper.find("\r\n", at + 2)) ++crlf;
  EXPECT_EQ(crlf, 40u);
  EXPECT_NE(paper.find("  \x1b" "EAlder Creek Tool Co\r\n"), std::string::npos);
  const std::vector<vx::CompanyRecord> after = stored();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(after[i].name);
    if (infive(after[i])) {
      EXPECT_EQ(static_cast<int>(after[i].letters[0].date), day0());
      EXPECT_EQ(after[i].letters[0].status, 'S');
      EXPECT_STREQ(after[i].letters[0].memo, "Invoice");
      // The older letters moved down one place.
      EXPECT_EQ(std::memcmp(&after[i].letters[1], &before[i].letters[0],
                            sizeof(vx::LetterEntry) * (vx::kLetterDepth - 1)),
                0);
    } else {
      EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0) << "not printed, not changed";
    }
  }
}

TEST_F(TemplateRunTest, InvoiceOnTheScreenLogsNothing) {
  addgoldencompanies();
  std::strcpy(vx::settings.formnames[1], "Invoice");
  writefile("veldrix.2", kInvoice);
  const std::vector<vx::CompanyRecord> before = stored();
  ASSERT_EQ(toscreen(), 0);
  firstfive();
  then(std::string(kEsc) + "y\n");
  // 28 lines that are not empty (empty ones never reach the screen): a
  // page of 20, then the rest.
  then(" ", [] { EXPECT_EQ(trimmed(23), "Press any key for the next page or ESC to stop - ."); });
  then(" ", [] { EXPECT_EQ(trimmed(24), "DONE"); });
  then(std::string(kEsc) + kEsc);
  EXPECT_TRUE(run([] { vx::templaterun(9); }));
  EXPECT_EQ(stepsleft(), 0u);
  EXPECT_EQ(vx::printedcount, 5);
  const std::vector<vx::CompanyRecord> after = stored();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0) << after[i].name;
}

TEST_F(TemplateRunTest, PauseBetweenFormsOnThePrinter) {
  addgoldencompanies();
  firstfive();
  writefile("veldrix.1", "Dear *de,\nThanks.\n");
  vx::selection.pause = 1;
  ASSERT_EQ(toprinter(), 0);
  then(std::string(kEsc) + "y\n", [] { EXPECT_EQ(trimmed(16), "Pause in forms? yes"); });
  then(" ", [] { EXPECT_EQ(trimmed(23), "Press any key for next form, ESC to stop: ."); });
  then(kEsc, [] { EXPECT_EQ(trimmed(23), "Press any key for next form, ESC to stop: ."); });
  then(" ", [] { EXPECT_EQ(trimmed(24), "ESC pressed"); });
  then(std::string(kEsc) + kEsc);
  EXPECT_TRUE(run([] { vx::templaterun(8); }));
  EXPECT_EQ(stepsleft(), 0u);
  vx::emitclose();
  EXPECT_EQ(vx::printedcount, 2);
  // Two forms on paper, and no "stopped" mark: ESC at the pause is no stop.
  const std::string paper = p.printerbytes(0);
  EXPECT_EQ(paper, "Dear ,\r\nThanks.\r\nDear ,\r\nThanks.\r\n");
  int logged = 0;
  for (const vx::CompanyRecord& r : stored()) logged += std::strcmp(r.letters[0].memo, "Form 1") == 0;
  EXPECT_EQ(logged, 2);
}

TEST_F(TemplateRunTest, EmptyTemplatePrintsNothingButCountsAndLogs) {
  addgoldencompanies();
  firstfive();
  writefile("veldrix.5", "");
  ASSERT_EQ(tocapture("empty.txt"), 0);
  runitem(12);
  vx::emitclose();
  EXPECT_EQ(readfile("empty.txt"), "");
  EXPECT_EQ(vx::printedcount, 5);
  int logged = 0;
  for (const vx::CompanyRecord& r : stored()) logged += std::strcmp(r.letters[0].memo, "Form 5") == 0;
  EXPECT_EQ(logged, 5);
}

TEST_F(TemplateRunTest, LetterLogNameOfEachItem) {
  struct NameCase {
    int item;
    const char* formname;  // form name in the settings (nullptr: labels)
    const char* logged;
  };
  const NameCase cases[] = {
      {7, nullptr, "Mailing Labels"},
      {8, "", "Form 1"},
      {9, "Invoice", "Invoice"},
      {10, "A name of twenty-five ch", "A name of twenty-fiv"},
      {11, "", "Form 4"},
      {12, "Reminder", "Reminder"},
  };
  const char* files[] = {"veldrix.lbl", "veldrix.1", "veldrix.2", "veldrix.3", "veldrix.4", "veldrix.5"};
  const char* titles[] = {"MAILING LABELS", "FORM 1", "FORM 2", "FORM 3", "FORM 4", "FORM 5"};
  add(company("Only Company"));
  ASSERT_EQ(tocapture("names.txt"), 0);
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.item);
    const int k = c.item - 7;
    if (c.formname != nullptr) std::strcpy(vx::settings.formnames[k - 1], c.formname);
    writefile(files[k], "*na\n");
    runitem(c.item);
    EXPECT_STREQ(vx::reporttitle, titles[k]);
    const std::vector<vx::CompanyRecord> all = stored();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_STREQ(all[0].letters[0].memo, c.logged);
  }
  vx::emitclose();
  EXPECT_EQ(readfile("names.txt"), "Only Company\r\nOnly Company\r\nOnly Company\r\n"
                                   "Only Company\r\nOnly Company\r\nOnly Company\r\n");
}

// --- the refusals ---

TEST_F(TemplateRunTest, RefusedTemplatesReturnToTheMenu) {
  struct RefusalCase {
    const char* what;
    std::string bytes;  // the file veldrix.3, or "-" for none, "/" for a directory
    const char* message;
  };
  const RefusalCase cases[] = {
      {"missing", "-", "Can't open veldrix.3"},
      {"a directory", "/", "Can't open veldrix.3"},
      {"too long", std::string(vx::kTemplateMax + 1, 'x'), "Not enough memory for veldrix.3"},
      {"a zero byte", std::string("Dear *de,\n\0\n", 12), "veldrix.3 is not an ASCII file"},
      {"a character code page 437 lacks", "Caf\xc3\xa9\nDear *de,\n\xc5\x82\n",
       "veldrix.3 line 3: U+0142 is not a letter of code page 437"},
  };
  add(company("Only Company"));
  ASSERT_EQ(toscreen(), 0);
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("veldrix.3");
    if (c.bytes == "/")
      std::filesystem::create_directory("veldrix.3");
    else if (c.bytes != "-")
      writefile("veldrix.3", c.bytes);
    vx::ttymsg24(vx::colour(vx::COL_CYAN), "");
    // No key is given: the run must end without asking for one.
    EXPECT_TRUE(run([] { vx::templaterun(10); }));
    EXPECT_EQ(trimmed(24), c.message);
    EXPECT_EQ(vx::formtemplate.text, nullptr);
  }
  std::filesystem::remove_all("veldrix.3");
}

TEST_F(TemplateRunTest, LongestTemplateIsAccepted) {
  writefile("veldrix.3", std::string(vx::kTemplateMax - 1, 'x') + "\n");
  ASSERT_EQ(vx::loadtemplate("veldrix.3"), 1);
  EXPECT_EQ(vx::formtemplate.length, vx::kTemplateMax);
  EXPECT_EQ(vx::formtemplate.lines, 1);
  EXPECT_EQ(vx::formtemplate.text[vx::kTemplateMax], 0);
  vx::releasetemplate();
  EXPECT_EQ(vx::formtemplate.text, nullptr);
}

TEST_F(TemplateRunTest, FailedReadIsCantRead) {
  writefile("veldrix.4", "*na\n*ci\n");
  vx::PosixFileSys posix;
  vx::FaultFileSys faulty{posix};
  vx::setfilesys(&faulty);
  faulty.arm(vx::Fault::ReadError, 1);
  EXPECT_EQ(vx::loadtemplate("veldrix.4"), 0);
  EXPECT_TRUE(faulty.fired());
  EXPECT_EQ(trimmed(24), "Can't read veldrix.4");
  EXPECT_EQ(vx::formtemplate.text, nullptr);
  faulty.arm(vx::Fault::OpenError, 1);
  EXPECT_EQ(vx::loadtemplate("veldrix.4"), 0);
  EXPECT_EQ(trimmed(24), "Can't open veldrix.4");
  faulty.disarm();
  EXPECT_EQ(vx::loadtemplate("veldrix.4"), 1);
  EXPECT_EQ(vx::formtemplate.lines, 2);
  vx::setfilesys(nullptr);
}

// A file that shrinks between its size and its read (another program
// rewriting it) reads fewer bytes than its length.
class ShrinkingFile : public vx::ForwardFileSys {
 public:
  using ForwardFileSys::ForwardFileSys;
  long readat(int fd, uint64_t offset, void* buf, size_t n) override {
    return offset == 0 ? base_.readat(fd, offset, buf, n > 3 ? 3 : n) : 0;
  }
};

TEST_F(TemplateRunTest, ShortReadIsCantRead) {
  writefile("veldrix.lbl", kLabel);
  vx::PosixFileSys posix;
  ShrinkingFile shrinking{posix};
  vx::setfilesys(&shrinking);
  EXPECT_EQ(vx::loadtemplate("veldrix.lbl"), 0);
  EXPECT_EQ(trimmed(24), "Can't read veldrix.lbl");
  vx::setfilesys(nullptr);
}

// --- the menu ---

TEST_F(TemplateRunTest, MenuItemsSevenToTwelveRunTheirTemplates) {
  add(company("Only Company"));
  std::strcpy(vx::settings.formnames[1], "Invoice");
  writefile("veldrix.2", "*na\n");
  // Item 9 is form 2: its selection page, then back to the menu.  Item 12
  // (form 5) has no file: its complaint stays on row 24 under the menu.
  p.type("s\n9\n");
  then(std::string(kEsc) + "n\n", [] {
    EXPECT_EQ(trimmed(2), "FORM 2");
    EXPECT_EQ(trimmed(1).find("SELECTION MENU") != std::string::npos, true);
  });
  then("12\n", [] { EXPECT_NE(trimmed(10).find("9.  Form 2 (Invoice)"), std::string::npos); });
  then(kEsc, [] { EXPECT_EQ(trimmed(24), "Can't open veldrix.5"); });
  EXPECT_TRUE(run(vx::reportsmenu));
  EXPECT_EQ(stepsleft(), 0u);
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

// The sample templates that a demonstration installation gets: each loads,
// the labels are 6 lines and the letters a sheet of 66, and together they
// use every field code.
TEST_F(TemplateRunTest, SampleTemplatesLoadAndShowEveryCode) {
  const char* files[] = {"veldrix.lbl", "veldrix.1", "veldrix.2", "veldrix.3", "veldrix.4", "veldrix.5"};
  std::string all;
  for (const char* f : files) {
    SCOPED_TRACE(f);
    const std::string path = std::string(VX_SOURCE_DIR) + "/data/templates/" + f;
    ASSERT_EQ(vx::loadtemplate(path.c_str()), 1) << trimmed(24);
    EXPECT_EQ(vx::formtemplate.lines, std::string(f) == "veldrix.lbl" ? 6 : 66);
    all.append(vx::formtemplate.text, vx::formtemplate.length);
    vx::releasetemplate();
  }
  const char* codes[] = {"na", "a1", "a2", "ci", "st", "ST", "zi", "co", "de", "ti", "me",
                         "pr", "si", "po", "pt", "d1", "d2", "d3", "t1", "t2", "t3", "t4",
                         "p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"};
  for (const char* c : codes) EXPECT_NE(all.find(std::string("*") + c), std::string::npos) << c;
}

// A template as an editor of today writes it (UTF-8) and as an old one did
// (code page 437) gives the same text; the box-drawing characters too.
TEST_F(TemplateRunTest, Utf8AndCodePage437TemplatesReadAlike) {
  const std::string cp437 = "Gr\x81\xE1" "e *na\n\xDA\xC4\xBF\n";
  for (const std::string& file : {std::string("Gr\xC3\xBC\xC3\x9F" "e *na\n\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n"), cp437}) {
    writefile("veldrix.1", file);
    ASSERT_EQ(vx::loadtemplate("veldrix.1"), 1) << trimmed(24);
    EXPECT_EQ(std::string(vx::formtemplate.text, vx::formtemplate.length), cp437);
    EXPECT_EQ(vx::formtemplate.lines, 2);
    vx::releasetemplate();
  }
}

// The demo's sample templates and the plain starting ones printed for a
// company whose every field is full, on the date and at the time with the
// longest texts, with the printer codes of a new installation: no line
// passes 80 columns (printer codes count, as the engine counts them), so
// none is wrapped.
TEST_F(TemplateRunTest, SampleTemplatesFitEightyColumns) {
  vx::settingsdefaults(vx::settings);
  p.setclock(1987, 9, 30, 23 * 3600 + 59 * 60 + 59);  // "September 30, 1987", "11:59:59 pm"
  ASSERT_EQ(vx::settoday("."), 1);
  vx::CompanyRecord r;
  vx::companyclear(r);
  auto fill = [](char* slot, size_t size) {
    std::memset(slot, 'W', size - 1);
    slot[size - 1] = 0;
  };
  fill(r.name, sizeof r.name);
  fill(r.address1, sizeof r.address1);
  fill(r.address2, sizeof r.address2);
  fill(r.city, sizeof r.city);
  VX_SET(r, state, "DC");  // "District of Columbia"
  fill(r.zip, sizeof r.zip);
  fill(r.siccode, sizeof r.siccode);
  fill(r.product, sizeof r.product);
  fill(r.contact, sizeof r.contact);
  fill(r.title, sizeof r.title);
  fill(r.dear, sizeof r.dear);
  fill(r.memo, sizeof r.memo);
  fill(r.phone1, sizeof r.phone1);
  fill(r.phone2, sizeof r.phone2);
  std::vector<std::string> paths;
  for (const char* dir : {"/data/templates/", "/data/templates/plain/"})
    for (const char* f : {"veldrix.lbl", "veldrix.1", "veldrix.2", "veldrix.3", "veldrix.4", "veldrix.5"})
      paths.push_back(std::string(VX_SOURCE_DIR) + dir + f);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ASSERT_EQ(vx::loadtemplate(path.c_str()), 1) << trimmed(24);
    const std::string out = vx::templateexpanded(vx::formtemplate.text, vx::formtemplate.length, r);
    vx::releasetemplate();
    int line = 1;
    for (size_t at = 0; at < out.size(); ++line) {
      size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      EXPECT_LE(end - at, 80u) << "line " << line << ": " << out.substr(at, end - at);
      at = end + 1;
    }
  }
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

// A short write to the capture file (a full disk): the output closes at
// the first line, and no company is logged as sent a letter it never got.
TEST_F(TemplateRunTest, NoLetterLoggedAfterTheOutputFailed) {
  addgoldencompanies();
  firstfive();
  writefile("veldrix.3", "*na\n*ci\n");
  ASSERT_EQ(tocapture("full.txt"), 0);
  // The database's own pages are on disk first: the one write to fail is
  // the capture file's first line.
  ASSERT_EQ(vx::btSync(vx::dbhandle), 1);
  vx::PosixFileSys posix;
  vx::FaultFileSys faulty{posix};
  vx::setfilesys(&faulty);
  faulty.arm(vx::Fault::ShortWrite, 1);
  then(std::string(kEsc) + "y\n");
  then(" ", [] { EXPECT_EQ(trimmed(24), "printer error - out of disk space"); });
  then(std::string(kEsc) + kEsc);
  EXPECT_TRUE(run([] { vx::templaterun(10); }));
  EXPECT_EQ(stepsleft(), 0u);
  EXPECT_TRUE(faulty.fired());
  faulty.disarm();
  vx::emitclose();
  vx::setfilesys(nullptr);
  EXPECT_EQ(vx::printedcount, 5);
  for (const vx::CompanyRecord& r : stored()) EXPECT_STRNE(r.letters[0].memo, "Form 3") << r.name;
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

// The company sheet ends its last line with printer code 6, a form feed
// with the default settings: the page ends there and is padded, so each
// copy is still one sheet of 66 lines.
TEST_F(TemplateRunTest, CompanySheetFillsOneSheetPerCompany) {
  vx::settingsdefaults(vx::settings);
  add(company("First Company"));
  add(company("Second Company"));
  writefile("veldrix.5", readfile(std::string(VX_SOURCE_DIR) + "/data/templates/veldrix.5"));
  ASSERT_EQ(tocapture("sheets.txt"), 0);
  runitem(12);
  vx::emitclose();
  const std::vector<std::string> lines = caplines(readfile("sheets.txt"));
  ASSERT_EQ(lines.size(), 132u);
  EXPECT_NE(lines[0].find("COMPANY SHEET"), std::string::npos);
  EXPECT_EQ(lines[1].substr(0, 13), "First Company");
  EXPECT_NE(lines[66].find("COMPANY SHEET"), std::string::npos);
  EXPECT_EQ(lines[67].substr(0, 14), "Second Company");
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

// Form runs to a spooler (the scripted platform's printer made one): the
// letters wait for the job, and there is no pause between forms.
class SpooledRunTest : public TemplateRunTest {
 protected:
  void SetUp() override {
    TemplateRunTest::SetUp();
    p.setprinterspools(0, true);
  }
  // The run of form 1 over the five named companies, the end note on row
  // 24 checked at the end pause.
  void formone(const std::string& note) {
    then(std::string(kEsc) + "y\n");
    then(" ", [note] { EXPECT_EQ(trimmed(24), note); });
    then(std::string(kEsc) + kEsc);
    EXPECT_TRUE(run([] { vx::templaterun(8); }));
    EXPECT_EQ(stepsleft(), 0u);
  }
  static int logged(const char* memo) {
    int n = 0;
    for (const vx::CompanyRecord& r : stored()) n += std::strcmp(r.letters[0].memo, memo) == 0;
    return n;
  }
};

TEST_F(SpooledRunTest, LettersAreLoggedOnlyOnceTheJobWentOut) {
  struct Case {
    const char* reason;  // what the spooler says, "" = took the job
    const char* note;    // row 24 at the end
  } cases[] = {
      {"lp: Error - no default destination available",
       "not printed, no letters logged - lp: Error - no default destination available"},
      {"the spooler ended with status 1",
       "not printed, no letters logged - the spooler ended with status 1"},
      {"", "DONE"},
  };
  addgoldencompanies();
  firstfive();
  writefile("veldrix.1", "Dear *de,\nThanks.\n");
  std::string five;
  for (int i = 0; i < 5; ++i) five += "Dear ,\r\nThanks.\r\n\f";
  ASSERT_EQ(toprinter(), 0);
  size_t jobs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    const std::vector<vx::CompanyRecord> before = stored();
    p.setprinterjobresult(0, c.reason);
    int atclose = -1;
    p.onclose = [&] { atclose = logged("Form 1"); };
    formone(c.note);
    p.onclose = nullptr;
    // One job for the run, handed over before the end note, a form feed
    // ending every page; no letter was logged before it went out.
    ASSERT_EQ(p.printerjobs(0).size(), ++jobs);
    EXPECT_EQ(p.printerjobs(0).back(), five);
    EXPECT_EQ(atclose, 0);
    const std::vector<vx::CompanyRecord> after = stored();
    if (c.reason[0] != 0) {
      ASSERT_EQ(after.size(), before.size());
      for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0) << after[i].name;
    }
  }
  EXPECT_EQ(logged("Form 1"), 5);
  // Logged in one sync at the end of the run: the records on disk hold them.
  const std::string dt = readfile("veldrix.dt");
  size_t ondisk = 0;
  for (size_t at = dt.find("Form 1"); at != std::string::npos; at = dt.find("Form 1", at + 1)) ++ondisk;
  EXPECT_EQ(ondisk, 5u);
}

TEST_F(SpooledRunTest, NoPauseBetweenFormsIsAskedNorMade) {
  addgoldencompanies();
  firstfive();
  writefile("veldrix.1", "Dear *de,\nThanks.\n");
  vx::selection.pause = 1;  // left from a run to a device printer
  ASSERT_EQ(toprinter(), 0);
  then(std::string(kEsc) + "y\n", [] { EXPECT_EQ(trimmed(16).find("Pause"), std::string::npos); });
  then(" ", [] {
    EXPECT_EQ(trimmed(24), "DONE");
    EXPECT_EQ(trimmed(23), "Press any key to continue: .");
  });
  then(std::string(kEsc) + kEsc);
  EXPECT_TRUE(run([] { vx::templaterun(8); }));
  EXPECT_EQ(stepsleft(), 0u);
  EXPECT_EQ(vx::printedcount, 5);
  EXPECT_EQ(logged("Form 1"), 5);
}

}  // namespace
}  // namespace vxtest
