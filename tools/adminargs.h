// veldrix-admin's command line: the table of commands, the one parser of
// their options and words, the usage text, and the one way into the
// installation folder a command works on.
//
// A command is a row of commands() (admincommands.cpp): its name, its usage
// line, a few lines saying what it does, the options it takes and the words
// it takes in their places.  runadmin() picks the row by the first word and
// parses the rest against it before the command's run routine sees
// anything, so every command answers the same way:
//   -h or --help anywhere (before "--")  the command's usage and summary on
//                                        standard output, status 0;
//   an unknown option, an option given   "veldrix-admin COMMAND: <what is
//   twice, a value missing, too many or  wrong>" and the usage line on
//   too few words, an empty word         standard error, status 2.
// Options are words that begin with '-'; "--" ends them, so a word after
// it is taken as it is (find -- -x).  An option with a value takes it from
// the next word or after '=' (--product=Lathes).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::admin {

// Exit statuses: 0 done, 1 failed (the reason is printed), 2 wrong usage.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct CommandSpec;

// One option a command takes.
struct OptionSpec {
  const char* name;   // with its dashes: "--demo"
  const char* value;  // the name of its value ("NAME"), or nullptr for a flag
};

// One word a command takes in its place (the words that are not options).
struct WordSpec {
  const char* name;  // as in the usage line: "DIR", "TEXT", "FILE"
  bool required;     // the required words come before the optional ones
};

// A parsed command line.
struct Args {
  const CommandSpec* command = nullptr;
  // The options given, in their order: name (with dashes) and value ("" for
  // a flag).  Each at most once.
  std::vector<std::pair<std::string, std::string>> options;
  // The words given, in their order; at least the required ones.
  std::vector<std::string> words;

  // True when option name was given.
  bool has(std::string_view name) const;
  // The value of option name; "" when it was not given.
  std::string value(std::string_view name) const;
  // Word i, or otherwise when fewer were given.
  std::string word(size_t i, const std::string& otherwise = "") const;
};

struct CommandSpec {
  const char* name;     // "check"
  const char* usage;    // "usage: veldrix-admin check [DIR]"
  const char* summary;  // what it does: lines indented by four spaces, each ending in '\n'
  std::vector<OptionSpec> options;
  std::vector<WordSpec> words;
  int (*run)(const Args& args);
};

// Every command of the tool, in the order the usage text lists them.
const std::vector<CommandSpec>& commands();
// The row named name, or nullptr.
const CommandSpec* findcommand(std::string_view name);

// The whole usage text: every command's usage line and summary.
std::string usagetext();

// Returned by parseargs when the command is to run.
constexpr int kRun = -1;

// Parses words (those after the command's name) against cmd into *out.
// Returns kRun with *out filled (out may be null only when words ask for
// the help); else the status the tool must end with:
// kDone after the help was printed on standard output, kUsage after a
// wrong use was said on standard error (the forms above).
int parseargs(const CommandSpec& cmd, const std::vector<std::string>& words, Args* out);

// The whole tool: words are argv without the program's name.  Picks the
// command, parses its words and runs it.  No command, or an unknown one,
// gets "veldrix-admin: <what>" and the whole usage text on standard error,
// status 2; "-h", "--help" or "help" alone prints the usage text on
// standard output, status 0, and "help COMMAND" that command's part of it.
// Returns the exit status.
int runadmin(const std::vector<std::string>& words);

// A wrong use the parser cannot see (two formats where one is allowed):
// "veldrix-admin COMMAND: what" and the usage line on standard error.
// Returns kUsage.
int usageerror(const Args& args, const std::string& what);

// A command that cannot do its work: "veldrix-admin COMMAND: why" on
// standard error.  Returns kFailed.
int failure(const Args& args, const std::string& why);

// Enters the installation folder dir and locks it for the command
// (lockinstallation in admin.h: exclusive when it writes, else shared;
// files as there).  Returns "" when the process is in dir holding the
// locks; else the line that says why not ("cannot enter DIR: <reason>",
// or the lock's line naming who holds the folder), and nothing is held.
std::string enterinstallation(const std::string& dir, bool writes, bool files = true);

}  // namespace vx::admin
