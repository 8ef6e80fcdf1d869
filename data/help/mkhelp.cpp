// mkhelp: builds the help file and the table of its offsets from the help
// source.
//
//   mkhelp SOURCE HELPFILE OFFSETS.cpp
//
// The source (helptexts.txt beside this file) holds the 96 help texts in
// the order of the topic table (help/helptopics.h).  Each text starts with a
// line "@@ NAME" giving its topic; the lines up to the next such line are
// the text.  Lines before the first "@@" are a note for the writer and are
// not copied.  Trailing blanks and trailing empty lines are dropped.
//
// Rules checked here, so that the viewer shows every text whole: every topic
// of the table appears once, in table order; a text has at least one line
// that is not empty; a line holds at most 54 characters of plain 7-bit
// ASCII (no tabs, no control characters) and never begins with "@@".
//
// The help file written is: the 9-byte heading "VELDRIX\r\n", then each
// text with CR LF line ends followed by a line "@@" that ends it.  The
// viewer reads a text from its offset up to that line.  The generated C++
// source holds the offset of each text, taken from the bytes just written.
// On any error the tool names the line, writes nothing and exits with 1.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "help/helptopics.h"

namespace {

constexpr size_t kMaxLine = 54;
constexpr const char* kHeading = "VELDRIX\r\n";

struct Topic {
  std::string name;
  int line = 0;  // source line of its "@@" line
  std::vector<std::string> text;
};

bool fail(const std::string& src, int line, const std::string& why) {
  std::cerr << src << ":" << line << ": " << why << "\n";
  return false;
}

std::string rstrip(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

bool readsource(const std::string& src, std::vector<Topic>& topics) {
  std::ifstream in(src, std::ios::binary);
  if (!in) return fail(src, 0, "cannot open");
  std::string raw;
  int lineno = 0;
  while (std::getline(in, raw)) {
    ++lineno;
    std::string s = rstrip(raw);
    if (s.compare(0, 2, "@@") == 0) {
      std::string name = s.substr(2);
      size_t b = name.find_first_not_of(' ');
      name = b == std::string::npos ? "" : name.substr(b);
      if (name.empty() || name.find(' ') != std::string::npos)
        return fail(src, lineno, "a topic line is \"@@ NAME\"");
      topics.push_back(Topic{name, lineno, {}});
      continue;
    }
    if (topics.empty()) continue;  // the writer's note
    for (unsigned char c : s)
      if (c < 32 || c > 126)
        return fail(src, lineno, "only plain ASCII characters, no tabs");
    if (s.size() > kMaxLine)
      return fail(src, lineno, "line longer than 54 characters");
    topics.back().text.push_back(s);
  }
  for (Topic& t : topics) {
    while (!t.text.empty() && t.text.back().empty()) t.text.pop_back();
    if (t.text.empty()) return fail(src, t.line, "topic " + t.name + " has no text");
  }
  if (topics.size() != static_cast<size_t>(vx::kHelpTopics))
    return fail(src, lineno, "expected " + std::to_string(vx::kHelpTopics) + " topics, found " +
                                 std::to_string(topics.size()));
  for (int i = 0; i < vx::kHelpTopics; ++i)
    if (topics[i].name != vx::kHelpTopicNames[i])
      return fail(src, topics[i].line, "topic " + topics[i].name + " found where " +
                                           vx::kHelpTopicNames[i] + " belongs");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mkhelp SOURCE HELPFILE OFFSETS.cpp\n";
    return 1;
  }
  std::vector<Topic> topics;
  if (!readsource(argv[1], topics)) return 1;

  std::string file = kHeading;
  std::vector<size_t> offsets;
  for (const Topic& t : topics) {
    offsets.push_back(file.size());
    for (const std::string& l : t.text) file += l + "\r\n";
    file += "@@\r\n";
  }
  if (file.size() > 0xFFFFFFFFu) {
    std::cerr << argv[1] << ": help file too large\n";
    return 1;
  }

  std::ostringstream cpp;
  cpp << "// Written by mkhelp together with veldrx10.hlp; do not edit.\n"
         "#include \"help/helptopics.h\"\n\n"
         "#ifndef VX_HELP_INSTALL_DIR\n"
         "#define VX_HELP_INSTALL_DIR \"\"\n"
         "#endif\n\n"
         "namespace vx {\n\n"
         "const char kHelpInstallDir[] = VX_HELP_INSTALL_DIR;\n\n"
         "const uint32_t kHelpFileOffsets[kHelpTopics] = {\n";
  for (int i = 0; i < vx::kHelpTopics; ++i)
    cpp << "    " << offsets[i] << ",  // " << topics[i].name << "\n";
  cpp << "};\n\n}  // namespace vx\n";

  std::ofstream hlp(argv[2], std::ios::binary | std::ios::trunc);
  hlp << file;
  hlp.close();
  if (!hlp) {
    std::cerr << argv[2] << ": cannot write\n";
    std::remove(argv[2]);
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << cpp.str();
  out.close();
  if (!out) {
    std::cerr << argv[3] << ": cannot write\n";
    std::remove(argv[2]);
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
