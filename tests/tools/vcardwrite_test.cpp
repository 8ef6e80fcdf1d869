// The cards export writes: a person's name split as people write it, and
// the N that every 3.0 card must carry.
#include <gtest/gtest.h>

#include <string>

#include "company/record.h"
#include "console/slots.h"
#include "interchange.h"

namespace {

using vx::admin::personname;

TEST(PersonName, SplitsAsPeopleWriteNames) {
  struct Case {
    const char* contact;
    const char* family;
    const char* given;
  };
  const Case cases[] = {
      {"John Doe", "Doe", "John"},
      {"Doe, John", "Doe", "John"},
      {"Doe,John", "Doe", "John"},
      {"  Doe ,  John  ", "Doe", "John"},
      {"Mary Ann Smith", "Smith", "Mary Ann"},
      {"Smith, Mary Ann", "Smith", "Mary Ann"},
      {"van Dijk, Jan", "van Dijk", "Jan"},
      {"Cher", "Cher", ""},
      {"Cher ", "Cher", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const vx::admin::PersonName who = personname(c.contact);
    EXPECT_EQ(who.family, c.family) << "'" << c.contact << "'";
    EXPECT_EQ(who.given, c.given) << "'" << c.contact << "'";
  }
}

// The lines of the card that starts at the n-th BEGIN:VCARD (0-based).
std::string cardnumber(const std::string& cards, int n) {
  size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = cards.find("BEGIN:VCARD", i == 0 ? 0 : at + 1);
    if (at == std::string::npos) return "";
  }
  const size_t end = cards.find("END:VCARD", at);
  return cards.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(VcardWrite, EveryVersionThreeCardHasAnN) {
  vx::CompanyRecord rec{};
  vx::slotput(rec.name, "Acme Tools");
  vx::slotput(rec.product, "hammers");
  vx::slotput(rec.contact, "Doe, John");
  const std::string three = vx::admin::vcardof(rec, 3);
  const std::string org = cardnumber(three, 0);
  const std::string person = cardnumber(three, 1);
  EXPECT_NE(org.find("\r\nN:;;;;\r\n"), std::string::npos) << org;
  EXPECT_NE(person.find("\r\nN:Doe;John;;;\r\n"), std::string::npos) << person;
  EXPECT_NE(person.find("\r\nFN:Doe\\, John\r\n"), std::string::npos) << person;

  // 4.0 does not require N, and the company card has none.
  const std::string four = vx::admin::vcardof(rec, 4);
  EXPECT_EQ(cardnumber(four, 0).find("\r\nN:"), std::string::npos);
  EXPECT_NE(cardnumber(four, 1).find("\r\nN:Doe;John;;;\r\n"), std::string::npos);

  // A company without a contact is one card, still with its N in 3.0.
  vx::slotput(rec.contact, "");
  const std::string alone = vx::admin::vcardof(rec, 3);
  EXPECT_EQ(cardnumber(alone, 1), "");
  EXPECT_NE(alone.find("\r\nN:;;;;\r\n"), std::string::npos);
}

}  // namespace
