// veldrix-admin export --vdir and import --vdir as the built binary on real
// installations and real folders: one card a file named by its UID, a
// second export that writes only what changed and removes only its own
// files of companies gone, and the folder read back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "common/admintool.h"
#include "common/tempdir.h"

namespace fs = std::filesystem;

namespace vx {
namespace {

using vxtest::slurp;
using vxtest::ToolRun;

// name -> (inode, bytes) of every file in a folder.
struct Entry {
  ino_t inode;
  std::string bytes;
  bool operator==(const Entry&) const = default;
};
std::map<std::string, Entry> folder(const fs::path& dir) {
  std::map<std::string, Entry> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    struct stat st{};
    EXPECT_EQ(stat(e.path().c_str(), &st), 0);
    out[e.path().filename().string()] = {st.st_ino, e.is_directory() ? "(folder)" : slurp(e.path().string())};
  }
  return out;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class Vdir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmpdir_.make("vxvdir"));
    tmp_ = tmpdir_.path();
    ASSERT_TRUE(fs::exists(vxtest::adminbinary())) << "build veldrix-admin first";
    write("in.csv",
          "name,contact,title,address1,city,zip,phone1,memo,codes,product\r\n"
          "\"Quinn, Hale & Partners\",\"Quinn, Pat\",Senior Partner,10 Inn Fields,London,WC2A,+44 20 1,"
          "Refers; big,AC,Law\r\n"
          "Müller Präzision GmbH,Jürgen Müller,Geschäftsführer,Königstraße 5,Stuttgart,70173,+49 711,,B,Tools\r\n"
          "Solo Works,,,,,,,Just a name,,Tiles\r\n");
    ASSERT_EQ(run("init a").status, 0);
    ASSERT_EQ(run("import --csv in.csv a").status, 0);
  }

  ToolRun run(const std::string& args) { return vxtest::runadmin(tmp_, args); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(tmp_ / name, std::ios::binary) << text;
  }

  vxtest::TempDir tmpdir_;
  fs::path tmp_;
};

TEST_F(Vdir, OneCardAFileNamedByItsUid) {
  ToolRun e = run("export --vdir cards a");
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.out, "cards: 3 written, 0 unchanged, 0 removed\n");
  const auto files = folder(tmp_ / "cards");
  ASSERT_EQ(files.size(), 3u);
  for (const auto& [name, entry] : files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(count(entry.bytes, "BEGIN:VCARD"), 1u);
    EXPECT_NE(entry.bytes.find("VERSION:4.0\r\n"), std::string::npos);
    EXPECT_NE(entry.bytes.find("UID:urn:uuid:" + name.substr(0, name.size() - 4) + "\r\n"), std::string::npos);
  }
  // The contact person stands in the company's card.
  bool quinn = false;
  for (const auto& [name, entry] : files)
    if (entry.bytes.find("FN:Quinn\\, Hale & Partners\r\n") != std::string::npos) {
      quinn = true;
      EXPECT_NE(entry.bytes.find("RELATED;TYPE=contact;VALUE=text:Quinn\\, Pat\r\n"), std::string::npos) << entry.bytes;
      EXPECT_NE(entry.bytes.find("TITLE:Senior Partner\r\n"), std::string::npos) << entry.bytes;
    }
  EXPECT_TRUE(quinn);
}

TEST_F(Vdir, ExportImportExportGivesTheSameFolder) {
  ASSERT_EQ(run("export --vdir one a").status, 0);
  ASSERT_EQ(run("init b").status, 0);
  ToolRun imp = run("import --vdir one b");
  EXPECT_EQ(imp.status, 0) << imp.out << imp.err;
  EXPECT_NE(imp.out.find("3 added, 0 changed, 0 skipped"), std::string::npos) << imp.out;
  ASSERT_EQ(run("export --vdir two b").status, 0);
  auto one = folder(tmp_ / "one"), two = folder(tmp_ / "two");
  ASSERT_EQ(one.size(), two.size());
  for (auto& [name, entry] : one) {
    ASSERT_EQ(two.count(name), 1u) << name;
    EXPECT_EQ(two[name].bytes, entry.bytes) << name;
  }
  // The same cards as the single-file export gives, the person inside.
  EXPECT_EQ(run("export --vcard b").out, run("export --vcard a").out);
}

TEST_F(Vdir, ASecondExportTouchesOnlyWhatChanged) {
  ASSERT_EQ(run("export --vdir cards a").status, 0);
  const auto before = folder(tmp_ / "cards");
  ToolRun again = run("export --vdir cards a");
  EXPECT_EQ(again.out, "cards: 0 written, 3 unchanged, 0 removed\n");
  EXPECT_EQ(folder(tmp_ / "cards"), before);

  write("change.csv", "name,memo\r\nSolo Works,A new memo\r\n");
  ASSERT_EQ(run("import --csv change.csv a").status, 0);
  ToolRun third = run("export --vdir cards a");
  EXPECT_EQ(third.out, "cards: 1 written, 2 unchanged, 0 removed\n");
  const auto after = folder(tmp_ / "cards");
  ASSERT_EQ(after.size(), before.size());
  int differ = 0;
  for (const auto& [name, entry] : after) {
    if (entry == before.at(name)) continue;
    ++differ;
    EXPECT_NE(entry.bytes.find("NOTE:A new memo\r\n"), std::string::npos) << entry.bytes;
  }
  EXPECT_EQ(differ, 1);
}

TEST_F(Vdir, OnlyItsOwnCardsOfCompaniesGoneAreRemoved) {
  ASSERT_EQ(run("export --vdir cards a").status, 0);
  // Files the export did not write: a card made on a phone (random UUID),
  // other names, a folder.
  const std::string phone = "4f1c2d3e-aaaa-4bbb-8ccc-0123456789ab.vcf";
  write("cards/" + phone, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Phone Made\r\nN:Made;Phone;;;\r\nEND:VCARD\r\n");
  write("cards/notes.txt", "keep me");
  write("cards/Backup.vcf", "keep me too");
  fs::create_directory(tmp_ / "cards" / "sub");
  // Installation c holds two of the three companies.
  write("two.csv", "name,product\r\nSolo Works,Tiles\r\nMüller Präzision GmbH,Tools\r\n");
  ASSERT_EQ(run("init c").status, 0);
  ASSERT_EQ(run("import --csv two.csv c").status, 0);
  ToolRun e = run("export --vdir cards c");
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.out, "cards: 2 written, 0 unchanged, 1 removed\n");
  const auto left = folder(tmp_ / "cards");
  EXPECT_EQ(left.size(), 2u + 4u);
  for (const char* kept : {"notes.txt", "Backup.vcf", "sub"}) EXPECT_EQ(left.count(kept), 1u) << kept;
  EXPECT_EQ(left.count(phone), 1u);
  for (const auto& [name, entry] : left) EXPECT_EQ(entry.bytes.find("Quinn"), std::string::npos) << name;
}

TEST_F(Vdir, ACardChangedElsewhereComesInAsAChange) {
  ASSERT_EQ(run("export --vdir cards a").status, 0);
  // A phone changed one number and added a card of its own.
  for (const auto& e : fs::directory_iterator(tmp_ / "cards")) {
    std::string text = slurp(e.path().string());
    const size_t at = text.find("TEL;VALUE=text;TYPE=work,voice:+49 711\r\n");
    if (at == std::string::npos) continue;
    text.replace(at, std::string("TEL;VALUE=text;TYPE=work,voice:+49 711").size(), "TEL;TYPE=work:+49 711 99");
    std::ofstream(e.path(), std::ios::binary) << text;
  }
  write("cards/0d0e4a9c-1111-4222-8333-444455556666.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Nadia Haddad\r\nN:Haddad;Nadia;;;\r\nORG:Haddad Imports\r\n"
        "X-VELDRIX-PRODUCT:Tiles\r\nEND:VCARD\r\n");
  ToolRun imp = run("import --vdir cards a");
  EXPECT_EQ(imp.status, 0) << imp.out << imp.err;
  EXPECT_NE(imp.out.find("1 added, 3 changed, 0 skipped"), std::string::npos) << imp.out;
  const std::string csv = run("export --csv --raw a").out;
  EXPECT_NE(csv.find("+49 711 99"), std::string::npos) << csv;
  EXPECT_NE(csv.find("Haddad Imports"), std::string::npos) << csv;
  // Nothing else moved: contacts and titles are still there.
  EXPECT_NE(csv.find("\"Quinn, Pat\",,Senior Partner"), std::string::npos) << csv;
}

TEST_F(Vdir, WhatTheFolderCannotBeIsSaid) {
  write("plain", "a file");
  ToolRun notdir = run("export --vdir plain a");
  EXPECT_EQ(notdir.status, 1);
  EXPECT_NE(notdir.err.find("plain: not a folder"), std::string::npos) << notdir.err;
  ToolRun nodir = run("import --vdir nosuch a");
  EXPECT_EQ(nodir.status, 1);
  EXPECT_NE(nodir.err.find("nosuch: cannot be read: not a folder"), std::string::npos) << nodir.err;
  // A link under a card's name is not followed out of the folder.
  ASSERT_EQ(run("export --vdir cards a").status, 0);
  const fs::path victim = tmp_ / "victim";
  write("victim", "outside");
  std::string card;
  for (const auto& e : fs::directory_iterator(tmp_ / "cards")) card = e.path().filename().string();
  fs::remove(tmp_ / "cards" / card);
  fs::create_symlink(victim, tmp_ / "cards" / card);
  ToolRun link = run("export --vdir cards a");
  EXPECT_EQ(link.status, 1);
  EXPECT_NE(link.err.find(card + ": not a plain file; left alone"), std::string::npos) << link.err;
  EXPECT_EQ(slurp(victim.string()), "outside");
  ToolRun both = run("export --vdir cards --vcard a");
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("--vcard does not go with --vdir"), std::string::npos) << both.err;
}

}  // namespace
}  // namespace vx
