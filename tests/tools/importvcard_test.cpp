// veldrix-admin import --vcard as the built binary on real installations:
// the files phones and address books write in 2.1, 3.0 and 4.0, broken
// files refused before anything is written, and the round trip of the
// tool's own export.
#include <gtest/gtest.h>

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

using vxtest::ToolRun;

class ImportVcard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmpdir_.make("vxvcf"));
    tmp_ = tmpdir_.path();
    ASSERT_TRUE(fs::exists(vxtest::adminbinary())) << "build veldrix-admin first";
  }

  ToolRun run(const std::string& args) { return vxtest::runadmin(tmp_, args); }
  void write(const char* name, const std::string& text) { std::ofstream(tmp_ / name, std::ios::binary) << text; }

  // The companies of installation dir, one line each in name order: the
  // fields below joined by '|'.
  std::vector<std::string> companies(const std::string& dir) {
    ToolRun e = run("export --csv --raw " + dir);
    EXPECT_EQ(e.status, 0) << e.err;
    std::vector<admin::CsvRow> rows;
    std::string why;
    EXPECT_TRUE(admin::csvparse(e.out, &rows, &why)) << why;
    std::vector<std::string> out;
    for (size_t r = 1; r < rows.size(); ++r) {
      std::map<std::string, std::string> m;
      for (size_t i = 0; i < rows[0].fields.size() && i < rows[r].fields.size(); ++i)
        m[rows[0].fields[i]] = rows[r].fields[i];
      std::string line;
      for (const char* k : {"name", "contact", "title", "address1", "address2", "city", "state", "zip", "phone1",
                            "phone2", "memo", "codes", "product"})
        line += (line.empty() ? "" : "|") + m[k];
      out.push_back(line);
    }
    return out;
  }

  vxtest::TempDir tmpdir_;
  fs::path tmp_;
};

std::string fixture(const char* name) { return std::string(VX_SOURCE_DIR) + "/tests/tools/vcards/" + name; }

TEST_F(ImportVcard, PhoneAndAddressBookFilesOfEachVersion) {
  struct Book {
    const char* file;
    const char* leftout;  // the note of the properties left out
    const char* summary;
    std::vector<std::string> companies;
  } books[] = {
      {"phone-2.1.vcf", "EMAIL, PHOTO", "6 added, 0 changed, 0 skipped",
       {
           // ISO-8859-1 in quoted-printable; the work voice number before the fax.
           "Distribuciones García, S.A.|Ana García||Avenida de la Constitución 21|Planta 3|Sevilla||41004|+34 954 555 021|+34 954 555 022|||Tiles",
           "Great Lakes Freight|||900 Lake Shore Drive||Chicago|IL|60611|(312) 555-0177||||Tiles",
           "Ivan Petrov|Ivan Petrov|||||||+7 495 555 0123|+7 495 555 0124|||Tiles",
           "Kwame Kofi Mensah|Kwame Kofi Mensah|||||||||Met at the Accra trade show||Tiles",
           // UTF-8 in quoted-printable, the work address before the home one,
           // a note of two lines.
           "Müller Präzision GmbH|Jürgen Müller|Geschäftsführer|Königstraße 5||Stuttgart||70173|+49 711 555 0134|+49 171 555 0134|Prefers calls before noon||Tiles",
           // A soft line break of quoted-printable, and a department after the ORG.
           "Nordisk Trä AB|Åsa Lindqvist|||||||+46 8 555 012 34||Orders twice a year, in spring||Tiles",
       }},
      {"phone-3.0.vcf", "X-ABADR, EMAIL, BDAY, URL", "12 added, 0 changed, 0 skipped",
       {
           "?stanbul Hal? Ticaret|Yusuf Demir|Sat?? Müdürü|?stiklal Caddesi 100||?stanbul||34433|+90 212 555 0199||||Tiles",
           "Azulejos Lisboa, Lda.|Marta Oliveira|Directora Comercial|Rua das Flores 12||Lisboa||1200-195|+351 21 555 0101|+351 91 555 0102|Met at the Porto fair. Wants s||Tiles",
           "Brennan Hardware|Robert Brennan|Owner|455 Main Street||Springfield|IL|62701|(217) 555-0140|(217) 555-0141|Good customer since 2019||Tiles",
           "Chennai Textiles Pvt Ltd|Priya Raman|Export Manager|42 Anna Salai||Chennai|TN|600002|+91 44 5550 1212|+91 44 5550 9999|Quote sent 2026-11-03, \"urgent||Tiles",
           "Chloé Anne Dubois|Chloé Anne Dubois||8 rue de la République||Lyon||69002|+33 6 55 50 01 77||Friend of the Lyon office||Tiles",
           "Harbor & Sons, Inc.|Sam O'Neill|Purchasing|200 Atlantic Ave|Suite 400|Boston|MA|02110|(617) 555-0191|(617) 555-0190|||Tiles",
           "Pacific Rim Logistics|||1500 Harbor Way||Seattle|WA|98101|(206) 555-0150||Main switchboard only||Tiles",
           "Shenzhen Bright Electronics Ma|Li Wei|Sales Director for Overseas |88 Keji Road||Shenzhen||518057|+86 755 5550 8888||A very long note that will not||Tiles",
           "Tanaka Seiko K.K.|Mei Tanaka|Manager|1-2-3 Marunouchi||Chiyoda-ku||100-0005|+81 3 5555 0101|+81 90 5555 0102|||Tiles",
           "Vinos Ruiz S.L.|Tomás Ruiz Jr.|Enólogo|Calle Mayor 3|Bodega 2|Madrid||28013|+34 91 555 0177||Line one Line two Line three||Tiles",
           "Whitfield Bakery|Dana Whitfield|Owner|12 Baker's Row|Unit 5|Portland|OR|97205|(503) 555-0112||Orders flour in bulk every mon||Tiles",
           "Zoë Papadopoulos|Zoë Papadopoulos|Freelance designer||||||+30 69 5550 3344||||Tiles",
       }},
      {"contacts-4.0.vcf", "EMAIL", "9 added, 0 changed, 0 skipped",
       {
           "Alder Creek Tool Co|||1200 Mill Race Road||Dayton|OH|45402|(937) 555-0199||Also on file already||Tiles",
           // A company card and its person: one company; codes by letter.
           "Atelier Martin, SARL|Hélène Martin|Gérante|12 rue Oberkampf||Paris||75011|+33 1 55 50 12 12||Café supplier Pays on time|AC|Tiles",
           "Dr. Okafor|Dr. Okafor|Consultant|3 Palm Grove||Lagos||101233|+234 803 555 0188||||Tiles",
           "Fontaine & Fils|Élodie Fontaine|Directrice|5 quai des Chartrons||Bordeaux||33000|+33-5-55-50-44-44|+33-5-55-50-44-45|Vins en gros; caisses de 12||Tiles",
           "K?benhavns M?bler ApS|S?ren Kierkegaard|Indk?ber|Str?get 1||K?benhavn||1160|+45 33 55 50 12||||Tiles",
           "Oscar Lindgren|Oscar Lindgren|||||||||Nothing but a name||Tiles",
           "Quinn, Hale & Partners LLP|Pat Quinn|Senior Partner|10 Lincoln's Inn Fields||London||WC2A 3BP|+44 20 5550 0134||Refers \"big\" clients||Tiles",
           "Seoul Paper Co., Ltd.|Kim, Grace|CEO|Sejong-daero 110||Seoul||04524|+82-2-555-0145||||Tiles",
           // A person after a company card but of another firm is a company of its own.
           "Some Other Firm|Noah Fischer|Buyer||||||||||Tiles",
       }},
  };
  for (const Book& b : books) {
    SCOPED_TRACE(b.file);
    fs::remove_all(tmp_ / "db");
    ASSERT_EQ(run("init db").status, 0);
    ToolRun imp = run("import --vcard '" + fixture(b.file) + "' --product Tiles db");
    EXPECT_EQ(imp.status, 0) << imp.out << imp.err;
    EXPECT_EQ(imp.out.rfind(fixture(b.file) + ": vCards (", 0), 0u) << imp.out;
    EXPECT_NE(imp.out.find(fixture(b.file) + ": left out, the company record has no place for them: " + b.leftout + "\n"),
              std::string::npos)
        << imp.out;
    EXPECT_NE(imp.out.find(b.summary), std::string::npos) << imp.out;
    EXPECT_EQ(companies("db"), b.companies);
  }
}

TEST_F(ImportVcard, CutsAndUnmappedCharactersAreListedWithTheCardsLine) {
  ASSERT_EQ(run("init db").status, 0);
  ToolRun imp = run("import --vcard '" + fixture("phone-3.0.vcf") + "' --product Tiles db");
  ASSERT_EQ(imp.status, 0) << imp.err;
  // The Shenzhen card begins on line 47 of the file.
  for (const char* cut : {"name cut to 30 characters", "title cut to 28 characters", "memo cut to 30 characters"})
    EXPECT_NE(imp.out.find(fixture("phone-3.0.vcf") + ": line 47: " + cut), std::string::npos) << cut << "\n" << imp.out;
  // A region that is no US state is left out, said once.
  EXPECT_NE(imp.out.find(": line 47: state 'Guangdong' is not a US state's code or name; left out"), std::string::npos)
      << imp.out;
  EXPECT_NE(imp.out.find(": line 86: 6 characters without a code page 437 form became '?'"), std::string::npos)
      << imp.out;
}

TEST_F(ImportVcard, WithoutAProductTheCardsAreListedAndDryRunWritesNothing) {
  ASSERT_EQ(run("init db").status, 0);
  ToolRun bare = run("import --vcard '" + fixture("phone-2.1.vcf") + "' db");
  EXPECT_EQ(bare.status, 1);
  EXPECT_NE(bare.out.find("0 added, 0 changed, 6 skipped"), std::string::npos) << bare.out;
  EXPECT_NE(bare.out.find("--product"), std::string::npos) << bare.out;

  ToolRun dry = run("import --vcard '" + fixture("phone-2.1.vcf") + "' --product Tiles --dry-run db");
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("dry run: 6 would be added, 0 changed, 0 skipped"), std::string::npos) << dry.out;
  EXPECT_TRUE(companies("db").empty());
}

TEST_F(ImportVcard, ABrokenFileIsRefusedBeforeAnythingIsWritten) {
  const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Good Co\r\nORG:Good Co\r\nN:;;;;\r\nEND:VCARD\r\n";
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  } cases[] = {
      {"no END", good + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cut Off\r\n", "the card begun on line 7 has no END:VCARD"},
      {"BEGIN inside a card", good + "BEGIN:VCARD\r\nFN:A\r\nBEGIN:VCARD\r\nFN:B\r\nEND:VCARD\r\n",
       "line 9: the card begun on line 7 has no END:VCARD"},
      {"text outside a card", good + "hello\r\n", "line 7: not inside a card (BEGIN:VCARD missing)"},
      {"not UTF-8", good + "BEGIN:VCARD\r\nFN:Caf\xE9\r\nEND:VCARD\r\n", "line 8 is not UTF-8 text"},
      {"a line without a colon", good + "BEGIN:VCARD\r\nFN Nobody\r\nEND:VCARD\r\n", "line 8: a line without ':'"},
      {"no card at all", "\r\n\r\n", "holds no vCard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(tmp_ / "db");
    ASSERT_EQ(run("init db").status, 0);
    write("bad.vcf", c.text);
    ToolRun imp = run("import --vcard bad.vcf --product X db");
    EXPECT_EQ(imp.status, 1);
    EXPECT_NE(imp.err.find("veldrix-admin: bad.vcf: "), std::string::npos) << imp.err;
    EXPECT_NE(imp.err.find(c.says), std::string::npos) << imp.err;
    EXPECT_NE(imp.err.find("nothing imported"), std::string::npos) << imp.err;
    EXPECT_TRUE(companies("db").empty());
  }
  ToolRun missing = run("import --vcard nosuch.vcf db");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("nosuch.vcf: cannot be read: No such file or directory"), std::string::npos)
      << missing.err;
}

TEST_F(ImportVcard, FoldingAndLineEndsOfEveryKind) {
  // LF ends, a fold with a tab, a fold inside a UTF-8 character, a group
  // prefix and lower-case property names.
  write("f.vcf",
        "begin:vcard\nversion:3.0\nitem1.org:Fold\n\tand Line Ltd\nfn:Zo\xC3\n \xAB Kim\nn:Kim;Zo\xC3\xAB;;;\n"
        "TEL;TYPE=work:12\r\n 34\nend:vcard\n"
        "BEGIN:VCARD\rVERSION:3.0\rORG:Lone CR Co\rEND:VCARD\r");
  ASSERT_EQ(run("init db").status, 0);
  ToolRun imp = run("import --vcard f.vcf --product P db");
  ASSERT_EQ(imp.status, 0) << imp.out << imp.err;
  EXPECT_EQ(companies("db"), (std::vector<std::string>{"Foldand Line Ltd|Zoë Kim|||||||1234||||P",
                                                      "Lone CR Co||||||||||||P"}));
}

// export, import into a new installation, export again: the same cards.
TEST_F(ImportVcard, ExportImportExportGivesTheSameCards) {
  // Companies with every field the cards hold, codes by letter (a new
  // installation has no code names).
  write("in.csv",
        "name,contact,title,address1,address2,city,state,zip,phone1,phone2,memo,codes,product,siccode\r\n"
        "\"Quinn, Hale & Partners\",\"Quinn, Pat\",Senior Partner,10 Inn Fields,Floor 2,London,,WC2A,+44 20 1,+44 20 2,"
        "Refers; big,AC,Law,6111\r\n"
        "Müller Präzision GmbH,Jürgen Müller,Geschäftsführer,Königstraße 5,,Stuttgart,BW,70173,+49 711,,,B,Tools,\r\n"
        "Solo Works,,,,,,,,,,Just a name,,Tiles,\r\n");
  ASSERT_EQ(run("init a").status, 0);
  ASSERT_EQ(run("import --csv in.csv a").status, 0);
  for (const char* format : {"--vcard", "--vcard3"}) {
    SCOPED_TRACE(format);
    ToolRun first = run(std::string("export ") + format + " a");
    ASSERT_EQ(first.status, 0);
    write("cards.vcf", first.out);
    fs::remove_all(tmp_ / "b");
    ASSERT_EQ(run("init b").status, 0);
    ToolRun imp = run("import --vcard cards.vcf b");
    EXPECT_EQ(imp.status, 0) << imp.out << imp.err;
    EXPECT_NE(imp.out.find("3 added, 0 changed, 0 skipped"), std::string::npos) << imp.out;
    EXPECT_EQ(run(std::string("export ") + format + " b").out, first.out);
  }
}

TEST_F(ImportVcard, TheDemoCardsComeBackAsChangesWithTheirCodeNames) {
  ASSERT_EQ(run("init --demo a").status, 0);
  ToolRun first = run("export --vcard a");
  ASSERT_EQ(first.status, 0);
  write("demo.vcf", first.out);
  ASSERT_NE(first.out.find("CATEGORIES:"), std::string::npos);
  const std::vector<std::string> before = companies("a");
  // Into the same installation: every company is on file and stays as it is.
  ToolRun imp = run("import --vcard demo.vcf a");
  EXPECT_EQ(imp.status, 0) << imp.out << imp.err;
  EXPECT_NE(imp.out.find("0 added, " + std::to_string(before.size()) + " changed, 0 skipped"), std::string::npos)
      << imp.out;
  EXPECT_EQ(companies("a"), before);
  EXPECT_EQ(run("export --vcard a").out, first.out);
}

TEST_F(ImportVcard, OneFormatAtATime) {
  ASSERT_EQ(run("init db").status, 0);
  ToolRun both = run("import --vcard --csv x.vcf db");
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("one format only"), std::string::npos) << both.err;
  ToolRun none = run("import x.vcf db");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("needs --csv, --vcard or --vdir"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace vx
