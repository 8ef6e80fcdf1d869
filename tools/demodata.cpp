// The demonstration database: thirty invented companies with contacts,
// calls and letters spread over the months around today, so that every
// page, calendar and report has something to show on the day the
// demonstration is made.
// The names, people, streets and phone numbers are made up (the numbers use
// the 555-01xx block kept for fiction).
#include <algorithm>
#include <vector>

#include "admin.h"
#include "company/record.h"
#include "console/slots.h"
#include "dates/dates.h"

namespace vx::admin {
namespace {

struct DemoCompany {
  const char* name;
  const char* address1;
  const char* address2;
  const char* city;
  const char* state;
  const char* zip;
  const char* contact;
  const char* dear;
  const char* title;
  const char* product;
  const char* sic;
  const char* phone1;
  const char* phone2;
  const char* memo;
  const char* codes;
};

constexpr DemoCompany kCompanies[] = {
    {"Alder Creek Tool Co", "1200 Mill Race Road", "", "Dayton", "OH", "45402", "Marion Teller",
     "Marion", "Purchasing Manager", "Machine tools", "3541", "(937) 555-0112", "", "Wants quote on lathes", "AE"},
    {"Bluestem Office Supply", "48 Commerce Plaza", "Suite 210", "Wichita", "KS", "67202",
     "Gus Abernathy", "Mr. Abernathy", "Owner", "Office supplies", "5112", "(316) 555-0131",
     "(316) 555-0132", "Reorders every quarter", "AI"},
    {"Copper Kettle Foods", "9 Orchard Lane", "", "Modesto", "CA", "95354", "Priya Landau", "Priya",
     "Plant Manager", "Canned foods", "2033", "(209) 555-0147", "", "Seasonal buyer", "BF"},
    {"Driftwood Marine Parts", "310 Wharf Street", "", "Portland", "ME", "04101", "Hollis Crane",
     "Hollis", "Service Manager", "Marine hardware", "3429", "(207) 555-0150", "", "", "B"},
    {"Elm Street Printing", "77 Elm Street", "", "Burlington", "VT", "05401", "Vera Okafor",
     "Ms. Okafor", "President", "Commercial printing", "2752", "(802) 555-0163", "(802) 555-0164",
     "Prints our catalog", "D"},
    {"Foxglove Textiles", "2 Loom Works Drive", "Building C", "Greenville", "SC", "29601",
     "Dale Pruitt", "Dale", "Buyer", "Woven fabrics", "2221", "(864) 555-0178", "",
     "Met at the spring fair", "BG"},
    {"Granite Peak Builders", "5600 Quarry Road", "", "Boise", "ID", "83702", "Nadine Solberg",
     "Nadine", "Project Manager", "Construction", "1542", "(208) 555-0185", "(208) 555-0186",
     "Three sites this year", "AJ"},
    {"Harbor Light Electric", "14 Beacon Court", "", "Norfolk", "VA", "23510", "Omar Haskell",
     "Omar", "Estimator", "Electrical work", "1731", "(757) 555-0192", "", "", "B"},
    {"Ironwood Fasteners", "880 Industrial Parkway", "", "Rockford", "IL", "61101", "Lena Marchetti",
     "Lena", "Materials Manager", "Fasteners", "3452", "(815) 555-0104", "", "Needs metric sizes", "ADI"},
    {"Juniper Lane Software", "1 Juniper Lane", "Floor 3", "Boulder", "CO", "80302", "Rufus Tan",
     "Rufus", "Office Manager", "Software", "7372", "(303) 555-0117", "", "Asked for a demo", "BE"},
    {"Kestrel Aviation Svc", "Hangar 6, Field Road", "", "Wichita", "KS", "67209",
     "Corinne Blaylock", "Corinne", "Director of Maintenance", "Aircraft service", "4581",
     "(316) 555-0125", "(316) 555-0126", "", "A"},
    {"Larkspur Garden Center", "2210 Meadow Way", "", "Eugene", "OR", "97401", "Ivan Petrakis",
     "Ivan", "Owner", "Nursery stock", "5261", "(541) 555-0138", "", "Open weekends only", "BL"},
    {"Millbrook Plastics", "45 Resin Road", "", "Akron", "OH", "44308", "June Whitcomb", "June",
     "Purchasing Agent", "Plastic parts", "3089", "(330) 555-0149", "", "Samples sent in spring", "AH"},
    {"Northgate Freight", "7000 Terminal Drive", "", "Omaha", "NE", "68102", "Felix Ambrose",
     "Felix", "Traffic Manager", "Trucking", "4213", "(402) 555-0153", "(402) 555-0154", "", "D"},
    {"Oak Hollow Furniture", "19 Hollow Road", "", "High Point", "NC", "27260", "Tessa Kowal",
     "Tessa", "Buyer", "Furniture", "2511", "(336) 555-0166", "", "Prefers letters to calls", "BF"},
    {"Prairie Wind Seed Co", "Route 2, Box 40", "", "Ames", "IA", "50010", "Hank Delacroix", "Hank",
     "General Manager", "Seeds", "5191", "(515) 555-0171", "", "", "AK"},
    {"Quill & Ledger Accts", "300 Main Street", "Suite 5", "Concord", "NH", "03301",
     "Mabel Ostrander", "Mrs. Ostrander", "Partner", "Accounting", "8721", "(603) 555-0189", "",
     "Our own accountants", "D"},
    {"Red Mesa Ceramics", "12 Kiln Street", "", "Santa Fe", "NM", "87501", "Curtis Nakamura",
     "Curtis", "Sales Manager", "Ceramic tile", "3253", "(505) 555-0193", "", "", "BJ"},
    {"Silver Birch Optics", "600 Lens Avenue", "", "Rochester", "NY", "14604", "Alma Ferreira",
     "Alma", "Engineering Manager", "Lenses", "3827", "(585) 555-0108", "(585) 555-0109",
     "Custom coatings", "AE"},
    {"Tamarack Paper Mill", "1 River Road", "", "Duluth", "MN", "55802", "Wendell Price",
     "Wendell", "Mill Superintendent", "Paper", "2621", "(218) 555-0115", "", "", "DH"},
    {"Upland Dairy Coop", "88 Pasture Lane", "", "Madison", "WI", "53703", "Greta Lindqvist",
     "Greta", "Operations Manager", "Dairy products", "2026", "(608) 555-0122", "", "Board meets monthly", "B"},
    {"Vantage Point Signs", "410 Overlook Drive", "", "Knoxville", "TN", "37902", "Roland Achebe",
     "Roland", "Owner", "Signs", "3993", "(865) 555-0136", "", "", "AL"},
    {"Willow Bend Cabinets", "27 Willow Bend", "", "Grand Rapids", "MI", "49503", "Sylvie Dunmore",
     "Sylvie", "Production Manager", "Furniture", "2434", "(616) 555-0141", "(616) 555-0142",
     "Kitchen lines", "BG"},
    {"Yellow Dock Apparel", "5 Garment Row", "", "Fall River", "MA", "02720", "Boyd Kessler", "Boyd",
     "Merchandiser", "Apparel", "2339", "(508) 555-0157", "", "", "F"},
    {"Zephyr Fans & Blowers", "3100 Airflow Court", "", "Tulsa", "OK", "74103", "Irene Vasquez",
     "Irene", "Purchasing Manager", "Fans", "3564", "(918) 555-0160", "", "Large volume buyer", "AI"},
    {"Cobalt Machine Works", "66 Foundry Street", "", "Erie", "PA", "16501", "Leon Marsh", "Leon",
     "Plant Engineer", "Machine tools", "3541", "(814) 555-0174", "", "", "BE"},
    {"Maple Ridge Hardware", "140 Ridge Road", "", "Montpelier", "VT", "05602", "Pearl Haddad",
     "Pearl", "Store Manager", "Hardware", "5251", "(802) 555-0181", "", "Cash customer", "A"},
    {"Sandpiper Travel", "22 Dune Road", "", "Charleston", "SC", "29401", "Clyde Rasmussen", "Clyde",
     "Agent", "Travel", "4724", "(843) 555-0190", "", "Books the trade show trips", "K"},
    {"Thistle Data Systems", "900 Circuit Boulevard", "Suite 400", "Austin", "TX", "78701",
     "Nora Fairbanks", "Nora", "Vice President", "Software", "7372", "(512) 555-0103",
     "(512) 555-0105", "Referred by Juniper Lane", "BEL"},
    {"Beacon Hill Bakery", "3 Beacon Hill", "", "Providence", "RI", "02903", "Elias Brandt", "Elias",
     "Owner", "Baked goods", "2051", "(401) 555-0119", "", "", "C"},
};

constexpr const char* kCodeNames[12] = {
    "Customer", "Prospect",   "Former",      "Supplier",  "Hot lead", "Trade show",
    "Newsletter", "Samples",  "Key account", "Big order", "Inactive", "Referral",
};

constexpr const char* kFormNames[kFormCount] = {
    "Introduction", "Follow-up", "Price list", "Thank you", "Order reminder",
};

constexpr const char* kCallMessages[] = {
    "Left word with the office", "Wants the new price list", "Call back after the 15th",
    "Interested in a demonstration", "Asked about delivery times", "Placed a trial order",
};
constexpr const char* kLetterMemos[] = {
    "Introduction", "Price list", "Order confirmed", "Catalog request", "Follow-up", "Thank you",
};
constexpr const char* kContactMemos[] = {
    "Call back", "Visit", "Send quote", "Demo", "Lunch", "Review",
};
constexpr const char* kContactComments[] = {
    "Ask about the spring order", "Bring samples of the new line",
    "Quote on 500 units, net 30",  "Show the new model",
    "Meet the new buyer",          "Go over last year's volume",
};

// Day d clamped to the days the date library handles.
DayNumber day(long d) {
  if (d < 1) return 1;
  if (d > 65379) return 65379;
  return static_cast<DayNumber>(d);
}

// The stamp of day d at seconds, moved back a day at a time until it lies
// before now: a demonstration never shows a change or a call still to come.
Stamp past(long d, long seconds, Stamp now) {
  Stamp s = stampmake(day(d), seconds);
  while (s >= now && d > 1) s = stampmake(day(--d), seconds);
  return s;
}

void fill(CompanyRecord& r, const DemoCompany& c, int i, long t, Stamp now) {
  companyclear(r);
  slotput(r.name, c.name);
  slotput(r.address1, c.address1);
  slotput(r.address2, c.address2);
  slotput(r.city, c.city);
  slotput(r.state, c.state);
  slotput(r.zip, c.zip);
  slotput(r.contact, c.contact);
  slotput(r.dear, c.dear);
  slotput(r.title, c.title);
  slotput(r.product, c.product);
  slotput(r.siccode, c.sic);
  slotput(r.phone1, c.phone1);
  slotput(r.phone2, c.phone2);
  slotput(r.memo, c.memo);
  r.codes = codesfromletters(c.codes);

  // The histories are spread over the three months before today and the
  // two after it, the months the six-month calendar shows, so a new user
  // sees marked days on every calendar at once.

  // Calls: up to eight, the newest first, a fortnight or so apart back
  // from today (calls lie in the past).
  static constexpr char kStatus[] = {'o', 'n', 'b', 'i'};
  const int calls = i % 9;
  for (int k = calls - 1; k >= 0; --k) {
    CallEntry e{};
    const long secs = 9 * 3600 + ((i * 17 + k * 41) % 480) * 60 + (i * 7) % 60;
    e.when = past(t - k * 15 - i % 5, secs, now);
    e.status = kStatus[(i + k) % 4];
    if (e.status == 'o' || e.status == 'i') {
      e.elapsed = static_cast<int16_t>(45 + (i * 37 + k * 13) % 900);
      slotput(e.message, kCallMessages[(i + k) % 6]);
    }
    callinsert(r, e);
  }

  // Letters: up to six, the newest first, twenty days apart, back from
  // today.
  const int letters = i % 7;
  for (int k = letters - 1; k >= 0; --k) {
    LetterEntry e{};
    e.date = day(t - k * 20 - i % 6);
    e.status = (i + k) % 3 == 0 ? 'R' : 'S';
    slotput(e.memo, kLetterMemos[(i + k) % 6]);
    letterinsert(r, e);
  }

  // Contacts: one to five, ascending, a month apart from three or four
  // months back to six weeks ahead; every fifth company also has one today and every third one in
  // the coming week (the dated reports have something to list).
  std::vector<long> dates;
  const long first = t - 110 + (i * 7) % 30;
  for (int k = 0; k < 1 + i % 5; ++k) dates.push_back(first + k * 30);
  if (i % 5 == 0) dates.push_back(t);
  if (i % 3 == 0) dates.push_back(t + 1 + i % 4);
  std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  for (size_t k = 0; k < dates.size() && k < static_cast<size_t>(kContactCount); ++k) {
    ContactEntry& e = r.contacts[k];
    e.date = day(dates[k]);
    slotput(e.memo, kContactMemos[(i + k) % 6]);
    slotput(e.comment, kContactComments[(i + k * 2) % 6]);
  }

  r.added = past(t - 300 + i * 7, 10 * 3600 + i * 60, now);
  r.changed = past(t - i % 20, 15 * 3600 + i * 120, now);
}

}  // namespace

int demofill(DbHandle h, SettingsHeader& s) {
  const long t = today();
  const Stamp now = datetimenow();
  int added = 0;
  int i = 0;
  for (const auto& c : kCompanies) {
    CompanyRecord r;
    fill(r, c, i++, t, now);
    if (btAdd(h, &r) != 1) return -1;
    ++added;
  }
  for (int k = 0; k < 12; ++k) slotput(s.codenames[k], kCodeNames[k]);
  for (int k = 0; k < kFormCount; ++k) slotput(s.formnames[k], kFormNames[k]);
  slotput(s.defcity, "Dayton");
  slotput(s.defstate, "OH");
  // Saved as the parameter pages save: the codes screen then tells when.
  settingsstamp(s);
  return added;
}

}  // namespace vx::admin
