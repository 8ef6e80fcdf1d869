// The parser of veldrix-admin's command lines and the tool's entry: see
// adminargs.h for the forms of the answers.
#include "adminargs.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "admin.h"

namespace vx::admin {

bool Args::has(std::string_view name) const {
  for (const auto& o : options)
    if (o.first == name) return true;
  return false;
}

std::string Args::value(std::string_view name) const {
  for (const auto& o : options)
    if (o.first == name) return o.second;
  return "";
}

std::string Args::word(size_t i, const std::string& otherwise) const {
  return i < words.size() ? words[i] : otherwise;
}

const CommandSpec* findcommand(std::string_view name) {
  for (const CommandSpec& c : commands())
    if (name == c.name) return &c;
  return nullptr;
}

std::string usagetext() {
  std::string text;
  for (const CommandSpec& c : commands()) text += std::string(c.usage) + "\n" + c.summary;
  return text;
}

namespace {

bool ishelp(const std::string& w) { return w == "-h" || w == "--help"; }

// "veldrix-admin CMD: what" and the usage line on standard error.
int wronguse(const CommandSpec& cmd, const std::string& what) {
  std::fprintf(stderr, "veldrix-admin %s: %s\n%s\n", cmd.name, what.c_str(), cmd.usage);
  return kUsage;
}

const OptionSpec* findoption(const CommandSpec& cmd, std::string_view name) {
  for (const OptionSpec& o : cmd.options)
    if (name == o.name) return &o;
  return nullptr;
}

}  // namespace

int parseargs(const CommandSpec& cmd, const std::vector<std::string>& words, Args* out) {
  // Help wins over every other word, so "check --bogus -h" still helps.
  for (const std::string& w : words) {
    if (w == "--") break;
    if (ishelp(w)) {
      std::printf("%s\n%s", cmd.usage, cmd.summary);
      return kDone;
    }
  }
  Args a;
  a.command = &cmd;
  bool optionsended = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (!optionsended && w == "--") {
      optionsended = true;
      continue;
    }
    if (!optionsended && w.size() > 1 && w[0] == '-') {
      const size_t eq = w.find('=');
      const std::string name = w.substr(0, eq);
      const OptionSpec* o = findoption(cmd, name);
      if (o == nullptr) return wronguse(cmd, "unknown option '" + name + "'");
      if (a.has(name)) return wronguse(cmd, name + " given twice");
      std::string value;
      if (o->value == nullptr) {
        if (eq != std::string::npos) return wronguse(cmd, name + " takes no value");
      } else if (eq != std::string::npos) {
        value = w.substr(eq + 1);
      } else if (i + 1 < words.size()) {
        value = words[++i];
      } else {
        return wronguse(cmd, name + " needs " + o->value);
      }
      if (o->value != nullptr && value.empty()) return wronguse(cmd, name + ": an empty " + o->value);
      a.options.emplace_back(name, value);
      continue;
    }
    if (a.words.size() >= cmd.words.size()) return wronguse(cmd, "too many arguments");
    if (w.empty()) return wronguse(cmd, std::string("an empty ") + cmd.words[a.words.size()].name);
    a.words.push_back(w);
  }
  for (size_t i = a.words.size(); i < cmd.words.size(); ++i)
    if (cmd.words[i].required) return wronguse(cmd, std::string(cmd.words[i].name) + " is missing");
  *out = std::move(a);
  return kRun;
}

int runadmin(const std::vector<std::string>& words) {
  if (words.empty()) {
    std::fprintf(stderr, "veldrix-admin: no command given\n%s", usagetext().c_str());
    return kUsage;
  }
  const std::string& name = words.front();
  if (words.size() == 1 && (ishelp(name) || name == "help")) {
    std::fputs(usagetext().c_str(), stdout);
    return kDone;
  }
  // "help COMMAND" is "COMMAND --help"; "help -h" is plain help.
  if (words.size() == 2 && name == "help" && ishelp(words[1])) {
    std::fputs(usagetext().c_str(), stdout);
    return kDone;
  }
  if (words.size() == 2 && name == "help") {
    if (findcommand(words[1]) != nullptr) return parseargs(*findcommand(words[1]), {"--help"}, nullptr);
    std::fprintf(stderr, "veldrix-admin help: unknown command '%s'\n%s", words[1].c_str(), usagetext().c_str());
    return kUsage;
  }
  const CommandSpec* cmd = findcommand(name);
  if (cmd == nullptr) {
    std::fprintf(stderr, "veldrix-admin: unknown command '%s'\n%s", name.c_str(), usagetext().c_str());
    return kUsage;
  }
  Args a;
  const int parsed = parseargs(*cmd, std::vector<std::string>(words.begin() + 1, words.end()), &a);
  if (parsed != kRun) return parsed;
  const int status = cmd->run(a);
  std::fflush(stdout);
  return status;
}

int usageerror(const Args& args, const std::string& what) { return wronguse(*args.command, what); }

int failure(const Args& args, const std::string& why) {
  std::fprintf(stderr, "veldrix-admin %s: %s\n", args.command->name, why.c_str());
  return kFailed;
}

std::string enterinstallation(const std::string& dir, bool writes, bool files) {
  if (::chdir(dir.c_str()) != 0) return "cannot enter " + dir + ": " + std::strerror(errno);
  return lockinstallation(writes, files);
}

}  // namespace vx::admin
