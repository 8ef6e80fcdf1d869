// The dial string of a stored phone number and the elapsed-time text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dates/dates.h"
#include "phone/phone.h"

namespace {

struct DialCase {
  const char* number;
  const char* expected;  // without the carriage return
};

TEST(DialString, ReadsDigitsAndCommasUpToTheExtension) {
  const DialCase cases[] = {
      {"(505) 555-1234", "15055551234"},  // 10 digits: long distance
      {"555-1234", "5551234"},
      {"1-800-555-1212", "18005551212"},  // 11 digits: no second 1
      {"555-1234 x22", "5551234"},        // the extension is not dialed
      {"555-1234 X22", "5551234"},
      {"9,555-1234", "9,5551234"},        // the comma is a pause
      {"123456", "123456"},
      {"1234567", "1234567"},
      {"", ""},
      {"()- .", ""},
      {"x5551234", ""},
      {"505.555.1234", "15055551234"},
  };
  for (const DialCase& c : cases) {
    char out[vx::kDialMax + 1];
    std::memset(out, '#', sizeof out);
    const int n = vx::dialstring(c.number, out);
    const std::string want = std::string(c.expected) + "\r";
    EXPECT_EQ(std::string(out), want) << c.number;
    EXPECT_EQ(n, static_cast<int>(want.size())) << c.number;
  }
}

TEST(DialString, LengthDecidesWhatIsLegal) {
  // The dialer refuses a dial string shorter than 8 (carriage return
  // included): 6 digits are too few, 7 are enough.
  char out[vx::kDialMax + 1];
  EXPECT_EQ(vx::dialstring("123456", out), 7);
  EXPECT_EQ(vx::dialstring("1234567", out), 8);
  EXPECT_EQ(vx::dialstring("()-", out), 1);
}

TEST(DialString, ReadsNoMoreThanAPhoneSlot) {
  // A slot of 21 bytes read from a damaged record may lack its zero: only
  // its first 20 characters count, and the result stays within 22.
  char slot[21];
  std::memset(slot, '9', sizeof slot);
  char out[vx::kDialMax + 1];
  const int n = vx::dialstring(slot, out);
  EXPECT_EQ(n, 21);
  EXPECT_EQ(std::string(out), std::string(20, '9') + "\r");

  char ten[21] = "5055551234,,,,,,,,,,";  // 10 digits and 10 commas
  EXPECT_EQ(vx::dialstring(ten, out), vx::kDialMax);
  EXPECT_EQ(std::string(out), "15055551234,,,,,,,,,,\r");
}

TEST(ElapsedText, HoursMinutesSeconds) {
  const struct {
    long seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},     {65, "00:01:05"},    {187, "00:03:07"},
      {3700, "01:01:40"},  {32767, "09:06:07"}, {359999, "99:59:59"},
      {-5, "00:00:00"},
  };
  for (const auto& c : cases) EXPECT_STREQ(vx::elapsedtext(c.seconds), c.text) << c.seconds;
}

TEST(DialCommandNumber, KeepsALeadingPlusOnly) {
  struct Case {
    const char* number;
    const char* arg;
  } cases[] = {
      {"555-1234", "5551234"},
      {"(505) 555-1234", "15055551234"},
      {"+49 30 1234567", "+49301234567"},
      {"  +1 505 555 1234", "+15055551234"},
      {"+505 555 1234", "+5055551234"},  // ten digits after "+": no "1" put first
      {"+44 20 7946 0958 x12", "+442079460958"},
      {"1+555-1234", "15551234"},  // a "+" inside is dropped as before
  };
  for (const Case& c : cases) EXPECT_EQ(vx::dialcommandnumber(c.number), c.arg) << c.number;
  // The modem's dial string keeps its rule: digits and commas only.
  char out[vx::kDialMax + 1];
  vx::dialstring("+49 30 1234567", out);
  EXPECT_STREQ(out, "49301234567\r");
}

}  // namespace
