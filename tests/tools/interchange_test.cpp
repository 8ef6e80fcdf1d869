// The interchange files: the CSV reader and writer, the code page 437 /
// UTF-8 conversion, and veldrix-admin export, import and find run as the
// built binary on real installations.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/admintool.h"
#include "common/tempdir.h"
#include "console/utf8.h"
#include "csv.h"

namespace fs = std::filesystem;
using vxtest::slurp;
using vxtest::ToolRun;

namespace vx {
namespace {

// A comma, a quote, a line break or a leading space calls for quotes; plain and empty fields go
// out bare. Inner quotes are doubled: the 8 characters of say "hi" become 12, two for the doubling
// and two for the outer pair.
TEST(Csv, FieldsAreQuotedOnlyWhereNeeded) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},         {"a,b", "\"a,b\""},       {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""}, {" lead", "\" lead\""}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(admin::csvfield(c.in), c.out) << c.in;
}

TEST(Csv, RecordsSplitAsRfc4180Says) {
  std::vector<admin::CsvRow> rows;
  std::string why;
  // The literal is split after \xBF because the following a would otherwise be read as another hex
  // digit. The byte order mark must not end up in the first field.
  ASSERT_TRUE(admin::csvparse("\xEF\xBB\xBF" "a,\"b,c\",\"d\"\"e\"\r\n\r\n\"x\r\ny\",,z\nlast", &rows, &why))
      << why;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"a", "b,c", "d\"e"}));
  EXPECT_EQ(rows[0].line, 1);
  EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"x\r\ny", "", "z"}));
  EXPECT_EQ(rows[1].line, 3);
  EXPECT_EQ(rows[2].fields, (std::vector<std::string>{"last"}));
  EXPECT_EQ(rows[2].line, 5);

  struct Bad {
    const char* text;
    const char* why;
  } bad[] = {
      {"a,b\r\nc,\"open\r\nstill", "line 2: a quoted field is not closed"},
      {"a\nb\"c", "line 2: a quote inside an unquoted field"},
      {"\"a\"b", "line 1: text after a closing quote"},
  };
  for (const auto& b : bad) {
    // One row is put in beforehand so that a refusal which cleared the rows or added to them would
    // change the size.
    rows.assign(1, admin::CsvRow{});
    EXPECT_FALSE(admin::csvparse(b.text, &rows, &why)) << b.text;
    EXPECT_EQ(why, b.why);
    EXPECT_EQ(rows.size(), 1u) << "the rows are left alone on a refusal";
  }
}

TEST(Utf8, EveryByteGoesOutAndComesBack) {
  std::string all;
  // Zero is left out; the other 255 byte values must each have a UTF-8 form that leads back to the
  // same byte.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = cp437toutf8(all);
  EXPECT_TRUE(utf8valid(utf8));
  std::string back;
  int unmapped = 0;
  ASSERT_TRUE(utf8tocp437(utf8, &back, &unmapped));
  EXPECT_EQ(back, all);
  EXPECT_EQ(unmapped, 0);
  // The round trip alone would also pass if both directions shared the same wrong table, so two
  // known characters fix the actual mapping.
  EXPECT_EQ(cp437toutf8("\x82" "t\xe9"), "\xc3\xa9t\xce\x98");  // é, Θ
}

TEST(Utf8, InvalidTextIsRefusedAndUnknownCharactersCounted) {
  // In order: an overlong form of zero, a surrogate (U+D800), a continuation byte with no lead, a
  // sequence cut short, a five-byte form, and U+110000, one past the last code point.
  for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\x80", "a\xE2\x82", "\xF8\x88\x80\x80\x80",
                          "\xF4\x90\x80\x80"}) {
    std::string out = "kept";
    EXPECT_FALSE(utf8valid(bad)) << bad;
    EXPECT_FALSE(utf8tocp437(bad, &out, nullptr));
    EXPECT_EQ(out, "kept");
  }
  std::string out;
  int unmapped = 0;
  // Characters are counted, not bytes: the euro sign takes three bytes and the emoji four, yet
  // each becomes a single '?' and the count is 2.
  ASSERT_TRUE(utf8tocp437("5 \xE2\x82\xAC and \xF0\x9F\x99\x82!", &out, &unmapped));  // euro, emoji
  EXPECT_EQ(out, "5 ? and ?!");
  EXPECT_EQ(unmapped, 2);
}

class Interchange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmpdir_.make("vxxch"));
    tmp_ = tmpdir_.path();
    bin_ = vxtest::adminbinary();
    ASSERT_TRUE(fs::exists(bin_)) << "build veldrix-admin first";
  }

  ToolRun run(const std::string& args) { return vxtest::runadmin(tmp_, args); }
  void write(const char* name, const std::string& text) {
    std::ofstream(tmp_ / name, std::ios::binary) << text;
  }
  vxtest::TempDir tmpdir_;
  fs::path tmp_, bin_;
};

TEST_F(Interchange, ExportImportExportGivesTheSameFiles) {
  ASSERT_EQ(run("init --demo demo").status, 0);
  ToolRun csv = run("export --csv demo");
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::string first = csv.out;
  ToolRun card = run("export --vcard demo");
  ASSERT_EQ(card.status, 0) << card.err;
  const std::string firstcard = card.out;
  EXPECT_EQ(first.substr(0, 13), "name,address1");
  EXPECT_NE(first.find("\r\n"), std::string::npos);
  // Counting '\n' counts records only as long as no demo field holds a line break.
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 31) << "a header and 30 companies";

  // A new installation with the same settings (the code names), then the
  // companies from the export.
  write("demo.csv", first);
  ASSERT_EQ(run("init again").status, 0);
  fs::copy_file(tmp_ / "demo" / "veldrix.hdr", tmp_ / "again" / "veldrix.hdr",
                fs::copy_options::overwrite_existing);
  ToolRun imp = run("import --csv demo.csv again");
  ASSERT_EQ(imp.status, 0) << imp.out << imp.err;
  EXPECT_NE(imp.out.find("30 added, 0 changed, 0 skipped"), std::string::npos) << imp.out;
  EXPECT_EQ(run("export --csv again").out, first);
  EXPECT_EQ(run("export --vcard again").out, firstcard);
  EXPECT_EQ(run("check again").status, 0);

  // Importing the same file again changes every company and adds none.
  imp = run("import --csv demo.csv again");
  EXPECT_NE(imp.out.find("0 added, 30 changed, 0 skipped"), std::string::npos) << imp.out;
  EXPECT_EQ(run("export --csv again").out, first);
  EXPECT_EQ(run("export --csv --bom again").out, "\xEF\xBB\xBF" + first);
}

// The header varies in case and has spaces around Product, and the company name is in lower case;
// both must still match. The output of find shows that the stored spelling of the name survives
// the update.
TEST_F(Interchange, SomeColumnsUpdateByNameWithCaseIgnored) {
  ASSERT_EQ(run("init --demo demo").status, 0);
  write("few.csv",
        "NAME,City, Product \r\n"
        "alder creek tool co,Springfield,Machine tools\r\n"
        "New Company,Boston,Widgets\r\n");
  ToolRun imp = run("import --csv few.csv demo");
  ASSERT_EQ(imp.status, 0) << imp.out << imp.err;
  EXPECT_NE(imp.out.find("1 added, 1 changed, 0 skipped"), std::string::npos) << imp.out;
  ToolRun f = run("find springfield demo");
  EXPECT_NE(f.out.find("Alder Creek Tool Co  [city] Springfield"), std::string::npos) << f.out;
  EXPECT_NE(run("find lathes demo").out.find("Alder Creek Tool Co  [memo]"), std::string::npos)
      << "the columns the file lacks are kept";
  EXPECT_NE(run("find widgets demo").out.find("New Company  [product] Widgets"), std::string::npos);
  EXPECT_EQ(run("check demo").status, 0);
}

TEST_F(Interchange, BadRowsAreSkippedAndBrokenFilesRefusedWhole) {
  ASSERT_EQ(run("init db").status, 0);
  struct Case {
    const char* name;
    std::string text;
    const char* says;  // in the output
    bool written;      // the good row was stored
  } cases[] = {
      {"noname", "name,product\r\n,Tools\r\nGood Co,Tools\r\n", "line 2: no company name; skipped", true},
      {"long", "name,product,city\r\nGood Co,Tools,x\r\nLong Co,Tools,A city name of thirty letters\r\n",
       "line 3: city cut to 20 characters", true},
      {"date", "name,product,contact1_date,contact1_memo\r\nBad Day,Tools,2026-02-30,met\r\nGood Co,Tools,,\r\n",
       "line 2: not a date in contact1_date: 2026-02-30; skipped", true},
      {"notutf8", "name,product\r\nGood Co,Tools\r\nCaf\xE9,Tools\r\n", "line 3 is not UTF-8 text; nothing imported",
       false},
      {"cut", "name,product\r\nGood Co,Tools\r\n\"Cut Co,Tools\r\n", "line 3: a quoted field is not closed; nothing imported",
       false},
      {"euro", "name,product\r\nGood Co,\xE2\x82\xAC tools\r\n",
       "line 2: 1 character without a code page 437 form became '?'", true},
  };
  for (const auto& c : cases) {
    fs::remove_all(tmp_ / "db");
    ASSERT_EQ(run("init db").status, 0);
    write("in.csv", c.text);
    ToolRun imp = run("import --csv in.csv db");
    EXPECT_NE((imp.out + imp.err).find(c.says), std::string::npos) << c.name << ": " << imp.out << imp.err;
    const std::string found = run("find \"good co\" db").out;
    EXPECT_EQ(found.find("1 company found") != std::string::npos, c.written) << c.name << ": " << found;
    EXPECT_EQ(run("check db").status, 0) << c.name;
  }
  EXPECT_EQ(run("import --csv absent.csv db").status, 1);
  EXPECT_EQ(run("import in.csv db").status, 2) << "the format must be named";
}

TEST_F(Interchange, FindLooksInEveryField) {
  ASSERT_EQ(run("init --demo demo").status, 0);
  struct Case {
    const char* text;
    const char* line;  // expected in the output
  } cases[] = {
      {"LATHES", "Alder Creek Tool Co  [memo] Wants quote on lathes"},
      {"marion", "Alder Creek Tool Co  [contact] Marion Teller"},
      {"no such words anywhere", "0 companies found"},
  };
  for (const auto& c : cases) {
    ToolRun f = run(std::string("find '") + c.text + "' demo");
    // Finding nothing is still status 0; only the text tells the two apart.
    EXPECT_EQ(f.status, 0);
    EXPECT_NE(f.out.find(c.line), std::string::npos) << c.text << ": " << f.out;
  }
  EXPECT_EQ(run("find").status, 2);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Random texts through the reader: it never reads outside the text, and
// whatever it accepts, writing the fields out again and reading them back
// gives the same fields.
TEST(CsvRandom, AcceptedTextsSurviveAWriteAndARead) {
  // The fixed seed makes the same texts on each run, so a failure can be repeated.
  std::mt19937 rng(20261222);
  // Few letters and many separators, quotes and line ends, so that short texts often reach the
  // reader's special cases. The array has no terminator, so sizeof is the number of choices, with
  // the zero byte among them.
  const char alphabet[] = {'a', ',', '"', '\r', '\n', ' ', 'x', '\xE9', '\0'};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int len = static_cast<int>(rng() % 40);
    for (int i = 0; i < len; ++i) text += alphabet[rng() % sizeof alphabet];
    std::vector<admin::CsvRow> rows;
    std::string why;
    if (!admin::csvparse(text, &rows, &why)) {
      // A refusal is a proper answer here, but it must name a line.
      EXPECT_EQ(why.rfind("line ", 0), 0u) << why;
      continue;
    }
    std::string again;
    for (const auto& r : rows) {
      for (size_t i = 0; i < r.fields.size(); ++i) {
        again += i ? "," : "";
        again += admin::csvfield(r.fields[i]);
      }
      again += "\r\n";
    }
    std::vector<admin::CsvRow> back;
    // What csvfield wrote must be accepted, even where the first text was oddly formed.
    ASSERT_TRUE(admin::csvparse(again, &back, &why)) << why;
    // Blank records are skipped on reading, so compare the non-blank ones.
    std::vector<std::vector<std::string>> a, b;
    // csvfield writes an empty field as nothing, so a record of one empty field becomes a bare
    // line end and is gone on the second read. Both sides drop such records before they are
    // compared.
    for (const auto& r : rows)
      if (!(r.fields.size() == 1 && r.fields[0].empty())) a.push_back(r.fields);
    for (const auto& r : back)
      if (!(r.fields.size() == 1 && r.fields[0].empty())) b.push_back(r.fields);
    ASSERT_EQ(a, b) << "text: " << text;
    std::string out;
    // Only texts the CSV reader accepted get this far, as a refused one has already moved on to
    // the next round.
    utf8tocp437(text, &out, nullptr);  // any bytes: a defined answer, no stray read
  }
}

}  // namespace
}  // namespace vx
