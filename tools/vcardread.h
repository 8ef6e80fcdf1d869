// Reading vCards (2.1, 3.0 and 4.0) for the import.
//
// VcardReader gives the cards of one file, one at a time: content lines
// unfolded (a CR LF or LF and one blank before the rest), the soft line
// breaks and =XX bytes of 2.1's quoted-printable undone, 2.1's bare
// parameters ("TEL;WORK;VOICE") taken as types, a value in ISO-8859-1
// (CHARSET) turned into UTF-8.  Text escapes are left for the caller, who
// knows which values are lists.
//
// VcardSource makes the rows of an import from the cards of a file or of a
// folder of *.vcf files (rowsource.h): ORG (its first part) to the name,
// else FN; the person (FN, else N) to the contact; the first ADR of type
// work, else the first ADR, to the address; TEL to the phones, work ones
// first and faxes last; TITLE, NOTE (to the memo), CATEGORIES (code names or letters),
// and this system's own X-VELDRIX-PRODUCT and X-VELDRIX-SIC.  A company
// card (KIND:org, or in 3.0 a card whose FN is its ORG and whose N is
// empty) and the card of a person of that company right after it make
// one row, as export writes them.  A company card standing alone (as
// export --vdir writes it) names its person in RELATED text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rowsource.h"

namespace vx::admin {

struct VcardProp {
  std::string name;                 // upper case, group prefix dropped
  std::vector<std::string> types;   // TYPE values, lower case
  std::string valuetype;            // VALUE, lower case ("" when not given)
  std::string value;                // UTF-8, text escapes still in
};

struct Vcard {
  int line = 0;  // of BEGIN:VCARD
  std::vector<VcardProp> props;
  // The first property called name (upper case), or nullptr.
  const VcardProp* find(const char* name) const;
};

class VcardReader {
 public:
  enum Result { kCard, kEnd, kBroken };
  ~VcardReader();

  // Opens path; "" or why not ("No such file or directory").
  std::string open(const std::string& path);
  void close();
  // The next card: kCard; kEnd after the last; kBroken with *why saying
  // where ("line 7: the card begun on line 3 has no END:VCARD", "line 4
  // is not UTF-8 text").  Lines outside cards that are blank are passed
  // over; any other is broken.
  Result next(Vcard* card, std::string* why);

  uint64_t consumed() const { return base_ + at_; }
  uint64_t size() const { return size_; }

 private:
  bool physical(std::string* line);  // false at the end of the file
  bool logical(std::string* line, int* lineno, std::string* why);

  int fd_ = -1;
  uint64_t size_ = 0, base_ = 0, fileat_ = 0;
  std::string buf_;
  size_t at_ = 0;
  int line_ = 0;
  bool havepeek_ = false, readerror_ = false;
  std::string peek_;
  std::string error_;
};

// Splits a structured value at its unescaped ';' (sep) and undoes the
// escapes of each part (\n and \N a line end; \\, \, and \; the sign).
std::vector<std::string> vcardparts(const std::string& value, char sep);
// A text value with its escapes undone.
std::string vcardtext(const std::string& value);

class VcardSource : public RowSource {
 public:
  // The cards of file path; with folder set, of every *.vcf file in the
  // folder path (by name), with name() the file being read.
  // The path is made absolute here, as the import enters the installation's
  // directory between its two readings.
  VcardSource(std::string path, bool folder);

  const std::string& name() const override { return current_; }
  // The notes: "FILE: vCards (N cards)", then the properties of the cards
  // the record has no place for, once.
  std::string start(std::vector<std::string>* notes) override;
  Result next(ImportRow* row, std::string* why) override;
  uint64_t consumed() const override { return done_ + reader_.consumed(); }
  uint64_t size() const override { return total_; }

 private:
  bool openfile(size_t i, std::string* why);
  // The next card: with onward, of the files in turn (kEnd after the last
  // file's last card), else of the file being read only.
  VcardReader::Result card(Vcard* c, std::string* why, bool onward);

  std::string path_, abspath_;
  bool folder_ = false;
  std::vector<std::string> files_, shown_;  // opened, and named in messages
  std::string current_;
  size_t file_ = 0;
  uint64_t done_ = 0, total_ = 0;
  VcardReader reader_;
  Vcard pending_;
  bool havepending_ = false;
  std::string broken_;  // met while looking for a company's person
};

}  // namespace vx::admin
