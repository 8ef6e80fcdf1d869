// Whole-program runs of the three calendar pages: every row of the screen
// as the display showed it (line-drawing characters read as + - |), and the
// attribute of each marked day, for a company with contacts, phone calls
// and letters around Monday 5 January 1987 (today on the fake clock).
//
// The company's history:
//   contacts  5 Jan "today", 12 Jan "visit"
//   calls     29 Jan incoming, 20 Jan status 'x' (none of b n i o),
//             12 Jan busy
//   letters   27 Jan received, 22 Jan sent
// so 5 January is today with a contact, and 12 January has a contact and a
// call.  The calls and letters are put in the record as the telephone and
// form-letter code would leave them.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "company/companydb.h"
#include "company/record.h"
#include "console/colours.h"
#include "dates/dates.h"
#include "pages/calendar.h"
#include "program/programfixture.h"
#include "shell/shell.h"

namespace vxtest {
namespace {

using Snapshot = std::array<const char*, 25>;

constexpr const char* kEsc = "\x1b";

// The six-month page on Monday 5 January 1987, months October to March.
const Snapshot kSixMonths = {
    "CONTACT MENU                        VELDRIX                     MONDAY 05 JAN 87",
    "BEING ADDED                                                6-MONTH CALENDAR PAGE",
    "INDEX: (name) - Company 00001                                                   ",
    "       OCTOBER   1986             NOVEMBER  1986             DECEMBER  1986     ",
    "   Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa   ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |  |  |  | 1| 2| 3| 4|     |30|  |  |  |  |  | 1|     |  | 1| 2| 3| 4| 5| 6|  ",
    "  | 5| 6| 7| 8| 9|10|11|     | 2| 3| 4| 5| 6| 7| 8|     | 7| 8| 9|10|11|12|13|  ",
    "  |12|13|14|15|16|17|18|     | 9|10|11|12|13|14|15|     |14|15|16|17|18|19|20|  ",
    "  |19|20|21|22|23|24|25|     |16|17|18|19|20|21|22|     |21|22|23|24|25|26|27|  ",
    "  |26|27|28|29|30|31|  |     |23|24|25|26|27|28|29|     |28|29|30|31|  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "       JANUARY   1987             FEBRUARY  1987             MARCH     1987     ",
    "   Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa   ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |  |  |  |  | 1| 2| 3|     | 1| 2| 3| 4| 5| 6| 7|     | 1| 2| 3| 4| 5| 6| 7|  ",
    "  | 4| 5| 6| 7| 8| 9|10|     | 8| 9|10|11|12|13|14|     | 8| 9|10|11|12|13|14|  ",
    "  |11|12|13|14|15|16|17|     |15|16|17|18|19|20|21|     |15|16|17|18|19|20|21|  ",
    "  |18|19|20|21|22|23|24|     |22|23|24|25|26|27|28|     |22|23|24|25|26|27|28|  ",
    "  |25|26|27|28|29|30|31|     |  |  |  |  |  |  |  |     |29|30|31|  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "Key (Index ENTER=change):                     .                                 ",
    "PAGE: Header Contacts Phone Letters 6-month 3-month 1-month                     ",
    "                                                                                ",
    "  ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info 09:00am",
};

// The three-month page, December to February.
const Snapshot kThreeMonths = {
    "CONTACT MENU                        VELDRIX                     MONDAY 05 JAN 87",
    "BEING ADDED                                                3-MONTH CALENDAR PAGE",
    "INDEX: (name) - Company 00001                                                   ",
    "       DECEMBER  1986             JANUARY   1987             FEBRUARY  1987     ",
    "   Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa   ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |  | 1| 2| 3| 4| 5| 6|     |  |  |  |  | 1| 2| 3|     | 1| 2| 3| 4| 5| 6| 7|  ",
    "  |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  | 7| 8| 9|10|11|12|13|     | 4| 5| 6| 7| 8| 9|10|     | 8| 9|10|11|12|13|14|  ",
    "  |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |14|15|16|17|18|19|20|     |11|12|13|14|15|16|17|     |15|16|17|18|19|20|21|  ",
    "  |  |  |  |  |  |  |  |     |  |b |  |  |  |  |  |     |  |  |  |  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |21|22|23|24|25|26|27|     |18|19|20|21|22|23|24|     |22|23|24|25|26|27|28|  ",
    "  |  |  |  |  |  |  |  |     |  |  |o |  |S |  |  |     |  |  |  |  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |28|29|30|31|  |  |  |     |25|26|27|28|29|30|31|     |  |  |  |  |  |  |  |  ",
    "  |  |  |  |  |  |  |  |     |  |  |R |  |i |  |  |     |  |  |  |  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "Key (Index ENTER=change):                     .                                 ",
    "PAGE: Header Contacts Phone Letters 6-month 3-month 1-month                     ",
    "                                                                                ",
    "  ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info 09:00am",
};

// The one-month page, January 1987.
const Snapshot kOneMonth = {
    "CONTACT MENU                        VELDRIX                     MONDAY 05 JAN 87",
    "BEING ADDED                                                1-MONTH CALENDAR PAGE",
    "INDEX: (name) - Company 00001                                                   ",
    "                                JANUARY   1987                                  ",
    "   SUNDAY     MONDAY     TUESDAY   WEDNESDAY  THURSDAY    FRIDAY    SATURDAY    ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|          |          |          |          |         1|         2|         3|  ",
    "|          |          |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|         4|         5|         6|         7|         8|         9|        10|  ",
    "|          |today     |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|        11|    Bsy 12|        13|        14|        15|        16|        17|  ",
    "|          |visit     |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|        18|        19|    Ok  20|        21|Snt     22|        23|        24|  ",
    "|          |          |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|        25|        26|Rcv     27|        28|    In  29|        30|        31|  ",
    "|          |          |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "Key (Index ENTER=change):                     .                                 ",
    "PAGE: Header Contacts Phone Letters 6-month 3-month 1-month                     ",
    "                                                                                ",
    "  ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info 09:00am",
};

// August 1987 starts on a Saturday and has 31 days: the 30th and 31st
// are folded into the first week row, under Sunday and Monday.
const Snapshot kAugustOne = {
    "CONTACT MENU                        VELDRIX                     MONDAY 05 JAN 87",
    "BEING ADDED                                                1-MONTH CALENDAR PAGE",
    "INDEX: (name) - Company 00001                                                   ",
    "                                AUGUST    1987                                  ",
    "   SUNDAY     MONDAY     TUESDAY   WEDNESDAY  THURSDAY    FRIDAY    SATURDAY    ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|        30|        31|          |          |          |          |         1|  ",
    "|          |          |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|         2|         3|         4|         5|         6|         7|         8|  ",
    "|          |          |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|         9|        10|        11|        12|        13|        14|        15|  ",
    "|          |          |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|        16|        17|        18|        19|        20|        21|        22|  ",
    "|          |          |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|        23|        24|        25|        26|        27|        28|        29|  ",
    "|          |          |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "month to display (use arrow keys) :  .                                          ",
    "                                                                                ",
    "                                                                                ",
    "  ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info 09:00am",
};

// The same month on the three-month page, between July and September.
const Snapshot kAugustThree = {
    "CONTACT MENU                        VELDRIX                     MONDAY 05 JAN 87",
    "BEING ADDED                                                3-MONTH CALENDAR PAGE",
    "INDEX: (name) - Company 00001                                                   ",
    "       JULY      1987             AUGUST    1987             SEPTEMBER 1987     ",
    "   Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa   ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |  |  |  | 1| 2| 3| 4|     |30|31|  |  |  |  | 1|     |  |  | 1| 2| 3| 4| 5|  ",
    "  |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  | 5| 6| 7| 8| 9|10|11|     | 2| 3| 4| 5| 6| 7| 8|     | 6| 7| 8| 9|10|11|12|  ",
    "  |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |12|13|14|15|16|17|18|     | 9|10|11|12|13|14|15|     |13|14|15|16|17|18|19|  ",
    "  |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |19|20|21|22|23|24|25|     |16|17|18|19|20|21|22|     |20|21|22|23|24|25|26|  ",
    "  |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |26|27|28|29|30|31|  |     |23|24|25|26|27|28|29|     |27|28|29|30|  |  |  |  ",
    "  |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |     |  |  |  |  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "Key (Index ENTER=change):                     .                                 ",
    "PAGE: Header Contacts Phone Letters 6-month 3-month 1-month                     ",
    "                                                                                ",
    "  ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info 09:00am",
};

// Five Downs reach +60 (January 1992 heads the lower band); the sixth is
// refused.
const Snapshot kSixtyOn = {
    "CONTACT MENU                        VELDRIX                     MONDAY 05 JAN 87",
    "BEING ADDED                                                6-MONTH CALENDAR PAGE",
    "INDEX: (name) - Company 00001                                                   ",
    "       OCTOBER   1991             NOVEMBER  1991             DECEMBER  1991     ",
    "   Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa   ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |  |  | 1| 2| 3| 4| 5|     |  |  |  |  |  | 1| 2|     | 1| 2| 3| 4| 5| 6| 7|  ",
    "  | 6| 7| 8| 9|10|11|12|     | 3| 4| 5| 6| 7| 8| 9|     | 8| 9|10|11|12|13|14|  ",
    "  |13|14|15|16|17|18|19|     |10|11|12|13|14|15|16|     |15|16|17|18|19|20|21|  ",
    "  |20|21|22|23|24|25|26|     |17|18|19|20|21|22|23|     |22|23|24|25|26|27|28|  ",
    "  |27|28|29|30|31|  |  |     |24|25|26|27|28|29|30|     |29|30|31|  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "       JANUARY   1992             FEBRUARY  1992             MARCH     1992     ",
    "   Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa   ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |  |  |  | 1| 2| 3| 4|     |  |  |  |  |  |  | 1|     | 1| 2| 3| 4| 5| 6| 7|  ",
    "  | 5| 6| 7| 8| 9|10|11|     | 2| 3| 4| 5| 6| 7| 8|     | 8| 9|10|11|12|13|14|  ",
    "  |12|13|14|15|16|17|18|     | 9|10|11|12|13|14|15|     |15|16|17|18|19|20|21|  ",
    "  |19|20|21|22|23|24|25|     |16|17|18|19|20|21|22|     |22|23|24|25|26|27|28|  ",
    "  |26|27|28|29|30|31|  |     |23|24|25|26|27|28|29|     |29|30|31|  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "month to display (use arrow keys) :  .                                          ",
    "                                                                                ",
    "date out of range                                                               ",
    "  ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info 09:00am",
};

// Home brings January 1987 back; Enter then changes nothing.
const Snapshot kHomeEnter = {
    "CONTACT MENU                        VELDRIX                     MONDAY 05 JAN 87",
    "BEING ADDED                                                1-MONTH CALENDAR PAGE",
    "INDEX: (name) - Company 00001                                                   ",
    "                                JANUARY   1987                                  ",
    "   SUNDAY     MONDAY     TUESDAY   WEDNESDAY  THURSDAY    FRIDAY    SATURDAY    ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|          |          |          |          |         1|         2|         3|  ",
    "|          |          |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|         4|         5|         6|         7|         8|         9|        10|  ",
    "|          |today     |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|        11|    Bsy 12|        13|        14|        15|        16|        17|  ",
    "|          |visit     |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|        18|        19|    Ok  20|        21|Snt     22|        23|        24|  ",
    "|          |          |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "|        25|        26|Rcv     27|        28|    In  29|        30|        31|  ",
    "|          |          |          |          |          |          |          |  ",
    "+----------+----------+----------+----------+----------+----------+----------+  ",
    "Key (Index ENTER=change):                     .                                 ",
    "PAGE: Header Contacts Phone Letters 6-month 3-month 1-month                     ",
    "NOT CHANGED                                                                     ",
    "  ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info 09:00am",
};

// Two months on (chosen on the one-month page): the six-month page
// centres on March 1987.
const Snapshot kShifted = {
    "CONTACT MENU                        VELDRIX                     MONDAY 05 JAN 87",
    "BEING ADDED                                                6-MONTH CALENDAR PAGE",
    "INDEX: (name) - Company 00001                                                   ",
    "       DECEMBER  1986             JANUARY   1987             FEBRUARY  1987     ",
    "   Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa   ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  |  | 1| 2| 3| 4| 5| 6|     |  |  |  |  | 1| 2| 3|     | 1| 2| 3| 4| 5| 6| 7|  ",
    "  | 7| 8| 9|10|11|12|13|     | 4| 5| 6| 7| 8| 9|10|     | 8| 9|10|11|12|13|14|  ",
    "  |14|15|16|17|18|19|20|     |11|12|13|14|15|16|17|     |15|16|17|18|19|20|21|  ",
    "  |21|22|23|24|25|26|27|     |18|19|20|21|22|23|24|     |22|23|24|25|26|27|28|  ",
    "  |28|29|30|31|  |  |  |     |25|26|27|28|29|30|31|     |  |  |  |  |  |  |  |  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "       MARCH     1987             APRIL     1987             MAY       1987     ",
    "   Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa       Su Mo Tu We Th Fr Sa   ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "  | 1| 2| 3| 4| 5| 6| 7|     |  |  |  | 1| 2| 3| 4|     |31|  |  |  |  | 1| 2|  ",
    "  | 8| 9|10|11|12|13|14|     | 5| 6| 7| 8| 9|10|11|     | 3| 4| 5| 6| 7| 8| 9|  ",
    "  |15|16|17|18|19|20|21|     |12|13|14|15|16|17|18|     |10|11|12|13|14|15|16|  ",
    "  |22|23|24|25|26|27|28|     |19|20|21|22|23|24|25|     |17|18|19|20|21|22|23|  ",
    "  |29|30|31|  |  |  |  |     |26|27|28|29|30|  |  |     |24|25|26|27|28|29|30|  ",
    "  +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+     +--+--+--+--+--+--+--+  ",
    "Key (Index ENTER=change):                     .                                 ",
    "PAGE: Header Contacts Phone Letters 6-month 3-month 1-month                     ",
    "                                                                                ",
    "  ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info 09:00am",
};

// A display row with the box-drawing characters of code page 437 read as
// + (corners and tees), - and = (lines), | and H (verticals).
std::string plain(const std::string& row) {
  std::string out;
  for (unsigned char c : row) {
    switch (c) {
      case 0xC4: out += '-'; break;
      case 0xB3: out += '|'; break;
      case 0xCD: out += '='; break;
      case 0xBA: out += 'H'; break;
      case 0xDA: case 0xBF: case 0xC0: case 0xD9: case 0xC5: case 0xC2: case 0xC1:
      case 0xC3: case 0xB4: case 0xC9: case 0xBB: case 0xC8: case 0xBC:
        out += '+';
        break;
      default: out += static_cast<char>(c);
    }
  }
  return out;
}

vx::DayNumber jan(int d) { return vx::datemake(87, 1, d); }
vx::Stamp stampon(vx::DayNumber d, long seconds) {
  return static_cast<vx::Stamp>(d) << 16 | static_cast<vx::Stamp>(seconds / 2);
}

class CalendarTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    vx::calreset();
  }

  // Company 00001 with the history above, company 00002 with none.
  void installhistory() {
    writesettings(defaults());
    makedatabase(0);
    vx::CompanyRecord r = company(1);
    r.contacts[0].date = jan(5);
    std::strcpy(r.contacts[0].memo, "today");
    r.contacts[1].date = jan(12);
    std::strcpy(r.contacts[1].memo, "visit");
    r.calls[0] = {stampon(jan(29), 11 * 3600), 95, 'i', "asked for prices"};
    r.calls[1] = {stampon(jan(20), 10 * 3600), 30, 'x', ""};
    r.calls[2] = {stampon(jan(12), 9 * 3600), 0, 'b', ""};
    r.letters[0] = {jan(27), 'R', "order"};
    r.letters[1] = {jan(22), 'S', "price list"};
    vx::DbHandle h = vx::btOpen("veldrix");
    ASSERT_NE(h, 0);
    ASSERT_EQ(vx::btAdd(h, &r), 1);
    vx::CompanyRecord r2 = company(2);
    ASSERT_EQ(vx::btAdd(h, &r2), 1);
    vx::btClose(h);
  }

  // Every row of shot against the snapshot, by row number.
  static void expectscreen(const Shot& shot, const Snapshot& want) {
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(plain(shot.row(r)), want[r - 1]) << "row " << r;
  }

  struct Mark {
    int row, col;  // the cell checked: a day's second digit, or a mark
    int attr;
    const char* what;
  };
  static void expectmarks(const Shot& shot, const std::vector<Mark>& marks) {
    for (const Mark& m : marks) EXPECT_EQ(shot.attr(m.row, m.col), m.attr) << m.what;
  }

  static int blink() { return vx::colour(vx::COL_LCYAN) | 0x80; }
  static int reverse() { return vx::colourreverse(); }
  static int bright(int c) { return vx::colourbright(c); }
  static int plainc(int c) { return vx::colour(c); }
  int bells() const { return errorbells(p); }
};

TEST_F(CalendarTest, SixMonthPage) {
  installhistory();
  keys({kPastIntro, "1\r", "6\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  expectscreen(shots[0], kSixMonths);
  // January is the first block of the lower band: week rows 16-20, the day
  // of weekday w in columns 4 + 3w and 5 + 3w.
  expectmarks(shots[0], {
                            {17, 8, blink(), "5th: today with a contact blinks"},
                            {18, 8, blink(), "12th: a contact and a call blink"},
                            {19, 11, bright(vx::COL_RED), "20th: a call"},
                            {19, 17, bright(vx::COL_RED), "22nd: a letter"},
                            {20, 11, bright(vx::COL_RED), "27th: a letter"},
                            {20, 17, bright(vx::COL_RED), "29th: a call"},
                            {17, 11, plainc(vx::COL_CYAN), "6th: nothing"},
                            {17, 6, plainc(vx::COL_CYAN), "the grid line before the 5th"},
                        });
}

TEST_F(CalendarTest, ThreeMonthPage) {
  installhistory();
  keys({kPastIntro, "1\r", "3\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  expectscreen(shots[0], kThreeMonths);
  // January is the middle block (column 30): days on rows 7 + 3k, marks under
  // them in the day's first column.
  expectmarks(shots[0], {
                            {10, 35, blink(), "5th: today with a contact blinks"},
                            {13, 35, blink(), "12th: the contact blinks"},
                            {14, 34, bright(vx::COL_RED), "12th: the call's b"},
                            {16, 38, plainc(vx::COL_GREEN), "20th"},
                            {17, 37, bright(vx::COL_RED), "20th: status x shows as o"},
                            {17, 43, bright(vx::COL_CYAN), "22nd: S"},
                            {20, 37, bright(vx::COL_CYAN), "27th: R"},
                            {20, 43, bright(vx::COL_RED), "29th: i"},
                            {10, 38, plainc(vx::COL_GREEN), "6th: nothing"},
                        });
}

TEST_F(CalendarTest, OneMonthPage) {
  installhistory();
  keys({kPastIntro, "1\r", "1\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  expectscreen(shots[0], kOneMonth);
  // The day of weekday w at column 10 + 11w; letter marks 8 and call marks
  // 4 columns before it; the memo under it from 8 before.
  expectmarks(shots[0], {
                            {10, 22, reverse(), "5th: today in reverse"},
                            {11, 13, bright(vx::COL_GREEN), "5th: its contact's memo"},
                            {13, 22, plainc(vx::COL_GREEN), "12th"},
                            {13, 17, bright(vx::COL_RED), "12th: Bsy"},
                            {14, 13, bright(vx::COL_GREEN), "12th: visit"},
                            {16, 28, bright(vx::COL_RED), "20th: status x shows as Ok"},
                            {16, 46, bright(vx::COL_CYAN), "22nd: Snt"},
                            {19, 24, bright(vx::COL_CYAN), "27th: Rcv"},
                            {19, 50, bright(vx::COL_RED), "29th: In"},
                        });
}

TEST_F(CalendarTest, TodayWithoutAContactIsInReverseOnEachPage) {
  installhistory();
  keys({kPastIntro, "1\r", kDown, "6\r"});  // company 00002: no history
  then({"3\r"});
  then({"1\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].trimmed(3), "INDEX: (name) - Company 00002");
  EXPECT_EQ(shots[0].attr(17, 8), reverse());
  EXPECT_EQ(shots[0].attr(18, 8), plainc(vx::COL_CYAN));  // the 12th is plain here
  EXPECT_EQ(shots[1].attr(10, 35), reverse());
  EXPECT_EQ(shots[1].row(14).substr(33, 1), " ");  // no call mark under the 12th
  EXPECT_EQ(shots[2].attr(10, 22), reverse());
  EXPECT_EQ(shots[2].row(11).substr(12, 5), "     ");
}

TEST_F(CalendarTest, AMonthStartingOnSaturdayFoldsItsSixthWeekIntoTheFirst) {
  installhistory();
  keys({kPastIntro, "1\r", "1\r", "\r"});
  for (int i = 0; i < 7; ++i) keys({kRight});
  then({kEsc, "3\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  expectscreen(shots[0], kAugustOne);
  expectscreen(shots[1], kAugustThree);
  EXPECT_EQ(vx::monthshift, 7);
}

TEST_F(CalendarTest, SixtyMonthsOnIsTheLimit) {
  installhistory();
  keys({kPastIntro, "1\r", "6\r", "\r"});
  for (int i = 0; i < 5; ++i) keys({kDown});
  then({kDown});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  // Five Downs: at +60, nothing refused yet.
  for (int r = 1; r <= 25; ++r)
    if (r != 24) {
      EXPECT_EQ(plain(shots[0].row(r)), kSixtyOn[r - 1]) << "row " << r;
    }
  EXPECT_EQ(shots[0].trimmed(24), "");
  expectscreen(shots[1], kSixtyOn);
  EXPECT_EQ(shots[1].attr(24, 1), vx::colour(vx::COL_LRED));
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(vx::monthshift, 60);
  // ESC then leaves with the offset chosen: the browser says CHANGED.
  EXPECT_EQ(trimmed(24), "CHANGED");
}

TEST_F(CalendarTest, HomeThenEnterChangesNothing) {
  installhistory();
  keys({kPastIntro, "1\r", "1\r", "\r", kRight, kRight, kHome, "\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  expectscreen(shots[0], kHomeEnter);
  EXPECT_EQ(vx::monthshift, 0);
}

TEST_F(CalendarTest, OtherKeysRingTheBellAndChangeNothing) {
  installhistory();
  keys({kPastIntro, "1\r", "1\r", "\r", "x", kPgDn});
  then({"\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(bells(), 2);
  EXPECT_EQ(shots[0].trimmed(22).substr(0, 35), "month to display (use arrow keys) :");
  EXPECT_EQ(shots[1].trimmed(24), "NOT CHANGED");
  EXPECT_EQ(vx::monthshift, 0);
}

TEST_F(CalendarTest, TheOffsetOutlivesAPageChangeAndACompanyChange) {
  installhistory();
  keys({kPastIntro, "1\r", "1\r", "\r", kRight, kRight, "\r"});
  then({"6\r"});
  then({kDown});
  then({kEsc, "1\r", "6\r"});  // out to the main menu and back in
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[0].trimmed(24), "CHANGED");
  EXPECT_EQ(plain(shots[0].row(4)), "                                MARCH     1987                                  ");
  expectscreen(shots[1], kShifted);
  for (int r = 1; r <= 25; ++r)
    if (r != 3) {
      EXPECT_EQ(plain(shots[2].row(r)), kShifted[r - 1]) << "row " << r;
    }
  EXPECT_EQ(shots[2].trimmed(3), "INDEX: (name) - Company 00002");
  // The next visit to the pages starts on the company and page it left.
  EXPECT_EQ(shots[3].trimmed(3), "INDEX: (name) - Company 00002");
  EXPECT_EQ(plain(shots[3].row(4)), kShifted[3]);
}

}  // namespace
}  // namespace vxtest
