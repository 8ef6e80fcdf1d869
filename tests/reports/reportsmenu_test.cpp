// The reports menu as it is drawn: every item's row, column and text, with
// and without form names, and the number typed beside a form runs that
// form.
#include "reports/reportfixture.h"

namespace vxtest {
namespace {

class ReportsMenuTest : public ReportFixture {
 protected:
  struct Item {
    int row, col;
    const char* text;
  };
  // The menu on the screen, to the screen destination; check runs at the
  // menu's option prompt.
  void showmenu(const std::function<void()>& check) {
    then(kEsc, check);
    p.type("s\n");
    ASSERT_TRUE(run(vx::reportsmenu));
    EXPECT_EQ(stepsleft(), 0u);
  }
  static void expectitems(const std::vector<Item>& items) {
    for (const Item& it : items) {
      const std::string text = it.text;
      EXPECT_EQ(ReportFixture::text(it.row, it.col, static_cast<int>(text.size()) + 1), text + " ")
          << it.row << "," << it.col;
      // Nothing of another item stands before it on its row.
      if (it.col > 1) {
        EXPECT_EQ(ReportFixture::text(it.row, it.col - 1, 1), " ") << text;
      }
    }
  }
};

TEST_F(ReportsMenuTest, EveryItemInItsPlace) {
  struct Case {
    std::vector<const char*> names;  // forms 1-5
    std::vector<Item> right;         // items 7-12
  } cases[] = {
      {{"", "", "", "", ""},
       {{6, 44, "7.  Mailing Labels"},
        {8, 44, "8.  Form 1"},
        {10, 44, "9.  Form 2"},
        {12, 44, "10. Form 3"},
        {14, 44, "11. Form 4"},
        {16, 44, "12. Form 5"}}},
      {{"Invoice", "", "Price List", "", "A name of twenty-two"},
       {{6, 44, "7.  Mailing Labels"},
        {8, 44, "8.  Form 1 (Invoice)"},
        {10, 44, "9.  Form 2"},
        {12, 44, "10. Form 3 (Price List)"},
        {14, 44, "11. Form 4"},
        {16, 44, "12. Form 5 (A name of twenty-two)"}}},
  };
  const std::vector<Item> left = {
      {6, 6, "1.  Today's Contacts"}, {8, 6, "2.  Week's Contacts"}, {10, 6, "3.  Company List"},
      {12, 6, "4.  Telephone List"},  {14, 6, "5.  Phone Log"},       {16, 6, "6.  Letter Log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[0]);
    for (int f = 0; f < 5; ++f) setslot(vx::settings.formnames[f], sizeof vx::settings.formnames[f], c.names[f]);
    showmenu([&] {
      EXPECT_NE(trimmed(1).find("VELDRIX REPORTS"), std::string::npos) << trimmed(1);
      expectitems(left);
      expectitems(c.right);
      // Each number from 1 to 12 stands once before its item.
      std::vector<int> seen(13, 0);
      for (int r = 5; r <= 17; ++r) {
        const std::string line = row(r);
        for (size_t at = 0; (at = line.find_first_of("0123456789", at)) != std::string::npos;) {
          const size_t end = line.find_first_not_of("0123456789", at);
          if (end != std::string::npos && line[end] == '.' && (at == 0 || line[at - 1] == ' ')) {
            const int n = std::stoi(line.substr(at, end - at));
            if (n >= 1 && n <= 12) ++seen[n];
          }
          at = end == std::string::npos ? line.size() : end;
        }
      }
      for (int n = 1; n <= 12; ++n) EXPECT_EQ(seen[n], 1) << n << ".";
    });
  }
}

TEST_F(ReportsMenuTest, TheNumberBesideAFormRunsThatForm) {
  // No template files: each form says which file it wanted.
  struct Case {
    const char* number;
    const char* file;
  } cases[] = {{"7", "veldrix.lbl"}, {"8", "veldrix.1"}, {"9", "veldrix.2"}, {"12", "veldrix.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    then(std::string(c.number) + "\n", nullptr);
    then(kEsc, [&] { EXPECT_EQ(trimmed(24), std::string("Can't open ") + c.file); });
    p.type("s\n");
    ASSERT_TRUE(run(vx::reportsmenu));
    EXPECT_EQ(stepsleft(), 0u);
    vx::emitreset();
  }
}

}  // namespace
}  // namespace vxtest
