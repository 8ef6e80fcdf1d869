// Whole-program runs of the phone log page (page 2 of the company pages):
// the calls as listed, and the editing of the newest call's status and
// message, checked on the screen and on disk.
#include "program/phonefixture.h"

namespace vxtest {
namespace {

constexpr int kDown = 80;

class CallsPageTest : public PhoneTest {
 protected:
  // Acme Tools with two calls: an answered one of 65 seconds at 09:05 today
  // (entry 0) and a busy one on Friday 2 January at 16:30.
  void installcalls() {
    vx::CompanyRecord r = firm("Acme Tools", "555-1234");
    r.calls[0].when = stampat(9 * 3600 + 5 * 60);
    r.calls[0].status = 'o';
    r.calls[0].elapsed = 65;
    setf(r.calls[0].message, sizeof r.calls[0].message, "spoke to Mary");
    r.calls[1].when = static_cast<uint32_t>(vx::datemake(87, 1, 2)) << 16 | (16 * 3600 + 30 * 60) / 2;
    r.calls[1].status = 'b';
    installwith({r}, modem());
  }
  // The highlight of the field being edited: COL_GREY with its nibbles
  // swapped.
  static int hilite() {
    const int grey = vx::colour(vx::COL_GREY);
    return ((grey << 4) | (grey >> 4)) & 0xFF;
  }
  static bool starts(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
  }
};

TEST_F(CallsPageTest, ListsTheCallsNewestFirst) {
  installcalls();
  keys({kPastIntro, kPages, "p\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  const Shot& s = shots[0];
  EXPECT_EQ(s.row(1).substr(0, 12), "CONTACT MENU");
  EXPECT_EQ(s.row(2).substr(66), "PHONE LOG PAGE");
  EXPECT_EQ(s.trimmed(4), "  DATE           TIME     STATUS  ELAPSED   MESSAGE");
  EXPECT_EQ(s.row(5).substr(0, 1), "\xc9");
  EXPECT_EQ(s.row(5).substr(75, 1), "\xbb");
  EXPECT_EQ(s.row(21).substr(0, 1), "\xc8");
  EXPECT_EQ(s.trimmed(6).substr(0, 57),
            "\xba 05 Jan 87 Mon  09:05am  OK      00:01:05  spoke to Mary");
  EXPECT_EQ(s.trimmed(7), "\xba 02 Jan 87 Fri  04:30pm  BUSY" + std::string(45, ' ') + "\xba");
  EXPECT_EQ(s.trimmed(8), "\xba" + std::string(74, ' ') + "\xba");
  EXPECT_EQ(s.attr(6, 3), vx::colour(vx::COL_GREEN));
  EXPECT_EQ(s.attr(6, 13), vx::colour(vx::COL_MAGENTA));
  EXPECT_EQ(s.attr(6, 18), vx::colour(vx::COL_BROWN));
  EXPECT_EQ(s.attr(6, 27), vx::colour(vx::COL_RED));
  EXPECT_EQ(s.attr(6, 35), vx::colour(vx::COL_GREEN));
  EXPECT_EQ(s.attr(6, 45), vx::colour(vx::COL_WHITE));
  EXPECT_EQ(s.attr(7, 45), vx::colour(vx::COL_LCYAN));  // no message: the blanks
}

TEST_F(CallsPageTest, CompanyWithoutCallsHasNothingToChange) {
  installwith({firm("Acme Tools", "555-1234")}, modem());
  keys({kPastIntro, kPages, "p\r"});
  int before = 0;
  then({"\r"}, [&] { before = bells(); });
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  // The page's refusal rings the bell; the browser then reports the edit
  // as not changed over it.
  EXPECT_EQ(bells(), before + 1);
  EXPECT_EQ(shots[1].trimmed(24), "NOT CHANGED");
  EXPECT_EQ(shots[1].trimmed(22).find("phone status"), std::string::npos);
  EXPECT_EQ(+ondisk("Acme Tools").calls[0].when, 0u);
}

TEST_F(CallsPageTest, BusyClearsTheDurationAndIsStored) {
  installcalls();
  keys({kPastIntro, kPages, "p\r", "\r"});
  then({"b\r"});
  then({kEsc});
  then({"y\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 4u);
  // The status field, highlighted, with its question.
  EXPECT_TRUE(starts(shots[0].row(22), "phone status (Busy Noans Incoming Ok) :  ")) << shots[0].row(22);
  for (int c = 27; c < 33; ++c) EXPECT_EQ(shots[0].attr(6, c), hilite()) << c;
  EXPECT_NE(shots[0].attr(6, 33), hilite());
  // Busy: the row shows no duration, the message field is next.
  EXPECT_EQ(shots[1].row(6).substr(26, 18), "BUSY              ");
  EXPECT_TRUE(starts(shots[1].row(22), "phone call message :  ")) << shots[1].row(22);
  for (int c = 45; c < 75; ++c) EXPECT_EQ(shots[1].attr(6, c), hilite()) << c;
  EXPECT_TRUE(starts(shots[2].row(22), "save changes?  ")) << shots[2].row(22);

  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'b');
  EXPECT_EQ(+r.calls[0].elapsed, 0);
  EXPECT_STREQ(r.calls[0].message, "spoke to Mary");
  EXPECT_EQ(r.calls[1].status, 'b');
}

TEST_F(CallsPageTest, IncomingKeepsTheDurationAndTheMessageIsRetyped) {
  installcalls();
  keys({kPastIntro, kPages, "p\r", "\r", "i\r", "left a message\r", kEsc, "y\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].row(6).substr(26, 48), "INCALL  00:01:05  left a message                ");
  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'i');
  EXPECT_EQ(+r.calls[0].elapsed, 65);
  EXPECT_STREQ(r.calls[0].message, "left a message");
}

TEST_F(CallsPageTest, AnswerNoPutsTheCallBack) {
  installcalls();
  keys({kPastIntro, kPages, "p\r", "\r", "n\r", "gone\r", kEsc, "n\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].row(6).substr(26, 32), "OK      00:01:05  spoke to Mary ");
  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'o');
  EXPECT_EQ(+r.calls[0].elapsed, 65);
  EXPECT_STREQ(r.calls[0].message, "spoke to Mary");
}

TEST_F(CallsPageTest, OnlyTheNewestCallIsEverHighlighted) {
  installcalls();
  keys({kPastIntro, kPages, "p\r", "\r"});
  then({kDown});
  then({kDown});
  then({"\r"});
  then({kEsc});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 5u);
  for (size_t i = 0; i < 4; ++i) {
    for (int r = 7; r <= 20; ++r)
      for (int c = 2; c < 76; ++c) ASSERT_NE(shots[i].attr(r, c), hilite()) << i << " " << r << "," << c;
    const bool status = shots[i].attr(6, 27) == hilite();
    const bool message = shots[i].attr(6, 45) == hilite();
    EXPECT_TRUE(status != message) << i;  // one of the two fields of row 6
  }
  EXPECT_EQ(shots[4].trimmed(22).find("save"), std::string::npos);  // nothing typed
}

TEST_F(CallsPageTest, LeavingAtOnceAsksNothingAndWritesNothing) {
  installcalls();
  std::vector<std::string> files;
  for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"})
    files.push_back(readfile(f));
  keys({kPastIntro, kPages, "p\r", "\r"});
  then({kEsc});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[1].trimmed(22).find("save"), std::string::npos);
  vx::shellclose();
  int i = 0;
  for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"})
    EXPECT_EQ(readfile(f), files[i++]) << f;
}

TEST_F(CallsPageTest, DialKeysDoNothingWhileTheCallIsEdited) {
  installcalls();
  keys({kPastIntro, kPages, "p\r", "\r"});
  int before = 0;
  then({kF3, kF9, "o\r", "x\r", kEsc}, [&] { before = bells(); });
  then({kF4, "n\r"});  // at the save question too
  then({kF9, "\r"});   // back at the page's prompt the keys work again
  then({kEsc});
  EXPECT_FALSE(run());
  EXPECT_EQ(bells(), before + 3);
  EXPECT_EQ(serial(), "");
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[3].trimmed(24), "Incoming call from Acme Tools logged.");
  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'i');  // the call of F9 at the page's prompt
  EXPECT_EQ(r.calls[1].status, 'o');  // the edit was answered no
  EXPECT_STREQ(r.calls[1].message, "spoke to Mary");
}

}  // namespace
}  // namespace vxtest
