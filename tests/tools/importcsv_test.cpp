// veldrix-admin import --csv as the built binary on real installations:
// the header sets of the address books, texts cut and cleaned without
// failing the row, the formula guard of the export and its round trip,
// the stamps of imported companies, --product and --dry-run; and the CSV
// reader's streaming and its bounds.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/admintool.h"
#include "common/tempdir.h"
#include "csv.h"

namespace fs = std::filesystem;

namespace vx {
namespace {

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// "2027-01-02T12:34:56" of the host clock now, as the tool stamps.
std::string isonow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

using vxtest::slurp;
using vxtest::ToolRun;

class ImportCsv : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmpdir_.make("vximp"));
    tmp_ = tmpdir_.path();
    ASSERT_TRUE(fs::exists(vxtest::adminbinary())) << "build veldrix-admin first";
  }

  ToolRun run(const std::string& args) { return vxtest::runadmin(tmp_, args); }
  void write(const char* name, const std::string& text) { std::ofstream(tmp_ / name, std::ios::binary) << text; }

  // The companies of installation dir as export --csv gives them (with
  // --raw), by name: column name to value.
  std::map<std::string, std::map<std::string, std::string>> companies(const std::string& dir) {
    ToolRun e = run("export --csv --raw " + dir);
    EXPECT_EQ(e.status, 0) << e.err;
    std::vector<admin::CsvRow> rows;
    std::string why;
    EXPECT_TRUE(admin::csvparse(e.out, &rows, &why)) << why;
    std::map<std::string, std::map<std::string, std::string>> out;
    for (size_t r = 1; r < rows.size(); ++r) {
      std::map<std::string, std::string> m;
      for (size_t i = 0; i < rows[0].fields.size() && i < rows[r].fields.size(); ++i)
        m[rows[0].fields[i]] = rows[r].fields[i];
      out[m["name"]] = m;
    }
    return out;
  }

  vxtest::TempDir tmpdir_;
  fs::path tmp_;
};

// What one company of an address book must become: the fields below,
// joined by '|'.
std::string shown(const std::map<std::string, std::string>& c) {
  std::string out;
  for (const char* k : {"name", "contact", "dear", "title", "address1", "address2", "city", "state", "zip",
                        "phone1", "phone2", "memo"})
    out += (out.empty() ? "" : "|") + c.at(k);
  return out;
}

TEST_F(ImportCsv, AddressBookExportsComeInByTheirHeaderRow) {
  struct Book {
    const char* file;
    const char* kind;
    const char* leftout;  // one of the columns named as left out
    const char* summary;
    std::vector<std::string> companies;  // in name order
  } books[] = {
      {"google.csv", "a Google Contacts export", "'E-mail 1 - Value'", "10 added, 1 changed, 1 skipped",
       {
           "Alder Creek Tool Co|Noah Fischer|Noah|Buyer|1200 Mill Race Road||Dayton|OH|45402|(937) 555-0199||Also on file already",
           "Azulejos Lisboa, Lda.|Marta Oliveira|Marta|Directora Comercial|Rua das Flores 12||Lisboa||1200-195|+351 21 555 0101|+351 91 555 0102|Met at the Porto fair. Wants s",
           "Chennai Textiles Pvt Ltd|Priya Raman|Priya|Export Manager|42 Anna Salai||Chennai|TN|600002|+91 44 5550 1212|+91 44 5550 1213|Quote sent 2026-11-03, \"urgent",
           "Chloé Anne Dubois|Chloé Anne Dubois|Chloé||8 rue de la République||Lyon||69002|+33 6 55 50 01 77||Friend of the Lyon office",
           "Harbor & Sons, Inc.|Sam O'Neill|Sam|Purchasing|200 Atlantic Ave|Suite 400|Boston|MA|02110|(617) 555-0191|(617) 555-0190|",
           "Müller Präzision GmbH|Jürgen Müller|Jürgen|Geschäftsführer|Königstraße 5||Stuttgart||70173|+49 711 555 0134||Prefers calls before noon",
           "Nordisk Trä AB|Åsa Lindqvist|Åsa|Inköpschef|Sveavägen 20||Stockholm||111 57|+46 8 555 012 34||Orders twice a year",
           "Pacific Rim Logistics||||1500 Harbor Way||Seattle|WA|98101|(206) 555-0150||Main switchboard only",
           "Shenzhen Bright Electronics Ma|Li Wei|Li|Sales Director for Overseas |88 Keji Road||Shenzhen||518057|+86 755 5550 8888||A very long note that will not",
           "Vinos Ruiz S.L.|Tomás Ruiz Jr.|Tomás|Enólogo|Calle Mayor 3|Bodega 2|Madrid||28013|+34 91 555 0177||Line one Line two Line three",
           "Zoë Papadopoulos|Zoë Papadopoulos|Zoë|Freelance designer||||||+30 69 5550 3344||",
       }},
      {"google-older.csv", "a Google Contacts export", "'Group Membership'", "3 added, 0 changed, 0 skipped",
       {
           "Atelier Martin, SARL|Hélène Martin|Hélène|Gérante|12 rue Oberkampf||Paris||75011|+33 1 55 50 12 12|+33 6 55 50 12 13|Café supplier Pays on time",
           "Ivan Petrov|Ivan Petrov|Ivan||Tverskaya 7||Moscow||125009|+7 495 555 0123||",
           "Seoul Paper Co., Ltd.|Grace Kim|Grace|CEO|Sejong-daero 110||Seoul||04524|+82 2 555 0145||",
       }},
      {"outlook.csv", "an Outlook export", "'E-mail Address'", "12 added, 0 changed, 0 skipped",
       {
           "?stanbul Hal? Ticaret|Yusuf Demir|Yusuf|Sat?? Müdürü|?stiklal Caddesi 100||?stanbul||34433|+90 212 555 0199||",
           "Brennan Hardware|Robert Brennan|Robert|Owner|455 Main Street||Springfield|IL|62701|(217) 555-0140|(217) 555-0141|Good customer since 2019",
           "Distribuciones García, S.A.|Ana García|Ana|Jefa de compras|Avenida de la Constitución 21|Planta 3|Sevilla||41004|+34 954 555 021||Speaks English and Spanish. Ca",
           "Fontaine & Fils|Élodie Fontaine|Élodie|Directrice|5 quai des Chartrons||Bordeaux||33000|+33 5 55 50 44 44|+33 5 55 50 44 45|",
           "Great Lakes Freight||||900 Lake Shore Drive||Chicago|IL|60611|(312) 555-0177||Dispatch desk",
           "K?benhavns M?bler ApS|S?ren Kierkegaard|S?ren|Indk?ber|Str?get 1||K?benhavn||1160|+45 33 55 50 12||",
           "Kwame Kofi Mensah|Kwame Kofi Mensah|Kwame||22 Independence Ave||Accra||00233|+233 30 555 0166||Met at the Accra trade show",
           "Okafor|Okafor|Dr. Okafor|Consultant|3 Palm Grove||Lagos||101233|+234 803 555 0188||",
           "Oscar Lindgren|Oscar Lindgren|Oscar|||||||||Nothing but a name",
           "Quinn, Hale & Partners LLP|Pat Quinn|Pat|Senior Partner|10 Lincoln's Inn Fields||London||WC2A 3BP|+44 20 5550 0134||Refers \"big\" clients",
           "Tanaka Seiko K.K.|Mei Tanaka|Mei|Manager|1-2-3 Marunouchi||Chiyoda-ku||100-0005|+81 3 5555 0101|+81 90 5555 0102|",
           "Whitfield Bakery|Dana Whitfield|Dana|Owner|12 Baker's Row|Unit 5|Portland|OR|97205|(503) 555-0112||Orders flour in bulk every mon",
       }},
  };
  for (const Book& b : books) {
    SCOPED_TRACE(b.file);
    fs::remove_all(tmp_ / "db");
    ASSERT_EQ(run("init --demo db").status, 0);
    const std::string path = std::string(VX_SOURCE_DIR) + "/tests/tools/addressbooks/" + b.file;

    // Without a product every company row is listed and skipped, and the
    // summary names the option.
    ToolRun imp = run("import --csv '" + path + "' db");
    EXPECT_EQ(imp.status, 1);
    EXPECT_EQ(imp.out.rfind(path + ": the header row is that of " + b.kind + "\n", 0), 0u) << imp.out;
    EXPECT_NE(imp.out.find("no product (every company has one); skipped"), std::string::npos) << imp.out;
    EXPECT_NE(imp.out.find("--product TEXT gives them one"), std::string::npos) << imp.out;
    EXPECT_EQ(count(imp.out, b.leftout), 1u) << "a column that maps nowhere is named once:\n" << imp.out;
    EXPECT_EQ(count(imp.out, "is not known"), 0u) << imp.out;

    imp = run("import --csv '" + path + "' --product 'Address book' db");
    EXPECT_NE(imp.out.find(b.summary), std::string::npos) << imp.out << imp.err;
    std::vector<std::string> got;
    for (const auto& [name, c] : companies("db"))
      if (c.at("product") == "Address book" || c.at("memo") == "Also on file already") got.push_back(shown(c));
    EXPECT_EQ(got, b.companies);
    EXPECT_EQ(run("check db").status, 0);
  }
}

TEST_F(ImportCsv, TextsAreCleanedAndCutNeverFailingTheRow) {
  ASSERT_EQ(run("init db").status, 0);
  // A newline and a tab in the name, ESC and BEL in the memo, a C1 control
  // character (U+0085) in the city, a CR LF pair in the title; a contact
  // too long for its 30 characters.
  write("in.csv",
        "name,product,memo,city,title,contact\r\n"
        "\"Two\nLines\tCo\",Tools,\"beep\a and \x1b[31m\",\"Ci\xC2\x85ty\",\"Head\r\nBuyer\","
        "A contact name longer than thirty letters\r\n");
  ToolRun imp = run("import --csv in.csv db");
  EXPECT_EQ(imp.status, 0) << imp.out << imp.err;
  EXPECT_NE(imp.out.find("in.csv: line 2: contact cut to 30 characters"), std::string::npos) << imp.out;
  EXPECT_NE(imp.out.find("in.csv: line 2: 6 control characters became blanks"), std::string::npos) << imp.out;
  EXPECT_NE(imp.out.find("1 added, 0 changed, 0 skipped"), std::string::npos) << imp.out;
  const auto all = companies("db");
  ASSERT_EQ(all.count("Two Lines Co"), 1u) << "the name holds no line end";
  const auto& c = all.at("Two Lines Co");
  EXPECT_EQ(c.at("memo"), "beep  and  [31m");
  EXPECT_EQ(c.at("city"), "Ci ty");
  EXPECT_EQ(c.at("title"), "Head Buyer");
  EXPECT_EQ(c.at("contact"), "A contact name longer than thi");
}

// The record holds a state as one of the codes the header page accepts: a
// code or a state's whole name comes in as the code; a region of another
// country is left out and said, never cut to two letters no page shows.
TEST_F(ImportCsv, StatesComeInAsTheirCodesOrAreLeftOut) {
  ASSERT_EQ(run("init db").status, 0);
  struct Case {
    const char* cell;
    const char* stored;
  } cases[] = {{"il", "IL"}, {" OH ", "OH"}, {"Ohio", "OH"}, {"new york", "NY"}, {"Dist of Columbia", "DC"},
               {"Bayern", ""}, {"ZZ", ""}, {"", ""}};
  std::string csv = "name,product,state\r\n";
  for (size_t i = 0; i < std::size(cases); ++i)
    csv += "Co " + std::to_string(i) + ",Tools,\"" + cases[i].cell + "\"\r\n";
  write("in.csv", csv);
  ToolRun imp = run("import --csv in.csv db");
  EXPECT_EQ(imp.status, 0) << imp.out << imp.err;
  EXPECT_NE(imp.out.find("in.csv: line 7: state 'Bayern' is not a US state's code or name; left out"),
            std::string::npos)
      << imp.out;
  EXPECT_NE(imp.out.find("line 8: state 'ZZ' is not"), std::string::npos) << imp.out;
  EXPECT_EQ(imp.out.find("line 9: state"), std::string::npos) << "an empty cell is no complaint";
  EXPECT_NE(imp.out.find(std::to_string(std::size(cases)) + " added, 0 changed, 0 skipped"), std::string::npos)
      << imp.out;
  const auto all = companies("db");
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(all.at("Co " + std::to_string(i)).at("state"), cases[i].stored) << "'" << cases[i].cell << "'";
}

TEST_F(ImportCsv, ImportedCompaniesAreStampedWithTheImport) {
  ASSERT_EQ(run("init --demo db").status, 0);
  const std::string before = companies("db").at("Alder Creek Tool Co").at("added");
  write("in.csv", "name,product\r\nNew Co,Tools\r\nalder creek tool co,Machine tools\r\n");
  const std::string start = isonow();
  ToolRun imp = run("import --csv in.csv db");
  const std::string end = isonow();
  ASSERT_EQ(imp.status, 0) << imp.out << imp.err;
  const auto all = companies("db");
  // Stamps keep even seconds: the start may be one second later.
  const std::string added = all.at("New Co").at("added");
  EXPECT_FALSE(added.empty()) << "a new company without an added column is stamped";
  EXPECT_LE(added.substr(0, 17), end.substr(0, 17));
  EXPECT_GE(added.substr(0, 16), start.substr(0, 16));
  EXPECT_EQ(all.at("New Co").at("changed"), "");
  const auto& alder = all.at("Alder Creek Tool Co");
  EXPECT_EQ(alder.at("added"), before) << "a changed company keeps its added stamp";
  EXPECT_EQ(alder.at("changed"), added) << "and gets the import as its change";

  // Stamps the file gives are kept.
  write("in.csv", "name,product,added,changed\r\nOld Co,Tools,2020-05-01T09:00:00,2021-06-02T10:30:00\r\n");
  ASSERT_EQ(run("import --csv in.csv db").status, 0);
  EXPECT_EQ(companies("db").at("Old Co").at("added"), "2020-05-01T09:00:00");
  EXPECT_EQ(companies("db").at("Old Co").at("changed"), "2021-06-02T10:30:00");
}

TEST(CsvGuard, FormulaCellsGetOneApostropheAndLoseExactlyThatOne) {
  struct Case {
    const char* text;
    const char* out;
  } cases[] = {
      {"=1+2", "'=1+2"},   {"+44 20 5550", "'+44 20 5550"}, {"-5 units", "'-5 units"}, {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTab", "'\tTab"}, {"\rCR", "'\rCR"},               {"'=x", "''=x"},           {"''-y", "'''-y"},
      {"'plain", "'plain"}, {"'", "'"},                     {"", ""},                  {"a=b", "a=b"},
      {" =x", " =x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(admin::csvguard(c.text), c.out) << c.text;
    EXPECT_EQ(admin::csvunguard(c.out), c.text) << c.out;
  }
}

TEST_F(ImportCsv, FormulaCellsGoOutGuardedAndTheRoundTripIsExact) {
  ASSERT_EQ(run("init db").status, 0);
  write("in.csv",
        "name,product,memo,phone1,phone2,address1\r\n"
        "\"=HYPERLINK(\"\"x\"\")\",Tools,=cmd|' /C calc'!A0,+1 555 0100,-12,@home\r\n"
        // As an export writes them: stored with one apostrophe less.
        "''=Quoted Co,Tools,''=kept as typed,'plain,,\r\n");
  ASSERT_EQ(run("import --csv in.csv db").status, 0);
  ToolRun guarded = run("export --csv db");
  ASSERT_EQ(guarded.status, 0);
  EXPECT_NE(guarded.out.find("\"'=HYPERLINK(\"\"x\"\")\""), std::string::npos) << guarded.out;
  EXPECT_NE(guarded.out.find(",'@home,"), std::string::npos) << guarded.out;
  EXPECT_NE(guarded.out.find(",Tools,,'=cmd|' /C calc'!A0,'+1 555 0100,'-12,"), std::string::npos) << guarded.out;
  EXPECT_NE(guarded.out.find("\r\n''=Quoted Co,"), std::string::npos) << guarded.out;
  EXPECT_NE(guarded.out.find(",''=kept as typed,'plain,"), std::string::npos) << guarded.out;
  ToolRun raw = run("export --csv --raw db");
  EXPECT_NE(raw.out.find(",@home,"), std::string::npos) << raw.out;
  EXPECT_NE(raw.out.find(",Tools,,=cmd|' /C calc'!A0,+1 555 0100,-12,"), std::string::npos) << raw.out;
  EXPECT_NE(raw.out.find("\r\n'=Quoted Co,"), std::string::npos) << raw.out;

  // What went out guarded comes back as it was.
  write("out.csv", guarded.out);
  ASSERT_EQ(run("init again").status, 0);
  ASSERT_EQ(run("import --csv out.csv again").status, 0);
  EXPECT_EQ(run("export --csv again").out, guarded.out);
  EXPECT_EQ(run("export --csv --raw again").out, raw.out);
  EXPECT_EQ(run("export --raw --vcard db").status, 2) << "--raw goes with --csv";
}

TEST_F(ImportCsv, ProductAndDryRun) {
  ASSERT_EQ(run("init --demo db").status, 0);
  write("in.csv",
        "name,product,city\r\n"
        "Fresh Co,,Reno\r\n"
        "Alder Creek Tool Co,,Xenia\r\n"  // on file: an empty cell keeps its product
        "fresh co,,Elko\r\n"              // the row above, again: a change
        ",Tools,Nowhere\r\n"
        "Dated Co,Tools,\r\n");
  const auto files = [&] {
    std::string all;
    for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2", "veldrix.hdr"})
      all += slurp(tmp_ / "db" / f);
    return all;
  };
  const std::string before = files();
  ToolRun dry = run("import --csv in.csv --dry-run db");
  EXPECT_EQ(dry.status, 1) << dry.err;
  EXPECT_NE(dry.out.find("line 2: no product (every company has one); skipped"), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("dry run: 1 would be added, 1 changed, 3 skipped; nothing was written"), std::string::npos)
      << dry.out;
  EXPECT_EQ(files(), before) << "a dry run writes nothing";
  EXPECT_FALSE(fs::exists(tmp_ / "db" / "veldrix.jn"));

  dry = run("import --csv in.csv --dry-run --product Widgets db");
  EXPECT_NE(dry.out.find("dry run: 2 would be added, 2 changed, 1 skipped; nothing was written"), std::string::npos)
      << dry.out;
  EXPECT_EQ(files(), before);
  ToolRun imp = run("import --csv in.csv --product Widgets db");
  EXPECT_NE(imp.out.find("2 added, 2 changed, 1 skipped"), std::string::npos) << "as the dry run said: " << imp.out;
  const auto all = companies("db");
  EXPECT_EQ(all.at("Fresh Co").at("product"), "Widgets");
  EXPECT_EQ(all.at("Fresh Co").at("city"), "Elko");
  EXPECT_EQ(all.at("Alder Creek Tool Co").at("product"), "Machine tools");
  EXPECT_EQ(all.at("Dated Co").at("product"), "Tools");
}

// The reader holds a chunk of the file, not the file: records that cross
// the chunks' edges, fields of many lines and a record at the bound read
// exactly as from a text in memory; one past the bound is refused.
TEST_F(ImportCsv, TheFileIsReadInChunksAsTheTextWouldBe) {
  std::string text = "name,memo\r\n";
  for (int i = 0; text.size() < 700000; ++i)
    text += "Company " + std::to_string(i) + ",\"memo " + std::string(size_t(i % 97), 'x') + "\r\nline, \"\"two\"\"\"\r\n";
  write("big.csv", text);
  std::vector<admin::CsvRow> whole;
  std::string why;
  ASSERT_TRUE(admin::csvparse(text, &whole, &why)) << why;
  admin::CsvReader reader;
  ASSERT_EQ(reader.open((tmp_ / "big.csv").string()), "");
  EXPECT_EQ(reader.size(), text.size());
  admin::CsvRow row;
  size_t n = 0;
  while (reader.next(&row, &why) == admin::CsvReader::kRow) {
    ASSERT_LT(n, whole.size());
    ASSERT_EQ(row.fields, whole[n].fields) << "record " << n;
    ASSERT_EQ(row.line, whole[n].line);
    ++n;
  }
  EXPECT_EQ(n, whole.size());
  EXPECT_EQ(reader.consumed(), text.size());
  // Read again from the start.
  reader.rewind();
  ASSERT_EQ(reader.next(&row, &why), admin::CsvReader::kRow);
  EXPECT_EQ(row.fields, whole[0].fields);

  const std::string atbound = std::string(admin::CsvReader::kRecordMax - 2, 'a') + "\r\n";
  write("bound.csv", "name\r\n" + atbound + "\"" + std::string(admin::CsvReader::kRecordMax, 'b') + "\"\r\n");
  ASSERT_EQ(reader.open((tmp_ / "bound.csv").string()), "");
  EXPECT_EQ(reader.next(&row, &why), admin::CsvReader::kRow);
  EXPECT_EQ(reader.next(&row, &why), admin::CsvReader::kRow);
  EXPECT_EQ(row.fields[0].size(), admin::CsvReader::kRecordMax - 2);
  EXPECT_EQ(reader.next(&row, &why), admin::CsvReader::kBroken);
  EXPECT_EQ(why, "line 3: a record longer than 1048576 bytes");

  EXPECT_NE(reader.open((tmp_ / "absent.csv").string()), "");
}

}  // namespace
}  // namespace vx
